/*
 * Runs scene loads through a fixture whose runtime is stepped by hand. Scenes are registered as
 * builder callbacks; each test asks for a load, steps some frames and checks which scene is
 * active, which objects remain and what the recorders wrote to a shared log. The hub's static
 * pointer outlives a single fixture, so the test that fills it also clears it.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace engine;
using coretest::CoreFixture;
using coretest::Recorder;

namespace {
// A hub of the kind the game keeps across scenes: the first copy survives, a second destroys
// itself.
struct Hub : Component {
    static inline Hub* Instance = nullptr;
    void awake() override {
        // The duplicate returns before it touches the pointer or asks to persist, so the first hub
        // stays registered.
        if (Instance && Instance != this) {
            Runtime::instance().destroy(object());
            return;
        }
        Instance = this;
        Runtime::instance().dontDestroyOnLoad(object());
    }
    void onDestroy() override {
        // Without this check the duplicate's destruction would clear the survivor's entry.
        if (Instance == this) Instance = nullptr;
    }
};
}  // namespace

TEST(Scene, LoadSwitchesAtEndOfFrameAndKeepsPersistentObjects) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    f.runtime.registerScene("Home2", [&](Scene& s) {
        s.create("HomeThing").addComponent<Recorder>(&log, "home");
        s.create("DataManager").addComponent<Hub>();
    });
    f.runtime.registerScene("Game2", [&](Scene& s) {
        s.create("GameManager").addComponent<Recorder>(&log, "game");
        s.create("DataManager").addComponent<Hub>();  // the copy every scene brings
    });
    f.runtime.loadScene("Home2");
    // The request alone switches nothing; the new scene shows only after the step.
    EXPECT_EQ(f.runtime.activeScene().name(), "Empty");
    f.step();
    EXPECT_EQ(f.runtime.activeScene().name(), "Home2");
    Hub* first = Hub::Instance;
    ASSERT_NE(first, nullptr);
    f.runtime.loadScene("Game2");
    f.step(2);
    EXPECT_EQ(f.runtime.activeScene().name(), "Game2");
    EXPECT_EQ(Hub::Instance, first);
    EXPECT_EQ(f.runtime.findAllWithTag("Untagged").size(), 2u)
        << "one hub and the game manager: the second hub destroyed itself";
    EXPECT_NE(std::find(log.begin(), log.end(), "home:onDestroy"), log.end());
    EXPECT_TRUE(first->object().isPersistent());
    Hub::Instance = nullptr;
}

TEST(Scene, UnknownSceneIsAnErrorAndChangesNothing) {
    CoreFixture f;
    f.runtime.loadScene("Nope");
    f.step();
    EXPECT_EQ(f.runtime.activeScene().name(), "Empty");
    auto load = f.runtime.loadSceneAsync("Nope");
    // The operation is done without a step, so code that waits on an unknown scene does not wait
    // forever.
    EXPECT_TRUE(load->isDone);
}

TEST(Scene, BackgroundLoadHoldsAtNinetyPercentUntilActivationAllowed) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    f.runtime.registerScene("Home2",
                            [&](Scene& s) { s.create("H").addComponent<Recorder>(&log, "h"); });
    auto load = f.runtime.loadSceneAsync("Home2");
    load->allowSceneActivation = false;
    f.step(5);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_TRUE(log.empty()) << "a staged scene's components get no lifecycle calls";
    EXPECT_EQ(f.runtime.activeScene().name(), "Empty");
    load->allowSceneActivation = true;
    f.step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(f.runtime.activeScene().name(), "Home2");
    // Comparing the whole log fixes the order, awake before onEnable, and shows that the
    // activating frame recorded nothing else.
    EXPECT_EQ(log, (std::vector<std::string>{"h:awake", "h:onEnable"}));
}
