/*
 * Messages and frames drive this player from two sides. Messages from the session go through
 * onMessage to play, which keeps the board, the turn and a local run of the shot in flight, and
 * arms the think timer when a turn is ours. update runs the session, counts that timer down, has
 * chooseShot search the held board and sends what it finds. sentShotNo_ and turnShotNo_ tie the
 * two sides together: while they are equal, this turn's shot is already out and no other is sent.
 * result gathers the counters and the final board at the end.
 */
#include "game/online/online_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/board/coin_controller.h"

namespace quorvel {

namespace {

// Nearest rank, with no blending between samples. With 10 samples, q 0.5 gives ceil(5) - 1 = 4,
// the fifth smallest, and q 0.99 gives ceil(9.9) - 1 = 9, the largest. The vector is taken by
// value because it is sorted here; the caller's samples keep their order.
double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// In free style, and for the queen, either seat may aim at the puck; otherwise its kind has to be
// the seat's colour.
bool ownsPuck(const referee::Board& b, int seat, int index) {
    const int kind = referee::puckKind(index);
    if (b.freeStyle || kind == CoinController::COIN_QUEEN) return true;
    return kind == referee::seatColour(seat);
}

}  // namespace

// A random search: a trial takes a random target, place and thrust, is played on a copy of the
// board and graded. With no candidates or no puck in play the loop does not run and the straight
// shot is returned.
referee::ShotNumbers OnlineBot::chooseShot(const referee::Board& board, int seat, int candidates,
                                           std::mt19937& rng) {
    const referee::Bands& band = referee::shotBands();
    std::vector<int> targets;
    for (int i = 0; i < referee::kPucks; ++i)
        if (board.inPlay[static_cast<std::size_t>(i)] && ownsPuck(board, seat, i))
            targets.push_back(i);
    if (targets.empty())
        for (int i = 0; i < referee::kPucks; ++i)
            if (board.inPlay[static_cast<std::size_t>(i)]) targets.push_back(i);
    std::uniform_real_distribution<float> place(band.placeLo * 0.9f, band.placeHi * 0.9f);
    std::uniform_real_distribution<float> power(0.45f, 0.9f);
    // A straight shot up the board from the middle, should nothing better turn up.
    referee::ShotNumbers best{0.0f, 0.0f, band.thrustLo + 0.6f * (band.thrustHi - band.thrustLo)};
    float bestGain = -1e9f;
    const int before = referee::score(board, seat);
    for (int c = 0; c < candidates && !targets.empty(); ++c) {
        const int target =
            targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(rng)];
        referee::ShotNumbers n;
        n.place = place(rng);
        n.thrust = band.thrustLo + power(rng) * (band.thrustHi - band.thrustLo);
        // Aim the striker's centre at the puck's: the heading turns the striker about +y, its
        // forward running along +z at 0.
        ShotPlan plan = referee::planFor(seat, {n.place, 0.0f, n.thrust});
        const glm::vec2 from{plan.strikerPos.x, plan.strikerPos.z};
        // pos holds board x and z, so d.y runs along z and the angle is measured from +z towards
        // +x. A puck straight along +x gives 90; one along -x gives -90, which becomes 270.
        const glm::vec2 d = board.pos[static_cast<std::size_t>(target)] - from;
        float h = std::atan2(d.x, d.y) * 180.0f / static_cast<float>(M_PI);
        if (h < 0.0f) h += 360.0f;
        plan.headingDegrees = h;
        // The plan is in board terms; numbersFor turns its heading back into the shot numbers for
        // this seat, which is what the band limits and the server is sent.
        n.heading =
            std::clamp(referee::numbersFor(seat, plan).heading, band.headingLo, band.headingHi);
        if (!referee::refusal(board, seat, n).empty()) continue;
        // applyShot changes the board it is given, so every trial needs a fresh copy.
        referee::Board trial = board;
        const referee::ShotResult r = referee::applyShot(trial, seat, n);
        // A point counts 1, a fallen puck 0.25, keeping the turn 0.5, a foul -2 and a win 100. One
        // puck worth a point that keeps the turn grades 1 + 0.25 + 0.5 = 1.75; with a foul and the
        // turn lost it grades -0.75.
        float gain = static_cast<float>(referee::score(trial, seat) - before) +
                     static_cast<float>(r.potted.size()) * 0.25f;
        if (r.foul != ShotFoul::None) gain -= 2.0f;
        if (r.sameTurn) gain += 0.5f;
        if (trial.over && trial.over->winner == seat) gain += 100.0f;
        // bestGain starts far below any real grade, so the first trial the referee accepts
        // replaces the straight shot even when its grade is negative. On a tie the earlier trial
        // stays.
        if (gain > bestGain) {
            bestGain = gain;
            best = n;
        }
    }
    return best;
}

// options_ is declared before session_ and so is filled first; the URL has to be read from it, as
// the parameter has been moved from. The message callback holds `this`, so the bot must stay at
// one address while its session lives.
OnlineBot::OnlineBot(net::Endpoint server, Options options, engine::NetService& net)
    : options_(std::move(options)),
      session_(std::move(server), options_.serverUrl, net),
      rng_(static_cast<std::mt19937::result_type>(options_.seed)) {
    session_.onMessage([this](const std::string& t, const nlohmann::json& p) { onMessage(t, p); });
}

void OnlineBot::start() {
    if (session_.resumeStored()) return;
    const nlohmann::json join = {
        {"name", options_.name}, {"avatar", options_.avatar}, {"build", "quorvel"}};
    switch (options_.privateRoom) {
        case Options::Private::Create:
            session_.createPrivate(join);
            break;
        case Options::Private::Join:
            session_.joinPrivate(options_.code, join);
            break;
        case Options::Private::No:
            session_.find(net::roomTypeName(options_.room), join);
            break;
    }
}

bool OnlineBot::finished() const {
    return end_.has_value() || session_.state() == net::OnlineSession::State::Failed;
}

// A board that does not parse leaves the one held before in place.
void OnlineBot::takeBoard(const nlohmann::json& j, const char* from) {
    std::string why;
    auto b = referee::boardFromJson(j, &why);
    if (!b) {
        engine::log::warn("online bot: the board of '", from, "' is not a board: ", why);
        return;
    }
    board_ = std::move(b);
}

void OnlineBot::onMessage(const std::string& type, const nlohmann::json& p) {
    // value() throws on anything but an object, so other payloads stop here. A field of the wrong
    // type throws inside play, and whatever play had set by then stays set.
    if (!p.is_object()) return;
    try {
        play(type, p);
    } catch (const nlohmann::json::exception& e) {
        // A field of the wrong type: the message is dropped, the match goes on.
        engine::log::warn("online bot: a '", type, "' message that does not read: ", e.what());
    }
}

void OnlineBot::play(const std::string& type, const nlohmann::json& p) {
    if (type == "start") {
        seat_ = p.value("seat", 0);
        if (p.contains("board")) takeBoard(p["board"], "start");
        // The board that run began from has just been replaced, so it must not be compared with a
        // later outcome.
        predicted_.reset();
        // A reconnect sends `start` again: a shot we sent may already be judged.
        if (board_) {
            turnSeat_ = board_->turn;
            turnShotNo_ = board_->shotNo;
        }
    } else if (type == "turn") {
        turnSeat_ = p.value("seat", 0);
        turnShotNo_ = p.value("shotNo", -1);
        // A `turn` repeated for a shot number we have already sent does not arm the timer, so it
        // cannot lead to a second shot.
        if (turnSeat_ == seat_ && sentShotNo_ != turnShotNo_) thinkLeft_ = options_.thinkSeconds;
    } else if (type == "shot") {
        if (!board_) return;
        const int seat = p.value("seat", 0);
        const referee::ShotNumbers n{p.value("place", 0.0f), p.value("heading", 0.0f),
                                     p.value("thrust", 0.0f)};
        // Our own shot comes back as a `shot` message, so the time since sentAt_ is one round
        // trip. The cap on samples bounds the memory of a long run.
        if (seat == seat_ && p.value("shotNo", -1) == sentShotNo_ && rttMs_.size() < 100000) {
            rttMs_.push_back(std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - sentAt_)
                                 .count());
        }
        // Played on our own board, as the display plays it.
        predicted_ = *board_;
        referee::applyShot(*predicted_, seat, n);
        // The defaults for a missing number differ, -1 here and -2 in `outcome`, so two messages
        // without one are not paired.
        predictedShotNo_ = p.value("shotNo", -1);
    } else if (type == "outcome") {
        if (!p.contains("board")) return;
        takeBoard(p["board"], "outcome");
        if (predicted_ && board_ && predictedShotNo_ == p.value("shotNo", -2)) {
            ownBits_ = referee::posBits(*predicted_);
            ++checked_;
            // Compared by posBits, without a tolerance. board_ already holds the referee's board,
            // so the next shot starts from it whichever way this goes.
            if (referee::posBits(*predicted_) != referee::posBits(*board_)) {
                ++disagreements_;
                engine::log::warn("online bot: shot ", predictedShotNo_,
                                  " ended elsewhere than the referee says; taking its board");
            }
        }
        predicted_.reset();
    } else if (type == "skipped") {
        if (p.contains("board")) takeBoard(p["board"], "skipped");
    } else if (type == "end") {
        if (p.contains("board")) takeBoard(p["board"], "end");
        end_ = p;
    } else if (type == "refused") {
        ++refused_;
        // A shot the referee would not take (its board and ours differ): another try while the
        // turn lasts, until the server closes the turn to our shots.
        const std::string why = p.value("reason", std::string());
        if (p.value("what", std::string()) == "shoot" && why.rfind("referee:", 0) == 0 &&
            turnSeat_ == seat_ && sentShotNo_ == turnShotNo_ && !session_.shotsClosed()) {
            // Makes the turn look unplayed, which the check in update needs before it sends again.
            // rng_ has moved on since the refused shot, so the new search draws other trials.
            sentShotNo_ = -1;
            thinkLeft_ = options_.thinkSeconds;
        }
    }
}

void OnlineBot::update(float dt) {
    session_.update(dt);
    if (!announced_ && !session_.privateCode().empty()) {
        announced_ = true;
        if (options_.announceCode)
            options_.announceCode(
                {{"privateCode", session_.privateCode()}, {"codeSeconds", session_.codeSeconds()}});
    }
    // A negative timer means no shot is pending. While the session is in any state but Playing the
    // countdown stands still and is not lost.
    if (thinkLeft_ < 0.0f || !board_ || session_.state() != net::OnlineSession::State::Playing)
        return;
    thinkLeft_ -= dt;
    if (thinkLeft_ > 0.0f) return;
    thinkLeft_ = -1.0f;
    // Asked again after the pause, since messages handled meanwhile may have moved the turn on.
    // The held board must give us the turn too, as it is the one chooseShot searches.
    if (turnSeat_ != seat_ || sentShotNo_ == turnShotNo_ || board_->turn != seat_) return;
    const referee::ShotNumbers n = chooseShot(*board_, seat_, options_.candidates, rng_);
    sentShotNo_ = turnShotNo_;
    sentAt_ = std::chrono::steady_clock::now();
    if (!session_.shoot(turnShotNo_, n.place, n.heading, n.thrust)) return;
    ++shotsSent_;
    if (options_.dropAfterShots > 0 && shotsSent_ == options_.dropAfterShots && !dropped_) {
        dropped_ = true;
        session_.dropConnection();
    }
}

// Fields whose data never came are left out. An `end` message goes before a failed session, so the
// error and loss fields appear only without one.
nlohmann::json OnlineBot::result() const {
    nlohmann::json r;
    r["seat"] = seat_ ? seat_ : session_.seat();
    r["matchId"] = session_.matchId();
    r["shots"] = shotsSent_;
    r["disagreements"] = disagreements_;
    r["checked"] = checked_;
    if (!ownBits_.empty()) r["ownPosBits"] = ownBits_;
    r["reconnects"] = session_.reconnects();
    r["refused"] = refused_;
    if (session_.isPrivate()) r["private"] = true;
    if (!session_.privateCode().empty()) r["code"] = session_.privateCode();
    r["rttMs"] = {
        {"p50", percentile(rttMs_, 0.5)}, {"p99", percentile(rttMs_, 0.99)}, {"n", rttMs_.size()}};
    if (board_) {
        r["posBits"] = referee::posBits(*board_);
        // Worked out from the held board, while serverTallies below repeats what the server sent,
        // so the two can be set side by side.
        r["tallies"] = {referee::score(*board_, 1), referee::score(*board_, 2)};
    }
    if (end_) {
        r["winner"] = end_->value("winner", 0);
        r["reason"] = end_->value("reason", std::string());
        if (end_->contains("tallies")) r["serverTallies"] = (*end_)["tallies"];
        if (end_->value("reason", std::string()) == "inactivity" &&
            end_->value("winner", 0) != seat_)
            r["lost"] = "Match Lost! Due to Inactivity";
    } else if (session_.state() == net::OnlineSession::State::Failed) {
        r["error"] = session_.failure();
        if (session_.failureCode() != 0) r["status"] = session_.failureCode();
        switch (session_.loss()) {
            case net::OnlineSession::Loss::Inactivity:
                r["lost"] = "Match Lost! Due to Inactivity";
                break;
            case net::OnlineSession::Loss::MovedAway:
                r["movedAway"] = true;
                break;
            case net::OnlineSession::Loss::CodeExpired:
                r["codeExpired"] = true;
                break;
            case net::OnlineSession::Loss::ServerStopped:
                r["serverStopped"] = true;
                break;
            case net::OnlineSession::Loss::None:
                break;
        }
    }
    return r;
}

}  // namespace quorvel
