#pragma once
// Generation-counted ids for objects. A stale id is detected, never followed: a delayed call or
// a stored reference to an object destroyed since simply finds nothing.
#include <cstdint>
#include <functional>

namespace engine {

class Object;

struct ObjectId {
    std::uint32_t index = 0;       // slot in the registry; 0 is never used
    std::uint32_t generation = 0;  // bumped each time the slot is freed
    bool operator==(const ObjectId&) const = default;
    bool isNull() const { return index == 0; }
    // Packs the id into one number (used as the physics layer's opaque owner).
    std::uint64_t packed() const { return (std::uint64_t{generation} << 32) | index; }
    static ObjectId unpack(std::uint64_t v) {
        return {static_cast<std::uint32_t>(v & 0xffffffffu), static_cast<std::uint32_t>(v >> 32)};
    }
};

// Slot table behind ObjectId. Process-wide; ids never repeat within a run.
namespace registry {
ObjectId add(Object* object);
void remove(ObjectId id);
Object* resolve(ObjectId id);  // nullptr when the object is gone
}  // namespace registry

// A reference to an object that knows when the object is gone.
class ObjectRef {
  public:
    ObjectRef() = default;
    explicit ObjectRef(const Object* object);
    explicit ObjectRef(ObjectId id) : id_(id) {}
    Object* get() const { return registry::resolve(id_); }
    Object* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }

  private:
    ObjectId id_{};
};

}  // namespace engine
