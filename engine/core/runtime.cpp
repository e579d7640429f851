/*
 * Keeps two scenes, the active one and one that survives switches, and works through a frame in
 * phases that share one clock and one set of component lists. Components register into a slot
 * list; runUpdate starts the waiting ones and enlists them for updates, while runRoutines resumes
 * coroutines whose wait is over. Destroys and scene loads requested during a frame are queued and
 * carried out by endFrame, which may rearrange the lists because the update loops are not running
 * then. beginFrame has to come first, since waits, delayed calls and timed destroys are compared
 * with the time it sets.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {
Runtime* current = nullptr;
}

Runtime::Runtime() {
    if (current) log::warn("runtime: a second Runtime replaces the first");
    current = this;
    active_ = std::make_unique<Scene>("Empty");
    active_->live_ = true;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    persistent_->live_ = true;
}

Runtime::~Runtime() {
    // Every live object gets its onDisable and onDestroy, as at a scene switch, while the runtime
    // is still reachable; then the scenes are freed.
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        // Roots are collected first because destroyNow takes objects out of the list being walked.
        std::vector<Object*> roots;
        for (auto& o : scene->objects_)
            if (!o->parent()) roots.push_back(o.get());
        for (Object* r : roots) destroyNow(r);
    }
    for (auto& l : loads_) l.staged.reset();
    active_.reset();
    persistent_.reset();
    // Destroying a suspended coroutine runs the destructors of its locals without resuming its
    // body.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    scheduler_.clear();
    // If a newer Runtime has taken over, the pointer is left to it.
    if (current == this) current = nullptr;
}

Runtime& Runtime::instance() {
    assert(current && "no Runtime: create an engine::Runtime (or an App) first");
    return *current;
}

bool Runtime::exists() {
    return current != nullptr;
}

// ---------------------------------------------------------------- scenes

void Runtime::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Runtime::hasScene(std::string_view name) const {
    return builders_.count(std::string(name)) != 0;
}

void Runtime::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log::error("loadScene: no scene named '", name, "' is registered");
        return;
    }
    // A later call in the same frame overwrites the name, so the last request wins.
    pendingSceneName_ = std::string(name);
}

std::shared_ptr<AsyncSceneLoad> Runtime::loadSceneAsync(std::string_view name) {
    auto load = std::make_shared<AsyncSceneLoad>();
    load->sceneName = std::string(name);
    if (!hasScene(name)) {
        log::error("loadSceneAsync: no scene named '", name, "' is registered");
        // Reported as done at once, so code waiting on isDone does not wait forever for a scene
        // that cannot be built.
        load->isDone = true;
        return load;
    }
    // A null staged scene marks the load as not built yet; endFrame fills it in.
    loads_.push_back({load, nullptr});
    return load;
}

std::unique_ptr<Scene> Runtime::build(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    builders_.at(name)(*scene);
    return scene;
}

void Runtime::activateLifecycle(Object& o) {
    if (!o.activeInHierarchy() || o.destroyPending_) return;
    // Works on a copy, since awake() or onEnable() may add components to the object. All awake()
    // calls come before the first onEnable(), so onEnable can rely on its siblings being awake.
    std::vector<Component*> list;
    for (auto& c : o.components_) list.push_back(c.get());
    for (Component* c : list) {
        if (!c->awoken_) {
            // Set before the call, so a nested activateLifecycle on this object does not awaken
            // the component twice.
            c->awoken_ = true;
            c->awake();
        }
    }
    for (Component* c : list) {
        // Activity is checked again for each component because an earlier hook may have switched
        // the object off.
        if (c->enabled_ && !c->enabledNotified_ && !c->destroyed_ && o.activeInHierarchy()) {
            c->enabledNotified_ = true;
            c->onEnable();
        }
    }
}

// Tears down the old scene completely before the new one goes live. Persistent objects are
// untouched, as they belong to the other scene.
void Runtime::switchTo(std::unique_ptr<Scene> next) {
    std::vector<Object*> roots;
    for (auto& o : active_->objects_)
        if (!o->parent()) roots.push_back(o.get());
    for (Object* r : roots) destroyNow(r);
    active_ = std::move(next);
    active_->live_ = true;
    // Components of a staged scene may have been passed over by earlier start passes. Without this
    // new count runUpdate would see no change and leave them unstarted.
    noteActivation();
    std::vector<Object*> order;
    for (auto& o : active_->objects_) order.push_back(o.get());
    for (Object* o : order) {
        ObjectRef ref(o);
        if (ref) activateLifecycle(*o);
    }
    log::info("scene: '", active_->name(), "' loaded");
}

void Runtime::dontDestroyOnLoad(Object& object) {
    if (object.scene_ == persistent_.get()) return;
    if (object.parent()) {
        log::warn("dontDestroyOnLoad: '", object.name(), "' is not a root object; detaching it");
        object.setParent(nullptr);
    }
    Scene* from = object.scene_;
    std::vector<Object*> subtree{&object};
    // The vector grows while it is walked, so the loop uses an index; parents end up ahead of
    // their children.
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Object* c : subtree[i]->children()) subtree.push_back(c);
    for (Object* o : subtree) {
        auto owned = from->take(o);
        if (owned) persistent_->adopt(std::move(owned));
    }
    // A scene still being built loses these objects here, so its later switchTo will not reach
    // them. They are awakened now instead.
    if (!from->isLive()) {
        noteActivation();
        for (Object* o : subtree) activateLifecycle(*o);
    }
}

// ---------------------------------------------------------------- objects

Object& Runtime::createObject(std::string name, Object* parent) {
    // A child must live in its parent's scene; a root goes to the active one.
    Scene& s = parent ? *parent->scene() : *active_;
    return s.create(std::move(name), parent);
}

void Runtime::destroy(Object& object) {
    if (object.destroyPending_) return;
    // destroyPending_ is set only in destroyNow, so an object can be queued twice. Holding a
    // reference instead of a pointer lets endFrame skip it once it is gone.
    pendingDestroys_.push_back(object.ref());
}

void Runtime::destroy(Object& object, float delay) {
    if (delay <= 0.0f) return destroy(object);
    // Uses scaled time: a delay of 2 requested at time 10 falls due at the first endFrame with
    // time 12 or more, and a time scale of 0 holds it.
    timedDestroys_.push_back({object.ref(), time_.time + delay});
}

std::vector<Object*> Runtime::allObjects() const {
    std::vector<Object*> out;
    out.reserve(active_->objects_.size() + persistent_->objects_.size());
    for (auto& o : persistent_->objects_) out.push_back(o.get());
    for (auto& o : active_->objects_) out.push_back(o.get());
    // Sorting by serial interleaves the two scenes, so persistent objects do not come first merely
    // because they were added first.
    std::sort(out.begin(), out.end(),
              [](Object* a, Object* b) { return a->creationSerial() < b->creationSerial(); });
    return out;
}

Object* Runtime::find(std::string_view nameOrPath) const {
    Object* a = persistent_->find(nameOrPath);
    Object* b = active_->find(nameOrPath);
    // With a match in both scenes, the object created first wins.
    if (a && b) return a->creationSerial() < b->creationSerial() ? a : b;
    return a ? a : b;
}

Object* Runtime::findWithTag(std::string_view tag) const {
    Object* a = persistent_->findWithTag(tag);
    Object* b = active_->findWithTag(tag);
    if (a && b) return a->creationSerial() < b->creationSerial() ? a : b;
    return a ? a : b;
}

std::vector<Object*> Runtime::findAllWithTag(std::string_view tag) const {
    auto out = persistent_->findAllWithTag(tag);
    auto more = active_->findAllWithTag(tag);
    out.insert(out.end(), more.begin(), more.end());
    std::sort(out.begin(), out.end(),
              [](Object* a, Object* b) { return a->creationSerial() < b->creationSerial(); });
    return out;
}

// Frees an object and its subtree in fixed steps: onDisable while the tree is still whole, then
// the pending marks, then onDestroy, then detaching and freeing. Callers must not use the pointer
// afterwards.
void Runtime::destroyNow(Object* o) {
    if (!o || o->destroyPending_) return;
    std::vector<Object*> subtree{o};
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Object* c : subtree[i]->children()) subtree.push_back(c);
    if (o->scene_->isLive() && o->activeInHierarchy()) o->deliverActivation(false);
    // The whole subtree is marked before the first onDestroy, so a hook that calls destroy() on a
    // relative within it has no effect.
    for (Object* s : subtree) s->destroyPending_ = true;
    for (Object* s : subtree) {
        for (auto& c : s->components_) {
            c->destroyed_ = true;
            // A component that was never awakened gets no onDestroy either.
            if (c->awoken_) c->onDestroy();
        }
    }
    if (o->parent_) std::erase(o->parent_->children_, o);
    o->parent_ = nullptr;
    o->refreshHierarchy();
    Scene* scene = o->scene_;
    // Children are freed before their parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        (*it)->children_.clear();
        auto owned = scene->take(*it);
        owned.reset();
    }
}

// ---------------------------------------------------------------- components and routines

void Runtime::registerComponent(Component* c) {
    // The slot is the component's index in components_. New slots are the highest so far, which
    // keeps unstarted_ in ascending order.
    c->slot_ = static_cast<std::uint32_t>(components_.size());
    components_.push_back(c);
    unstarted_.push_back(c->slot_);
    noteActivation();
}

void Runtime::unregisterComponent(Component* c) {
    if (c->slot_ < components_.size() && components_[c->slot_] == c) {
        // Nulling the entry instead of erasing it keeps the other slots valid, also in the middle
        // of an update loop; compactComponents closes the gap later.
        components_[c->slot_] = nullptr;
        componentsGone_ = true;
    }
}

RoutineHandle Runtime::startRoutine(Component* owner, Routine routine) {
    // Ownership of the coroutine frame passes to routines_, so the Routine parameter no longer
    // destroys it.
    Routine::Handle h = routine.release();
    if (!h) return RoutineHandle{};
    // Taken before the resume, because finishing the routine destroys the promise that holds this
    // state.
    RoutineHandle handle(h.promise().state);
    // Listed before the first resume so that a stopRoutines call from the body finds it.
    routines_.push_back({owner, h});
    h.resume();
    if (h.done()) {
        // The body may have started further routines and moved the vector's storage, so the entry
        // is looked up by handle.
        for (auto& r : routines_)
            if (r.handle == h) finishRoutine(r, RoutineStatus::Finished);
    }
    return handle;
}

void Runtime::finishRoutine(RunningRoutine& r, RoutineStatus status) {
    if (!r.handle) return;
    // The status is written first, since destroy() frees the promise. The emptied entry stays in
    // the vector until runRoutines sweeps it, keeping indices valid.
    r.handle.promise().state->status = status;
    r.handle.destroy();
    r.handle = nullptr;
}

// Marks the owner's routines as aborted at once, so anything waiting on them sees it, but leaves
// the coroutine frames to be freed when runRoutines reaches the ownerless entries.
void Runtime::stopRoutines(const Component* owner) {
    for (auto& r : routines_) {
        if (r.owner != owner || !r.handle) continue;
        if (r.handle.done() == false && r.owner == owner) {
            // A routine cannot free itself while it runs; it is aborted when it next suspends.
            r.owner = nullptr;
            r.handle.promise().state->status = RoutineStatus::Aborted;
        }
    }
}

bool Runtime::waitSatisfied(const RoutineWait& w) const {
    // Checked before the kind: even seconds(0) awaited in frame 7 resumes in frame 8 at the
    // earliest, and a predicate is not called before then.
    if (time_.frameCount <= w.frame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::ScaledSeconds:
            return time_.time >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return time_.unscaledTime >= w.until;
        case RoutineWait::Kind::Until:
            return !w.predicate || w.predicate();
    }
    return true;
}

void Runtime::runRoutines() {
    // Routines started during this pass lie beyond n. They have already run to their first wait
    // and are polled from the next pass on.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i].handle;
        Component* owner = routines_[i].owner;
        if (!h) continue;
        // Disabling just the component aborts its routines too. The owner is a bare pointer, so
        // stopRoutines must clear it before the component is freed.
        if (!owner || !owner->isActiveAndEnabled()) {
            finishRoutine(routines_[i], RoutineStatus::Aborted);
            continue;
        }
        if (!waitSatisfied(h.promise().wait)) continue;
        h.resume();
        // The vector may have grown while the routine ran; index i still names it.
        RunningRoutine& r = routines_[i];
        if (h.done()) {
            // A missing owner means the routine was stopped during its own resume, so it counts as
            // aborted even if its body reached the end.
            finishRoutine(r, r.owner ? RoutineStatus::Finished : RoutineStatus::Aborted);
        } else if (!r.owner) {
            finishRoutine(r, RoutineStatus::Aborted);
        }
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

// ---------------------------------------------------------------- frame phases

void Runtime::beginFrame(float unscaledDelta) {
    // Advancing the count makes waits from the previous frame eligible. With a delta of 0.02 and a
    // time scale of 0.5, time grows by 0.01 and unscaledTime by 0.02.
    time_.frameCount += 1;
    time_.unscaledDeltaTime = unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDelta;
    time_.realtimeSinceStartup += unscaledDelta;
}

void Runtime::runDelayedCalls() {
    scheduler_.runDue(time_.time);
}

namespace {
// Keeps `slots` in creation order; a component starting late (it was inactive) goes in its place.
void enlist(std::vector<std::uint32_t>& slots, std::uint32_t slot) {
    // Appending is the usual case; otherwise slot 4 entering {2, 5, 9} gives {2, 4, 5, 9}.
    if (slots.empty() || slots.back() < slot) {
        slots.push_back(slot);
    } else {
        slots.insert(std::lower_bound(slots.begin(), slots.end(), slot), slot);
    }
}
}  // namespace

void Runtime::compactComponents() {
    if (!componentsGone_) return;
    componentsGone_ = false;
    constexpr std::uint32_t kGone = ~std::uint32_t(0);
    // Maps old slots to new ones. With the middle of three components gone, moved is {0, kGone,
    // 1}, so an updater list {0, 2} becomes {0, 1}.
    std::vector<std::uint32_t> moved(components_.size(), kGone);
    std::size_t out = 0;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c) continue;
        moved[i] = static_cast<std::uint32_t>(out);
        c->slot_ = static_cast<std::uint32_t>(out);
        components_[out++] = c;
    }
    components_.resize(out);
    // The lists hold indices, so they must be renumbered together with components_. New slots rise
    // with the old ones, so sorted lists stay sorted.
    for (auto* slots : {&unstarted_, &updaters_, &lateUpdaters_}) {
        std::size_t kept = 0;
        for (std::uint32_t slot : *slots)
            if (moved[slot] != kGone) (*slots)[kept++] = moved[slot];
        slots->resize(kept);
    }
}

void Runtime::runUpdate() {
    // Components made during a start() wait for the next frame, as do their updates.
    if (activations_ != startPassMark_) {
        // Recorded before the pass, so an activation caused by a start() leads to another pass
        // next frame.
        startPassMark_ = activations_;
        const std::size_t n = unstarted_.size();
        std::size_t waiting = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t slot = unstarted_[i];
            Component* c = components_[slot];
            if (!c) continue;
            if (c->isActiveAndEnabled() && c->object().scene()->isLive()) {
                c->started_ = true;
                // Enlisted before the update loop below takes its size, so a component that starts
                // now also gets its first update in this frame.
                enlist(updaters_, slot);
                enlist(lateUpdaters_, slot);
                c->start();
                continue;
            }
            unstarted_[waiting++] = slot;
        }
        // Removes just the processed gap. With n 5, two still waiting and one added by a start(),
        // indices 2 to 4 go and three entries remain.
        unstarted_.erase(unstarted_.begin() + static_cast<std::ptrdiff_t>(waiting),
                         unstarted_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    const std::size_t n = updaters_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = updaters_[i];
        Component* c = components_[slot];
        // Dropped for good, whereas an inactive component keeps its place and is updated again
        // once it is active.
        if (!c || c->noUpdate_) continue;
        if (c->isActiveAndEnabled() && c->object().scene()->isLive()) c->update();
        updaters_[kept++] = slot;
    }
    updaters_.erase(updaters_.begin() + static_cast<std::ptrdiff_t>(kept),
                    updaters_.begin() + static_cast<std::ptrdiff_t>(n));
}

// Filters its list in place as runUpdate does. The lists are separate, so a component may leave
// one and stay in the other.
void Runtime::runLateUpdate() {
    const std::size_t n = lateUpdaters_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = lateUpdaters_[i];
        Component* c = components_[slot];
        if (!c || c->noLateUpdate_) continue;
        if (c->isActiveAndEnabled() && c->object().scene()->isLive()) c->lateUpdate();
        lateUpdaters_[kept++] = slot;
    }
    lateUpdaters_.erase(lateUpdaters_.begin() + static_cast<std::ptrdiff_t>(kept),
                        lateUpdaters_.begin() + static_cast<std::ptrdiff_t>(n));
}

void Runtime::broadcastFocus(bool focused) {
    // Fixing the count and indexing keeps the loop valid if a handler adds components; those miss
    // this broadcast.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled())
            c->onApplicationFocus(focused);
}

void Runtime::broadcastPause(bool paused) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled())
            c->onApplicationPause(paused);
}

void Runtime::endFrame() {
    for (auto& t : timedDestroys_)
        if (t.at <= time_.time) {
            // Due objects join the pending queue and are freed further down in this same call.
            if (Object* o = t.target.get()) destroy(*o);
            // An emptied target marks the entry for removal below.
            t.target = ObjectRef{};
        }
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.target; });

    // onDestroy may queue more destroys; they are flushed in the same pass.
    for (int pass = 0; pass < 16 && !pendingDestroys_.empty(); ++pass) {
        // The queue is moved out because hooks run by destroyNow may append to it. After 16
        // passes, whatever is left waits for the next endFrame.
        auto list = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (auto& ref : list)
            if (Object* o = ref.get()) destroyNow(o);
    }
    // Slots change here, so this must not run while an update loop is walking the lists.
    compactComponents();

    // Background loads: built on the frame after the request, held at 0.9 until allowed.
    for (std::size_t i = 0; i < loads_.size(); ++i) {
        auto& l = loads_[i];
        if (!l.staged) {
            // The builder runs now, but the scene is not live, so runUpdate holds its components
            // back. Even with activation already allowed, the switch comes in a later endFrame.
            l.staged = build(l.load->sceneName);
            l.load->progress = 0.9f;
            continue;
        }
        if (l.load->allowSceneActivation) {
            // Scene and load are taken out before the erase, which invalidates l; hooks run by
            // switchTo may also add to loads_.
            auto scene = std::move(l.staged);
            auto load = l.load;
            loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
            switchTo(std::move(scene));
            load->progress = 1.0f;
            load->isDone = true;
            // A name set by loadScene stays queued for the next endFrame.
            return;  // one switch per frame
        }
    }
    if (!pendingSceneName_.empty()) {
        // Cleared before building, so a loadScene call from the builder or an awake() queues a
        // further switch instead of being wiped.
        std::string name = std::move(pendingSceneName_);
        pendingSceneName_.clear();
        switchTo(build(name));
    }
}

}  // namespace engine
