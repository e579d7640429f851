/*
 * Narrows trigger contacts down to the queen: the object must carry the coin tag and a
 * CoinController of the queen's type, so other pucks pass without effect.
 */
#include "game/board/pocket_controller.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_burst.h"
#include "game/board/coin_controller.h"
#include "game/common/tags.h"

namespace quorvel {

void PocketController::onTriggerEnter(engine::Collider& other) {
    engine::Object& o = other.object();
    if (!o.compareTag(tags::kCoin)) return;
    auto* coin = o.getComponent<CoinController>();
    if (coin && coin->coinType == CoinController::COIN_QUEEN && particle) particle->play();
}

}  // namespace quorvel
