// The first-run tutorial's pages: the start page and the two that lead to level 1 on the home
// screen, and the two how-to-play pages shown over the board.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/data_manager.h"
#include "game/scenes/feature_views.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/menu_kit.h"

namespace quorvel {
namespace {
using engine::Color;
using engine::Object;
using engine::Scene;
using namespace ui;

const Color kMuted = Color::rgb(0x6E6254);

// A page card: a title, a picture, a body text; returns the card.
Object& page(Scene& s, Object& parent, const std::string& name, const std::string& title,
             const std::string& art, const std::string& body, float height = 1100) {
    // Heights run down from the card's top: title 50 to 140, picture 170 to 490, body 520 to 850.
    // Buttons placed at 910 and 140 tall end at 1050, leaving 50 free in the default height of
    // 1100.
    Object& card = popupShell(s, &parent, name, {920, height});
    line(s, card, "Title", title, {0, 50}, {820, 90}, 64, palette::textDark);
    Object& pic = element(s, &card, "Picture", {0.5f, 0.0f}, {0, 170}, {320, 320}, {0.5f, 0.0f});
    // Decoration only, so it must not take a press.
    image(pic, art).raycastTarget = false;
    Object& text1 = element(s, &card, "Body", {0.5f, 0.0f}, {0, 520}, {820, 330}, {0.5f, 0.0f});
    text(text1, body, 40, palette::textDark, engine::FontStyle::Regular);
    return card;
}

// Measured from the card's middle, the next button spans -70 to 390 and Skip -400 to -120: 50
// stays between them and both fit the 920 wide card. Widening or moving one means checking the
// other.
void twoButtons(Scene& s, Object& card, float y, const std::string& next,
                std::function<void()> onNext, std::function<void()> onSkip) {
    action(s, card, "NextButton", next, {160, y}, {460, 140}, "art/ui/button_green.svg",
           std::move(onNext));
    action(s, card, "SkipButton", "Skip", {-260, y}, {280, 140}, "art/ui/button_blue.svg",
           std::move(onSkip));
}
}  // namespace

// Builds every page up front under one root and hands each to the TutorialManager there; the
// buttons do nothing but call that manager. Their lambdas hold it by reference, so the component
// must live as long as a button can be pressed.
void buildTutorialPages(Scene& s, Object& popups, DataManager& dm) {
    Object& root = fill(s, &popups, "Tutorial");
    auto& tm = root.addComponent<TutorialManager>();
    // Linked both ways with plain pointers, so neither side owns the other.
    tm.levelHost = &dm;
    dm.tutorialManager = &tm;

    Object& start = page(s, root, "TutorialStartPage", "Welcome to Quorvel!", "art/ui/logo.svg",
                         "Flick the striker and sink your pucks in the four corner pockets. "
                         "Your first challenge is waiting.");
    twoButtons(
        s, start, 910, "Let's go", [&tm] { tm.startPageNextAction(); },
        [&tm] { tm.skipTutorial(); });
    // The manager gets the card's parent, not the card, so what the shell puts around the card
    // belongs to the page too.
    tm.tutorialStartPage = start.parent();

    Object& p1 = page(s, root, "TutorialPage1", "Challenges", "art/ui/star_full.svg",
                      "Every level asks for a few pucks with a few lives. Clear it in few shots "
                      "for up to three stars and a coin reward.");
    action(s, p1, "NextButton", "Show me the levels", {0, 910}, {620, 140},
           "art/ui/button_green.svg", [&tm] { tm.page1ButtonAction(); });
    tm.tutorialPage1 = p1.parent();

    // Page 2 sits under the level list's first row and leaves the list in view.
    Object& p2 =
        element(s, &root, "TutorialPage2", {0.5f, 1.0f}, {0, -200}, {960, 330}, {0.5f, 1.0f});
    // This panel's foot is 200 above the root's bottom edge, so it covers 200 to 530. It takes
    // presses itself to keep a tap on it from reaching the list behind.
    rounded(p2, Color::rgb(0xFFFFFF), 48).raycastTarget = true;
    line(s, p2, "Title", "Level 1 is open", {0, 30}, {860, 80}, 56, palette::textDark);
    line(s, p2, "Body", "Start here; each win opens the next card", {0, 110}, {860, 50}, 34, kMuted,
         engine::FontStyle::Regular);
    action(s, p2, "NextButton", "Play level 1", {0, 180}, {520, 130}, "art/ui/button_green.svg",
           [&tm] { tm.page2ButtonAction(); });
    // Made without popupShell, so it is hidden here by hand and registered itself instead of its
    // parent.
    p2.setActive(false);
    tm.tutorialPage2 = &p2;

    // Pages 3 and 4 share this view, so both can be shown or hidden through one object; it is
    // switched off once they are built.
    Object& how = fill(s, &root, "HowToPlay");
    tm.howToPlayView = &how;
    Object& p3 = page(s, how, "TutorialPage3", "How to play", "art/strikers/striker_1.svg",
                      "Slide the bar under the board to place your striker. Press on it and pull "
                      "back: the arrow shows where it goes, the gauge how hard. Let go to shoot. A "
                      "striker glowing red sits on a puck: slide it clear first.");
    // Skip runs the same skipTutorial() as on the start page; the other pages offer no Skip.
    twoButtons(
        s, p3, 910, "Next", [&tm] { tm.page3Action(); }, [&tm] { tm.skipTutorial(); });
    tm.tutorialPage3 = p3.parent();
    Object& p4 = page(s, how, "TutorialPage4", "Pockets and the queen", "art/pucks/queen_1.svg",
                      "Pocket your pucks to score. The red queen needs a cover: pocket one more "
                      "puck right after her. A striker in a pocket is a foul. Each turn has 30 "
                      "seconds.");
    action(s, p4, "NextButton", "Got it", {0, 910}, {460, 140}, "art/ui/button_green.svg",
           [&tm] { tm.page4Action(); });
    tm.tutorialPage4 = p4.parent();
    how.setActive(false);
}

}  // namespace quorvel
