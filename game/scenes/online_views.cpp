/*
 * Builds the interface of online play: the room list, the matchmaking screen, the smiley chat and
 * the connection views. Each builder creates its objects, then stores pointers to them in the
 * component that works with them, and the buttons call back into those components or the
 * DataManager. The room list hangs under the hub's menus, while the other three get roots of their
 * own, stacked by sortingOrder and handed to the DataManager to keep with the hub. Positions are
 * measured from the anchor with y growing downwards, so an anchor y of 0 is the top edge and
 * negative offsets from 1 rise from the bottom.
 */
#include "game/scenes/online_views.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/data_manager.h"
#include "game/online/disconnected_checker.h"
#include "game/online/finding_opponent.h"
#include "game/online/multiplayer_ui_controller.h"
#include "game/online/net_match.h"
#include "game/online/online_hub.h"
#include "game/online/rooms.h"
#include "game/services/ad_space.h"
#include "game/ui/menu_kit.h"

namespace quorvel {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using namespace ui;

const Color kMuted = Color::rgb(0x6E6254);
const Color kRoomFace = Color::rgb(0xFFF3D6);
const Color kCardFace = Color::rgb(0x14524F);

// Each room's card carries the board emblem on a disc of the room's own colour.
const Color kRoomColor[] = {Color::rgb(0x2ECC71), Color::rgb(0x3498DB), Color::rgb(0xE67E22),
                            Color::rgb(0x9B59B6)};

// Makes the frame of the list but not its figures: the name, fee, prize and player count labels
// start empty and reach MultiplayerScript through its card list. The component's address also goes
// out through the last parameter, which the caller binds to a field of OnlineHub.
void buildRoomList(Scene& s, Object& menus, DataManager& dm, MultiplayerScript*& out) {
    Object& p = element(s, &menus, "MultiplayerPanel", {0.5f, 0.5f}, {0, 0}, {1000, 1420});
    rounded(p, palette::panel, 48);
    p.setActive(false);
    dm.multiplayerScript = &p;
    auto& rooms = p.addComponent<MultiplayerScript>();
    out = &rooms;
    line(s, p, "RoomsTitle", "Pick a room", {0, 30}, {900, 80}, 56, palette::textDark);
    // The wording is picked once, while the panel is built; a later change of
    // netLink::configured() does not alter it.
    line(s, p, "RoomsHint",
         netLink::configured() ? "A friendly match against a real player"
                               : "Win the pot against a player from anywhere",
         {0, 110}, {900, 50}, 32, kMuted, engine::FontStyle::Regular);
    for (int i = 0; i < static_cast<int>(kRooms.size()); ++i) {
        const std::string n = std::to_string(i + 1);
        // Cards are 270 high and start 300 apart, leaving gaps of 30. The fourth starts at 190 + 3
        // * 300 = 1090 and ends at 1360, inside the 1420 panel; a fifth would start at 1390 and
        // run past its edge, so more rooms need a taller panel or a smaller step.
        Object& card = element(s, &p, "RoomCard" + n, {0.5f, 0.0f},
                               {0, 190 + static_cast<float>(i) * 300.0f}, {920, 270}, {0.5f, 0.0f});
        rounded(card, kRoomFace, 36).raycastTarget = false;
        MultiplayerCard c;
        c.root = &card;
        c.roomImage = "art/ui/logo.svg";
        Object& disc =
            element(s, &card, "RoomDisc", {0.0f, 0.5f}, {30, 0}, {190, 190}, {0.0f, 0.5f});
        // A corner radius of half the side turns the square into a disc: 95 for 190 here, 32 for
        // 64 on the number badge. Change size and radius together. The colour is indexed by room,
        // so kRoomColor needs at least as many entries as kRooms.
        rounded(disc, kRoomColor[i], 95).raycastTarget = false;
        Object& pic = element(s, &disc, "RoomImage", {0.5f, 0.5f}, {0, 0}, {150, 150});
        c.imgRoom = &image(pic, c.roomImage);
        c.imgRoom->raycastTarget = false;
        Object& badge = element(s, &disc, "Number", {0.0f, 0.0f}, {12, 12}, {64, 64});
        rounded(badge, palette::textDark, 32).raycastTarget = false;
        label(s, badge, "Text", n, 36, palette::textLight);
        // Makes one left-aligned label and returns its address for the card record. The column
        // starts at x 250, clear of the disc that ends at 30 + 190 = 220, and is 370 wide. With
        // wrapping off and shrinking on, a long value gets smaller instead of spilling into the
        // row below.
        auto left = [&](const char* name, float y, float h, float size, Color color,
                        engine::FontStyle style) {
            Object& o = element(s, &card, name, {0.0f, 0.0f}, {250, y}, {370, h}, {0.0f, 0.0f});
            engine::Text& t = text(o, "", size, color, style, engine::TextAlign::Left);
            t.shrinkToFit = true;
            t.wrap = false;
            return &t;
        };
        c.txtRoomId = left("RoomName", 22, 70, 54, palette::textDark, engine::FontStyle::Bold);
        c.txtEntryFee = left("EntryFee", 100, 50, 36, palette::danger, engine::FontStyle::Bold);
        c.txtRewardAmount =
            left("Winning", 150, 50, 36, palette::goldEdge, engine::FontStyle::Bold);
        c.txtPlayerActive = left("PlayersOnline", 205, 44, 30, kMuted, engine::FontStyle::Regular);
        // The index is captured by value because the loop variable is gone by the time the button
        // is pressed. Names count from 1 and rooms from 0, so PlayRoomButton1 opens room 0.
        auto& play = action(s, card, "PlayRoomButton" + n, "Play", {320, 75}, {220, 120},
                            "art/ui/button_green.svg", [&dm, i] { dm.showFindingOpponent(i); });
        play.object().addComponent<ButtonNeedsInternet>();
        Object& lock = fill(s, &card, "Locked");
        rounded(lock, Color::rgb(0x1B1B1B).withAlpha(0.45f), 36).raycastTarget = false;
        label(s, lock, "Text", "Locked", 48, palette::textLight);
        c.locked = &lock;
        lock.setActive(false);
        // push_back takes a copy, so every pointer has to be filled in before this line; later
        // writes to c would not reach the list. The pushes follow the order of kRooms.
        rooms.multiplayerCardList.push_back(c);
    }
}

// A player card of the matchmaking screen: the picture, the name, the fee tag under them and the
// winner's crown over them.
Object& playerCard(Scene& s, Object& screen, const char* name, float x, engine::Image*& img,
                   engine::Text*& nameText, Object*& fee, engine::Text*& feeText, Object*& crown) {
    // The parts go back through reference parameters, which the caller binds to fields of
    // FindingOpponent, so one function fills either player's set. x counts from the left edge of
    // the parent, since the anchor's x is 0.
    Object& card = element(s, &screen, name, {0.0f, 0.5f}, {x, -40}, {420, 560});
    rounded(card, kCardFace, 40).raycastTarget = false;
    Object& pic = element(s, &card, "Picture", {0.5f, 0.0f}, {0, 60}, {280, 280}, {0.5f, 0.0f});
    img = &image(pic, "art/ui/avatar_1.svg");
    img->raycastTarget = false;
    nameText = &line(s, card, "Name", "", {0, 370}, {380, 80}, 48, palette::textLight);
    Object& tag = element(s, &card, "Fee", {0.5f, 1.0f}, {0, -30}, {240, 80}, {0.5f, 1.0f});
    rounded(tag, Color::rgb(0x000000).withAlpha(0.35f), 40).raycastTarget = false;
    Object& coin = element(s, &tag, "Coin", {0.0f, 0.5f}, {45, 0}, {60, 60});
    image(coin, "art/ui/coin.svg").raycastTarget = false;
    Object& v = element(s, &tag, "Value", {0.0f, 0.5f}, {150, 0}, {140, 70});
    feeText = &text(v, "0", 40, palette::gold);
    feeText->shrinkToFit = true;
    fee = &tag;
    // The crown is 140 high with its top 70 above the card's edge, so half of it sticks out over
    // the card.
    Object& c = element(s, &card, "Crown", {0.5f, 0.0f}, {0, -70}, {140, 140}, {0.5f, 0.0f});
    image(c, "art/ui/star_full.svg").raycastTarget = false;
    crown = &c;
    return card;
}

void buildMatchmaking(Scene& s, DataManager& dm, FindingOpponent& fo) {
    // Its own root, over the board's interface and under the popups.
    Object& screen = fill(s, nullptr, "FindingOpponentPanel");
    // Above the chat's 19 and below the connection views' 26: the chat button stays covered during
    // matchmaking, while a lost connection can still be shown over it.
    screen.getComponent<engine::RectTransform>()->sortingOrder = 20;
    screen.addComponent<BannerClearance>();
    // The backdrop fills the screen and takes pointer hits, which keeps touches from reaching the
    // board underneath.
    rounded(screen, palette::teal, 0).raycastTarget = true;
    // The panel is registered twice, with the DataManager and with FindingOpponent, and the latter
    // also gets the DataManager as its flow.
    dm.findingOpponent = &screen;
    fo.panel = &screen;
    fo.flow = &dm;

    Object& rays = element(s, &screen, "CenterRays", {0.5f, 0.5f}, {0, -40}, {1000, 1000});
    rounded(rays, Color::rgb(0xFFFFFF).withAlpha(0.07f), 500).raycastTarget = false;
    fo.centerRays = &rays;

    Object& title = element(s, &screen, "Title", {0.5f, 0.0f}, {0, 230}, {1000, 120}, {0.5f, 0.5f});
    fo.titleText = &text(title, "FINDING OPPONENT", 80, palette::gold);
    fo.titleText->shrinkToFit = true;
    fo.titleText->wrap = false;
    fo.title = &title;
    fo.statusText =
        &line(s, screen, "StatusText", "MATCHING", {0, 320}, {900, 80}, 52, palette::textLight);

    // The cards slide in to places measured from the left of a 1080-wide screen: a column that
    // wide, in the middle, keeps them about the middle on any screen.
    Object& column = element(s, &screen, "Cards", {0.5f, 0.5f}, {0, 0}, {1080, 0});
    // Stretches the column from the top edge to the bottom edge, so the zero height given above
    // adds nothing to the screen's height and the cards' anchor of 0.5 falls at mid-screen.
    column.getComponent<engine::RectTransform>()->setAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    // 270 and 810 are the quarter points of the 1080-wide column, which places the two cards
    // evenly about its centre at 540.
    fo.player1Card = &playerCard(s, column, "Player1Card", 270, fo.p1Image, fo.p1Name, fo.feeP1,
                                 fo.feeP1Text, fo.crown1);
    fo.player2Card = &playerCard(s, column, "Player2Card", 810, fo.p2Image, fo.p2Name, fo.feeP2,
                                 fo.feeP2Text, fo.crown2);
    // The opponent card's searching pulse: a ring that breathes while names flash.
    Object& pulse =
        element(s, fo.player2Card, "Searching", {0.5f, 0.0f}, {0, 40}, {320, 320}, {0.5f, 0.0f});
    // The ring shares its centre with the picture below it: 40 + 320 / 2 and 60 + 280 / 2 both
    // give 200. Moving or resizing one means adjusting the other.
    rounded(pulse, palette::gold.withAlpha(0.25f), 160).raycastTarget = false;
    // Grows to 1.12 times the size in half a second and shrinks back in the next, so one breath
    // lasts a second and the 320 ring peaks at about 358. The loop count of -1 repeats it without
    // end.
    engine::tweenScale(pulse.transform(), glm::vec3(1.12f), 0.5f)
        .setLoops(-1, engine::LoopMode::Yoyo)
        .setEase(engine::Ease::InOutSine);
    fo.searching = &pulse;

    Object& vs = element(s, &screen, "VersusImage", {0.5f, 0.5f}, {0, -40}, {150, 150});
    rounded(vs, palette::danger, 75).raycastTarget = false;
    label(s, vs, "Text", "VS", 64, palette::textLight);
    fo.vsImage = &vs;

    Object& pile = element(s, &screen, "CoinPile", {0.5f, 0.5f}, {0, 380}, {420, 200});
    rounded(pile, Color::rgb(0x000000).withAlpha(0.35f), 50).raycastTarget = false;
    Object& pileCoin = element(s, &pile, "Coins", {0.0f, 0.5f}, {90, 0}, {130, 130});
    image(pileCoin, "art/ui/coin.svg").raycastTarget = false;
    Object& pileValue = element(s, &pile, "Value", {0.0f, 0.5f}, {280, 0}, {230, 100});
    fo.coinPileValue = &text(pileValue, "0", 64, palette::gold);
    fo.coinPileValue->shrinkToFit = true;
    fo.coinPileValue->wrap = false;
    fo.coinPile = &pile;
    Object& pileButton =
        element(s, &pile, "ButtonCoinPile", {0.5f, 1.0f}, {0, 30}, {260, 70}, {0.5f, 0.0f});
    // Despite its name this gets no click handler here and takes no pointer hits; it is a caption
    // hanging 30 below the pile.
    rounded(pileButton, palette::primary, 35).raycastTarget = false;
    label(s, pileButton, "Text", "Prize pot", 34, palette::textLight);
    fo.buttonCoinPile = &pileButton;

    // Low on the screen: the connection toast has the band between the prize pot and this.
    action(s, screen, "FindingHomeButton", "Home", {0, 1730}, {440, 140}, "art/ui/button_red.svg",
           [&fo] { fo.homeButtonAction(); });

    Object& coins = fill(s, &screen, "FlyingCoins");
    fo.coinLayer = &coins;
    screen.setActive(false);
    // The root has no parent, so it does not come along with the menus and has to be handed over
    // separately. The chat and connection roots end the same way.
    dm.keepWithHub(screen);
}

// A speech bubble: a white rounded card with the smiley in it, hidden.
Object& chatBubble(Scene& s, Object& root, const char* name, glm::vec2 anchor, glm::vec2 pivot,
                   glm::vec2 position, engine::Image*& main) {
    // Both calls pass the same corner as anchor and pivot, so position is the distance between
    // that corner of the bubble and the same corner of the screen: {40, -330} puts the lower left
    // corner 40 in and 330 up.
    Object& b = element(s, &root, name, anchor, position, {230, 230}, pivot);
    rounded(b, Color::rgb(0xFFFFFF), 60).raycastTarget = false;
    Object& pic = element(s, &b, "Main", {0.5f, 0.5f}, {0, 0}, {180, 180});
    main = &image(pic, "art/chat/smiley_1.svg");
    main->raycastTarget = false;
    b.setActive(false);
    return b;
}

void buildChat(Scene& s, DataManager& dm, OnlineHub& hub) {
    // Its own root over the board; it covers nothing but its button, box and bubbles.
    Object& root = fill(s, nullptr, "ChatPanel");
    // One below the matchmaking screen, which therefore hides the chat whenever both are active.
    root.getComponent<engine::RectTransform>()->sortingOrder = 19;
    auto& chat = root.addComponent<MultiplayerUiController>();
    hub.chat = &chat;
    hub.chatPanel = &root;
    for (int i = 1; i <= 6; ++i)
        chat.smileyList.push_back("art/chat/smiley_" + std::to_string(i) + ".svg");
    // Where the undo button stands in other matches (an online match has none): right of
    // player 1's slider.
    auto& button =
        iconButton(s, &root, "ChatButton", "art/ui/icon_chat.svg", {1.0f, 1.0f}, {-70, -250}, 120);
    // Capturing chat by reference refers to the component itself, not to the local name, so the
    // callback outlives this function but not the component.
    button.onClick.addListener(root, [&chat] { chat.chatButtonAction(); });
    Object& box = element(s, &root, "ChatBox", {1.0f, 1.0f}, {-30, -330}, {560, 390}, {1.0f, 1.0f});
    rounded(box, palette::panel, 40).raycastTarget = true;
    // Lays the six smileys out in three columns and two rows, 170 apart and 160 wide. Item 4 gets
    // column 4 % 3 = 1 and row 4 / 3 = 1, so x and y are both 200. The last column ends at 530 and
    // the last row at 360, leaving the same margin of 30 in the 560 by 390 box.
    for (int i = 0; i < 6; ++i) {
        const float x = 30.0f + static_cast<float>(i % 3) * 170.0f;
        const float y = 30.0f + static_cast<float>(i / 3) * 170.0f;
        Object& item = element(s, &box, "ChatItem" + std::to_string(i + 1), {0.0f, 0.0f}, {x, y},
                               {160, 160}, {0.0f, 0.0f});
        auto& img = image(item, "");
        // The button is pressed through this image, so it has to stay a raycast target, unlike the
        // decorative pictures elsewhere.
        img.raycastTarget = true;
        auto& b = item.addComponent<engine::Button>();
        b.onClick.addListener(root, [&chat, i] { chat.sendChatButtonAction(i); });
        // Pushed in loop order, so an item's place in chatItems matches the index its button sends
        // and the smiley at that place in smileyList. Keep the three in step when adding smileys.
        chat.chatItems.push_back(&img);
    }
    box.setActive(false);
    chat.chatBox = &box;
    // The player's bubble rises from the bottom-left, the opponent's hangs under the top bar.
    chat.chatboxP1 = &chatBubble(s, root, "ChatBubbleP1", {0.0f, 1.0f}, {0.0f, 1.0f}, {40, -330},
                                 chat.chatboxP1Main);
    chat.chatboxP2 = &chatBubble(s, root, "ChatBubbleP2", {0.0f, 0.0f}, {0.0f, 0.0f}, {40, 280},
                                 chat.chatboxP2Main);
    // The box and the bubbles were switched off on their own as well, so turning the root on
    // brings up just the chat button.
    root.setActive(false);
    dm.keepWithHub(root);
}

// Takes the room list's panel besides the checker, because one of the checker's controls lives
// there and not under this root.
void buildConnectionViews(Scene& s, DataManager& dm, DisconnectedChecker& dc, Object& rooms) {
    // Over the board and the matchmaking screen, under the popups.
    Object& root = fill(s, nullptr, "ConnectionViews");
    root.getComponent<engine::RectTransform>()->sortingOrder = 26;
    root.addComponent<BannerClearance>();

    Object& off = fill(s, &root, "DisconnectedView");
    // The scrim takes pointer hits, so nothing below can be pressed while the view is up; the
    // connecting view does the same.
    rounded(off, palette::scrim, 0).raycastTarget = true;
    Object& card = element(s, &off, "Bg", {0.5f, 0.5f}, {0, 0}, {880, 760});
    rounded(card, Color::rgb(0xFFFFFF), 48).raycastTarget = true;
    Object& icon = element(s, &card, "WifiOff", {0.5f, 0.0f}, {0, 50}, {170, 170}, {0.5f, 0.0f});
    // The picture path is read from the checker's field while building, so the field must hold its
    // value by now. The same goes for wifiOn at the status button.
    image(icon, dc.wifiOff).raycastTarget = false;
    line(s, card, "Title", "No Internet Connection", {0, 250}, {800, 90}, 60, palette::textDark);
    Object& body = element(s, &card, "Text", {0.5f, 0.0f}, {0, 350}, {780, 130}, {0.5f, 0.0f});
    text(body, "Online rooms and challenges need the internet. Check your connection.", 36, kMuted,
         engine::FontStyle::Regular);
    // Two buttons of 370 at -205 and 205 leave a gap of 40 between them; keep the offsets equal to
    // stay centred on the card.
    action(s, card, "RetryButton", "Retry", {-205, 560}, {370, 140}, "art/ui/button_green.svg",
           [&dc] { dc.retryConnection(); });
    action(s, card, "PlayOfflineButton", "Play Offline", {205, 560}, {370, 140},
           "art/ui/button_blue.svg", [&dc] { dc.playOfflineAction(); });
    dc.disconnectedView = &off;

    Object& connecting = fill(s, &root, "ConnectingView");
    rounded(connecting, palette::scrim, 0).raycastTarget = true;
    Object& box = element(s, &connecting, "Box", {0.5f, 0.5f}, {0, 0}, {640, 200});
    rounded(box, palette::teal, 40).raycastTarget = false;
    label(s, box, "Text", "Connecting...", 56, palette::textLight);
    dc.connectingView = &connecting;

    // Low, where no title stands: just over the bottom bar on the home screens, between the prize
    // pot and the Home button on the matchmaking screen.
    Object& toast =
        element(s, &root, "ConnectionToast", {0.5f, 1.0f}, {0, -200}, {820, 100}, {0.5f, 1.0f});
    // Takes no pointer hits, so a message never swallows a touch meant for the screen beneath it.
    rounded(toast, Color::rgb(0x2B2B2B).withAlpha(0.92f), 50).raycastTarget = false;
    dc.toastText = &label(s, toast, "Text", "", 36, palette::textLight);
    dc.toastText->shrinkToFit = true;
    dc.toastText->wrap = false;
    dc.toastBg = &toast;

    // The status button rides on the room list, whose rooms need the connection.
    auto& status = iconButton(s, &rooms, "StatusButton", dc.wifiOn, {1.0f, 0.0f}, {-70, 70}, 90);
    status.onClick.addListener(status.object(), [&dc] { dc.statusButtonAction(); });
    // The field takes the Image and not the Button, whatever its name suggests.
    dc.statusButton = status.object().getComponent<engine::Image>();

    // The three views are hidden one by one while the root stays active, so showing one of them
    // means switching on that object alone.
    off.setActive(false);
    connecting.setActive(false);
    toast.setActive(false);
    dm.keepWithHub(root);
}

}  // namespace

void buildOnlineViews(Scene& s, Object& menus, DataManager& dm) {
    // One object under the menus carries the hub, the opponent search and the connection watch, so
    // the three share its lifetime. The button callbacks hold references to the last two, which
    // makes that lifetime matter.
    Object& hubObject = s.create("OnlineHub", &menus);
    auto& hub = hubObject.addComponent<OnlineHub>();
    auto& fo = hubObject.addComponent<FindingOpponent>();
    hub.findingOpponent = &fo;
    // hub.rooms is passed as the output parameter and is set when this returns.
    buildRoomList(s, menus, dm, hub.rooms);
    buildMatchmaking(s, dm, fo);
    buildChat(s, dm, hub);
    auto& watch = hubObject.addComponent<DisconnectedChecker>();
    hub.connectionWatch = &watch;
    // Dereferences the panel pointer that buildRoomList stored in the DataManager, so that call
    // has to come first.
    buildConnectionViews(s, dm, watch, *dm.multiplayerScript);
}

}  // namespace quorvel
