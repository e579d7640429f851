/*
 * Turns one press of the back key into at most one action. The watch polls the platform each frame
 * and passes a press to the router, which stops at the first of these that applies: a showing ad,
 * the popup stack, the newest screen answer, the default answer. Popups are held oldest to newest
 * by object reference, and stale ones are swept out when the stack is queried. Answers may call
 * back in here, so each popup or screen answer is moved or copied out of its list before it runs.
 */
#include "game/player/back_key.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/platform.h"
#include "game/player/cross_scene.h"

namespace quorvel {

void PopupStack::opened(engine::Object& view, Answer onBack) {
    // Dropping any earlier entry keeps one per view: opening A, B, then A again leaves B, A.
    closed(view);
    entries_.push_back({view.ref(), std::move(onBack)});
}

void PopupStack::closed(const engine::Object& view) {
    const engine::ObjectRef ref = view.ref();
    std::erase_if(entries_, [&](const Entry& e) { return e.view == ref; });
}

void PopupStack::prune() const {
    // Const queries call this, hence the mutable entries_. An entry dropped here does not return
    // when its object is activated again; the popup has to call opened() once more.
    std::erase_if(entries_, [](const Entry& e) {
        const engine::Object* o = e.view.get();
        return !o || !o->activeInHierarchy();
    });
}

bool PopupStack::isOpen(const engine::Object& view) const {
    prune();
    const engine::ObjectRef ref = view.ref();
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.view == ref; });
}

engine::Object* PopupStack::top() const {
    prune();
    return entries_.empty() ? nullptr : entries_.back().view.get();
}

std::vector<std::string> PopupStack::names() const {
    prune();
    std::vector<std::string> out;
    // prune() has just removed every null reference, so each view can be dereferenced.
    for (const Entry& e : entries_) out.push_back(e.view->name());
    return out;
}

bool PopupStack::closeTop() {
    prune();
    if (entries_.empty()) return false;
    // Taken off first: the answer may open another popup, which then stands on top.
    Entry e = std::move(entries_.back());
    entries_.pop_back();
    if (e.onBack) e.onBack();
    return true;
}

void BackKeyRouter::setScreenAnswer(const void* owner, PopupStack::Answer answer) {
    clearScreenAnswer(owner);
    screens_.emplace_back(owner, std::move(answer));
}

void BackKeyRouter::clearScreenAnswer(const void* owner) {
    std::erase_if(screens_, [&](const auto& s) { return s.first == owner; });
}

namespace {
// A full-screen ad has the screen (and on a phone the back key) to itself.
bool fullScreenAdShowing() {
    if (!engine::Runtime::exists() || !engine::Runtime::instance().platform) return false;
    engine::AdService& ads = engine::Runtime::instance().platform->ads();
    for (engine::AdKind k : {engine::AdKind::Interstitial, engine::AdKind::Rewarded,
                             engine::AdKind::RewardedInterstitial})
        if (ads.isShowing(k)) return true;
    return false;
}
}  // namespace

void BackKeyRouter::press() {
    if (fullScreenAdShowing()) return;
    if (popups_.closeTop()) return;
    if (!screens_.empty()) {
        // Copied: the answer may change the screens (leaving the board for home).
        PopupStack::Answer answer = screens_.back().second;
        // An empty answer still uses up the press: the default answer is not tried while any
        // screen is registered.
        if (answer) answer();
        return;
    }
    if (defaultAnswer_) defaultAnswer_();
}

void BackKeyRouter::reset() {
    popups_.clear();
    screens_.clear();
    defaultAnswer_ = nullptr;
}

void BackKeyWatch::update() {
    engine::Runtime& rt = engine::Runtime::instance();
    const engine::Scene* now = &rt.activeScene();
    const bool sceneJustCame = now != lastScene_;
    lastScene_ = now;
    // lastScene_ starts null, so the first update counts as a scene change too. It is updated
    // before this return, so only one frame's press is dropped per change.
    if (!rt.platform || !rt.platform->backPressedThisFrame() || sceneJustCame) return;
    crossScene().backKey().press();
}

}  // namespace quorvel
