/*
 * Drives a headless App through AutomationDriver with JSON commands and checks each answer against
 * the app's own frame counter. The fixture gives each test its own data folder, app and driver,
 * and `send` carries a command to text and the answer back to JSON. Within a test the frames and
 * the owed count build up from command to command, so the checks compare with a value taken just
 * before each call. One test needs no app: it holds the driver's static command table against the
 * table in the README, which the two parsing helpers read.
 */
#include "engine/app/automation_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/runtime.h"
#include "support/scratch.h"

using namespace engine;
using nlohmann::json;

namespace {

// A table row's first cell when it is one name in backticks: "| `tap` | ..." gives "tap".
std::optional<std::string> rowName(const std::string& line) {
    // The cursor steps over each expected character as it is checked. For "| `tap` |" the name
    // starts at 3, the scan stops on the closing backtick at 6 and the cursor moves on to 7, so
    // the length is 7 - 1 - 3 = 3.
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && line[i] == ' ') ++i;
    };
    if (line.empty() || line[i++] != '|') return std::nullopt;
    skipSpaces();
    // Rows without a backtick here, such as a "|---|" separator, give no name and are passed over.
    if (i >= line.size() || line[i++] != '`') return std::nullopt;
    const std::size_t start = i;
    while (i < line.size() && ((line[i] >= 'a' && line[i] <= 'z') || line[i] == '_')) ++i;
    // An empty name is refused, and so is one with a digit or a capital, because the scan then
    // stops on something other than the closing backtick.
    if (i == start || i >= line.size() || line[i++] != '`') return std::nullopt;
    const std::string name = line.substr(start, i - 1 - start);
    skipSpaces();
    // The name must fill its cell: "`a` or `b`" is not taken as a command.
    if (i >= line.size() || line[i] != '|') return std::nullopt;
    return name;
}

// The command names of the README's driver table, top to bottom: the rows of the first table
// under "## Automation driver" whose first cell is a name in backticks.
std::vector<std::string> readmeCommands() {
    const auto readme = std::filesystem::path(QUORVEL_SOURCE_RESOURCES).parent_path() / "README.md";
    std::ifstream in(readme);
    // A missing file is recorded as a failure but the function goes on and returns an empty list,
    // which the caller's ASSERT then stops on.
    EXPECT_TRUE(in) << "cannot read " << readme;
    std::vector<std::string> names;
    bool inSection = false, inTable = false;
    std::string line;
    while (std::getline(in, line)) {
        // "### " headings do not match, since their third character is not a space, so subsections
        // do not end the section. The next "## " heading does.
        if (line.rfind("## ", 0) == 0) {
            if (inSection) break;
            inSection = line == "## Automation driver";
            continue;
        }
        if (!inSection) continue;
        const bool tableLine = line.rfind('|', 0) == 0;
        // The first line after the table ends the search, so a later table in the same section is
        // not read. Text before the table is passed over because `inTable` is still false.
        if (inTable && !tableLine) break;
        inTable = tableLine;
        if (auto name = rowName(line)) names.push_back(*name);
    }
    return names;
}

class DriverTest : public ::testing::Test {
  protected:
    static AppConfig headless(const std::filesystem::path& dataDir) {
        AppConfig config;
        config.headless = true;
        config.dataDir = dataDir;
        config.audio = false;
        return config;
    }

    // The declaration order matters: the app is built with the folder's path and the driver with
    // the app, and they are torn down in reverse.
    scratch::TempDir dir{"driver"};
    App app{headless(dir.path())};
    AutomationDriver driver{app};

    // json::parse throws on malformed text, so an answer that is not JSON fails the test by
    // itself.
    json send(const json& command) { return json::parse(driver.handle(command.dump())); }
};

}  // namespace

TEST(DriverCommands, ReadmeTableAndCommandTableListTheSameCommandsInTheSameOrder) {
    std::vector<std::string> table;
    for (const DriverCommand& d : AutomationDriver::commands()) {
        table.emplace_back(d.name);
        EXPECT_NE(d.handler, nullptr) << d.name;
        EXPECT_FALSE(d.help.empty()) << d.name;
    }
    const std::vector<std::string> readme = readmeCommands();
    ASSERT_FALSE(readme.empty()) << "no driver table found in README.md";
    // The two loops name the exact command missing on either side. The full comparison at the end
    // adds what they cannot see, a different order or a name listed twice.
    for (const auto& name : readme)
        EXPECT_NE(std::find(table.begin(), table.end(), name), table.end())
            << "the README lists \"" << name << "\" but the driver has no such command";
    for (const auto& name : table)
        EXPECT_NE(std::find(readme.begin(), readme.end(), name), readme.end())
            << "the driver has \"" << name << "\" but the README's table does not list it";
    EXPECT_EQ(table, readme) << "the same commands, but in another order";
}

TEST_F(DriverTest, EveryCommandOfTheTableIsAnswered) {
    // With no fields a command either works or names what is missing; none is unknown, and every
    // answer is one JSON object with "ok".
    for (const DriverCommand& d : AutomationDriver::commands()) {
        SCOPED_TRACE(std::string(d.name));
        // All commands go to one driver in table order, so each meets the state the earlier ones
        // left behind.
        const json answer = send({{"cmd", d.name}});
        ASSERT_TRUE(answer.contains("ok"));
        ASSERT_TRUE(answer["ok"].is_boolean());
        if (!answer["ok"].get<bool>()) {
            const std::string error = answer.value("error", "");
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find("unknown command"), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(driver.done()) << "quit ends the session";
}

TEST_F(DriverTest, UnknownCommandNamesTheKnownOnes) {
    const json answer = send({{"cmd", "fly"}});
    EXPECT_FALSE(answer["ok"].get<bool>());
    const std::string error = answer["error"].get<std::string>();
    EXPECT_NE(error.find("unknown command \"fly\""), std::string::npos) << error;
    for (const DriverCommand& d : AutomationDriver::commands())
        EXPECT_NE(error.find(std::string(d.name)), std::string::npos) << d.name;
    // A mistyped command must leave the session open, unlike quit.
    EXPECT_FALSE(driver.done());
}

TEST_F(DriverTest, FrameCountsAreCheckedBeforeStepping) {
    struct Case {
        json command;
        bool ok;
        std::uint64_t frames;  // frames stepped when ok
    };
    // Fractions are cut, not rounded: 2.7 frames step 2. Seconds count at 60 frames each, so 0.5
    // gives 30. 2e10 does not fit a 32-bit int and 1e30 fits no built-in integer type, so the
    // range has to be checked on the floating value, as converting it first would be undefined.
    const Case cases[] = {
        {{{"cmd", "step"}}, true, 1},
        {{{"cmd", "step"}, {"frames", 5}}, true, 5},
        {{{"cmd", "step"}, {"frames", 2.7}}, true, 2},
        {{{"cmd", "wait"}, {"seconds", 0.5}}, true, 30},
        {{{"cmd", "wait"}, {"seconds", 0.0}}, true, 0},
        {{{"cmd", "step"}, {"frames", -1}}, false, 0},
        {{{"cmd", "step"}, {"frames", 2e10}}, false, 0},
        {{{"cmd", "wait"}, {"seconds", -0.5}}, false, 0},
        {{{"cmd", "wait"}, {"seconds", 1e30}}, false, 0},
        {{{"cmd", "drag"}, {"from", {1, 1}}, {"to", {2, 2}}, {"frames", 1e30}}, false, 0},
        {{{"cmd", "wait"}, {"seconds", "soon"}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.dump());
        const std::uint64_t before = app.runtime().time().frameCount;
        const json answer = send(c.command);
        EXPECT_EQ(answer["ok"].get<bool>(), c.ok) << answer.dump();
        // Refused commands expect a difference of 0, which shows that nothing was stepped before
        // the refusal.
        EXPECT_EQ(app.runtime().time().frameCount - before, c.frames);
        if (c.ok) {
            EXPECT_EQ(answer["frame"].get<std::uint64_t>(), app.runtime().time().frameCount);
        } else {
            EXPECT_FALSE(answer.value("error", "").empty());
        }
    }
}

// In the browser, step and wait leave their frames to the page's animation frame: the answer says
// how many are owed and no frame runs inside the call; counts are still checked first, a zero
// count answers the frame at once, and the other commands still run their own frames.
TEST_F(DriverTest, FramesOnTheAnimationFrameAreOwedNotRun) {
    driver.setFramesOnAnimationFrame(true);
    struct Case {
        json command;
        bool ok;
        int owed;  // added to what the app owes
    };
    const Case cases[] = {
        {{{"cmd", "step"}}, true, 1},
        {{{"cmd", "step"}, {"frames", 5}}, true, 5},
        {{{"cmd", "wait"}, {"seconds", 0.5}}, true, 30},
        {{{"cmd", "step"}, {"frames", 0}}, true, 0},
        {{{"cmd", "step"}, {"frames", -1}}, false, 0},
        {{{"cmd", "wait"}, {"seconds", 1e30}}, false, 0},
    };
    // Nothing in this test pays off owed frames, so they add up over the cases: 1, then 6, then
    // 36, where the zero count and the refused commands leave them.
    int owed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.dump());
        const std::uint64_t before = app.runtime().time().frameCount;
        const json answer = send(c.command);
        EXPECT_EQ(answer["ok"].get<bool>(), c.ok) << answer.dump();
        EXPECT_EQ(app.runtime().time().frameCount, before) << "no frame runs inside the call";
        owed += c.owed;
        EXPECT_EQ(app.fixedFramesOwed(), owed);
        if (c.ok && c.owed > 0) {
            // The answer gives this command's share and not the total: the half-second wait
            // answers 30 while the app owes 36.
            EXPECT_EQ(answer["owed"].get<int>(), c.owed) << answer.dump();
        } else if (c.ok) {
            EXPECT_EQ(answer["frame"].get<std::uint64_t>(), before) << answer.dump();
        }
    }
    const std::uint64_t before = app.runtime().time().frameCount;
    EXPECT_TRUE(send({{"cmd", "pointer"}, {"phase", "down"}, {"x", 10}, {"y", 10}})["ok"]);
    EXPECT_EQ(app.runtime().time().frameCount, before + 1)
        << "a pointer event still runs its frame";
    // The pointer's own frame does not count against what is owed.
    EXPECT_EQ(app.fixedFramesOwed(), owed);
}
