#include "engine/core/scene.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
bool earlier(const Object* a, const Object* b) {
    return a->creationSerial() < b->creationSerial();
}
}  // namespace

Scene::~Scene() {
    // Children first, so no object outlives the parent pointer it holds.
    while (!objects_.empty()) {
        unindex(objects_.back().get());
        objects_.pop_back();
    }
}

Object& Scene::create(std::string name, Object* parent) {
    auto o = std::make_unique<Object>(std::move(name), this);
    Object& ref = *o;
    objects_.push_back(std::move(o));
    index(&ref);
    if (parent) ref.setParent(parent);
    return ref;
}

void Scene::index(Object* o) {
    auto& list = byName_[o->name()];
    if (list.empty() || earlier(list.back(), o)) {
        list.push_back(o);
    } else {
        list.insert(std::upper_bound(list.begin(), list.end(), o, earlier), o);
    }
}

void Scene::unindex(Object* o) {
    auto it = byName_.find(std::string_view(o->name()));
    if (it == byName_.end()) return;
    std::erase(it->second, o);
    if (it->second.empty()) byName_.erase(it);
}

void Scene::renamed(Object* o, const std::string& before) {
    if (auto it = byName_.find(std::string_view(before)); it != byName_.end()) {
        std::erase(it->second, o);
        if (it->second.empty()) byName_.erase(it);
    }
    index(o);
}

Object* Scene::find(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    std::string_view head = nameOrPath.substr(0, slash);
    auto it = byName_.find(head);
    if (it == byName_.end()) return nullptr;
    for (Object* o : it->second) {
        if (o->destroyPending_ || !o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return o;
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

std::unique_ptr<Object> Scene::take(Object* o) {
    // Objects stand in creation order, so the one to take is found by its serial.
    auto it = std::lower_bound(objects_.begin(), objects_.end(), o->creationSerial(),
                               [](auto& p, std::uint64_t s) { return p->creationSerial() < s; });
    if (it == objects_.end() || it->get() != o) return nullptr;
    auto owned = std::move(*it);
    objects_.erase(it);
    unindex(o);
    return owned;
}

std::vector<std::unique_ptr<Object>> Scene::takeMany(const std::vector<Object*>& list) {
    std::vector<std::unique_ptr<Object>> out(list.size());
    if (list.size() == 1) {
        out[0] = take(list[0]);
        return out;
    }
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return list[a]->creationSerial() < list[b]->creationSerial();
    });
    std::size_t next = 0, kept = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        while (next < order.size() &&
               list[order[next]]->creationSerial() < objects_[i]->creationSerial())
            ++next;  // not in this scene
        if (next < order.size() && objects_[i].get() == list[order[next]]) {
            unindex(objects_[i].get());
            out[order[next++]] = std::move(objects_[i]);
            continue;
        }
        if (kept != i) objects_[kept] = std::move(objects_[i]);
        ++kept;
    }
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(kept), objects_.end());
    return out;
}

void Scene::adoptMany(std::vector<std::unique_ptr<Object>> list) {
    std::erase_if(list, [](const std::unique_ptr<Object>& o) { return !o; });
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return earlier(a.get(), b.get()); });
    for (auto& o : list) {
        o->scene_ = this;
        index(o.get());
    }
    std::vector<std::unique_ptr<Object>> merged;
    merged.reserve(objects_.size() + list.size());
    std::merge(std::make_move_iterator(objects_.begin()), std::make_move_iterator(objects_.end()),
               std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()),
               std::back_inserter(merged),
               [](const auto& a, const auto& b) { return earlier(a.get(), b.get()); });
    objects_ = std::move(merged);
}

void Scene::adopt(std::unique_ptr<Object> o) {
    o->scene_ = this;
    index(o.get());
    // Keep creation order across scenes: insert by serial.
    auto it = std::upper_bound(objects_.begin(), objects_.end(), o->creationSerial(),
                               [](std::uint64_t s, auto& p) { return s < p->creationSerial(); });
    objects_.insert(it, std::move(o));
}

}  // namespace engine
