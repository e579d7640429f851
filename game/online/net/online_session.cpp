/*
 * Keeps one match seat as a state machine: a request opens a connection, room events move the
 * state, and update() times the retries. find, createPrivate, joinPrivate and resumeStored all end
 * in connect(), whose connection reports back to handle(); server messages go through read() and
 * then to the message handler. Each join writes its token to the preference store so that a later
 * run can resume, and the end of the match, a lost seat or leave() erases it. update() has to be
 * called every frame, because a scheduled retry starts only there.
 */
#include "game/online/net/online_session.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "game/online/net/colyseus_wire.h"

namespace quorvel::net {

namespace {

// Seconds between two tries to take a dropped seat back.
constexpr float kRetrySeconds = 1.0f;

// A text field of the stored seat; empty when absent or not text (the record may be damaged).
std::string text(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The stored seat record when it is one; a damaged record is logged and forgotten, and reads as
// none.
std::optional<nlohmann::json> storedSeat() {
    auto& prefs = engine::PrefStore::instance();
    if (!prefs.hasKey(kSeatKey)) return std::nullopt;
    const std::string stored = prefs.getString(kSeatKey);
    // Unparsable text gives a discarded value, which is no object, so one test covers it. The
    // token has the form roomId:token; without a colon it cannot name a room to return to.
    auto j = nlohmann::json::parse(stored, nullptr, false);
    if (!j.is_object() || text(j, "token").find(':') == std::string::npos) {
        // Its text is not logged: it may hold the seat's reconnection token.
        engine::log::warn("online: the stored seat is damaged (", stored.size(),
                          " bytes), forgetting it");
        // Erasing the record keeps the same damage from being reported at every later look.
        OnlineSession::forgetStoredSeat();
        return std::nullopt;
    }
    return j;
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
        // Any number outside 1 to 4 falls back to the room type of number 1.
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
    // The switch has no default, so compilers can warn about a state without a name; only a value
    // outside the enum gets here.
    return "?";
}

OnlineSession::OnlineSession(Endpoint server, std::string serverUrl, engine::NetService& net)
    : server_(std::move(server)), serverUrl_(std::move(serverUrl)), net_(net) {}

OnlineSession::~OnlineSession() = default;

// Setting the current state again is silent: no log line and no callback. The handler runs inside
// the caller, after state_ has changed, so state() already gives the new value there.
void OnlineSession::setState(State s) {
    if (s == state_) return;
    state_ = s;
    engine::log::info("online: ", toString(s));
    if (onState_) onState_(s);
}

// The reason is stored before the state changes, because the state handler may read failure(),
// failureCode() and loss() at once.
void OnlineSession::fail(std::string why, int code, Loss loss) {
    failure_ = std::move(why);
    failureCode_ = code;
    loss_ = loss;
    setState(State::Failed);
}

// Clears what an earlier search left behind, above all the count of tries and the expired code.
// Searching is set before connect() because handle() asks a busy server again only in that state.
void OnlineSession::start(Kind kind, const nlohmann::json& joinOptions) {
    kind_ = kind;
    joinOptions_ = joinOptions;
    seatTries_ = 0;
    askAgain_ = false;
    privateCode_.clear();
    codeSeconds_ = 0;
    codeExpired_ = false;
    setState(State::Searching);
    connect(false);
}

void OnlineSession::find(const std::string& roomType, const nlohmann::json& joinOptions) {
    roomType_ = roomType;
    start(Kind::Room, joinOptions);
}

void OnlineSession::createPrivate(const nlohmann::json& joinOptions) {
    // This name is also stored with the seat; resumeStored() tells a private room by it.
    roomType_ = "private";
    start(Kind::MakeCode, joinOptions);
}

void OnlineSession::joinPrivate(const std::string& code, const nlohmann::json& joinOptions) {
    roomType_ = "private";
    typedCode_ = code;
    start(Kind::FriendsCode, joinOptions);
}

bool OnlineSession::hasStoredSeat(const std::string& serverUrl) {
    const auto j = storedSeat();
    // The addresses are compared as text, so another spelling of the same server does not match.
    return j && text(*j, "server") == serverUrl;
}

void OnlineSession::forgetStoredSeat() {
    if (engine::PrefStore::instance().hasKey(kSeatKey))
        engine::PrefStore::instance().deleteKey(kSeatKey);
}

bool OnlineSession::resumeStored() {
    const auto stored = storedSeat();
    if (!stored) return false;
    const nlohmann::json& j = *stored;
    // A seat of another server is left in the store, not erased: it may still be good there.
    if (text(j, "server") != serverUrl_) return false;
    token_ = text(j, "token");
    roomType_ = text(j, "room");
    // The record does not say who made the private room, so both sides come back as FriendsCode.
    // That is enough for isPrivate(), and a reconnection uses the token, not the code.
    kind_ = roomType_ == "private" ? Kind::FriendsCode : Kind::Room;
    matchId_ = text(j, "matchId");
    seat_ = j.contains("seat") && j["seat"].is_number_integer() ? j["seat"].get<int>() : 0;
    engine::log::info("online: taking back the seat of match ", matchId_);
    // Reconnecting must be set before connect(), or handle() would take the join for a new seat.
    // The record holds no time of the drop, so awayFor_ counts from this moment.
    setState(State::Reconnecting);
    awayFor_ = 0.0f;
    retryIn_ = 0.0f;
    tryRunning_ = false;
    connect(true);
    return true;
}

void OnlineSession::connect(bool reconnecting) {
    // Each try gets a fresh connection, and the assignment destroys the previous one. handle()
    // therefore only schedules a retry and leaves it to update(), so that no retry destroys a
    // connection while its callback is running. The callback holds `this`, so the session must
    // stay where it is in memory.
    conn_ =
        std::make_unique<RoomConnection>(server_, net_, [this](const RoomEvent& e) { handle(e); });
    if (reconnecting) {
        tryRunning_ = true;
        conn_->reconnect(token_);
        return;
    }
    // Counted before the answer arrives, so handle() sees 1 after the first request. Clearing
    // askAgain_ keeps update() from sending another while this one is under way.
    ++seatTries_;
    askAgain_ = false;
    switch (kind_) {
        case Kind::Room:
            conn_->joinOrCreate(roomType_, joinOptions_);
            break;
        case Kind::MakeCode:
            conn_->createPrivate(joinOptions_);
            break;
        case Kind::FriendsCode:
            conn_->joinPrivate(typedCode_, joinOptions_);
            break;
    }
}

void OnlineSession::storeSeat() {
    // Without a token there is nothing to resume with, and the existing record stays as it is.
    if (token_.empty()) return;
    engine::PrefStore::instance().setString(kSeatKey, nlohmann::json{{"server", serverUrl_},
                                                                     {"room", roomType_},
                                                                     {"token", token_},
                                                                     {"matchId", matchId_},
                                                                     {"seat", seat_}}
                                                          .dump());
}

void OnlineSession::read(const std::string& type, const nlohmann::json& p) {
    if (type == "start" && p.is_object()) {
        const auto seat = p.find("seat");
        const auto id = p.find("matchId");
        // A missing or mistyped field gives seat 0 or an empty id; the match starts all the same.
        seat_ = seat != p.end() && seat->is_number_integer() ? seat->get<int>() : 0;
        matchId_ = id != p.end() && id->is_string() ? id->get<std::string>() : "";
        // The seat was first stored on joining, before this message gave the match id and seat
        // number, so the record is written again.
        storeSeat();
        setState(State::Playing);
    } else if (type == "turn" && p.is_object()) {
        const auto n = p.find("shotNo");
        if (n != p.end() && n->is_number_integer()) turnShotNo_ = n->get<int>();
        // Only a different number reopens the shots. If turn 7 was closed, a repeated "turn" with
        // 7 keeps it closed and one with 8 opens it.
        if (shotsClosed_ && turnShotNo_ != closedShotNo_) {
            shotsClosed_ = false;
            engine::log::info("online: a new turn; shots are taken again");
        }
    } else if (type == "end") {
        // Erased first, so a state handler that looks for a stored seat no longer finds this
        // finished match.
        forgetStoredSeat();
        setState(State::Over);
    } else if (type == "expired") {
        // Then the room closes (4000): that close is the end of the search.
        codeExpired_ = true;
    } else if (type == "refused") {
        // The server's words as they came: text that is not UTF-8 is logged replaced.
        engine::log::warn("online: the server refused our ",
                          p.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        // For a payload that is no object both iterators become p.end(), so the tests below need
        // no case of their own.
        const auto what = p.is_object() ? p.find("what") : p.end();
        const auto why = p.is_object() ? p.find("reason") : p.end();
        // Only the start of the reason is compared, so the server may add details after it. Other
        // refusals are just logged and leave the turn open.
        if (what != p.end() && *what == "shoot" && why != p.end() && why->is_string() &&
            why->get<std::string>().rfind(kShotCapReason, 0) == 0) {
            shotsClosed_ = true;
            closedShotNo_ = turnShotNo_;
            engine::log::warn("online: no more shots this turn; waiting for the next");
        }
    }
}

void OnlineSession::handle(const RoomEvent& e) {
    switch (e.kind) {
        case RoomEvent::Kind::Joined:
            // Taken after every join, reconnections included, and stored at once, so that the
            // record holds the token of the latest join.
            token_ = conn_->reconnectionToken();
            storeSeat();
            if (state_ == State::Reconnecting) {
                tryRunning_ = false;
                ++reconnects_;
                // A match id means that `start` was received before the drop, or was stored with
                // the seat; without one the other player is still awaited.
                engine::log::info("online: seat taken back after ", awayFor_, " s");
                // The server sends the board again; until then we wait as at the start.
                setState(matchId_.empty() ? State::Waiting : State::Playing);
            } else {
                if (kind_ == Kind::MakeCode) {
                    privateCode_ = conn_->privateCode();
                    codeSeconds_ = conn_->codeSeconds();
                    engine::log::info("online: private room made; its code is ", privateCode_);
                }
                setState(State::Waiting);
            }
            break;
        case RoomEvent::Kind::Message:
            // read() goes first, so the message handler finds the state already updated; for
            // "start" the state handler runs before the message handler.
            read(e.type, e.payload);
            if (onMessage_) onMessage_(e.type, e.payload);
            break;
        case RoomEvent::Kind::Failed:
            if (state_ == State::Reconnecting) {
                tryRunning_ = false;
                // These two codes say the seat is gone, so more tries would be useless. In the
                // other case the state stays Reconnecting and the state handler hears nothing of
                // the failed try.
                if (e.code == kNoSuchRoom || e.code == kSeatExpired) {
                    forgetStoredSeat();
                    fail(e.text, e.code, Loss::Inactivity);
                } else {
                    // No answer, or a 5xx that says nothing about the seat: try again while the
                    // server may still hold it.
                    retryIn_ = kRetrySeconds;
                }
                break;
            }
            // A late failure must not replace the result of a finished match or the first reason
            // of a lost seat.
            if (state_ == State::Over || state_ == State::Failed) break;
            // The wait grows with the count of tries: busy answers to requests 1 to 4 wait 1, 2, 3
            // and 4 seconds, and a fifth one fails the search.
            if (state_ == State::Searching &&
                (e.code == kTooManySeats || e.code == kSeatUnhandled) && seatTries_ < kSeatTries) {
                askAgain_ = true;
                retryIn_ = kRetrySeconds * static_cast<float>(seatTries_);
                engine::log::warn("online: the server is busy (", e.code, "); asking again in ",
                                  retryIn_, " s");
                break;
            }
            fail(e.text.empty() ? "the server gave no seat" : e.text, e.code);
            break;
        case RoomEvent::Kind::Dropped:
            if (state_ == State::Over || state_ == State::Failed) break;
            if (state_ == State::Reconnecting) {  // a retry that joined and dropped again
                // awayFor_ is not reset here, so a try that drops again does not extend the
                // overall limit.
                tryRunning_ = false;
                retryIn_ = kRetrySeconds;
                break;
            }
            engine::log::warn("online: connection lost (", e.code, "); taking the seat back");
            // A new absence starts counting here. The first try comes after half a second, the
            // later ones a full second after the failure before them.
            awayFor_ = 0.0f;
            retryIn_ = kRetrySeconds * 0.5f;
            tryRunning_ = false;
            setState(State::Reconnecting);
            break;
        case RoomEvent::Kind::Left:
            if (state_ == State::Over || state_ == State::Failed) break;
            // Unlike a drop, this close ends the seat, so the record goes whatever the code is and
            // no retry follows.
            forgetStoredSeat();
            if (e.code == close_code::kTakenOver) {
                engine::log::warn("online: the seat was taken by another connection of ours");
                fail(kMovedAwayText, e.code, Loss::MovedAway);
            } else if (e.code == close_code::kServerShutdown) {
                // The two known close codes are tested before codeExpired_, which an earlier
                // "expired" message set; the close that follows that message does not itself give
                // the reason.
                fail("the server is stopping", e.code, Loss::ServerStopped);
            } else if (codeExpired_) {
                fail("the code " + privateCode_ + " ran out before a friend joined", e.code,
                     Loss::CodeExpired);
            } else {
                fail("the server closed the seat (" + std::to_string(e.code) + ")", e.code);
            }
            break;
    }
}

void OnlineSession::update(float dt) {
    if (state_ == State::Searching && askAgain_) {
        retryIn_ -= dt;
        // connect() clears askAgain_, so the next frames do not repeat the request.
        if (retryIn_ <= 0.0f) connect(false);
        return;
    }
    if (state_ != State::Reconnecting) return;
    awayFor_ += dt;
    // The limit is 60 + 10 = 70 seconds. It is tested before tryRunning_, so a try that never gets
    // an answer cannot hold the session in Reconnecting.
    if (awayFor_ > kSeatHoldSeconds + 10.0f) {
        forgetStoredSeat();
        fail("the seat could not be taken back in time", 0, Loss::Inactivity);
        return;
    }
    // The wait does not run during a try; handle() clears the flag and sets the next wait when the
    // try fails.
    if (tryRunning_) return;
    retryIn_ -= dt;
    if (retryIn_ <= 0.0f) connect(true);
}

bool OnlineSession::shoot(int shotNo, double place, double heading, double thrust) {
    if (!conn_) return false;
    // Stopped here because the server would refuse the shot anyway until a new turn. A true result
    // means only that the shot was handed to the connection; a refusal arrives later as a
    // "refused" message.
    if (shotsClosed_) {
        engine::log::info("online: shot ", shotNo, " not sent: this turn takes no more");
        return false;
    }
    conn_->send("shoot",
                {{"shotNo", shotNo}, {"place", place}, {"heading", heading}, {"thrust", thrust}});
    return true;
}

void OnlineSession::chat(int smiley) {
    if (conn_) conn_->send("chat", {{"smiley", smiley}});
}

void OnlineSession::resync() {
    if (conn_) conn_->send("resync", nlohmann::json::object());
}

void OnlineSession::leave() {
    // The record goes first, so a match left on purpose is not offered for resuming. Clearing
    // askAgain_ stops update() from requesting a seat after the player has gone.
    forgetStoredSeat();
    askAgain_ = false;
    if (conn_) conn_->leave();
}

void OnlineSession::dropConnection() {
    // The stored seat and token stay, unlike in leave(), as they are needed to come back.
    if (conn_) conn_->drop();
}

}  // namespace quorvel::net
