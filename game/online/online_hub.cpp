#include "game/online/online_hub.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/player/cross_scene.h"
#include "game/online/multiplayer_ui_controller.h"
#include "game/online/net_match.h"
#include "game/player/local_storage.h"

namespace quorvel {

namespace onlineChat {

void show(bool on) {
    OnlineHub* hub = crossScene().onlineHub();
    if (!hub || !hub->chatPanel) return;
    if (!on && hub->chat) hub->chat->hideChatBox();
    hub->chatPanel->setActive(on);
}

void ask(CHAT_TYPE why) {
    OnlineHub* hub = crossScene().onlineHub();
    if (hub && hub->chat) hub->chat->thinkReplyForP2(why, -1);
}

}  // namespace onlineChat

void OnlineHub::awake() {
    crossScene().claimHub(*this);
}

void OnlineHub::update() {
    // The real match's seat, whatever screen is up: its retries after a lost connection.
    netLink::tick(engine::Runtime::instance().time().unscaledDeltaTime);
}

OnlineHub::~OnlineHub() {
    crossScene().releaseHub(*this);
}

void OnlineHub::onDestroy() {
    crossScene().releaseHub(*this);
}

}  // namespace quorvel
