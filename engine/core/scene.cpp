/*
 * Owns a scene's objects in one flat list, whatever their parents, and searches it in order. The
 * three lookups skip objects that are pending destruction or inactive in the hierarchy. An object
 * changes scene when `take` releases it from one list and `adopt` inserts it into another.
 */
#include "engine/core/scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() {
    // Children first, so no object outlives the parent pointer it holds.
    while (!objects_.empty()) objects_.pop_back();
}

Object& Scene::create(std::string name, Object* parent) {
    auto o = std::make_unique<Object>(std::move(name), this);
    // The reference stays good after the move, since only the pointer moves, not the heap object.
    Object& ref = *o;
    objects_.push_back(std::move(o));
    if (parent) ref.setParent(parent);
    return ref;
}

Object* Scene::find(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    std::string_view head = nameOrPath.substr(0, slash);
    // With "a/b", an object named "a" at any depth can match; if it has no child "b", the search
    // goes on to the next "a".
    for (auto& o : objects_) {
        if (o->destroyPending_ || o->name() != head || !o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Object* c = o->findChild(nameOrPath.substr(slash + 1))) return c;
    }
    return nullptr;
}

Object* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<Object*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->tag() == tag && o->activeInHierarchy())
            out.push_back(o.get());
    return out;
}

// Gives null for an object this scene does not own. Until `adopt` runs, the object's `scene_`
// still points here.
std::unique_ptr<Object> Scene::take(Object* o) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
    if (it == objects_.end()) return nullptr;
    auto owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

void Scene::adopt(std::unique_ptr<Object> o) {
    o->scene_ = this;
    // Keep creation order across scenes: insert by serial.
    auto it = std::upper_bound(objects_.begin(), objects_.end(), o->creationSerial(),
                               [](std::uint64_t s, auto& p) { return s < p->creationSerial(); });
    // Serials 3 and 7 adopting 5 give 3, 5, 7; the binary search relies on the list already being
    // sorted.
    objects_.insert(it, std::move(o));
}

}  // namespace engine
