// The shop screen: tab buttons, one page per tier card, six item cells per card.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/data_manager.h"
#include "game/scenes/feature_views.h"
#include "game/scenes/item_art.h"
#include "game/shop/shop_manager.h"
#include "game/shop/tier_pager.h"
#include "game/ui/menu_kit.h"

namespace quorvel {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using namespace ui;

using item_art::kBoardTiers;
using item_art::kPuckTiers;
using item_art::kStrikerTiers;
// The number of segments in a quality bar. It is not the number of cells on a card, which is also
// six but is written out where it is used.
constexpr int kSlots = 6;

const Color kCell = Color::rgb(0xFFF3D6);
const Color kMuted = Color::rgb(0x6E6254);

// The parts every item cell has: the pressable cell, the buy and equipped badges, the price tag.
void cellBase(Scene& s, Object& cell, ShopItem& item) {
    // The cell itself takes presses while the badges and the tag drawn on it do not, so a press on
    // "BUY" or on the price still reaches the cell's one button.
    rounded(cell, kCell, 30).raycastTarget = true;
    item.button = &cell.addComponent<engine::Button>();
    Object& buy = element(s, &cell, "Buy", {0.0f, 0.0f}, {12, 12}, {96, 48}, {0.0f, 0.0f});
    rounded(buy, palette::danger, 24).raycastTarget = false;
    label(s, buy, "Text", "BUY", 26, palette::textLight);
    item.buy = &buy;
    // Anchored to the right edge, opposite the buy badge. The two take 12 + 96 and 12 + 150 units
    // of a 296 wide cell, so they would fit side by side with 26 to spare.
    Object& eq = element(s, &cell, "Equipped", {1.0f, 0.0f}, {-12, 12}, {150, 48}, {1.0f, 0.0f});
    rounded(eq, palette::primary, 24).raycastTarget = false;
    label(s, eq, "Text", "EQUIPPED", 24, palette::textLight).shrinkToFit = true;
    item.equipped = &eq;
    // Hangs from the bottom edge, so in a 425 high cell it covers y = 345 to 409. Content placed
    // from the top has to end above 345.
    Object& tag = element(s, &cell, "Price", {0.5f, 1.0f}, {0, -16}, {250, 64}, {0.5f, 1.0f});
    rounded(tag, Color::rgb(0x000000).withAlpha(0.12f), 32).raycastTarget = false;
    Object& coin = element(s, &tag, "Coin", {0.0f, 0.5f}, {34, 0}, {48, 48});
    image(coin, "art/ui/coin.svg").raycastTarget = false;
    Object& price = element(s, &tag, "Value", {0.0f, 0.5f}, {70, 0}, {170, 56}, {0.0f, 0.5f});
    item.txt_Price =
        &text(price, "0", 40, palette::goldEdge, engine::FontStyle::Bold, engine::TextAlign::Left);
    // With wrapping off, a long price shrinks within its 170 units instead of breaking onto a
    // second line.
    item.txt_Price->shrinkToFit = true;
    item.txt_Price->wrap = false;
    item.priceTag = &tag;
}

// Builds one labelled row and returns the pointers to its segments, lowest first, for later
// recolouring. The name serves both as the object name and as the visible label, so renaming the
// object changes what the player reads.
QualitySlots qualityBar(Scene& s, Object& cell, const std::string& name, float y) {
    QualitySlots bar;
    Object& row = element(s, &cell, name, {0.5f, 0.0f}, {0, y}, {260, 26}, {0.5f, 0.0f});
    Object& l = element(s, &row, "Label", {0.0f, 0.5f}, {0, 0}, {90, 26}, {0.0f, 0.5f});
    text(l, name, 22, kMuted, engine::FontStyle::Regular, engine::TextAlign::Left);
    for (int i = 0; i < kSlots; ++i) {
        // Segments start at 96, clear of the 90 wide label, and step by 27: the last begins at 96
        // + 5 * 27 = 231 and ends at 254, inside the 260 wide row. They start in the bar's own
        // "not added" colour.
        Object& slot = element(s, &row, "Slot" + std::to_string(i + 1), {0.0f, 0.5f},
                               {96.0f + static_cast<float>(i) * 27.0f, 0}, {23, 16}, {0.0f, 0.5f});
        engine::Image& img = rounded(slot, bar.notAddedColor, 5);
        img.raycastTarget = false;
        bar.slots.push_back(&img);
    }
    return bar;
}

void strikerCell(Scene& s, Object& cell, StrikerItem& item) {
    cellBase(s, cell, item);
    Object& pic = element(s, &cell, "Picture", {0.5f, 0.0f}, {0, 62}, {100, 100}, {0.5f, 0.0f});
    item.strikerImage = &image(pic, item_art::striker(0));
    item.strikerImage->raycastTarget = false;
    item.txt_Striker =
        &line(s, cell, "Name", "Striker", {0, 165}, {260, 46}, 34, palette::textDark);
    item.txt_StrikerType =
        &line(s, cell, "Type", "ELITE", {0, 208}, {260, 32}, 24, palette::secondary);
    item.powerSlot = qualityBar(s, cell, "Power", 246);
    item.aimSlot = qualityBar(s, cell, "Aim", 274);
    item.timeSlot = qualityBar(s, cell, "Time", 302);
}

void boardCell(Scene& s, Object& cell, BoardItem& item) {
    cellBase(s, cell, item);
    Object& pic = element(s, &cell, "Picture", {0.5f, 0.0f}, {0, 75}, {230, 230}, {0.5f, 0.0f});
    item.boardImage = &image(pic, item_art::board(0));
    item.boardImage->raycastTarget = false;
}

void puckCell(Scene& s, Object& cell, PuckItem& item) {
    cellBase(s, cell, item);
    Object& preview = element(s, &cell, "Preview", {0.5f, 0.0f}, {0, 75}, {230, 200}, {0.5f, 0.0f});
    // Returns the Image and not the object, because the item's lists hold images to be given new
    // art.
    auto piece = [&](const std::string& name, glm::vec2 at, float size) {
        Object& p = element(s, &preview, name, {0.5f, 0.5f}, at, {size, size});
        engine::Image& img = image(p, "");
        img.raycastTarget = false;
        return &img;
    };
    // Three columns at x = -72, 0 and 72, with 64 wide pieces, leave gaps of 8. Black and white
    // are pushed in the same pass, so equal positions in the two lists share a column.
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i - 1) * 72.0f;
        item.puckSlot.blackImageList.push_back(
            piece("Black" + std::to_string(i + 1), {x, -62}, 64));
        item.puckSlot.whiteImageList.push_back(piece("White" + std::to_string(i + 1), {x, 62}, 64));
    }
    // Made last so it stands over its neighbours: the queen reaches 35 units from the centre, and
    // the middle pieces begin at 30.
    item.puckSlot.queenImage = piece("Queen", {0, 0}, 70);
    item.txt_Puck = &line(s, cell, "Name", "Set", {0, 290}, {260, 50}, 36, palette::textDark);
}

// One loop serves the three tabs: Card supplies root, tierHeader, items and lockedButton, and
// makeCell has to accept that card's item type.
template <typename Card, typename MakeCell>
void tierPages(Scene& s, Object& tab, std::vector<Card>& cards, int tiers, MakeCell makeCell,
               TierPager& pager) {
    // Sized before the loop, so no growth of the vector can invalidate the card reference while
    // its page is being filled.
    cards.resize(static_cast<std::size_t>(tiers));
    for (int t = 0; t < tiers; ++t) {
        Card& card = cards[static_cast<std::size_t>(t)];
        // The pages of a tab all lie on the same spot, so the pager has to pick which one is seen.
        Object& page = element(s, &tab, "Tier" + std::to_string(t + 1), {0.5f, 0.0f}, {0, 0},
                               {960, 1010}, {0.5f, 0.0f});
        rounded(page, Color::rgb(0xF4EBDA), 40).raycastTarget = false;
        card.root = &page;
        card.tierHeader =
            &line(s, page, "TierHeader", "", {0, 20}, {900, 70}, 48, palette::textDark);
        // Three columns by two rows: p = 4 gives x = (1 - 1) * 312 = 0 and y = 110 + 1 * 445 =
        // 555. That row ends at 980, inside the 1010 high page.
        for (int p = 0; p < 6; ++p) {
            const float x = static_cast<float>(p % 3 - 1) * 312.0f;
            const float y = 110.0f + static_cast<float>(p / 3) * 445.0f;
            Object& cell = element(s, &page, "Item" + std::to_string(p + 1), {0.5f, 0.0f}, {x, y},
                                   {296, 425}, {0.5f, 0.0f});
            makeCell(s, cell, card.items[static_cast<std::size_t>(p)]);
        }
        // Added after the cells so that it covers them, and it takes presses so that they do not
        // reach the items of a locked tier.
        Object& lock = fill(s, &page, "Locked");
        rounded(lock, Color::rgb(0x1B1B1B).withAlpha(0.6f), 40).raycastTarget = true;
        Object& lockText = element(s, &lock, "Text", {0.5f, 0.5f}, {0, 0}, {800, 120});
        text(lockText, "Locked", 72, palette::textLight);
        card.lockedButton = &lock;
        // Pushed in tier order, so page 0 is "Tier1".
        pager.pages.push_back(&page);
    }
}

// Makes the tab's frame with its pager controls. It returns the tab and hands the pager back
// through the reference, for tierPages() to fill.
Object& tabContent(Scene& s, Object& panel, const std::string& name, TierPager*& pager) {
    Object& tab = element(s, &panel, name, {0.5f, 0.0f}, {0, 175}, {960, 1230}, {0.5f, 0.0f});
    pager = &tab.addComponent<TierPager>();
    // The handlers copy this pointer. A captured reference would follow the caller's variable,
    // which the next tab overwrites.
    TierPager* pg = pager;
    action(s, tab, "PrevTierButton", "<", {-330, 1060}, {180, 110}, "art/ui/button_blue.svg",
           [pg] { pg->previous(); });
    pager->pageText =
        &line(s, tab, "TierPage", "1 / 1", {0, 1085}, {300, 60}, 44, palette::textDark);
    action(s, tab, "NextTierButton", ">", {330, 1060}, {180, 110}, "art/ui/button_blue.svg",
           [pg] { pg->next(); });
    return tab;
}

}  // namespace

void buildShopScreen(Scene& s, Object& menus, DataManager& dm) {
    Object& panel = element(s, &menus, "ShopPanel", {0.5f, 0.5f}, {0, 0}, {1000, 1420});
    rounded(panel, palette::panel, 48);
    dm.shopManager = &panel;
    auto& shop = panel.addComponent<ShopManager>();
    // Every item its own picture, in the shop's order.
    shop.strikerSprites = item_art::strikers();
    shop.boardSprites = item_art::boards();
    shop.pucksBlackSprites = item_art::blackPucks();
    shop.pucksWhiteSprites = item_art::whitePucks();
    shop.pucksQueenSprites = item_art::queens();
    struct Tab {
        const char* name;
        const char* caption;
        float x;
        void (ShopManager::*fn)();
        engine::Image** tint;
    } tabs[] = {{"StrikersTab", "Strikers", -320, &ShopManager::showStrikers, &shop.strikerBtn},
                {"BoardsTab", "Boards", 0, &ShopManager::showBoards, &shop.boardsBtn},
                {"PucksTab", "Pucks", 320, &ShopManager::showPucks, &shop.pucksBtn}};
    for (const Tab& t : tabs) {
        auto fn = t.fn;
        auto& b = action(s, panel, t.name, t.caption, {t.x, 30}, {300, 120},
                         "art/ui/button_blue.svg", [&shop, fn] { (shop.*fn)(); });
        b.object().findChild("Label")->getComponent<engine::Text>()->fontSize = 44;
        *t.tint = b.object().getComponent<engine::Image>();
    }
    shop.buttonDeactiveColor = Color(0.55f, 0.55f, 0.55f, 1.0f);
    TierPager* pager = nullptr;
    Object& strikers = tabContent(s, panel, "StrikerScroll", pager);
    tierPages(s, strikers, shop.shopStrikerCards, kStrikerTiers, strikerCell, *pager);
    shop.strikerScroll = &strikers;
    Object& boards = tabContent(s, panel, "BoardsScroll", pager);
    tierPages(s, boards, shop.shopBoardCards, kBoardTiers, boardCell, *pager);
    shop.boardsScroll = &boards;
    Object& pucks = tabContent(s, panel, "PucksScroll", pager);
    tierPages(s, pucks, shop.shopPucksCards, kPuckTiers, puckCell, *pager);
    shop.pucksScroll = &pucks;
    panel.setActive(false);
}

}  // namespace quorvel
