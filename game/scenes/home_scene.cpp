// The hub's menus (top and bottom bars, the home panels) and popups, and the home scene "Home2".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/levels/level_manager.h"
#include "game/menus/active_scene_setter.h"
#include "game/menus/data_manager.h"
#include "game/menus/exit_manager.h"
#include "game/menus/full_view_animator.h"
#include "game/menus/index_scene_manager.h"
#include "game/menus/ui_manager.h"
#include "game/online/net_match.h"
#include "game/scenes/feature_views.h"
#include "game/scenes/hubs.h"
#include "game/scenes/menu_scenes.h"
#include "game/scenes/online_views.h"
#include "game/services/ad_space.h"
#include "game/striker/hard_search.h"
#include "game/ui/menu_kit.h"
#include "game/ui/popup_manager.h"
#include "game/ui/settings_manager.h"

namespace quorvel {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using namespace ui;

const Color kCard = Color::rgb(0xFFF8EC);
const Color kMuted = Color::rgb(0x6E6254);
const Color kBar = Color::rgb(0x0B2A29).withAlpha(0.92f);

// A panel between the two bars: a light card with its own layout (top-centre, y down).
Object& panel(Scene& s, Object& root, const std::string& name, float height = 1420) {
    // Every panel is centred on the same spot, so the height alone decides how far it reaches:
    // 1420 means 710 above and below the middle.
    Object& p = element(s, &root, name, {0.5f, 0.5f}, {0, 0}, {1000, height});
    rounded(p, palette::panel, 48);
    // Built hidden, because the panels lie on top of one another and would otherwise all show at
    // once.
    p.setActive(false);
    return p;
}

// A mode card of the home screen: a big pressable card with a title and one line under it.
engine::Button& modeCard(Scene& s, Object& parent, const std::string& name,
                         const std::string& title, const std::string& sub, float y,
                         const std::string& sprite, std::function<void()> fn) {
    // The button's own caption stays empty, as the title and the line under it are separate texts.
    // Both are children of the button, so they move and hide with it.
    engine::Button& b = action(s, parent, name, "", {0, y}, {880, 230}, sprite, std::move(fn));
    line(s, b.object(), "Title", title, {0, 40}, {800, 90}, 72, palette::textLight);
    line(s, b.object(), "Subtitle", sub, {0, 135}, {800, 60}, 36, palette::textLight,
         engine::FontStyle::Regular);
    return b;
}

// The bar carries two layers of its own size in the same place: one with the back button and the
// screen title, one with the avatar, level and game name. The hub gets a pointer to each so that
// it can switch between them. The coin pill hangs on the bar itself and so belongs to neither
// layer.
void buildTopBar(Scene& s, Object& root, DataManager& dm) {
    Object& bar = element(s, &root, "TopBar", {0.5f, 0.0f}, {0, 20}, {1040, 170}, {0.5f, 0.0f});
    rounded(bar, kBar, 40);
    dm.global_Topbar.root = &bar;

    Object& back = element(s, &bar, "NoHomeText", {0.0f, 0.0f}, {0, 0}, {1040, 170}, {0.0f, 0.0f});
    auto& backBtn =
        iconButton(s, &back, "BackButton", "art/ui/icon_back.svg", {0.0f, 0.5f}, {80, 0}, 110);
    // The listener keeps a reference to the hub's manager, so the manager must outlive the bar.
    // The same holds for the other buttons built here that call it.
    backBtn.onClick.addListener(backBtn.object(), [&dm] { dm.backButtonAction(); });
    Object& title = element(s, &back, "ScreenTitle", {0.5f, 0.5f}, {-30, 0}, {400, 100});
    dm.global_Topbar.noHomeText = &text(title, "", 56, palette::textLight);
    // With wrapping off, a long title gets smaller on its one line instead of breaking into a
    // second.
    dm.global_Topbar.noHomeText->shrinkToFit = true;
    dm.global_Topbar.noHomeText->wrap = false;
    dm.global_Topbar.noHomeTextObj = &back;

    Object& home = element(s, &bar, "HomeOnly", {0.0f, 0.0f}, {0, 0}, {1040, 170}, {0.0f, 0.0f});
    dm.global_Topbar.homeOnly = &home;
    auto& avatarBtn =
        iconButton(s, &home, "AvatarButton", "art/ui/avatar_1.svg", {0.0f, 0.5f}, {95, 0}, 130);
    avatarBtn.onClick.addListener(avatarBtn.object(), [&dm] { dm.showProfilePopup(); });
    // This is the button's own image, so a new picture set through the pointer changes the button
    // itself.
    dm.global_Topbar.avatarProfile = avatarBtn.object().getComponent<engine::Image>();
    Object& level = element(s, &home, "PlayerLevel", {0.0f, 0.5f}, {240, 0}, {120, 70});
    rounded(level, palette::secondary, 35).raycastTarget = false;
    dm.global_Topbar.txt_levelOn = &label(s, level, "Text", "#0", 40, palette::textLight);
    dm.global_Topbar.txt_levelOn->shrinkToFit = true;
    dm.global_Topbar.txt_levelOn->wrap = false;
    Object& name = element(s, &home, "GameTitle", {0.5f, 0.5f}, {-20, 0}, {320, 100});
    text(name, "Quorvel", 64, palette::gold).shrinkToFit = true;
    dm.global_Topbar.gameTitle = &name;

    // Grows to the left for a long balance (the hub sets its width), its number filling what the
    // coin leaves.
    Object& coins = element(s, &bar, "CoinPill", {1.0f, 0.5f}, {-30, 0}, {340, 90}, {1.0f, 0.5f});
    rounded(coins, Color::rgb(0x000000).withAlpha(0.35f), 45).raycastTarget = false;
    dm.global_Topbar.coinPill = coins.getComponent<engine::RectTransform>();
    Object& coinIcon = element(s, &coins, "CoinIcon", {0.0f, 0.5f}, {50, 0}, {70, 70});
    image(coinIcon, "art/ui/coin.svg");
    Object& coinText =
        element(s, &coins, "CoinValue", {0.0f, 0.5f}, {-20, 0}, {-115, 80}, {1.0f, 0.5f});
    // Anchored to both ends of the pill, the text takes the pill's width less 115. At 340 wide
    // that is 225, ending 20 from the right edge and starting 95 from the left, just past the
    // coin. A wider pill gives all the extra room to the number.
    coinText.getComponent<engine::RectTransform>()->setAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    dm.global_Topbar.txt_CoinValue = &text(coinText, "0", 44, palette::textLight);
    dm.global_Topbar.txt_CoinValue->shrinkToFit = true;
    dm.global_Topbar.txt_CoinValue->wrap = false;
}

void buildBottomBar(Scene& s, Object& root, DataManager& dm) {
    Object& bar = element(s, &root, "BottomBar", {0.5f, 1.0f}, {0, -20}, {1040, 160}, {0.5f, 1.0f});
    rounded(bar, kBar, 40);
    dm.bottomBar = &bar;
    struct Item {
        const char* name;
        const char* caption;
        const char* sprite;
        // The table pairs each button with the manager's method that opens its view, so a new
        // entry needs only a row here and a fresh look at the spacing below.
        void (DataManager::*fn)();
    } items[] = {
        {"SettingsButton", "Settings", "art/ui/button_blue.svg", &DataManager::showSettingsView},
        {"ProfileButton", "Profile", "art/ui/button_blue.svg", &DataManager::showProfileView},
        {"ShopButton", "Shop", "art/ui/button_green.svg", &DataManager::showShopView},
        {"RewardsButton", "Rewards", "art/ui/button_blue.svg", &DataManager::showRewardsView},
        {"AboutButton", "About", "art/ui/button_blue.svg", &DataManager::showAboutUsView}};
    // Buttons 192 wide at steps of 204 leave gaps of 12. The centres run -408, -204, 0, 204, 408,
    // so the row reaches 504 to each side, inside the bar's 520. A sixth button would not fit at
    // this size.
    float x = -408;
    for (const Item& it : items) {
        auto& b = button(s, &bar, it.name, it.caption, {0.5f, 0.5f}, {x, 0}, {192, 116}, it.sprite);
        // Five captions side by side: the whole button width, at the small-label size.
        engine::Object* label = b.object().findChild("Label");
        // The label is looked up by the name the menu kit gives it and used without a check, so a
        // rename there has to be followed here.
        label->getComponent<engine::Text>()->fontSize = 32;
        label->getComponent<engine::RectTransform>()->sizeDelta = {-24.0f, 0.0f};
        // Copied because the table is local to this function, while the listener runs long after
        // it has returned.
        auto fn = it.fn;
        b.onClick.addListener(b.object(), [&dm, fn] { (dm.*fn)(); });
        x += 204;
    }
}

// This panel also carries the UI_Manager that the local panel, the computer panel and the rating
// popup use through the hub's manager. It has to be built before them, or they would dereference a
// pointer that is not set yet.
void buildHomePanel(Scene& s, Object& root, DataManager& dm) {
    Object& p = element(s, &root, "HomePanel", {0.5f, 0.5f}, {0, 0}, {1000, 1420});
    p.setActive(false);
    dm.homePanel = &p;
    auto& ui = p.addComponent<UI_Manager>();
    dm.uiManager = &ui;
    // The cards are 230 high and stand 280 apart, from 20 to 1140, which leaves gaps of 50 and
    // ends the last one at 1370 of the panel's 1420.
    modeCard(s, p, "LevelsCard", "Levels", "Challenges with lives and stars", 20,
             "art/ui/button_green.svg", [&dm] { dm.showLevelView(); });
    modeCard(s, p, "LocalCard", "Local", "Two players on one phone", 300, "art/ui/button_blue.svg",
             [&dm] { dm.showLocalView(); });
    modeCard(s, p, "ComputerCard", "Computer", "Play against the CPU", 580,
             "art/ui/button_blue.svg", [&dm] { dm.showCpuView(); });
    // The line under the title is chosen once, while the menu is built. The press opens the same
    // view in both cases.
    modeCard(s, p, "OnlineCard", "Online",
             netLink::configured() ? "Friendly matches against real players"
                                   : "Rooms with an entry fee and a prize",
             860, "art/ui/button_red.svg", [&dm] { dm.showMultiplayerView(); });
    // The one card here that starts a match directly through the UI_Manager; the other four open a
    // view through the hub's manager.
    modeCard(s, p, "PracticeCard", "Practice", "Shoot on your own, no clock", 1140,
             "art/ui/button_green.svg", [&ui] { ui.startPracticeMatch(); });
}

// The free style / black and white choice of the local and computer panels.
void styleChoice(Scene& s, Object& p, float y, UI_Manager& ui, const std::string& suffix) {
    // The suffix keeps the object names of the two panels apart and also picks which pair of marks
    // is filled in below: empty for the local panel, anything else for the computer's.
    line(s, p, "StyleTitle" + suffix, "Scoring", {0, y}, {800, 60}, 40, palette::textDark);
    // The press only tells the UI_Manager about the choice. The marks are not touched here, as the
    // manager holds pointers to both panels' pairs.
    auto& free = action(s, p, "FreeStyleButton" + suffix, "Free style", {-220, y + 80}, {400, 120},
                        "art/ui/button_blue.svg", [&ui] { ui.freeStyleSelected(); });
    auto& bw = action(s, p, "BlackWhiteButton" + suffix, "Black & white", {220, y + 80}, {400, 120},
                      "art/ui/button_blue.svg", [&ui] { ui.blackWhiteSelected(); });
    auto mark = [&](engine::Button& b, const std::string& n) {
        // A thin gold strip at the button's lower edge. It is a child of the button, so the two
        // marks can share the name "Chosen" without being siblings.
        Object& m = element(s, &b.object(), n, {0.5f, 1.0f}, {0, 18}, {300, 14});
        rounded(m, palette::gold, 7).raycastTarget = false;
        return &m;
    };
    Object* fm = mark(free, "Chosen");
    Object* bm = mark(bw, "Chosen");
    // Both panels share one choice; each panel's marks follow it when the panel opens.
    (suffix.empty() ? ui.freeStyleMark : ui.cpuFreeStyleMark) = fm;
    (suffix.empty() ? ui.blackWhiteMark : ui.cpuBlackWhiteMark) = bm;
    // The free style mark stays on, so that exactly one of the two shows before the manager first
    // sets them.
    bm->setActive(false);
    line(s, p, "StyleHint" + suffix,
         "Free style: every puck counts. Black & white: you own the whites.", {0, y + 225},
         {900, 50}, 28, kMuted, engine::FontStyle::Regular);
}

void buildLocalPanel(Scene& s, Object& root, DataManager& dm) {
    Object& p = panel(s, root, "LocalPanel");
    dm.localScript = &p;
    // Set by the home panel, which has to be built first.
    UI_Manager& ui = *dm.uiManager;
    line(s, p, "LocalTitle", "Two players, one phone", {0, 50}, {900, 80}, 56, palette::textDark);
    Object& a1 = element(s, &p, "P1Avatar", {0.5f, 0.0f}, {-250, 170}, {220, 220}, {0.5f, 0.0f});
    ui.localP1Img = &image(a1, "art/ui/avatar_1.svg");
    Object& a2 = element(s, &p, "P2Avatar", {0.5f, 0.0f}, {250, 170}, {220, 220}, {0.5f, 0.0f});
    ui.localP2Img = &image(a2, "art/ui/avatar_2.svg");
    line(s, p, "Versus", "vs", {0, 240}, {120, 80}, 56, palette::textDark);
    line(s, p, "P1Label", "Player 1", {-250, 410}, {400, 50}, 36, kMuted,
         engine::FontStyle::Regular);
    // The manager keeps the input fields themselves, so the Play button below has no names to pass
    // along.
    ui.input_p1 = &nameField(s, p, "InputP1", {-250, 470}, {440, 110}, "Player 1");
    line(s, p, "P2Label", "Player 2", {250, 410}, {400, 50}, 36, kMuted,
         engine::FontStyle::Regular);
    ui.input_p2 = &nameField(s, p, "InputP2", {250, 470}, {440, 110}, "Player 2");
    styleChoice(s, p, 680, ui, "");
    action(s, p, "PlayLocalButton", "Play", {0, 1200}, {600, 150}, "art/ui/button_green.svg",
           [&ui] { ui.startLocalMultiplayer(); });
}

// The computer's strength: easy, normal or hard, for the rest of the run (as --difficulty).
void strengthChoice(Scene& s, Object& p, float y) {
    line(s, p, "StrengthTitle", "Computer strength", {0, y}, {800, 60}, 40, palette::textDark);
    struct Choice {
        const char* name;
        const char* caption;
        Difficulty level;
    };
    // The order here is the order on screen, left to right, at x -300, 0 and 300. Buttons 270 wide
    // leave gaps of 30.
    static constexpr Choice kChoices[] = {{"EasyButton", "Easy", Difficulty::Easy},
                                          {"NormalButton", "Normal", Difficulty::Normal},
                                          {"HardButton", "Hard", Difficulty::Hard}};
    // The three buttons share this list. Each action copies a refresh that points to it, so a
    // button made before the others still updates all three marks when pressed.
    auto marks = std::make_shared<std::vector<std::pair<Object*, Difficulty>>>();
    auto refresh = [marks] {
        // The level is read back from the game's setting, not remembered by the buttons, so the
        // marks show what is really in force. The computer's seat is player 2.
        const Difficulty now = computerDifficulty(TURN::PLAYER_2);
        for (auto& [mark, level] : *marks) mark->setActive(level == now);
    };
    float x = -300.0f;
    for (const Choice& c : kChoices) {
        const Difficulty level = c.level;
        // The setting is stored first and the marks follow from it. After "Hard", the refresh
        // finds Hard in force, turns its mark on and the other two off.
        auto& b = action(s, p, c.name, c.caption, {x, y + 80}, {270, 120}, "art/ui/button_blue.svg",
                         [refresh, level] {
                             setComputerDifficulty(TURN::PLAYER_2, level);
                             refresh();
                         });
        Object& m = element(s, &b.object(), "Chosen", {0.5f, 1.0f}, {0, 18}, {200, 14});
        rounded(m, palette::gold, 7).raycastTarget = false;
        marks->emplace_back(&m, level);
        x += 300.0f;
    }
    // Needed once all the marks exist: they are created visible, and without this all three would
    // be lit until the first press.
    refresh();
}

void buildCpuPanel(Scene& s, Object& root, DataManager& dm) {
    Object& p = panel(s, root, "CpuPanel");
    dm.cpuScript = &p;
    UI_Manager& ui = *dm.uiManager;
    line(s, p, "CpuTitle", "You against the computer", {0, 50}, {900, 80}, 56, palette::textDark);
    Object& a1 = element(s, &p, "CpuP1Avatar", {0.5f, 0.0f}, {-250, 170}, {220, 220}, {0.5f, 0.0f});
    ui.cpuP1Img = &image(a1, "art/ui/avatar_1.svg");
    Object& a2 = element(s, &p, "CpuAvatar", {0.5f, 0.0f}, {250, 170}, {220, 220}, {0.5f, 0.0f});
    // The computer's picture is fixed here, and its name below is a plain line where the local
    // panel has a second input field.
    ui.cpuP2Img = &image(a2, "art/ui/avatar_10.svg");
    line(s, p, "CpuVersus", "vs", {0, 240}, {120, 80}, 56, palette::textDark);
    line(s, p, "CpuP1Label", "Your name", {-250, 410}, {400, 50}, 36, kMuted,
         engine::FontStyle::Regular);
    ui.cpu_p1 = &nameField(s, p, "InputCpuP1", {-250, 470}, {440, 110}, "Your name");
    line(s, p, "CpuName", "CPU", {250, 480}, {400, 90}, 56, palette::textDark);
    // The suffix sends this panel's marks to the manager's cpu fields, so they don't overwrite the
    // local panel's pair.
    styleChoice(s, p, 680, ui, "Cpu");
    strengthChoice(s, p, 990);
    action(s, p, "PlayCpuButton", "Play", {0, 1250}, {600, 150}, "art/ui/button_green.svg",
           [&ui] { ui.startAiMatch(); });
}

// The twelve cards are one page of levels. They are built once and stay in the level manager's
// list, which refers to them by position, so turning a page means refilling the same cards. The
// target popup needs the manager created here and has to be built later.
void buildLevelPanel(Scene& s, Object& root, DataManager& dm) {
    Object& p = panel(s, root, "LevelPanel");
    dm.levelPanel = &p;
    auto& lm = p.addComponent<LevelManager>();
    dm.levelManager = &lm;
    lm.host = &dm;
    lm.currentSetSelectedTxt = &line(s, p, "CurrentSetSelectedTxt", "Current Page: 01", {0, 30},
                                     {900, 70}, 52, palette::textDark);
    lm.currentSetOnTxt = &line(s, p, "CurrentSetOnTxt", "Next level: page 01", {0, 100}, {900, 50},
                               34, kMuted, engine::FontStyle::Regular);
    for (int i = 0; i < 12; ++i) {
        // Three columns and four rows: card 0 stands at -300, 175 and card 5 at 300, 440. The last
        // row starts at 970 and ends at 1210, clear of the page buttons at 1250.
        const float x = static_cast<float>(i % 3 - 1) * 300.0f;
        const float y = 175.0f + static_cast<float>(i / 3) * 265.0f;
        // The action passes the card's place on the page, 0 to 11, while the object names count
        // from 1. It is not a level number, which also depends on the page.
        auto& b = action(s, p, "LevelCard" + std::to_string(i + 1), "", {x, y}, {250, 240},
                         "art/ui/button_blue.svg", [&lm, i] { lm.launchLevelBtnAction(i); });
        LevelCardBtn card;
        card.root = &b.object();
        card.button = &b;
        card.levelNumber =
            &line(s, b.object(), "Number", "1", {0, 30}, {220, 110}, 88, palette::textLight);
        Object* stars[3];
        // The stars stand at -66, 0 and 66. At 62 wide they leave gaps of 4 and take up 194 in
        // all.
        for (int k = 0; k < 3; ++k) {
            Object& st = element(s, &b.object(), "Star" + std::to_string(k + 1), {0.5f, 0.0f},
                                 {static_cast<float>(k - 1) * 66.0f, 150}, {62, 62}, {0.5f, 0.0f});
            image(st, "art/ui/star_full.svg").raycastTarget = false;
            stars[k] = &st;
        }
        // The mark lies over the stars' row, and at 220 wide it covers all three, so a card shows
        // either its stars or "Play".
        Object& mark =
            element(s, &b.object(), "Current", {0.5f, 0.0f}, {0, 150}, {220, 62}, {0.5f, 0.0f});
        rounded(mark, palette::gold, 31).raycastTarget = false;
        label(s, mark, "Text", "Play", 34, palette::textDark);
        mark.setActive(false);
        card.currentMark = &mark;
        card.star1 = stars[0];
        card.star2 = stars[1];
        card.star3 = stars[2];
        // Filled over the whole card and added last, so it dims the number and the stars as well.
        // It takes no touches, which leaves the press to the card's button and its handler in the
        // level manager.
        Object& lock = fill(s, &b.object(), "Lock");
        rounded(lock, Color::rgb(0x1B1B1B).withAlpha(0.45f), 30).raycastTarget = false;
        Object& lockText =
            element(s, &lock, "Text", {0.5f, 1.0f}, {0, -24}, {220, 50}, {0.5f, 1.0f});
        text(lockText, "Locked", 32, palette::textLight);
        card.lockImage = &lock;
        // The list takes a copy, so every pointer has to be set before this line. Cards are added
        // in order, which makes the list index the same as the number passed by the button.
        lm.levelCardHolder.levelCardsList.push_back(card);
        b.object().setActive(false);
    }
    action(s, p, "PrevPageButton", "<", {-380, 1250}, {180, 120}, "art/ui/button_blue.svg",
           [&lm] { lm.previousLevelAction(); });
    // The middle button goes to the hub's manager, while the page buttons on either side go to the
    // level manager.
    action(s, p, "QuickPlayButton", "Play next", {0, 1250}, {460, 120}, "art/ui/button_green.svg",
           [&dm] { dm.QuickLevelLaunch(); });
    action(s, p, "NextPageButton", ">", {380, 1250}, {180, 120}, "art/ui/button_blue.svg",
           [&lm] { lm.nextLevelAction(); });
}

void buildSettingsPanel(Scene& s, Object& root, DataManager& dm) {
    Object& p = panel(s, root, "SettingsPanel", 900);
    dm.settingsPanel = &p;
    auto& sm = p.addComponent<SettingsManager>();
    dm.settingsManager = &sm;
    struct Row {
        const char* label;
        const char* name;
        void (SettingsManager::*fn)();
        // The address of the settings manager's own field, so that the loop can hand each toggle's
        // red cover to the right one.
        Object** off;
    } rows[] = {{"Music", "MusicToggle", &SettingsManager::toggleMusic, &sm.musicOff},
                {"Sound effects", "SfxToggle", &SettingsManager::toggleSfx, &sm.sfxOff},
                {"Vibration", "VibrateToggle", &SettingsManager::toggleVibrate, &sm.vibrateOff}};
    // Rows 130 high stand 220 apart, at 90, 310 and 530. The last ends at 660, which leaves room
    // for the hint at 760.
    float y = 90;
    for (const Row& r : rows) {
        Object& l = element(s, &p, std::string(r.name) + "Label", {0.5f, 0.0f}, {-190, y},
                            {520, 130}, {0.5f, 0.0f});
        text(l, r.label, 52, palette::textDark, engine::FontStyle::Bold, engine::TextAlign::Left)
            .shrinkToFit = true;
        auto fn = r.fn;
        // The button itself always reads a green "ON". The off state is a red cover laid over it,
        // so the settings manager shows either state by switching that one object.
        auto& b = action(s, p, r.name, "ON", {300, y}, {260, 130}, "art/ui/button_green.svg",
                         [&sm, fn] { (sm.*fn)(); });
        Object& off = fill(s, &b.object(), "Off");
        auto& offImg = off.addComponent<engine::Image>("art/ui/button_red.svg");
        // The cover must let touches through, or a setting that is off could not be switched on
        // again by the button beneath.
        offImg.raycastTarget = false;
        label(s, off, "Text", "OFF", 48, palette::textLight);
        off.setActive(false);
        *r.off = &off;
        y += 220;
    }
    line(s, p, "SettingsHint", "Sound effects switch every game sound on or off at once", {0, 760},
         {900, 50}, 30, kMuted, engine::FontStyle::Regular);
}

void buildProfilePanel(Scene& s, Object& root, DataManager& dm) {
    Object& p = panel(s, root, "ProfilePanel", 1200);
    dm.profileScript = &p;
    Object& av =
        element(s, &p, "ProfileAvatar", {0.5f, 0.0f}, {-300, 60}, {240, 240}, {0.5f, 0.0f});
    // The picture, name and level go to the hub's manager as pointers; the texts given here are
    // only what shows before it fills them.
    dm.row_1.profileImage = &image(av, "art/ui/avatar_1.svg");
    Object& nm = element(s, &p, "ProfileName", {0.5f, 0.0f}, {130, 90}, {560, 90}, {0.5f, 0.0f});
    dm.row_1.txt_Name =
        &text(nm, "", 60, palette::textDark, engine::FontStyle::Bold, engine::TextAlign::Left);
    dm.row_1.txt_Name->shrinkToFit = true;
    dm.row_1.txt_Name->wrap = false;
    Object& lv = element(s, &p, "ProfileLevel", {0.5f, 0.0f}, {130, 190}, {560, 60}, {0.5f, 0.0f});
    dm.row_1.txt_levelOn =
        &text(lv, "Level #0", 40, kMuted, engine::FontStyle::Regular, engine::TextAlign::Left);
    action(s, p, "EditProfileButton", "Edit name & picture", {0, 340}, {700, 130},
           "art/ui/button_green.svg", [&dm] { dm.showProfilePopup(); });
    // Rows without a pointer in the last column keep the text given here; the other three hand
    // their value text to the hub's manager.
    struct Row {
        const char* key;
        const char* value;
        engine::Text** shows;  // filled from the player's statistics when the screen opens
    } rows[] = {{"Striker", "Standard", nullptr},
                {"Pucks", "Classic black & white", nullptr},
                {"Total winnings", "0", &dm.row_3.txt_totalWinnings},
                {"Games won", "0", &dm.row_4.txt_gamesWon},
                {"Win streak", "0", &dm.row_4.txt_winStreak}};
    // Five rows of 100 at steps of 120 run from 540 to 1120, inside the panel's 1200. A sixth
    // would end at 1240 and needs a taller panel.
    float y = 540;
    for (const Row& r : rows) {
        Object& row = element(s, &p, std::string("Row") + r.key, {0.5f, 0.0f}, {0, y}, {900, 100},
                              {0.5f, 0.0f});
        rounded(row, kCard, 30).raycastTarget = false;
        Object& k = element(s, &row, "Key", {0.0f, 0.5f}, {40, 0}, {420, 80}, {0.0f, 0.5f});
        text(k, r.key, 40, kMuted, engine::FontStyle::Regular, engine::TextAlign::Left);
        Object& v = element(s, &row, "Value", {1.0f, 0.5f}, {-40, 0}, {420, 80}, {1.0f, 0.5f});
        auto& value = text(v, r.value, 40, palette::textDark, engine::FontStyle::Bold,
                           engine::TextAlign::Right);
        // The value has a fixed width of 420, so a long one shrinks to stay clear of the key on
        // the left.
        value.shrinkToFit = true;
        if (r.shows) *r.shows = &value;
        y += 120;
    }
}

void buildAboutPanel(Scene& s, Object& root, DataManager& dm) {
    Object& p = panel(s, root, "AboutPanel", 900);
    // The text of this screen is fixed, so the panel itself is the only pointer the hub's manager
    // needs.
    dm.aboutUs = &p;
    Object& logo = element(s, &p, "AboutLogo", {0.5f, 0.0f}, {0, 60}, {300, 300}, {0.5f, 0.0f});
    image(logo, "art/ui/logo.svg");
    line(s, p, "AboutTitle", "Quorvel", {0, 390}, {800, 90}, 64, palette::textDark);
    Object& body = element(s, &p, "AboutText", {0.5f, 0.0f}, {0, 500}, {860, 320}, {0.5f, 0.0f});
    text(body,
         "A carrom game for one phone: flick the striker, pocket your pucks, cover the queen. Play "
         "the computer, a "
         "friend, the challenge levels or practise on your own.",
         36, palette::textDark, engine::FontStyle::Regular);
}

void buildProfilePopup(Scene& s, Object& root, DataManager& dm) {
    Object& card = popupShell(s, &root, "ProfilePopup", {960, 1200});
    // The shell returns the card, but the popup to show and hide is its parent, which holds the
    // card and whatever surrounds it. The other popups built on the shell do the same.
    dm.profilePopup = card.parent();
    line(s, card, "ProfileTitle", "Your profile", {0, 40}, {800, 90}, 64, palette::textDark);
    Object& big = element(s, &card, "MainAvatar", {0.5f, 0.0f}, {0, 150}, {240, 240}, {0.5f, 0.0f});
    dm.profilePopupMainImg = &image(big, "art/ui/avatar_1.svg");
    dm.profilePopupName = &nameField(s, card, "NameInput", {0, 420}, {700, 110}, "Your name");
    // Starts empty and in the danger colour, ready for a message about the name typed above it.
    dm.profileNameHint = &line(s, card, "NameHint", "", {0, 540}, {860, 50}, 30, palette::danger,
                               engine::FontStyle::Regular);
    for (int i = 0; i < 10; ++i) {
        // Two rows of five, from -340 to 340: picture 1 stands at -340, 620 and picture 8, with i
        // at 7, at 0, 800.
        const float x = static_cast<float>(i % 5 - 2) * 170.0f;
        const float y = 620.0f + static_cast<float>(i / 5) * 180.0f;
        // Pictures count from 1, as their art files do, so the action passes i + 1. The press only
        // reports the pick; Save and Close below are separate calls.
        auto& b = action(s, card, "Avatar" + std::to_string(i + 1), "", {x, y}, {150, 150},
                         "art/ui/button_blue.svg", [&dm, i] { dm.setAvatarTemp(i + 1); });
        Object& pic = element(s, &b.object(), "Picture", {0.5f, 0.5f}, {0, 0}, {130, 130});
        image(pic, "art/ui/avatar_" + std::to_string(i + 1) + ".svg").raycastTarget = false;
        // No pointer to the tick is kept. The list below holds just the buttons, so the tick has
        // to be reached as a child of its button, and its name and place there matter.
        Object& tick =
            element(s, &b.object(), "Tick", {1.0f, 0.0f}, {-10, 10}, {56, 56}, {1.0f, 0.0f});
        rounded(tick, palette::primary, 28).raycastTarget = false;
        label(s, tick, "Text", "OK", 24, palette::textLight);
        tick.setActive(false);
        // Added in order, so index 0 is picture 1. Code that goes between the list and a picture's
        // number has to shift by one.
        dm.avatarBtnsList.push_back(&b.object());
    }
    action(s, card, "SaveProfileButton", "Save", {-210, 1010}, {380, 140},
           "art/ui/button_green.svg", [&dm] { dm.saveProfileAction(); });
    action(s, card, "CloseProfileButton", "Close", {210, 1010}, {380, 140}, "art/ui/button_red.svg",
           [&dm] { dm.hideProfilePopup(); });
}

// One popup serves every message: the title, the two texts and the button's caption are empty here
// and are set through the popup manager's pointers. The header has 130 of height and the footer
// 110, which bounds how much text fits above the button.
void buildMessagePopup(Scene& s, Object& root, PopupManager& pm) {
    Object& card = popupShell(s, &root, "MessagePopup", {880, 660});
    pm.messagePopup.view = card.parent();
    pm.messagePopup.title = &line(s, card, "Title", "", {0, 50}, {780, 90}, 64, palette::textDark);
    Object& header = element(s, &card, "Header", {0.5f, 0.0f}, {0, 170}, {780, 130}, {0.5f, 0.0f});
    pm.messagePopup.messageHeader = &text(header, "", 44, palette::textDark);
    Object& footer = element(s, &card, "Footer", {0.5f, 0.0f}, {0, 310}, {780, 110}, {0.5f, 0.0f});
    pm.messagePopup.messageFooter = &text(footer, "", 34, kMuted, engine::FontStyle::Regular);
    auto& b = action(s, card, "MessageButton", "", {0, 470}, {440, 140}, "art/ui/button_green.svg",
                     [&pm] { pm.hideMessagePopup(); });
    // The button is made without a caption, but its label is still expected under the name "Label"
    // and is used unchecked.
    pm.messagePopup.buttonText = b.object().findChild("Label")->getComponent<engine::Text>();
}

void buildRateUsPopup(Scene& s, Object& root, PopupManager& pm, UI_Manager& ui) {
    Object& card = popupShell(s, &root, "RateUsPopup", {880, 600});
    pm.rateUsPop = card.parent();
    line(s, card, "RateTitle", "Enjoying Quorvel?", {0, 60}, {780, 90}, 64, palette::textDark);
    Object& body = element(s, &card, "RateText", {0.5f, 0.0f}, {0, 180}, {780, 140}, {0.5f, 0.0f});
    text(body, "A rating helps other players find the game.", 40, palette::textDark,
         engine::FontStyle::Regular);
    // The two answers go to different places: rating is handled by the UI_Manager, while "Later"
    // just has the popup manager hide this card.
    action(s, card, "RateButton", "Rate us", {-200, 400}, {360, 140}, "art/ui/button_green.svg",
           [&ui] { ui.rateUsAction(); });
    action(s, card, "RateLaterButton", "Later", {200, 400}, {360, 140}, "art/ui/button_blue.svg",
           [&pm] { pm.hideRateUs(); });
}

void buildExitPopup(Scene& s, Object& root, DataManager& dm) {
    Object& card = popupShell(s, &root, "ExitPopup", {880, 560});
    // On the popups root, which is always active: an inactive popup gets no frame to see the key.
    auto& em = root.addComponent<ExitManager>();
    // The component sits on the root but works on this popup, so it needs the pointer to know what
    // to show and hide.
    em.popup = card.parent();
    dm.exitManager = &em;
    line(s, card, "ExitTitle", "Leave the game?", {0, 60}, {780, 90}, 64, palette::textDark);
    line(s, card, "ExitText", "Your coins and levels are kept.", {0, 180}, {780, 60}, 40, kMuted,
         engine::FontStyle::Regular);
    action(s, card, "ExitYesButton", "Quit", {-200, 360}, {360, 140}, "art/ui/button_red.svg",
           [&em] { em.Click_Okay(); });
    action(s, card, "ExitNoButton", "Stay", {200, 360}, {360, 140}, "art/ui/button_green.svg",
           [&em] { em.Hide(); });
}

void buildLoadingPopup(Scene& s, Object& root, PopupManager& pm) {
    // Made without the popup shell, as it has no card or buttons: a plain, opaque sheet over the
    // whole screen.
    Object& pop = fill(s, &root, "LoadingPopup");
    // The sheet takes touches on purpose, so that nothing beneath it can be pressed while it is
    // up.
    rounded(pop, Color::rgb(0x0F3B3A), 0).raycastTarget = true;
    Object& box = element(s, &pop, "LoadingBox", {0.5f, 0.5f}, {0, 0}, {600, 200});
    rounded(box, Color::rgb(0x000000).withAlpha(0.35f), 40).raycastTarget = false;
    label(s, box, "Text", "Loading...", 56, palette::textLight);
    pop.setActive(false);
    pm.loadingPop = &pop;
}

void buildTargetPopup(Scene& s, Object& root, DataManager& dm) {
    Object& card = popupShell(s, &root, "WhichTargetPopup", {880, 900});
    dm.whichTargetPopup = card.parent();
    // The view lives inside the level manager, so the level panel must be built before this popup.
    // The reference is also kept by the arrange function below, which therefore relies on the
    // manager staying in place.
    WhichTargetView& v = dm.levelManager->whichTargetView;
    v.view = card.parent();
    v.title = &line(s, card, "Title", "Challenge #1", {0, 50}, {780, 90}, 64, palette::textDark);
    Object& targetTitle = line(s, card, "TargetTitle", "Pocket every puck to win", {0, 150},
                               {780, 60}, 36, kMuted, engine::FontStyle::Regular)
                              .object();
    // Builds one group, an icon with its count below, and stores the count's text through the
    // reference so that the view can change the number later.
    auto target = [&](const std::string& name, const char* art, float x, engine::Text*& count) {
        Object& g = element(s, &card, name, {0.5f, 0.0f}, {x, 250}, {220, 260}, {0.5f, 0.0f});
        Object& icon = element(s, &g, "Icon", {0.5f, 0.0f}, {0, 0}, {150, 150}, {0.5f, 0.0f});
        image(icon, art).raycastTarget = false;
        Object& t = element(s, &g, "Count", {0.5f, 0.0f}, {0, 170}, {220, 80}, {0.5f, 0.0f});
        count = &text(t, "0", 56, palette::textDark);
        return &g;
    };
    v.targetBlack = target("TargetBlack", "art/pucks/black_1.svg", -260, v.targetBlackText);
    v.targetWhite = target("TargetWhite", "art/pucks/white_1.svg", 0, v.targetWhiteText);
    v.lives = target("Lives", "art/ui/heart.svg", 260, v.livesText);
    // Takes the same area as the three groups, so it is meant to stand in their place and starts
    // hidden.
    Object& none = element(s, &card, "NoLayout", {0.5f, 0.0f}, {0, 260}, {780, 260}, {0.5f, 0.0f});
    text(none, "This level is not ready yet. New levels are on their way!", 44, palette::textDark);
    none.setActive(false);
    v.noLayout = &none;
    LevelManager& lm = *dm.levelManager;
    auto& play = action(s, card, "PlayLevelButton", "Play", {-200, 680}, {360, 140},
                        "art/ui/button_green.svg", [&lm] { lm.playSelectedLevel(); });
    v.playButton = &play.object();
    auto& close = action(s, card, "CloseTargetButton", "Close", {200, 680}, {360, 140},
                         "art/ui/button_red.svg", [&lm] { lm.closeSelectedLevel(); });
    // The groups shown stand evenly across the card; alone, Close stands in the middle.
    auto* closeRect = close.object().getComponent<engine::RectTransform>();
    // Call this after switching the groups on or off, since it places just the ones that are on.
    // It does not touch the Play button or the "not ready" text; whoever fills the view sets
    // those.
    v.arrange = [&v, &targetTitle, closeRect](bool hasLayout) {
        targetTitle.setActive(hasLayout);
        // Beside Play, Close stands at 200; without a layout it moves to 0.
        closeRect->anchoredPosition.x = hasLayout ? 200.0f : 0.0f;
        std::vector<Object*> shown;
        // This asks for each group's own switch. The order of the list is the order on the card:
        // black, white, lives.
        for (Object* g : {v.targetBlack, v.targetWhite, v.lives})
            if (g && g->activeSelf()) shown.push_back(g);
        // Half the number of gaps, so the row is centred: three groups stand at -260, 0 and 260,
        // two at -130 and 130, one at 0. With none shown the unsigned subtraction wraps round, but
        // the loop then makes no pass and the value goes unused.
        const float mid = static_cast<float>(shown.size() - 1) / 2.0f;
        for (std::size_t i = 0; i < shown.size(); ++i)
            shown[i]->getComponent<engine::RectTransform>()->anchoredPosition.x =
                (static_cast<float>(i) - mid) * 260.0f;
    };
}

}  // namespace

// The order of the calls matters twice. Later builders use managers that earlier ones create, and
// within one root a later child is drawn over an earlier one. The popup manager has to be set on
// the hub's manager before this is called.
void buildHubMenus(Scene& s, DataManager& dm) {
    Object& menus = fill(s, nullptr, "Menus");
    // A root of its own lets the popups have their own sorting order and banner clearance, apart
    // from the menus.
    Object& popups = fill(s, nullptr, "Popups");
    // Popups stand over every scene's own interface, the board's seat choice included.
    popups.getComponent<engine::RectTransform>()->sortingOrder = 30;
    // Both keep clear of the bottom banner. The menus fill the screen from the top bar to the
    // bottom bar, so they are drawn a little smaller above it; the popups are cards in the middle
    // and only move up (the tallest, the rewards, is 1500 high).
    menus.addComponent<BannerClearance>();
    menus.addComponent<FullViewAnimator>();
    // The height the popups need clear, a little above the tallest card's 1500.
    popups.addComponent<BannerClearance>().designHeight = 1600.0f;
    // First of all, because it creates the UI_Manager that the next two panels and the rating
    // popup use.
    buildHomePanel(s, menus, dm);
    buildLocalPanel(s, menus, dm);
    buildCpuPanel(s, menus, dm);
    buildLevelPanel(s, menus, dm);
    buildSettingsPanel(s, menus, dm);
    buildProfilePanel(s, menus, dm);
    buildAboutPanel(s, menus, dm);
    buildOnlineViews(s, menus, dm);
    buildShopScreen(s, menus, dm);
    // The bars come after the panels and views, so they are drawn over anything that reaches under
    // them.
    buildTopBar(s, menus, dm);
    buildBottomBar(s, menus, dm);
    // Possible only now that the level panel has created its manager.
    dm.levelManager->popupManager = dm.popupManager;
    // Under every other popup: the back key's question stands over the how-to-play pages.
    buildTutorialPages(s, popups, dm);
    // Relies on the level manager, so it can't move ahead of the level panel.
    buildTargetPopup(s, popups, dm);
    buildProfilePopup(s, popups, dm);
    buildRateUsPopup(s, popups, *dm.popupManager, *dm.uiManager);
    buildExitPopup(s, popups, dm);
    buildRewardsPopup(s, popups, dm);
    buildLinkViews(s, popups, dm);
    // The message and loading popups come last so that they cover the others; a message can appear
    // over an open card, and loading hides both.
    buildMessagePopup(s, popups, *dm.popupManager);
    buildLoadingPopup(s, popups, *dm.popupManager);
    // Runs once both trees are complete, so the panels and popups it is to work on already exist.
    attachMenuMotions(s, menus, popups);
    dm.HideTopBottom();
    dm.keepWithHub(menus);
    dm.keepWithHub(popups);
}

// This scene holds little of its own: a backdrop and an object with the starting components. The
// menus are not built here; they stand over the backdrop from roots of their own.
void buildHomeScene(Scene& s) {
    Object& bg = fill(s, nullptr, "HomeBackdrop");
    // Below zero, so that the backdrop stays behind the menus.
    bg.getComponent<engine::RectTransform>()->sortingOrder = -10;
    // The backdrop fills the screen but is only decoration, so it takes no touches; the same goes
    // for the faint logo on it.
    rounded(bg, palette::teal, 0).raycastTarget = false;
    Object& glow = element(s, &bg, "BackdropLogo", {0.5f, 0.5f}, {0, 0}, {900, 900});
    image(glow, "art/ui/logo.svg", Color(1, 1, 1, 0.06f)).raycastTarget = false;
    // Called before the starting components are added, so that the hubs are there for them.
    ensureHubs(s);
    Object& starter = s.create("HomeScene");
    starter.addComponent<ActiveSceneSetter>().thisScene = SCENE_ON::HOME;
    starter.addComponent<HomeSceneStarter>();
    starter.addComponent<IndexSceneManager>();
}

}  // namespace quorvel
