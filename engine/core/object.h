#pragma once
// An object of a scene: a name, a tag, a transform, children and components.
//
// Activation: an object is active in the hierarchy when it and every parent are active. Turning
// it off delivers onDisable to its components (children first-to-last, in creation order), stops
// its routines and keeps its delayed calls pending. Destroying is deferred to the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class Object {
  public:
    Object(std::string name, Scene* scene);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) {
        tag_ = std::move(t);
        ++tagChanges_;
    }
    // Counts tag changes of every object, so mirrors of tags can tell when to look again.
    static std::uint64_t tagChanges() { return tagChanges_; }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    ObjectId id() const { return id_; }
    ObjectRef ref() const { return ObjectRef(id_); }
    std::uint64_t creationSerial() const { return serial_; }
    Scene* scene() const { return scene_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // ---- hierarchy ----
    Object* parent() const { return parent_; }
    // Re-parents, keeping the local transform. nullptr makes it a root object.
    void setParent(Object* parent);
    const std::vector<Object*>& children() const { return children_; }
    // A direct child by name, or a path of names ("FindingOpponent/Bg").
    Object* findChild(std::string_view path) const;
    // Depth-first search of the whole subtree.
    Object* findDescendant(std::string_view name) const;

    // ---- activation ----
    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by setActive and setParent, so asking costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // ---- components ----
    template <typename T, typename... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <typename T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <typename T>
    T* getComponentInChildren() const {
        if (auto p = getComponent<T>()) return p;
        for (auto* ch : children_)
            if (auto p = ch->getComponentInChildren<T>()) return p;
        return nullptr;
    }
    template <typename T>
    void getComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (auto* ch : children_) ch->getComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isDestroyed() const { return destroyPending_; }
    bool isPersistent() const;

  private:
    friend class Scene;
    friend class Runtime;
    void attach(std::unique_ptr<Component> c);
    void propagateActivation(bool wasActive);
    void deliverActivation(bool nowActive);
    void refreshHierarchy();

    std::string name_;
    std::string tag_ = "Untagged";
    ObjectId id_{};
    std::uint64_t serial_ = 0;
    Scene* scene_;
    Transform transform_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this object and every parent
    bool destroyPending_ = false;
    static inline std::uint64_t tagChanges_ = 0;
};

}  // namespace engine
