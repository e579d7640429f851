// What a player sees on the board screen, measured in window pixels: callouts inside the window
// and clear of the toast, the turn marker clear of the avatar, player 2's slider clear of the top
// bar, the banner and the board in every seating, and tray counters back at full size after their
// bounce. The layout cases run on a phone held upright, a taller phone and a wide window.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/toast_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;

struct Window {
    const char* name;
    int width, height;
};
void PrintTo(const Window& w, std::ostream* os) {
    *os << w.name;
}
constexpr Window kWindows[] = {{"upright", 540, 960}, {"tall", 540, 1170}, {"wide", 1280, 720}};

engine::PixelRect rectOf(engine::Object* o) {
    auto* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
    return rt ? rt->rect() : engine::PixelRect{};
}

engine::PixelRect grown(const engine::PixelRect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2.0f * by, r.h + 2.0f * by};
}

engine::PixelRect unite(const engine::PixelRect& a, const engine::PixelRect& b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// Overlap by more than a pixel's rounding.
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

class BoardLooks : public game_test::GameFixture {
  protected:
    void expectInsideWindow(const char* what, const engine::PixelRect& r, const Window& w) {
        EXPECT_GE(r.x, -0.5f) << what << " " << str(r) << " runs off the left edge";
        EXPECT_GE(r.y, -0.5f) << what << " " << str(r) << " runs off the top";
        EXPECT_LE(r.x + r.w, static_cast<float>(w.width) + 0.5f)
            << what << " " << str(r) << " runs off the right edge";
        EXPECT_LE(r.y + r.h, static_cast<float>(w.height) + 0.5f)
            << what << " " << str(r) << " runs off the bottom";
    }
    void expectApart(const char* a, const engine::PixelRect& ra, const char* b,
                     const engine::PixelRect& rb) {
        EXPECT_FALSE(overlaps(ra, rb))
            << a << " " << str(ra) << " overlaps " << b << " " << str(rb);
    }
    engine::PixelRect toastRect() { return rectOf(gm().toastController->bgImg); }
    engine::PixelRect calloutRect(const char* name) { return rectOf(find(name)); }
    // The board with its frame, as the camera shows it now.
    engine::PixelRect boardRect() {
        const float h = quorvel::board::kBoardArtSide / 2.0f;
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (float x : {-h, h})
            for (float z : {-h, h}) {
                const glm::vec2 p = screenOf({x, 0.0f, z});
                lo = glm::min(lo, p), hi = glm::max(hi, p);
            }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    std::vector<CoinController*> pucks(int type, int n) {
        auto all = coinsOfType(type);
        all.resize(static_cast<std::size_t>(n));
        return all;
    }
};

// ---- callouts and the toast ----

struct CalloutCase {
    const char* name;
    bool strikerToo;                    // the striker falls too: a foul, its callout and the toast
    int pots;                           // black pucks potted in the shot
    std::vector<const char*> callouts;  // shown together once the shot is scored
};
void PrintTo(const CalloutCase& c, std::ostream* os) {
    *os << c.name;
}

class Callouts : public BoardLooks,
                 public ::testing::WithParamInterface<std::tuple<CalloutCase, Window>> {};

TEST_P(Callouts, StayInsideTheWindowAndClearOfTheToastAndEachOther) {
    const auto& [c, w] = GetParam();
    launchLocal("SameSideButton", false, {.width = w.width, .height = w.height});
    shotWithPots(1, pucks(CoinController::COIN_BLACK, c.pots), c.strikerToo);
    // Past the slide-in of the callouts the hand-over started.
    stepSeconds(0.5f);
    std::vector<std::pair<const char*, engine::PixelRect>> seen;
    for (const char* name : c.callouts) {
        ASSERT_TRUE(cheerShown(name)) << name;
        seen.emplace_back(name, calloutRect(name));
        expectInsideWindow(name, seen.back().second, w);
    }
    if (toastShown()) seen.emplace_back("the toast", toastRect());
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j)
            expectApart(seen[i].first, seen[i].second, seen[j].first, seen[j].second);
    // On a wide window the callouts stay by the board rather than at the window's edges.
    const engine::PixelRect board = boardRect();
    for (const auto& [name, r] : seen)
        EXPECT_TRUE(overlaps(r, board))
            << name << " " << str(r) << " is away from the board " << str(board);
}

const CalloutCase kCalloutCases[] = {
    {"FoulWithACombo", true, 2, {"Foul", "Combo"}},
    {"ComboAndHappyWord", false, 3, {"Combo", "HappyWord"}},
};

INSTANTIATE_TEST_SUITE_P(Board, Callouts,
                         ::testing::Combine(::testing::ValuesIn(kCalloutCases),
                                            ::testing::ValuesIn(kWindows)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- the top bar and player 2's slider ----

class Panels : public BoardLooks, public ::testing::WithParamInterface<Window> {};

TEST_P(Panels, TheTurnMarkerSitsBesideTheAvatarAndItsRing) {
    const Window& w = GetParam();
    launchLocal("SameSideButton", false, {.width = w.width, .height = w.height});
    for (int player : {1, 2}) {
        if (player == 2) shotWithPots(1, {});
        ASSERT_TRUE(waitStrikerReady(player));
        engine::Object* marker = player == 1 ? gm().player1Complete : gm().player2Complete;
        ASSERT_TRUE(marker->activeInHierarchy()) << "player " << player << "'s turn marker";
        const std::string id = "P" + std::to_string(player) + "Avatar";
        expectApart("the turn marker", rectOf(marker), "the avatar's clock ring",
                    rectOf(find(id)->findChild("Ring")));
        expectInsideWindow("the turn marker", rectOf(marker), w);
    }
}

struct SeatCase {
    const char* name;
    const char* button;
};
void PrintTo(const SeatCase& c, std::ostream* os) {
    *os << c.name;
}

class Player2Slider : public BoardLooks,
                      public ::testing::WithParamInterface<std::tuple<SeatCase, Window>> {};

TEST_P(Player2Slider, HasItsOwnRoomBesideTheBoard) {
    const auto& [seat, w] = GetParam();
    launchLocal(seat.button, false, {.width = w.width, .height = w.height});
    shotWithPots(1, {});
    ASSERT_TRUE(waitStrikerReady(2));
    // The turn's banner is up while player 2 takes the slider.
    ASSERT_TRUE(bannerShown());
    stepSeconds(0.4f);  // past the camera's glide
    // The track with its handle, which stands out above and below it, and a little air round
    // both (16 reference pixels) so that the slider is not wedged between its neighbours.
    const engine::PixelRect slider =
        unite(rectOf(gm().slider2), rectOf(gm().slider2->findChild("Handle")));
    expectInsideWindow("player 2's slider", slider, w);
    const engine::PixelRect room = grown(slider, 16.0f * engine::Canvas::frame().scale);
    expectApart("player 2's slider", room, "the board", boardRect());
    expectApart("player 2's slider", room, "the banner", rectOf(gm().gameInfoBanner->banner));
    for (const char* other : {"P1Panel", "P2Panel", "UndoButton"})
        expectApart("player 2's slider", room, other, rectOf(find(other)));
}

const SeatCase kSeats[] = {{"NoTurning", "OppositeNoRotationButton"},
                           {"FaceToFace", "OppositeSideButton"},
                           {"SameSide", "SameSideButton"}};

INSTANTIATE_TEST_SUITE_P(Board, Player2Slider,
                         ::testing::Combine(::testing::ValuesIn(kSeats),
                                            ::testing::ValuesIn(kWindows)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- tray counters ----

struct CounterCase {
    const char* name;
    bool blackWhite;
    bool clearBoardFirst;  // leave only the potted pucks, so this shot ends the match
};
void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << c.name;
}

class Counters : public BoardLooks, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(Counters, AreBackAtFullSizeAfterTheirBounce) {
    const CounterCase& c = GetParam();
    launchLocal("SameSideButton", c.blackWhite);
    // Player 1's own colour in black and white is white; in free style any puck counts.
    const int colour = c.blackWhite ? CoinController::COIN_WHITE : CoinController::COIN_BLACK;
    std::vector<CoinController*> pots = pucks(colour, 2);
    if (c.clearBoardFirst) {
        clearBoard();
        for (std::size_t i = 0; i < pots.size(); ++i)
            placePuck(*pots[i], {-0.6f + 1.2f * static_cast<float>(i), 0.6f});
    }
    const std::string counterName = colour == CoinController::COIN_BLACK ? "P1Black" : "P1White";
    shotWithPots(1, pots);
    EXPECT_EQ(counterText(counterName), "2");
    if (c.clearBoardFirst) {
        ASSERT_TRUE(gm().isMatchOver());
        // The frame that decides the match shows the final tally at full size or more.
        EXPECT_GE(counter(counterName)->transform().localScale().x, 1.0f);
    }
    stepSeconds(0.5f);
    for (const char* name : {"P1Black", "P1White", "P2Black", "P2White"}) {
        const glm::vec3 s = counter(name)->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, 1.0f) << name;
        EXPECT_FLOAT_EQ(s.y, 1.0f) << name;
    }
}

const CounterCase kCounterCases[] = {
    {"FreeStyleMidMatch", false, false},
    {"BlackWhiteMidMatch", true, false},
    {"FreeStyleDecidingShot", false, true},
};

INSTANTIATE_TEST_SUITE_P(Board, Counters, ::testing::ValuesIn(kCounterCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Board, Panels, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
