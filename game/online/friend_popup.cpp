#include "game/online/friend_popup.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/online/finding_opponent.h"
#include "game/online/net_match.h"
#include "game/player/cross_scene.h"
#include "game/ui/popup_manager.h"
#include "game/ui/ui_kit.h"

namespace quorvel {

namespace {
const engine::Color kHintMuted = engine::Color::rgb(0x6E6254);

void say(engine::Text* hint, const std::string& line, engine::Color color) {
    if (!hint) return;
    hint->text = line;
    hint->color = color;
}
}  // namespace

void FriendPopup::show() {
    if (!view) return;
    joining_ = false;
    say(hint, "", kHintMuted);
    if (PopupManager* pm = crossScene().menus().popups)
        pm->animatePopupTowardsScreen(view);
    else
        view->setActive(true);
    crossScene().popups().opened(*view, [this] { hide(); });
}

void FriendPopup::close() {
    if (!view) return;
    if (codeInput) codeInput->endEdit();
    if (PopupManager* pm = crossScene().menus().popups) {
        pm->animatePopupAwayFromScreen(view);
    } else {
        crossScene().popups().closed(*view);
        view->setActive(false);
    }
}

void FriendPopup::hide() {
    if (joining_) {
        // The friend's seat was being asked for: it is given up with the popup.
        joining_ = false;
        netLink::leave();
    }
    close();
}

void FriendPopup::toMatchmaking(bool ownCode) {
    close();
    if (findingOpponent)
        findingOpponent->setNextSearch(ownCode ? FindingOpponent::RealSearch::MakeCode
                                               : FindingOpponent::RealSearch::FriendsCode);
    if (openMatchmaking) openMatchmaking();
}

void FriendPopup::makeCode() {
    if (joining_) return;
    toMatchmaking(true);
}

void FriendPopup::joinCode() {
    if (joining_ || !codeInput) return;
    codeInput->endEdit();
    // Sent as typed: the server reads a code in any case, with spaces or dashes, and its answer
    // to one it cannot read says what a code looks like.
    const std::string typed = codeInput->text();
    joining_ = true;
    say(hint, kJoiningLine, kHintMuted);
    engine::log::info("online: joining a friend's private room");
    netLink::joinPrivate(typed, netLink::playerJoinOptions());
}

void FriendPopup::update() {
    if (!joining_) return;
    net::OnlineSession* s = netLink::session();
    if (!s) {
        joining_ = false;
        say(hint, "", kHintMuted);
        return;
    }
    switch (s->state()) {
        case net::OnlineSession::State::Failed:
            joining_ = false;
            // As the server words it: wrong, run out, its maker gone, the room full, the name.
            say(hint, s->failure(), ui::palette::danger);
            engine::log::info("online: the friend's code was refused: ", s->failure());
            netLink::close();
            break;
        case net::OnlineSession::State::Waiting:
        case net::OnlineSession::State::Playing:
            joining_ = false;
            toMatchmaking(false);
            break;
        default:
            break;
    }
}

}  // namespace quorvel
