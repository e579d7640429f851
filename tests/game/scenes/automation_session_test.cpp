// A whole automation session against the real board scene, through the same driver the
// command line uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/app.h"
#include "engine/app/automation_driver.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/launch.h"
#include "game/scenes/match_state.h"
#include "support/scratch.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

class AutomationSession : public ::testing::Test {
  protected:
    // The order matters: the scratch directory must exist before its path goes into the config,
    // the shared state is cleared before the app starts, and the match is launched before the
    // driver takes its reference to the app.
    void SetUp() override {
        scratch_ = std::make_unique<scratch::TempDir>("driver");
        dir_ = scratch_->path();
        quorvel::CrossScene::reset();
        engine::AppConfig config;
        config.headless = true;
        config.dataDir = dir_;
        // A fixed seed gives each test the same starting conditions.
        config.seed = 7;
        app_ = std::make_unique<engine::App>(config);
        quorvel::LaunchOptions launch;
        launch.mode = quorvel::GAME_MODE::LOCAL;
        quorvel::launchMatch(launch);
        driver_ = std::make_unique<engine::AutomationDriver>(*app_);
        // The driver belongs to the engine and gets the match's state through this callback, which
        // is what the "state" command answers with.
        driver_->setStateProvider([] { return quorvel::matchState(); });
    }
    // Taken down in reverse: the driver refers to the app, so it goes first, and the scratch
    // directory goes last, after everything that was given its path.
    void TearDown() override {
        driver_.reset();
        app_.reset();
        quorvel::CrossScene::reset();
        scratch_.reset();
    }
    // Sends a command as text and parses the answer, as a command line session would. It can only
    // produce well-formed JSON, so tests of broken lines call handle directly.
    json send(const json& command) { return json::parse(driver_->handle(command.dump())); }

    // Members are destroyed in reverse order of declaration, which matches the order in TearDown.
    // Keep it when adding one.
    std::unique_ptr<scratch::TempDir> scratch_;
    fs::path dir_;
    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::AutomationDriver> driver_;
};

TEST_F(AutomationSession, StepsTapsReadsTextsAndTakesAScreenshot) {
    json r = send({{"cmd", "step"}, {"frames", 60}});
    ASSERT_TRUE(r["ok"]);
    // The counter reads exactly 60 because SetUp steps no frames itself.
    EXPECT_EQ(r["frame"], 60);
    EXPECT_EQ(send({{"cmd", "scene"}})["scene"], "Game2");

    // A local match opens with the seat choice; the popup's buttons are on screen.
    r = send({{"cmd", "find"}, {"object", "WhichSidePopup/Bg/SameSideButton"}});
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_TRUE(r["active"]);
    EXPECT_EQ(send({{"cmd", "state"}})["state"]["isGameStarting"], true);

    // The bare name is enough here, while the find above gave the whole path.
    r = send({{"cmd", "tap"}, {"object", "SameSideButton"}});
    ASSERT_TRUE(r["ok"]) << r;
    // The tap's effects need frames to run, so a second passes before the state is read.
    send({{"cmd", "wait"}, {"seconds", 1}});
    const json state = send({{"cmd", "state"}})["state"];
    EXPECT_EQ(state["isGameStarting"], false) << "the seat choice starts the match";
    EXPECT_EQ(state["isGamePaused"], false);
    // A closed popup is still found, only no longer active, so this checks the flag rather than
    // expecting an error.
    EXPECT_FALSE(send({{"cmd", "find"}, {"object", "WhichSidePopup"}})["active"]);

    // The banner announces who starts, and it is among the texts a player sees.
    const json texts = send({{"cmd", "texts"}})["texts"];
    // The name is read from the player data, so the expected banner text does not depend on a
    // default name.
    const std::string name = quorvel::crossScene().dataManager()->playerData.playerName;
    bool seen = false;
    for (auto& t : texts) seen |= t["text"] == name + " will start the game";
    EXPECT_TRUE(seen) << texts;

    const fs::path png = dir_ / "board.png";
    r = send({{"cmd", "screenshot"}, {"path", png.string()}});
    ASSERT_TRUE(r["ok"]) << r;
    std::ifstream in(png, std::ios::binary);
    // Zeroed, so that a missing or short file fails the comparison instead of comparing leftover
    // bytes.
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(AutomationSession, BadCommandsAnswerWithAnErrorAndTheSessionGoesOn) {
    // errorHas is only a part of the message, so the wording may change as long as it still names
    // the problem.
    struct Case {
        std::string line;
        std::string errorHas;
    } cases[] = {{"not json", "bad command"},
                 {R"({"frames": 3})", "cmd"},
                 {R"({"cmd": "fly"})", "unknown command"},
                 {R"({"cmd": "tap", "object": "NoSuchThing"})", "no object"},
                 {R"({"cmd": "step", "frames": "many"})", "number"},
                 {R"({"cmd": "prefs_set", "key": "k", "type": "int", "value": "x"})", "type"},
                 {R"({"cmd": "drag", "from": [1], "to": [2, 3]})", "[x, y]"}};
    for (const Case& c : cases) {
        const json r = json::parse(driver_->handle(c.line));
        EXPECT_FALSE(r["ok"]) << c.line;
        EXPECT_NE(r["error"].get<std::string>().find(c.errorHas), std::string::npos)
            << c.line << " → " << r;
    }
    // After all the bad lines a good command must still work. A step without "frames" is valid
    // too.
    EXPECT_TRUE(send({{"cmd", "step"}})["ok"]);
    EXPECT_FALSE(driver_->done());
}

// Numbers that are no number (too big for a float, infinite after a conversion) or beyond what
// their use can take are refused with an error answer and change nothing: the striker, its slider
// and the store stay as they were, and the next real shot still flies.
TEST_F(AutomationSession, NumbersOutOfRangeAreRefusedAndChangeNothing) {
    // Lets the opening scene run so that the seat button can be tapped.
    send({{"cmd", "wait"}, {"seconds", 1}});
    ASSERT_TRUE(send({{"cmd", "tap"}, {"object", "SameSideButton"}})["ok"]);
    // The start banner has gone and the striker waits on its baseline.
    send({{"cmd", "wait"}, {"seconds", 2}});
    const json before = send({{"cmd", "state"}})["state"];
    // Stepping 0 frames reads the counter without moving the game.
    const int frame = send({{"cmd", "step"}, {"frames", 0}})["frame"];
    // Each error must name the refused field, quotes included. 1e39 is finite as a double but
    // beyond the largest float, about 3.4e38. 4294967297 is 2^32 + 1 and would become 1 if cut to
    // 32 bits; 18446744073709551615 would become -1; -2147483649 is one below the smallest int.
    // -1e7 fits a float and is refused for its range alone.
    struct Case {
        std::string line;
        std::string errorHas;
    } cases[] = {
        {R"({"cmd": "drag", "from": [270, 642], "to": [0, 1e39], "frames": 5})", "\"to\""},
        {R"({"cmd": "drag", "from": [-1e300, 642], "to": [0, 700]})", "\"from\""},
        {R"({"cmd": "drag", "from": [270, 642], "to": [262, 742], "frames": 1e30})", "\"frames\""},
        {R"({"cmd": "pointer", "phase": "down", "x": 1e39, "y": 600})", "\"x\""},
        {R"({"cmd": "pointer", "phase": "move", "x": 270, "y": -1e7})", "\"y\""},
        {R"({"cmd": "step", "frames": 1e30})", "\"frames\""},
        {R"({"cmd": "step", "frames": -1})", "\"frames\""},
        {R"({"cmd": "wait", "seconds": 1e30})", "\"seconds\""},
        {R"({"cmd": "wait", "seconds": -0.5})", "\"seconds\""},
        {R"({"cmd": "clock_advance", "seconds": 1e300})", "\"seconds\""},
        {R"({"cmd": "world_to_screen", "point": [0, 1e39, 0]})", "\"point\""},
        {R"({"cmd": "prefs_set", "key": "PlayerCoin", "type": "int", "value": 4294967297})",
         "\"value\""},
        {R"({"cmd": "prefs_set", "key": "PlayerCoin", "type": "int", "value": 18446744073709551615})",
         "\"value\""},
        {R"({"cmd": "prefs_set", "key": "PlayerCoin", "type": "int", "value": -2147483649})",
         "\"value\""},
        {R"({"cmd": "prefs_set", "key": "PlayerCoin", "type": "float", "value": 1e300})",
         "\"value\""},
    };
    // The type is kept beside the value, since a refused write could also leave the number alone
    // but change how it is stored.
    const auto coins = quorvel::crossScene().prefs().typeOf("PlayerCoin");
    // The fallback -7 stands for a key that is not there, so creating the key with another value
    // would show up below.
    const int storedCoins = quorvel::crossScene().prefs().getInt("PlayerCoin", -7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const json r = json::parse(driver_->handle(c.line));
        EXPECT_FALSE(r["ok"]) << r;
        // The default "" turns an answer without an error text into a failed check rather than an
        // exception.
        EXPECT_NE(r.value("error", "").find(c.errorHas), std::string::npos) << r;
    }
    EXPECT_EQ(send({{"cmd", "step"}, {"frames", 0}})["frame"], frame) << "no refused command ran";
    EXPECT_EQ(quorvel::crossScene().prefs().typeOf("PlayerCoin"), coins);
    EXPECT_EQ(quorvel::crossScene().prefs().getInt("PlayerCoin", -7), storedCoins);
    const json after = send({{"cmd", "state"}})["state"];
    EXPECT_EQ(after["strikers"], before["strikers"]) << "the striker and its slider did not move";

    // The edges of each range are taken.
    EXPECT_TRUE(
        send({{"cmd", "prefs_set"}, {"key", "k"}, {"type", "int"}, {"value", 2147483647}})["ok"]);
    EXPECT_EQ(quorvel::crossScene().prefs().getInt("k"), 2147483647);
    EXPECT_TRUE(send(
        {{"cmd", "prefs_set"}, {"key", "k"}, {"type", "int"}, {"value", -2147483648LL}})["ok"]);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // spelled as one negated int literal.
    EXPECT_EQ(quorvel::crossScene().prefs().getInt("k"), -2147483647 - 1);
    EXPECT_TRUE(
        send({{"cmd", "prefs_set"}, {"key", "f"}, {"type", "float"}, {"value", 3.0e38}})["ok"]);
    // 3.0e38 lies just under the float limit, so it must be stored and not refused.
    EXPECT_FLOAT_EQ(quorvel::crossScene().prefs().getFloat("f"), 3.0e38f);

    // The README's shot still fires.
    ASSERT_TRUE(
        send({{"cmd", "drag"}, {"from", {270, 642}}, {"to", {262, 742}}, {"frames", 20}})["ok"]);
    // Gives the shot time to reach the pucks and move them before their positions are compared.
    send({{"cmd", "wait"}, {"seconds", 6}});
    const json shot = send({{"cmd", "state"}})["state"];
    EXPECT_NE(shot["coins"], after["coins"]) << "the break moved the pucks";
}

TEST_F(AutomationSession, PreferencesRoundTripThroughTheStore) {
    // A key that was never written is reported as missing, not as an empty value.
    EXPECT_TRUE(send({{"cmd", "prefs_get"}, {"key", "settings_music"}})["missing"]);
    ASSERT_TRUE(send(
        {{"cmd", "prefs_set"}, {"key", "settings_sfx"}, {"type", "string"}, {"value", "0"}})["ok"]);
    // 2150.5 has an exact float form, so the round trip loses nothing.
    ASSERT_TRUE(send(
        {{"cmd", "prefs_set"}, {"key", "PlayerCoin"}, {"type", "float"}, {"value", 2150.5}})["ok"]);
    json r = send({{"cmd", "prefs_get"}, {"key", "settings_sfx"}});
    EXPECT_EQ(r["type"], "string");
    EXPECT_EQ(r["value"], "0");
    r = send({{"cmd", "prefs_get"}, {"key", "PlayerCoin"}});
    EXPECT_EQ(r["type"], "float");
    EXPECT_FLOAT_EQ(r["value"].get<float>(), 2150.5f);
    // Written through: a second connection to the file sees it after the store is closed.
    quorvel::crossScene().prefs().close();
    quorvel::crossScene().prefs().open(dir_);
    // The fallback "1" differs from the stored "0", so a lost write cannot pass as a success.
    EXPECT_EQ(quorvel::crossScene().prefs().getString("settings_sfx", "1"), "0");
}

// The input holds three commands, one on each line, and the last stands after quit to prove that
// it is not run.
TEST_F(AutomationSession, ReadsCommandsFromAStreamUntilQuit) {
    std::istringstream in(R"({"cmd": "step", "frames": 2}
{"cmd": "quit"}
{"cmd": "step", "frames": 2}
)");
    std::ostringstream out;
    driver_->run(in, out);
    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(json::parse(line)["ok"]) << line;
        ++count;
    }
    // One answer line for the step and one for quit itself make 2; a third would mean the loop
    // read on.
    EXPECT_EQ(count, 2) << "nothing runs after quit";
    EXPECT_TRUE(driver_->done());
}

}  // namespace
