/*
 * Turns object ids into pointers through one slot table shared by the process. Object's
 * constructor calls add and its destructor calls remove, while ObjectRef stores just the id and
 * resolves it on access.
 */
#include "engine/core/handle.h"

#include <vector>

#include "engine/core/object.h"

namespace engine {
namespace registry {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a null id never resolves
    std::vector<std::uint32_t> freeList;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

ObjectId add(Object* object) {
    auto& t = table();
    std::uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = object;
    return {index, t.slots[index].generation};
}

void remove(ObjectId id) {
    auto& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& s = t.slots[id.index];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // Outdates ids already handed out before the slot is reused: after {1,1} is removed, the next
    // add may return {1,2}, and resolving {1,1} gives nullptr.
    ++s.generation;
    t.freeList.push_back(id.index);
}

Object* resolve(ObjectId id) {
    auto& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace registry

// A null object gives index 0, which resolves to nullptr.
ObjectRef::ObjectRef(const Object* object) : id_(object ? object->id() : ObjectId{}) {}

}  // namespace engine
