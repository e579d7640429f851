#pragma once
// A scene: the objects of one screen, in creation order. Scenes are built by code: a builder
// registered by name fills a fresh scene when it is loaded.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    // Creates an object (active) under `parent`, or at the root.
    Object& create(std::string name, Object* parent = nullptr);

    // By name (or a path of names), through an index of names: the first match in creation order
    // that is active and not being destroyed, as a scan of every object would find it.
    Object* find(std::string_view nameOrPath) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    // Every live object, in creation order.
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    // While a scene is staged (built but not yet shown), its components get no lifecycle calls.
    bool isLive() const { return live_; }

  private:
    friend class Runtime;
    friend class Object;
    std::unique_ptr<Object> take(Object* o);
    // Takes every object of `list` out in one pass; the result owns list[i] at i (null for one
    // that is not in this scene).
    std::vector<std::unique_ptr<Object>> takeMany(const std::vector<Object*>& list);
    void adopt(std::unique_ptr<Object> o);
    // Adopts every object of `list` (null entries skipped) in one merge by creation order.
    void adoptMany(std::vector<std::unique_ptr<Object>> list);
    void index(Object* o);
    void unindex(Object* o);
    void renamed(Object* o, const std::string& before);

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };

    std::string name_;
    std::vector<std::unique_ptr<Object>> objects_;
    // Every object of the scene under its name, each list in creation order.
    std::unordered_map<std::string, std::vector<Object*>, NameHash, std::equal_to<>> byName_;
    bool live_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

// Progress of a background scene load. Progress climbs to 0.9 while the scene is built and stops
// there until `allowSceneActivation` is set; the switch then happens at the end of a frame and
// progress becomes 1.
struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

}  // namespace engine
