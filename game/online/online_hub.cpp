/*
 * Ties online play to the match and to the frame loop. The hub that wins the claim in crossScene
 * installs matchHooks, through which a match gets its NetMatch and reaches the chat. The
 * onlineChat functions look the hub up on every call and do nothing without one. update drives the
 * network session, and onDestroy takes the hooks back.
 */
#include "game/online/online_hub.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/match/game_manager.h"
#include "game/match/remote_match.h"
#include "game/online/multiplayer_ui_controller.h"
#include "game/online/net_match.h"
#include "game/player/cross_scene.h"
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
    if (!crossScene().claimHub(*this)) return;
    // What online play adds to every match: a real match's remote side, and the chat.
    matchHooks() = MatchHooks{[](GameManager& match) -> RemoteMatch* {
                                  if (!netLink::playing() && !netLink::started().is_object())
                                      return nullptr;
                                  auto& net = match.object().addComponent<NetMatch>();
                                  net.gameManager = &match;
                                  return net.setUp() ? &net : nullptr;
                              },
                              [](bool on) { onlineChat::show(on); },
                              [](CHAT_TYPE why) { onlineChat::ask(why); }};
}

// Unscaled time keeps the retries going while the game's time scale is slowed or stopped.
void OnlineHub::update() {
    // The real match's seat, whatever screen is up: its retries after a lost connection.
    netLink::tick(engine::Runtime::instance().time().unscaledDeltaTime);
}

OnlineHub::~OnlineHub() {
    crossScene().releaseHub(*this);
}

void OnlineHub::onDestroy() {
    // Tested before releaseHub, while onlineHub() can still name this hub: one that never held the
    // claim must not clear the holder's hooks.
    if (crossScene().onlineHub() == this) matchHooks() = {};
    crossScene().releaseHub(*this);
}

}  // namespace quorvel
