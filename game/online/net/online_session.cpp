#include "game/online/net/online_session.h"

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"

namespace quorvel::net {

namespace {

// The server's matchmaking codes for a seat that is gone: no such room, or the hold ran out.
constexpr int kNoSuchRoom = 522;
constexpr int kSeatExpired = 524;
// Seconds between two tries to take a dropped seat back.
constexpr float kRetrySeconds = 1.0f;

// A text field of the stored seat; empty when absent or not text (the record may be damaged).
std::string text(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const char* roomTypeName(int room) {
    switch (room) {
        case 1:
            return "mumbai";
        case 2:
            return "moscow";
        case 3:
            return "washington";
        case 4:
            return "thailand";
        default:
            return "mumbai";
    }
}

const char* toString(OnlineSession::State s) {
    switch (s) {
        case OnlineSession::State::Idle:
            return "idle";
        case OnlineSession::State::Searching:
            return "searching";
        case OnlineSession::State::Waiting:
            return "waiting";
        case OnlineSession::State::Playing:
            return "playing";
        case OnlineSession::State::Reconnecting:
            return "reconnecting";
        case OnlineSession::State::Over:
            return "over";
        case OnlineSession::State::Failed:
            return "failed";
    }
    return "?";
}

OnlineSession::OnlineSession(Endpoint server, std::string serverUrl, engine::NetService& net)
    : server_(std::move(server)), serverUrl_(std::move(serverUrl)), net_(net) {}

OnlineSession::~OnlineSession() = default;

void OnlineSession::setState(State s) {
    if (s == state_) return;
    state_ = s;
    engine::log::info("online: ", toString(s));
    if (onState_) onState_(s);
}

void OnlineSession::find(const std::string& roomType, const nlohmann::json& joinOptions) {
    roomType_ = roomType;
    joinOptions_ = joinOptions;
    setState(State::Searching);
    connect(false);
}

bool OnlineSession::hasStoredSeat(const std::string& serverUrl) {
    const auto j =
        nlohmann::json::parse(engine::PrefStore::instance().getString(kSeatKey), nullptr, false);
    return j.is_object() && text(j, "server") == serverUrl && !text(j, "token").empty();
}

void OnlineSession::forgetStoredSeat() {
    if (engine::PrefStore::instance().hasKey(kSeatKey))
        engine::PrefStore::instance().deleteKey(kSeatKey);
}

bool OnlineSession::resumeStored() {
    const std::string stored = engine::PrefStore::instance().getString(kSeatKey);
    if (stored.empty()) return false;
    const auto j = nlohmann::json::parse(stored, nullptr, false);
    if (!j.is_object() || text(j, "token").find(':') == std::string::npos) {
        // Its text is not logged: it may hold the seat's reconnection token.
        engine::log::warn("online: the stored seat is damaged (", stored.size(),
                          " bytes), forgetting it");
        forgetStoredSeat();
        return false;
    }
    if (text(j, "server") != serverUrl_) return false;
    token_ = text(j, "token");
    roomType_ = text(j, "room");
    matchId_ = text(j, "matchId");
    seat_ = j.contains("seat") && j["seat"].is_number_integer() ? j["seat"].get<int>() : 0;
    engine::log::info("online: taking back the seat of match ", matchId_);
    setState(State::Reconnecting);
    awayFor_ = 0.0f;
    retryIn_ = 0.0f;
    tryRunning_ = false;
    connect(true);
    return true;
}

void OnlineSession::connect(bool reconnecting) {
    conn_ =
        std::make_unique<RoomConnection>(server_, net_, [this](const RoomEvent& e) { handle(e); });
    if (reconnecting) {
        tryRunning_ = true;
        conn_->reconnect(token_);
    } else {
        conn_->joinOrCreate(roomType_, joinOptions_);
    }
}

void OnlineSession::storeSeat() {
    if (token_.empty()) return;
    engine::PrefStore::instance().setString(kSeatKey, nlohmann::json{{"server", serverUrl_},
                                                                     {"room", roomType_},
                                                                     {"token", token_},
                                                                     {"matchId", matchId_},
                                                                     {"seat", seat_}}
                                                          .dump());
}

void OnlineSession::handle(const RoomEvent& e) {
    switch (e.kind) {
        case RoomEvent::Kind::Joined:
            token_ = conn_->reconnectionToken();
            storeSeat();
            if (state_ == State::Reconnecting) {
                tryRunning_ = false;
                ++reconnects_;
                engine::log::info("online: seat taken back after ", awayFor_, " s");
                // The server sends the board again; until then we wait as at the start.
                setState(matchId_.empty() ? State::Waiting : State::Playing);
            } else {
                setState(State::Waiting);
            }
            break;
        case RoomEvent::Kind::Message:
            if (e.type == "start" && e.payload.is_object()) {
                const auto seat = e.payload.find("seat");
                const auto id = e.payload.find("matchId");
                seat_ = seat != e.payload.end() && seat->is_number_integer() ? seat->get<int>() : 0;
                matchId_ = id != e.payload.end() && id->is_string() ? id->get<std::string>() : "";
                storeSeat();
                setState(State::Playing);
            } else if (e.type == "end") {
                forgetStoredSeat();
                setState(State::Over);
            } else if (e.type == "refused") {
                engine::log::warn("online: the server refused our ", e.payload.dump());
            }
            if (onMessage_) onMessage_(e.type, e.payload);
            break;
        case RoomEvent::Kind::Failed:
            if (state_ == State::Reconnecting) {
                tryRunning_ = false;
                if (e.code == kNoSuchRoom || e.code == kSeatExpired) {
                    forgetStoredSeat();
                    lostToInactivity_ = true;
                    failure_ = e.text;
                    setState(State::Failed);
                } else {
                    retryIn_ = kRetrySeconds;  // the network may still be down: try again
                }
                break;
            }
            if (state_ == State::Over || state_ == State::Failed) break;
            failure_ = e.text.empty() ? "the server gave no seat" : e.text;
            setState(State::Failed);
            break;
        case RoomEvent::Kind::Dropped:
            if (state_ == State::Over || state_ == State::Failed) break;
            if (state_ == State::Reconnecting) {  // a retry that joined and dropped again
                tryRunning_ = false;
                retryIn_ = kRetrySeconds;
                break;
            }
            engine::log::warn("online: connection lost (", e.code, "); taking the seat back");
            awayFor_ = 0.0f;
            retryIn_ = kRetrySeconds * 0.5f;
            tryRunning_ = false;
            setState(State::Reconnecting);
            break;
        case RoomEvent::Kind::Left:
            if (state_ == State::Over || state_ == State::Failed) break;
            forgetStoredSeat();
            failure_ = "the server closed the seat (" + std::to_string(e.code) + ")";
            setState(State::Failed);
            break;
    }
}

void OnlineSession::update(float dt) {
    if (state_ != State::Reconnecting) return;
    awayFor_ += dt;
    if (awayFor_ > kSeatHoldSeconds + 10.0f) {
        forgetStoredSeat();
        lostToInactivity_ = true;
        failure_ = "the seat could not be taken back in time";
        setState(State::Failed);
        return;
    }
    if (tryRunning_) return;
    retryIn_ -= dt;
    if (retryIn_ <= 0.0f) connect(true);
}

void OnlineSession::shoot(int shotNo, double place, double heading, double thrust) {
    if (!conn_) return;
    conn_->send("shoot",
                {{"shotNo", shotNo}, {"place", place}, {"heading", heading}, {"thrust", thrust}});
}

void OnlineSession::chat(int smiley) {
    if (conn_) conn_->send("chat", {{"smiley", smiley}});
}

void OnlineSession::resync() {
    if (conn_) conn_->send("resync", nlohmann::json::object());
}

void OnlineSession::leave() {
    forgetStoredSeat();
    if (conn_) conn_->leave();
}

void OnlineSession::dropConnection() {
    if (conn_) conn_->drop();
}

}  // namespace quorvel::net
