/*
 * Builds a second physics world from a first one and keeps two slot-indexed tables that translate
 * body ids both ways. The constructor copies materials first, since bodies refer to them, then
 * creates the bodies, and sets their motion last. Worlds come from a small per-thread pool and
 * return to it on destruction or move assignment.
 */
#include "engine/physics/world_copy.h"

#include "engine/physics/physics_world_internals.h"

namespace engine {
namespace {

// Worlds given back by copies that went, for the next copies on the same thread.
constexpr std::size_t kSpareWorlds = 2;
// One list per thread, so no lock is needed; a world returns to the list of the thread that
// destroys its copy.
thread_local std::vector<std::unique_ptr<PhysicsWorld>> tSpares;

std::unique_ptr<PhysicsWorld> worldFor(const PhysicsSettings& settings) {
    if (tSpares.empty() || !WorldCopy::reuseWorlds) return std::make_unique<PhysicsWorld>(settings);
    std::unique_ptr<PhysicsWorld> w = std::move(tSpares.back());
    tSpares.pop_back();
    w->reset(settings);
    return w;
}

void giveBack(std::unique_ptr<PhysicsWorld> w) {
    // A moved-from copy has a null world and leaves nothing to park. If three copies die in a row
    // on an empty list, two worlds are parked and the third is freed when the parameter goes.
    if (w && WorldCopy::reuseWorlds && tSpares.size() < kSpareWorlds)
        tSpares.push_back(std::move(w));
}

}  // namespace

WorldCopy::~WorldCopy() {
    giveBack(std::move(world_));
}

WorldCopy& WorldCopy::operator=(WorldCopy&& other) noexcept {
    // Without this check, self-assignment would give the world away and leave the copy empty.
    if (this != &other) {
        giveBack(std::move(world_));
        world_ = std::move(other.world_);
        toCopy_ = std::move(other.toCopy_);
        toOriginal_ = std::move(other.toOriginal_);
    }
    return *this;
}

WorldCopy::WorldCopy(const PhysicsWorld& original) : world_(worldFor(original.settings())) {
    PhysicsWorldInternals::beforeRead(original);
    PhysicsWorld& w = *world_;
    // Materials by their original slot, so bodies and the board find theirs.
    std::vector<MaterialId> materials;
    for (MaterialId m : original.materialIds()) {
        // The table grows to the highest slot seen: materials in slots 0 and 3 give four entries,
        // with 1 and 2 left as default ids.
        if (materials.size() <= m.index) materials.resize(m.index + 1);
        materials[m.index] = w.createMaterial(original.material(m));
    }
    auto mapMaterial = [&](MaterialId m) {
        return original.isValid(m) && m.index < materials.size() ? materials[m.index]
                                                                 : MaterialId{};
    };
    w.setBoardMaterial(mapMaterial(original.boardMaterial()));

    // In the order the library holds them: the order it meets pairs in follows it.
    const std::vector<BodyId> ids = original.bodyIds();
    std::vector<BodyMotion> motions;
    for (BodyId id : ids) {
        const BodyMotion m = PhysicsWorldInternals::motion(original, id);
        BodyDesc d;
        d.shape = original.shape(id);
        d.position = glm::vec3(m.transform[9], m.transform[10], m.transform[11]);
        d.mass = original.mass(id);
        d.trigger = m.trigger;
        d.enabled = m.enabled;
        d.linearDamping = original.linearDamping(id);
        d.angularDamping = original.angularDamping(id);
        d.material = mapMaterial(original.material(id));
        d.tag = original.tag(id);
        d.owner = original.owner(id);
        const BodyId made = w.createBody(d);
        if (toCopy_.size() <= id.index) toCopy_.resize(id.index + 1);
        toCopy_[id.index] = made;
        if (toOriginal_.size() <= made.index) toOriginal_.resize(made.index + 1);
        toOriginal_[made.index] = id;
        motions.push_back(m);
    }
    // BodyDesc received only the position from the motion, so the full state is applied here.
    // motions runs parallel to ids.
    for (std::size_t i = 0; i < ids.size(); ++i)
        PhysicsWorldInternals::setMotion(w, toCopy_[ids[i].index], motions[i]);
}

BodyId WorldCopy::operator[](BodyId original) const {
    if (original.index >= toCopy_.size()) return BodyId{};
    return toCopy_[original.index];
}

BodyId WorldCopy::original(BodyId copied) const {
    if (copied.index >= toOriginal_.size()) return BodyId{};
    return toOriginal_[copied.index];
}

}  // namespace engine
