// What a player sees on every menu screen, measured in window pixels on a phone held upright and
// in a wide window: every caption is drawn at a readable size (a caption squeezed into a narrow
// box shrinks, and must not shrink below the smallest label size), one-line texts fit their
// boxes, and the buttons of a screen stay inside the window without covering one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/text_cache.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/levels/level_manager.h"
#include "game/menus/ui_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::GAME_MODE;
using quorvel::LocalStorage;
using quorvel::TURN;

struct Window {
    const char* name;
    int width, height;
};
void PrintTo(const Window& w, std::ostream* os) {
    *os << w.name;
}
constexpr Window kWindows[] = {{"upright", 540, 960}, {"wide", 1280, 720}};

// The smallest text size on the reference canvas (the art direction's floor).
constexpr float kSmallestText = 24.0f;

bool overlaps(const engine::PixelRect& a, const engine::PixelRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

std::string str(const engine::PixelRect& r) {
    return "[" + std::to_string(static_cast<int>(r.x)) + ", " +
           std::to_string(static_cast<int>(r.y)) + " " + std::to_string(static_cast<int>(r.w)) +
           "x" + std::to_string(static_cast<int>(r.h)) + "]";
}

class MenuLayout : public menus_test::MenusFixture, public ::testing::WithParamInterface<Window> {
  protected:
    void open() {
        openHome({GetParam().width, GetParam().height, 1, true});
        stepSeconds(1.0f);  // the first-run check and any pop-in have settled
    }
    float scale() const { return engine::Canvas::frame().scale; }

    // The window pixel size a text is drawn at, worked out as the text draws itself.
    int drawnPixels(const engine::Text& t, const engine::PixelRect& box) {
        int px = std::max(1, static_cast<int>(std::lround(t.fontSize * scale())));
        if (t.shrinkToFit) {
            const int w = app().renderer().text().measure(t.text, t.font, px).x;
            const int boxPx = static_cast<int>(std::floor(box.w));
            if (w > boxPx && boxPx > 0) px = std::max(6, px * boxPx / w);
        }
        return px;
    }

    // Every text on screen now: readable, inside the window, and on one line where it must be.
    void checkTexts(const std::string& screen) {
        SCOPED_TRACE(screen);
        const float W = static_cast<float>(GetParam().width);
        const float H = static_cast<float>(GetParam().height);
        // A text under a mask (a ticker running through its window) is meant to run past it.
        std::vector<engine::Object*> masked;
        app().canvas().walk([&](const engine::Canvas::Node& n) {
            if (n.clip) masked.push_back(n.object);
        });
        for (const auto& on : app().canvas().visibleTexts()) {
            auto* t = on.object->getComponent<engine::Text>();
            if (!t) continue;
            const bool clipped = std::find(masked.begin(), masked.end(), on.object) != masked.end();
            const std::string what =
                "\"" + on.text + "\" (" + on.object->name() + ") " + str(on.rect);
            const int px = drawnPixels(*t, on.rect);
            EXPECT_GE(static_cast<float>(px) / scale(), kSmallestText - 1.0f)
                << what << " is drawn at " << px << " px, too small to read";
            if (clipped) continue;
            EXPECT_TRUE(on.rect.x >= -0.5f && on.rect.y >= -0.5f &&
                        on.rect.x + on.rect.w <= W + 0.5f && on.rect.y + on.rect.h <= H + 0.5f)
                << what << " runs out of the window";
            if (!t->wrap && !t->shrinkToFit) {
                const int w = app().renderer().text().measure(t->text, t->font, px).x;
                EXPECT_LE(static_cast<float>(w), on.rect.w + 1.0f)
                    << what << " is wider than its box";
            }
        }
    }

    // The buttons under `root` (none on a screen that only tells): inside the window and clear
    // of one another.
    void checkButtons(const std::string& root) {
        SCOPED_TRACE(root);
        engine::Object* top = find(root);
        ASSERT_NE(top, nullptr) << root;
        ASSERT_TRUE(top->activeInHierarchy()) << root << " is not on screen";
        struct Placed {
            std::string name;
            engine::PixelRect rect;
        };
        std::vector<Placed> buttons;
        app().canvas().walk([&](const engine::Canvas::Node& n) {
            if (!n.object->getComponent<engine::Button>() || n.alpha <= 0.0f) return;
            for (engine::Object* o = n.object; o; o = o->parent())
                if (o == top) {
                    buttons.push_back({n.object->name(), n.rect->rect()});
                    return;
                }
        });
        const float W = static_cast<float>(GetParam().width);
        const float H = static_cast<float>(GetParam().height);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& a = buttons[i];
            EXPECT_TRUE(a.rect.x >= -0.5f && a.rect.y >= -0.5f && a.rect.x + a.rect.w <= W + 0.5f &&
                        a.rect.y + a.rect.h <= H + 0.5f)
                << a.name << " " << str(a.rect) << " is not wholly in the window";
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlaps(a.rect, buttons[j].rect))
                    << a.name << " " << str(a.rect) << " covers " << buttons[j].name << " "
                    << str(buttons[j].rect);
        }
    }

    void look(const std::string& screen, const std::vector<std::string>& roots) {
        checkTexts(screen);
        for (const auto& r : roots) checkButtons(r);
    }
    void tapAndSettle(const std::string& name) {
        tapOn(name);
        stepSeconds(0.6f);
    }
};

TEST_P(MenuLayout, EveryHomeScreenAndPopupIsReadableAndItsButtonsStayApart) {
    open();
    look("home", {"HomePanel", "TopBar", "BottomBar"});

    struct Screen {
        const char* button;
        const char* panel;
        const char* back;  // how a player leaves it
    } screens[] = {{"LevelsCard", "LevelPanel", "BackButton"},
                   {"LocalCard", "LocalPanel", "BackButton"},
                   {"ComputerCard", "CpuPanel", "BackButton"},
                   {"SettingsButton", "SettingsPanel", "BackButton"},
                   {"ProfileButton", "ProfilePanel", "BackButton"},
                   {"AboutButton", "AboutPanel", "BackButton"},
                   {"OnlineCard", "MultiplayerPanel", "BackButton"},
                   {"RewardsButton", "RewardsPopup", "CloseRewardsButton"},
                   {"AvatarButton", "ProfilePopup", "CloseProfileButton"}};
    for (const Screen& sc : screens) {
        tapAndSettle(sc.button);
        look(sc.panel, {sc.panel, "TopBar"});
        tapAndSettle(sc.back);
    }

    // A room the coins do not reach: the "Locked" message over the room list.
    tapAndSettle("OnlineCard");
    tapAndSettle("PlayRoomButton3");
    look("locked room", {"MessagePopup"});
    tapAndSettle("MessageButton");
    tapAndSettle("BackButton");

    tapAndSettle("LevelsCard");
    tapAndSettle("LevelCard1");
    look("target preview", {"WhichTargetPopup"});
    tapAndSettle("CloseTargetButton");
    tapAndSettle("BackButton");

    app().input().pressBack();
    stepSeconds(0.6f);
    look("exit question", {"ExitPopup"});
}

// The target preview lays out what it shows: the targets and lives evenly about the card's
// middle, and a lone Close in the middle when the card has no layout behind it.
TEST_P(MenuLayout, TheTargetPreviewCentresWhatItShows) {
    open();
    auto centreX = [&](const std::string& name) {
        const auto r = find(name)->getComponent<engine::RectTransform>()->rect();
        return r.x + r.w / 2.0f;
    };
    tapAndSettle("LevelsCard");
    tapAndSettle("LevelCard1");  // level 1: black pucks only
    const float mid = centreX("WhichTargetPopup/Bg");
    ASSERT_TRUE(shown("TargetBlack") && shown("Lives") && !shown("TargetWhite"));
    EXPECT_NEAR(centreX("TargetBlack") + centreX("Lives"), 2.0f * mid, 1.0f)
        << "the two groups stand evenly about the middle";
    tapAndSettle("CloseTargetButton");
    tapAndSettle("BackButton");

    quorvel::LevelManager::loadLayouts();
    const int beaten = quorvel::LevelManager::layoutCount() - 1;  // every level with a layout
    prefs().setInt(quorvel::Constants::LEVEL_ON_KEY, beaten);
    tapAndSettle("LevelsCard");
    tapAndSettle("LevelCard" + std::to_string(beaten % 12 + 1));
    ASSERT_TRUE(shown("NoLayout"));
    EXPECT_FALSE(shown("TargetTitle")) << "no targets to pocket";
    EXPECT_NEAR(centreX("CloseTargetButton"), mid, 1.0f) << "a lone Close stands in the middle";
    look("no layout", {"WhichTargetPopup"});
    tapAndSettle("CloseTargetButton");
    tapAndSettle("PrevPageButton");
    tapAndSettle("LevelCard1");  // a beaten level with a layout again: both buttons, apart
    EXPECT_TRUE(shown("TargetTitle"));
    EXPECT_GT(centreX("CloseTargetButton"), mid + 10.0f);
    look("a beaten level", {"WhichTargetPopup"});
}

TEST_P(MenuLayout, TheWelcomeBackViewAndEveryResultCardAreReadable) {
    open();
    prefs().setString(quorvel::Constants::KEY_SHOW_LOGIN, "1");  // as the first run leaves it
    restart({GetParam().width, GetParam().height, 1, true});
    stepSeconds(0.5f);
    ASSERT_TRUE(shown("LoginView"));
    look("welcome back", {"LoginView"});
    tapOn("FbButton");
    look("login failed", {"LoginView"});
    tapOn("GuestButton");
    ASSERT_TRUE(stepUntil([&] { return scene() == "Home2" && shown("HomePanel"); }, 8.0f));

    struct Result {
        const char* name;
        GAME_MODE mode;
        TURN won;
        const char* card;
    } results[] = {{"local won", GAME_MODE::LOCAL, TURN::PLAYER_2, "PlayerWonPanel"},
                   {"computer lost", GAME_MODE::CPU, TURN::PLAYER_2, "PlayerLostPanel"},
                   {"level won", GAME_MODE::CHALLENGE, TURN::PLAYER_1, "LevelWin"},
                   {"level failed", GAME_MODE::CHALLENGE, TURN::PLAYER_2, "LevelLose"}};
    for (const Result& r : results) {
        SCOPED_TRACE(r.name);
        hub().playerData.playerName = "Annapurna";
        hub().playerData.guestName = "Bartholomew";
        auto& ls = quorvel::crossScene().localStorage();
        ls.game_Mode = r.mode;
        ls.selectedLevel = 13;
        ls.setGameoverParams(r.mode, r.won, 12, 7, 0, 150, 12, 3);
        hub().uiManager->showGameOverScreen();
        ASSERT_TRUE(waitScene("SceneOver"));
        stepSeconds(3.0f);  // the level card's sequence has ended
        look(r.name, {r.card});
        hub().uiManager->showHomeScreen();
        ASSERT_TRUE(waitScene("Home2"));
        stepSeconds(1.5f);
        if (shown("RateUsPopup")) tapAndSettle("RateLaterButton");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuLayout, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
