// A seeded monkey on every screen: random taps on whatever can be tapped, taps and drags anywhere,
// back presses, focus and pause changes and network changes, from the splash through the menus,
// the matches and the result screens. After every act the stored coins are never negative and the
// stored progress never goes down; every so often the way home is walked, and it must be there
// from wherever the monkey left the game. Run under the sanitizer build, a crash or a report fails
// it too. MONKEY_TRACE=1 prints every act.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/browser.h"
#include "engine/platform/platform.h"
#include "engine/platform/reachability.h"
#include "engine/platform/share_service.h"
#include "engine/render/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/player/constants.h"
#include "tests/game/menus/menus_test_support.h"
#include "tests/support/stored_coins.h"

namespace {
using quorvel::Constants;

class Monkey : public menus_test::MenusFixture {
  protected:
    std::mt19937 rng_;
    int maxLevelOn_ = 0;
    std::map<int, int> maxStars_;
    std::vector<std::string> acts_;  // the last acts, for the failure message

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    std::string recent() const {
        std::string s;
        for (std::size_t i = acts_.size() > 12 ? acts_.size() - 12 : 0; i < acts_.size(); ++i)
            s += acts_[i] + "; ";
        return s;
    }
    void note(std::string act) {
        acts_.push_back(scene() + ": " + act);
        if (std::getenv("MONKEY_TRACE"))
            std::fprintf(stderr, "MONKEY %s: %s\n", scene().c_str(), act.c_str());
        if (acts_.size() > 64) acts_.erase(acts_.begin());
    }

    // What a finger could press now: interactable elements and touch areas on screen. Quitting the
    // game is left out (the run would end), as are the ads' own cards.
    std::vector<engine::Object*> tappables() {
        std::vector<engine::Object*> out;
        for (engine::Object* o : app().runtime().allObjects()) {
            if (o->isDestroyed() || !o->activeInHierarchy()) continue;
            if (o->name() == "ExitYesButton") continue;
            auto* sel = o->getComponent<engine::Selectable>();
            const bool element =
                sel && sel->isInteractable() && o->getComponent<engine::RectTransform>();
            if (element || o->getComponent<engine::TouchArea>()) out.push_back(o);
        }
        return out;
    }

    std::string tappableNames() {
        std::string names;
        for (engine::Object* o : tappables()) names += o->name() + " ";
        return names;
    }

    void act() {
        const int roll = pick(100);
        if (roll < 45) {
            auto list = tappables();
            if (!list.empty()) {
                engine::Object* o =
                    list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))];
                note("tap " + o->name());
                tap(*o);
            }
        } else if (roll < 60) {
            const glm::vec2 p{between(0, 540), between(0, 960)};
            note("touch anywhere");
            pointerDown(p);
            pointerUp(p);
        } else if (roll < 64) {
            // Some patience: the computer plays, the turn clock runs out, a challenge loses lives.
            note("wait");
            stepSeconds(between(2.0f, 12.0f));
        } else if (roll < 70 && find("GameManager") && (strikerReady(1) || strikerReady(2))) {
            // A real shot from whichever striker waits, so matches and levels run to their end.
            const int player = strikerReady(1) ? 1 : 2;
            note("shot of player " + std::to_string(player));
            shoot(player, between(0.2f, 1.6f), between(-0.6f, 0.6f));
        } else if (roll < 75) {
            // Most drags start low on the screen, where the striker and its slider are.
            const glm::vec2 from{between(0, 540), between(480, 960)};
            const glm::vec2 to{between(-50, 590), between(0, 1010)};
            note("drag");
            pointerDown(from);
            for (int i = 1; i <= 6; ++i)
                pointerMove(from + (to - from) * (static_cast<float>(i) / 6.0f));
            pointerUp(to);
        } else if (roll < 84) {
            note("back");
            app().input().pressBack();
        } else if (roll < 89) {
            note("focus lost and back");
            app().runtime().platform->setFocused(false);
            app().input().focusChanged(false);
            stepFrames(pick(30) + 1);
            app().runtime().platform->setFocused(true);
            app().input().focusChanged(true);
        } else if (roll < 94) {
            note("pause and resume");
            app().runtime().broadcastPause(true);
            stepFrames(pick(30) + 1);
            app().runtime().broadcastPause(false);
        } else {
            static constexpr engine::NetworkKind kinds[] = {engine::NetworkKind::Local,
                                                            engine::NetworkKind::Carrier,
                                                            engine::NetworkKind::None};
            note("network change");
            app().runtime().platform->reachability().setOverride(kinds[pick(3)]);
        }
        stepFrames(pick(40) + 1);
    }

    void checkStore() {
        const double coins = game_test::storedCoinsIn(prefs(), Constants::DEFAULT_COINS);
        ASSERT_GE(coins, 0.0f) << "after " << recent();
        const int levelOn = prefs().getInt(Constants::LEVEL_ON_KEY, 0);
        ASSERT_GE(levelOn, maxLevelOn_) << "progress went down after " << recent();
        maxLevelOn_ = levelOn;
        for (int level = 0; level <= levelOn + 1; ++level) {
            const int stars = prefs().getInt(Constants::starsKey(level), 0);
            ASSERT_GE(stars, maxStars_[level])
                << "stars of level " << level + 1 << " went down after " << recent();
            maxStars_[level] = stars;
        }
    }
    // A touch that lands on "Yes" of the leave question quits, as it would for a player: the next
    // start goes on from the same store.
    void startAgainIfQuit() {
        if (!app().runtime().platform->quitRequested()) return;
        note("quit; started again");
        restartToHome();
        auto& platform = *app().runtime().platform;
        platform.setBrowser(std::make_unique<engine::RecordingBrowser>());
        platform.setShare(std::make_unique<engine::RecordingShare>());
    }

    // The way home a player would take: close what is open, leave a match, go back.
    bool reachHome() {
        static const char* ways[] = {"MessageButton",    "RateLaterButton",    "CloseRewardsButton",
                                     "PromoCloseButton", "PauseHomeButton",    "TutorialHomeButton",
                                     "LeaveMatchButton", "HomeButton",         "HomeButtonLevel",
                                     "ExitNoButton",     "CloseProfileButton", "CloseTargetButton",
                                     "BackButton",       "AdCloseButton",      "SkipButton",
                                     "NextButton",       "GuestButton"};
        // A button under a panel does not take the press: after three tries on the same screen the
        // next way is taken.
        std::map<std::string, int> pressed;
        std::string lastScreen;
        for (int tries = 0; tries < 40; ++tries) {
            const std::string screen = scene() + ": " + tappableNames();
            if (screen != lastScreen) pressed.clear();
            lastScreen = screen;
            if (scene() == "Home2" && shown("HomePanel") && !shown("MessagePopup") &&
                !shown("ExitPopup"))
                return true;
            bool tapped = false;
            for (const char* name : ways) {
                engine::Object* o = find(name);
                auto* sel = o ? o->getComponent<engine::Selectable>() : nullptr;
                if (o && o->activeInHierarchy() && (!sel || sel->isInteractable()) &&
                    pressed[name]++ < 3) {
                    note("on the way home: tap " + std::string(name));
                    tap(*o);
                    tapped = true;
                    break;
                }
            }
            if (!tapped) app().input().pressBack();
            stepSeconds(0.7f);
        }
        return false;
    }

    // A challenge level played to its end with random shots, so the monkey goes on from the result
    // screen.
    void playALevelOut() {
        tapOn("LevelsCard");
        stepSeconds(0.4f);
        if (!shown("QuickPlayButton")) return;
        tapOn("QuickPlayButton");
        if (!waitScene("Game2")) return;
        note("a level played out");
        for (int i = 0; i < 400 && scene() == "Game2"; ++i) {
            if (find("GameManager") && strikerReady(1))
                shoot(1, between(0.2f, 1.6f), between(-0.6f, 0.6f));
            stepSeconds(0.5f);
            checkStore();
            if (HasFatalFailure()) return;
        }
    }
};

TEST_F(Monkey, EveryScreenKeepsTheStoreSaneAndHomeWithinReach) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        rng_.seed(seed);
        maxLevelOn_ = 0;
        maxStars_.clear();
        acts_.clear();
        openHome({.seed = seed});
        app().runtime().platform->setBrowser(std::make_unique<engine::RecordingBrowser>());
        app().runtime().platform->setShare(std::make_unique<engine::RecordingShare>());
        for (int round = 0; round < 10; ++round) {
            for (int i = 0; i < 80; ++i) {
                act();
                checkStore();
                if (HasFatalFailure()) return;
                startAgainIfQuit();
                if (HasFatalFailure()) return;
            }
            ASSERT_TRUE(reachHome()) << "no way home from " << scene() << " after " << recent()
                                     << "\nwhat can be tapped there: " << tappableNames();
            checkStore();
            if (HasFatalFailure()) return;
            if (round % 3 == 1) playALevelOut();
            if (HasFatalFailure()) return;
        }
        endRun();
    }
}

}  // namespace
