// Every flow that moves coins or progress, killed at each of its writes to the store in turn.
//
// A flow is played up to the moment it starts (the level on the board, the rooms on screen, ...);
// the store is closed there and its folder kept as the template. Then, for every N from 1 to the
// number of writes the whole flow makes, a child forked from that moment reopens a copy of the
// template and plays the flow on, dying at its N-th write (killAtWrite: the write never reaches
// the file, as with a kill -9 between two pwrite calls). The copy is then read back: its credits
// (coins, progress, stars, claimed marks, bought items, the statistics that go with them) must be
// as they were before the flow, or as they are at one of the points the flow names as whole
// (its end included), never anything in between and never paid twice. A later start of the game
// on some of those folders must not change them either (nothing left half-paid for it to mend).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/shop/shop_manager.h"
#include "tests/game/credits/kill_at_write_support.h"
#include "tests/game/online/online_test_support.h"

namespace {

namespace fs = std::filesystem;
using quorvel::Constants;

// How many children run side by side (ctest runs several sweeps at once too).
constexpr int kJobs = 3;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The coins as stored, whichever number type holds them.
std::string coinsOf(const engine::PrefStore& s) {
    const auto type = s.typeOf(Constants::KEY_PLAYER_COIN);
    if (!type) return "-";
    if (*type == engine::PrefStore::Type::Int)
        return std::to_string(s.getInt(Constants::KEY_PLAYER_COIN));
    if (*type == engine::PrefStore::Type::String)
        return "'" + s.getString(Constants::KEY_PLAYER_COIN) + "'";
    std::ostringstream o;
    o.precision(17);
    o << static_cast<double>(s.getFloat(Constants::KEY_PLAYER_COIN));
    return o.str();
}

std::string intOf(const engine::PrefStore& s, const std::string& key) {
    return s.hasKey(key) ? std::to_string(s.getInt(key, -999)) : "-";
}

// The credits a store holds, as one line. Claim times count as "new" once they differ from the
// template's (their value is the wall clock's).
std::string creditsOf(const engine::PrefStore& s, const std::map<std::string, std::string>& base) {
    std::ostringstream o;
    o << "coins=" << coinsOf(s) << " levelOn=" << intOf(s, Constants::LEVEL_ON_KEY);
    for (int level = 0; level < 5; ++level)
        if (s.hasKey(Constants::starsKey(level)))
            o << " " << Constants::starsKey(level) << "=" << intOf(s, Constants::starsKey(level));
    const auto stats =
        nlohmann::json::parse(s.getString(Constants::PLAYER_STATS, "{}"), nullptr, false);
    for (const char* m : {"played", "won", "lost", "winnings", "streaks", "currentLevel"})
        if (stats.is_object() && stats.contains(m)) o << " " << m << "=" << stats[m].dump();
    for (const char* key : Constants::REWARD_ITEM_CLAIMED)
        if (s.hasKey(key)) o << " " << key << "=" << s.getString(key);
    for (const char* key : {Constants::KEY_HOURLY_BONUS_TIME, Constants::KEY_DAILY_BONUS_TIME}) {
        const std::string v = s.hasKey(key) ? s.getString(key) : "-";
        const auto was = base.find(key);
        o << " " << key << "=" << (was != base.end() && was->second == v ? "as before" : "new");
    }
    for (const char* prefix : {Constants::KEY_ITEM_STRIKER_PREFIX, Constants::KEY_ITEM_BOARD_PREFIX,
                               Constants::KEY_ITEM_PUCK_PREFIX})
        for (int i = 0; i < 40; ++i)
            if (const std::string key = prefix + std::to_string(i); s.hasKey(key))
                o << " " << key << "=" << intOf(s, key);
    const auto ledger =
        nlohmann::json::parse(s.getString(Constants::KEY_REWARD_LEDGER, "{}"), nullptr, false);
    if (ledger.is_object() && ledger.contains("state"))
        o << " ledger=" << ledger["state"].dump() << "/" << ledger.value("amount", 0);
    return o.str();
}

std::map<std::string, std::string> rawTimes(const engine::PrefStore& s) {
    std::map<std::string, std::string> m;
    for (const char* key : {Constants::KEY_HOURLY_BONUS_TIME, Constants::KEY_DAILY_BONUS_TIME})
        m[key] = s.hasKey(key) ? s.getString(key) : "-";
    return m;
}

void copyFolder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from))
        if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename());
}

class CreditSweep : public online_test::OnlineFixture {
  protected:
    void SetUp() override {
        killAtWrite::install();
        OnlineFixture::SetUp();
        // Hundreds of stores are opened and read back: only what goes wrong is worth a line.
        engine::log::setStderrLevel(engine::LogLevel::Warning);
    }
    void TearDown() override {
        engine::log::setStderrLevel(engine::LogLevel::Debug);
        quorvel::ShopManager::developerEntry = false;
        OnlineFixture::TearDown();
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    // A point of the flow where its credits are whole (called from the flow; the whole-flow run
    // notes what the store holds there).
    void whole() {
        if (marks_.is_open())
            marks_ << creditsOf(quorvel::crossScene().prefs(), base_) << "\n" << std::flush;
    }

    // Sweeps `flow` from here over every write it makes. The whole flow must leave every part of
    // `afterHas` in the credits line. `relaunchEach`: a later start of the game on every killed
    // folder (otherwise on the first folder of each outcome).
    void sweep(const std::function<void()>& flow, const std::vector<std::string>& afterHas,
               bool relaunchEach = false) {
        auto& store = quorvel::crossScene().prefs();
        base_ = rawTimes(store);
        const std::string before = creditsOf(store, base_);
        store.close();
        work_ = dataDir().string() + "-sweep";
        fs::create_directories(work_);

        // The whole flow, counting its writes.
        const fs::path full = work_ / "full";
        const int status = run(flow, 0, full);
        ASSERT_EQ(status, 0) << "the flow did not finish:\n" << readAll(full / "child.log");
        const long writes = std::stol(readAll(full / "writes"));
        std::vector<std::string> allowed{before};
        {
            std::istringstream in(readAll(full / "marks"));
            for (std::string line; std::getline(in, line);) allowed.push_back(line);
        }
        const std::string after = creditsOf(openAt(full), base_);
        allowed.push_back(after);
        ASSERT_NE(before, after) << "the flow moved no credit";
        for (const std::string& part : afterHas)
            EXPECT_NE((" " + after + " ").find(" " + part + " "), std::string::npos)
                << "the whole flow leaves\n  " << after << "\nwithout " << part;
        RecordProperty("writes", std::to_string(writes));
        std::printf("%ld writes; whole states:\n", writes);
        for (const auto& a : allowed) std::printf("  %s\n", a.c_str());

        // Every write, each in its own child.
        std::map<pid_t, long> running;
        std::map<std::string, long> seen;  // outcome -> first N
        int failures = 0;
        auto reap = [&] {
            int st = 0;
            const pid_t pid = ::waitpid(-1, &st, 0);
            if (pid <= 0) return;
            const long n = running.at(pid);
            running.erase(pid);
            const fs::path dir = work_ / std::to_string(n);
            const int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            if (code != killAtWrite::kKilledStatus) {
                ADD_FAILURE() << "write " << n << " of " << writes << ": the child ended with "
                              << code << " instead of dying there\n"
                              << readAll(dir / "child.log");
                ++failures;
                return;
            }
            const std::string got = creditsOf(openAt(dir), base_);
            // A store the kill left damaged would be moved aside and read as a fresh one.
            if (!reader_->isOpen() || damagedIn(dir)) {
                ++failures;
                ADD_FAILURE() << "killed at write " << n << ", the store did not open whole";
                return;
            }
            if (std::find(allowed.begin(), allowed.end(), got) == allowed.end()) {
                if (++failures <= 5)
                    ADD_FAILURE() << "killed at write " << n << " of " << writes
                                  << ", the store holds a credit half made:\n  " << got;
                return;
            }
            if (relaunchEach || !seen.count(got)) {
                seen.emplace(got, n);
                relaunchKeeps(dir, got, relaunchEach ? &after : nullptr, n);
            }
            fs::remove_all(dir);
        };
        for (long n = 1; n <= writes; ++n) {
            if (running.size() >= kJobs) reap();
            const pid_t pid = start(flow, n, work_ / std::to_string(n));
            ASSERT_GT(pid, 0);
            running[pid] = n;
        }
        while (!running.empty()) reap();
        EXPECT_EQ(failures, 0) << failures << " of " << writes << " kill points failed";
        std::string outcomes;
        for (const auto& [o, n] : seen)
            outcomes += "\n  from write " + std::to_string(n) + ": " + o;
        std::printf("outcomes:%s\n", outcomes.c_str());
    }

  private:
    static bool damagedIn(const fs::path& dir) {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.db.damaged", 0) == 0) return true;
        return false;
    }
    engine::PrefStore& openAt(const fs::path& dir) {
        reader_ = std::make_unique<engine::PrefStore>();
        reader_->open(dir);
        return *reader_;
    }

    // A later start of the game on a killed folder: the splash, the home screen and its first
    // frames, in the game's own program. What it holds after must be what the kill left (or, when
    // `expected` is given, exactly that: a start that owes a payment makes it, once).
    void relaunchKeeps(const fs::path& dir, const std::string& killed, const std::string* expected,
                       long n) {
        reader_.reset();
        const std::string cmd = std::string(QUORVEL_BINARY) + " --headless --frames 400 --seed 1 " +
                                "--network local --log-level error --data-dir '" + dir.string() +
                                "' > '" + (dir / "relaunch.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << readAll(dir / "relaunch.log");
        const std::string got = creditsOf(openAt(dir), base_);
        reader_.reset();
        if (expected) {
            EXPECT_EQ(got, *expected)
                << "killed at write " << n << " with\n  " << killed << "\nthe next start left";
        } else {
            EXPECT_EQ(got, killed) << "killed at write " << n << ", the next start changed it";
        }
    }

    pid_t start(const std::function<void()>& flow, long killAt, const fs::path& dir) {
        copyFolder(dataDir(), dir);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        const int log = ::open((dir / "child.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(log, 1);
        ::dup2(log, 2);
        if (killAt == 0) marks_.open(dir / "marks");
        if (!quorvel::crossScene().prefs().open(dir)) _exit(90);
        killAtWrite::arm(killAt);
        flow();
        const long writes = killAtWrite::count();
        killAtWrite::arm(0);
        if (::testing::Test::HasFailure()) _exit(91);
        std::ofstream(dir / "writes") << writes;
        marks_.close();
        std::fflush(nullptr);
        _exit(0);
    }

    int run(const std::function<void()>& flow, long killAt, const fs::path& dir) {
        const pid_t pid = start(flow, killAt, dir);
        int st = 0;
        ::waitpid(pid, &st, 0);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    fs::path work_;
    std::map<std::string, std::string> base_;
    std::ofstream marks_;
    std::unique_ptr<engine::PrefStore> reader_;
};

class CreditSweepLevel : public CreditSweep {
  protected:
    void startLevel(int level) {
        makeApp();
        prefs().setString("tutorialShown", "1");
        prefs().setInt("totalPlayed", 1);
        prefs().setFloat(Constants::KEY_PLAYER_COIN, 500.0f);
        ASSERT_TRUE(quorvel::launchMatch({.mode = quorvel::GAME_MODE::CHALLENGE, .level = level}));
        stepFrames(2);
        ASSERT_TRUE(waitStrikerReady(1, 10.0f));
    }
    int lives() { return gm().state().level.lives; }
    // Every target left sunk in one shot, and on to the result.
    void winOnAndSeeTheResult() {
        std::vector<quorvel::CoinController*> targets;
        for (auto* c : coins())
            if (c->isCoinActive) targets.push_back(c);
        shotWithPots(1, targets);
        ASSERT_TRUE(gm().isGameWon());
        ASSERT_TRUE(stepUntil([&] { return scene() == "SceneOver"; }, 3.0f));
        stepSeconds(1.0f);
    }
    // A shot along the baseline, where no target lies: it costs a life.
    void emptyShot() {
        ASSERT_TRUE(waitStrikerReady(1, 10.0f));
        const int before = lives();
        shoot(1, 0.0f, 0.6f);
        ASSERT_TRUE(stepUntil([&] { return lives() < before; }, 20.0f)) << "the shot cost no life";
    }
};

TEST_F(CreditSweepLevel, AWonLevel) {
    startLevel(1);
    // Three stars and 3 × 1 × 10 coins.
    sweep([&] { winOnAndSeeTheResult(); },
          {"coins=530", "levelOn=1", "stars_0=3", "won=1", "winnings=30"});
}

// The last life lost (the failed level is counted), the revive, then the level won: the win
// takes the failure's place in the statistics.
TEST_F(CreditSweepLevel, ARevivedLevelThenWon) {
    startLevel(1);
    while (lives() > 1) {
        emptyShot();
        ASSERT_FALSE(HasFatalFailure());
    }
    sweep(
        [&] {
            emptyShot();
            ASSERT_TRUE(gm().isMatchOver());
            whole();
            ASSERT_TRUE(stepUntil([&] { return shown("LoseReviveBg"); }, 2.5f))
                << "no revive offer";
            stepSeconds(0.5f);
            engine::Object* revive = find("ReviveButton");
            ASSERT_NE(revive, nullptr);
            tap(*revive);
            stepFrames(2);
            ASSERT_EQ(lives(), 2);
            winOnAndSeeTheResult();
        },
        {"coins=520", "levelOn=1", "stars_0=2", "played=1", "won=1", "lost=0", "winnings=20"});
}

// The first room, from its card to the result over the board and the prize's coins flying.
class CreditSweepRoom : public CreditSweep {
  protected:
    void playRoom(bool win, const std::vector<std::string>& afterHas) {
        openHomeWith(2000);
        openRooms();
        sweep(
            [&] {
                pickRoom(1);
                ASSERT_TRUE(stepUntil([&] { return found(); }, 11.0f));
                whole();  // the fee
                ASSERT_TRUE(stepUntil([&] { return onBoard(); }, 4.0f));
                endMatch(win);
                ASSERT_TRUE(stepUntil([&] { return shown(online_test::kPanel); }, 5.0f));
                stepSeconds(2.5f);
            },
            afterHas);
    }
};

TEST_F(CreditSweepRoom, AWonRoom) {
    playRoom(true, {"coins=2600", "won=1", "winnings=1000"});
}

TEST_F(CreditSweepRoom, ALostRoom) {
    playRoom(false, {"coins=1600", "lost=1", "winnings=0"});
}

// The hourly card, then the first of the daily cards (its rewarded video plays at once here).
TEST_F(CreditSweep, TheDailyRewards) {
    openHome({}, [&] { app().runtime().clock().freeze(true); });
    tapOn("RewardsButton");
    stepSeconds(0.6f);
    ASSERT_TRUE(shown("RewardsPopup"));
    sweep(
        [&] {
            tapOn("RewardsPopup/Bg/RewardCard1/CollectButton");
            whole();
            tapOn("RewardsPopup/Bg/RewardCard2/CollectButton");
            stepFrames(3);
        },
        {"coins=3500", "REWARD_ITEM1_CLAIMED=1", "REWARD_ITEM2_CLAIMED=1", "HOURLY_BONUS_TIME=new",
         "DAILY_BONUS_TIME=new"});
}

// The free card's guard counts down for 250 s after a claim; the store hears of it once a second,
// not at every frame.
TEST_F(CreditSweep, TheFreeCardsGuardDoesNotWriteTheStoreEveryFrame) {
    openHome();
    tapOn("RewardsButton");
    stepSeconds(0.6f);
    ASSERT_TRUE(shown("RewardsPopup"));
    tapOn("RewardsPopup/Bg/RewardCard1/CollectButton");
    stepFrames(2);
    killAtWrite::arm(0);
    stepSeconds(10.0f);
    const long writes = killAtWrite::count();
    EXPECT_GT(writes, 0) << "the guard's countdown is kept";
    EXPECT_LE(writes, 60) << "ten seconds of the guard's countdown made " << writes
                          << " store writes";
}

// A striker bought in the shop (500 of the 2,000 coins).
TEST_F(CreditSweep, APurchase) {
    quorvel::ShopManager::developerEntry = true;
    openHome();
    tapOn("ShopButton");
    ASSERT_TRUE(shown("ShopPanel"));
    sweep(
        [&] {
            tapOn("ShopPanel/StrikerScroll/Tier1/Item6");
            stepFrames(3);
        },
        {"coins=1500", "ItemStriker_5=200"});
}

// A start of the game while a won level's reward from an earlier build is still owed: the start
// pays it, once, however often it is killed on the way.
TEST_F(CreditSweep, TheStartThatPaysAPendingReward) {
    makeApp();
    prefs().setString("tutorialShown", "1");
    prefs().setInt("totalPlayed", 1);
    prefs().setFloat(Constants::KEY_PLAYER_COIN, 500.0f);
    prefs().setString(Constants::KEY_REWARD_LEDGER,
                      R"({"id":4,"state":"pending","amount":30,"before":0})");
    sweep(
        [&] {
            quorvel::launchApp();
            ASSERT_TRUE(stepUntil([&] { return scene() == "Home2" && shown("HomePanel"); }, 8.0f));
        },
        {"coins=530", "ledger=\"credited\"/30"}, true);
}

}  // namespace
