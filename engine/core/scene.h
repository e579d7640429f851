#pragma once
// A scene: the objects of one screen, in creation order. Scenes are built by code: a builder
// registered by name fills a fresh scene when it is loaded.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    void adopt(std::unique_ptr<Object> o);

    std::string name_;
    std::vector<std::unique_ptr<Object>> objects_;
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
