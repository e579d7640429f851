#pragma once
// A headless player of real online matches: it takes a seat on the game server (or takes back
// the one stored by a run that was killed), chooses its shots with a search of its own on the
// shared board library, plays every shot it is sent on its copy of the board, checks where the
// pieces end against the referee's board and then holds the referee's board exactly.
//
// For tests and load: `quorvel --server URL --mode online --autoplay --headless` runs one to the
// end of its match and prints one JSON line (see result()). With `--private create` it makes a
// private room and says its code first (one JSON line, {"privateCode", "codeSeconds"}); with
// `--private join --code C` it takes the seat in a friend's.
#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/online/net/online_session.h"
#include "game/online/referee/referee_board.h"
#include "game/online/referee/referee_service.h"

namespace quorvel {

class OnlineBot {
  public:
    struct Options {
        std::string serverUrl;
        int room = 1;  // 1..4
        std::string name = "Bot";
        int avatar = 0;
        std::uint64_t seed = 1;
        int candidates = 8;         // shots tried on the board before choosing
        float thinkSeconds = 0.3f;  // the pause before a shot
        // Tests: after sending this many shots, cut the connection once (0: never).
        int dropAfterShots = 0;
        enum class Private { No, Create, Join };
        Private privateRoom = Private::No;
        std::string code;  // the friend's, with Private::Join
        // Our private room's code, once we are seated in it: {"privateCode", "codeSeconds"}.
        std::function<void(const nlohmann::json&)> announceCode;
    };

    OnlineBot(net::Endpoint server, Options options, engine::NetService& net);

    // Takes the stored seat when there is one for this server, else starts matchmaking.
    void start();
    // Once per frame, with the real seconds since the last.
    void update(float dt);
    bool finished() const;
    // {"seat","matchId","winner","reason","tallies","posBits" (the board held at the end: the
    //  referee's), "ownPosBits" (where our own run of the last shot we saw left the pieces),
    //  "shots","checked","disagreements","reconnects","rttMs":{"p50","p99","n"},"refused",
    //  "private"?, "code"? (our private room's), "lost"?, "error"? with "status"? (the server's
    //  code of a refusal) or "movedAway"/"codeExpired"/"serverStopped": true}
    nlohmann::json result() const;
    net::OnlineSession& session() { return session_; }

    // The shot the bot would play on `board` as `seat`: the best of its trials (exposed for tests).
    static referee::ShotNumbers chooseShot(const referee::Board& board, int seat, int candidates,
                                           std::mt19937& rng);

  private:
    void onMessage(const std::string& type, const nlohmann::json& p);
    void play(const std::string& type, const nlohmann::json& p);
    void takeBoard(const nlohmann::json& j, const char* from);

    Options options_;
    net::OnlineSession session_;
    std::mt19937 rng_;
    std::optional<referee::Board> board_;
    std::optional<referee::Board> predicted_;  // our own run of the shot in flight
    int predictedShotNo_ = -1;
    int seat_ = 0;
    int turnSeat_ = 0;
    int turnShotNo_ = -1;
    int sentShotNo_ = -1;
    float thinkLeft_ = -1.0f;
    int shotsSent_ = 0;
    int disagreements_ = 0;
    int checked_ = 0;      // shots we ran ourselves and compared with the referee's board
    std::string ownBits_;  // the places our own run of the last checked shot gave
    int refused_ = 0;
    bool dropped_ = false;
    bool announced_ = false;
    std::optional<nlohmann::json> end_;
    std::chrono::steady_clock::time_point sentAt_{};
    std::vector<double> rttMs_;
};

}  // namespace quorvel
