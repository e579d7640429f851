#include "game/online/online_hub.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "game/common/cross_scene.h"
#include "game/online/multiplayer_ui_controller.h"
#include "game/player/local_storage.h"

namespace quorvel {

void OnlineHub::refreshConnectionState() {
    auto* platform = engine::Runtime::instance().platform;
    if (!platform) return;
    auto& ls = crossScene().localStorage();
    switch (platform->reachability().current()) {
        case engine::NetworkKind::None:
            ls.connectionState = CONNECTION_STATE::DISCONNECTED;
            break;
        case engine::NetworkKind::Carrier:
        case engine::NetworkKind::Local:
            ls.connectionState = CONNECTION_STATE::CONNECTED;
            break;
    }
}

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
    refreshConnectionState();
}

void OnlineHub::update() {
    refreshConnectionState();
}

OnlineHub::~OnlineHub() {
    crossScene().releaseHub(*this);
}

void OnlineHub::onDestroy() {
    crossScene().releaseHub(*this);
}

}  // namespace quorvel
