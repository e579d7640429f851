/*
 * Keeps the object tree and turns changes in it into component lifecycle hooks. Changing the
 * active flag or the parent follows one path: remember the old effective state, refresh the cached
 * activeInHierarchy_ flags down the subtree, then deliver hooks if this object's state flipped.
 * Caches are refreshed before any hook runs, so hooks see the new state throughout the subtree.
 * Attaching a component to an object that is already active delivers its first hooks at once.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
std::uint64_t nextSerial = 1;
}

Object::Object(std::string name, Scene* scene)
    : name_(std::move(name)), serial_(nextSerial++), scene_(scene), transform_(*this) {
    id_ = registry::add(this);
}

Object::~Object() {
    // Unregistered first, so an ObjectRef already finds nothing while the component destructors
    // run.
    registry::remove(id_);
    // Components die before the object's other members so their destructors can still look at it.
    components_.clear();
}

void Object::setName(std::string n) {
    if (n == name_) return;
    // The scene is told after the change and receives the old name separately.
    std::string before = std::exchange(name_, std::move(n));
    if (scene_) scene_->renamed(this, before);
}

// Recomputes the cached flag from this object's own flag and its parent's cached one. Stopping at
// an unchanged object relies on every change of flag or parent being followed by this call, which
// keeps the children's caches in step.
void Object::refreshHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the subtree already agrees
    activeInHierarchy_ = now;
    if (now && Runtime::exists()) Runtime::instance().noteActivation();
    for (Object* c : children_) c->refreshHierarchy();
}

bool Object::isPersistent() const {
    return Runtime::exists() && scene_ == &Runtime::instance().persistentScene();
}

void Object::setParent(Object* parent) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object there would close a loop, and the
    // recursive walks over children would never end.
    for (Object* p = parent; p; p = p->parent_) {
        if (p == this) {
            log::error("setParent: '", name_, "' cannot become a child of its own descendant '",
                       parent->name_, "'");
            return;
        }
    }
    if (parent && parent->scene_ != scene_) {
        log::error("setParent: '", name_, "' and '", parent->name_,
                   "' are in different scenes; create the child in its parent's scene");
        return;
    }
    // Taken before relinking: an active object moved under an inactive parent goes from true to
    // false and gets its onDisable hooks.
    const bool wasActive = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Transform::noteChange();
    refreshHierarchy();
    propagateActivation(wasActive);
}

// Follows one direct child per path part: "a/b" finds child "a", then "b" under it. The first
// sibling with a matching name is taken, with no return to a later namesake if the rest fails. An
// empty path gives nullptr.
Object* Object::findChild(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (Object* c : current->children_) {
            if (c->name_ == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Object*>(current);
}

// Searches depth first, so a match deep under the first child wins over a direct second child of
// that name.
Object* Object::findDescendant(std::string_view name) const {
    for (Object* c : children_) {
        if (c->name_ == name) return c;
        if (Object* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    refreshHierarchy();
    propagateActivation(wasActive);
}

void Object::propagateActivation(bool wasActive) {
    // In a scene that is not live, or once destruction is pending, the flags change but no hooks
    // run.
    if (!scene_ || !scene_->isLive() || destroyPending_) return;
    const bool now = activeInHierarchy();
    if (now != wasActive) deliverActivation(now);
}

// Runs this object's components in attach order, then its children. Components that a hook adds
// are missing from the copied list and get their hooks from attach instead.
void Object::deliverActivation(bool nowActive) {
    // Copy: a hook may add components to this object.
    std::vector<Component*> list;
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list) {
        if (nowActive) {
            // Awake does not depend on enabled_: a disabled component still wakes with its object,
            // and only onEnable waits.
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            // The active state is checked again because an earlier hook in this loop may have
            // deactivated the object.
            if (c->enabled_ && !c->enabledNotified_ && activeInHierarchy()) {
                c->enabledNotified_ = true;
                c->onEnable();
            }
        } else if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            if (Runtime::exists()) Runtime::instance().stopRoutines(c);
            c->onDisable();
        }
    }
    std::vector<Object*> kids = children_;
    // A child switched off by its own flag was inactive before and stays so, hence its whole
    // subtree is skipped.
    for (Object* child : kids)
        if (child->activeSelf_) child->deliverActivation(nowActive);
}

void Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before registration and awake, since the hooks reach their object through this pointer.
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (Runtime::exists()) Runtime::instance().registerComponent(raw);
    if (scene_ && scene_->isLive() && activeInHierarchy() && !destroyPending_) {
        raw->awoken_ = true;
        raw->awake();
        // awake may have disabled or destroyed the component, or already led to its onEnable, so
        // each is checked afresh.
        if (raw->enabled_ && !raw->enabledNotified_ && !raw->destroyed_) {
            raw->enabledNotified_ = true;
            raw->onEnable();
        }
    }
}

}  // namespace engine
