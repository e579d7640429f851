// The rewards popup: the free card on top, the four ad cards in a grid under it, the daily
// count-down line and the close button.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/data_manager.h"
#include "game/rewards/reward_manager.h"
#include "game/rewards/timer_master_controller.h"
#include "game/scenes/feature_views.h"
#include "game/ui/menu_kit.h"

namespace quorvel {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using namespace ui;

const Color kCardFace = Color::rgb(0xFFF3D6);
const Color kMuted = Color::rgb(0x6E6254);
const Color kCollected = Color::rgb(0x7F8C8D);

RewardItem rewardCard(Scene& s, Object& parent, RewardManager& rm, int index, glm::vec2 position,
                      glm::vec2 size, const char* collectCaption) {
    const std::string n = std::to_string(index + 1);
    Object& card =
        element(s, &parent, "RewardCard" + n, {0.5f, 0.0f}, position, size, {0.5f, 0.0f});
    rounded(card, kCardFace, 36).raycastTarget = false;
    RewardItem item;
    Object& badge = element(s, &card, "Number", {0.0f, 0.0f}, {20, 20}, {72, 72}, {0.0f, 0.0f});
    rounded(badge, palette::secondary, 36).raycastTarget = false;
    item.txtNumber = &label(s, badge, "Text", n, 40, palette::textLight);
    const bool wide = size.x > size.y * 1.8f;
    // The wide free card lays its coin and amount out in a row; the ad cards in a column: the
    // coin, the amount, and the button under them with a gap, so no amount runs under it.
    const glm::vec2 coinAt = wide ? glm::vec2{-260, 40} : glm::vec2{0, 28};
    const float coinSize = wide ? 130.0f : 110.0f;
    Object& coin =
        element(s, &card, "Coins", {0.5f, 0.0f}, coinAt, {coinSize, coinSize}, {0.5f, 0.0f});
    image(coin, "art/ui/coin.svg").raycastTarget = false;
    item.imgCoins = &coin;
    const glm::vec2 valueAt = wide ? glm::vec2{-60, 70} : glm::vec2{0, 146};
    const glm::vec2 valueSize = wide ? glm::vec2{260, 80} : glm::vec2{300, 76};
    item.txtCoinValue = &line(s, card, "CoinValue", "0", valueAt, valueSize, 60, palette::goldEdge);
    const glm::vec2 buttonAt = wide ? glm::vec2{230, 60} : glm::vec2{0, size.y - 130};
    const glm::vec2 buttonSize = wide ? glm::vec2{320, 120} : glm::vec2{340, 110};
    item.collectBtn =
        &action(s, card, "CollectButton", collectCaption, buttonAt, buttonSize,
                "art/ui/button_green.svg", [&rm, index] { rm.rewardCardAction(index); });
    Object& done = element(s, &card, "Collected", {0.5f, 0.0f}, buttonAt, buttonSize, {0.5f, 0.0f});
    rounded(done, kCollected, buttonSize.y / 2).raycastTarget = false;
    item.txtCollected = &label(s, done, "Text", "Collected", 40, palette::textLight);
    item.txtCollected->shrinkToFit = true;
    item.txtCollected->wrap = false;
    item.collectedBtn = &done;
    done.setActive(false);
    return item;
}

}  // namespace

void buildRewardsPopup(Scene& s, Object& popups, DataManager& dm) {
    Object& card = popupShell(s, &popups, "RewardsPopup", {980, 1500});
    // The manager and its clocks stay active while the popup is hidden: the clocks and the
    // count-down lines run every frame.
    Object& host = s.create("RewardsController", &popups);
    auto& timers = host.addComponent<TimerMasterController>();
    auto& rm = host.addComponent<RewardManager>();
    rm.rewardsView = card.parent();
    rm.timerMasterController = &timers;
    rm.popupManager = dm.popupManager;
    dm.rewardManager = &rm;

    line(s, card, "RewardsTitle", "Daily Rewards", {0, 40}, {800, 90}, 64, palette::textDark);
    line(s, card, "RewardsHint", "A free gift every 3 hours, four more every day", {0, 135},
         {860, 50}, 32, kMuted, engine::FontStyle::Regular);
    rm.rewardItemsList[0] = rewardCard(s, card, rm, 0, {0, 210}, {900, 240}, "Free");
    for (int i = 1; i < RewardManager::kCards; ++i) {
        const float x = (i % 2 == 1) ? -228.0f : 228.0f;
        const float y = 480.0f + static_cast<float>((i - 1) / 2) * 400.0f;
        rm.rewardItemsList[static_cast<std::size_t>(i)] =
            rewardCard(s, card, rm, i, {x, y}, {436, 370}, "Watch ad");
    }
    rm.dailyTimerText = &line(s, card, "DailyTimerText", "", {0, 1285}, {860, 50}, 36, kMuted,
                              engine::FontStyle::Regular);
    action(s, card, "CloseRewardsButton", "Close", {0, 1350}, {400, 120}, "art/ui/button_red.svg",
           [&rm] { rm.hideRewardsView(); });

    // Flying coins are drawn over every popup and land on the top bar's coin counter.
    Object& coins = fill(s, &popups, "FlyingCoins");
    coins.getComponent<engine::RectTransform>()->sortingOrder = 40;
    rm.coinLayer = &coins;
    if (dm.global_Topbar.root)
        rm.coinDestination = dm.global_Topbar.root->findDescendant("CoinIcon");
}

}  // namespace quorvel
