#pragma once
// The running game: time, the wall clock, scenes, delayed calls, routines and the random
// generator, plus the engine services other modules install (physics, tweens, input, drawing,
// audio). There is one Runtime while the game runs, reached through Runtime::instance(); tests
// make a fresh one per test, so no state leaks between them.
//
// The frame loop (engine/app/frame_loop.h) calls the phases below in the documented order.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace engine {

class PhysicsWorld;
class TweenManager;
class Input;
class Renderer;
class AudioSystem;
class Canvas;
class Platform;

class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& instance();
    static bool exists();

    Time& time() { return time_; }
    WallClock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }

    // ---- scenes ----
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // Switches at the end of this frame. An unknown name logs an error and changes nothing.
    void loadScene(std::string_view name);
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(std::string_view name);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Moves a root object (with its children) to the scene that survives every load.
    void dontDestroyOnLoad(Object& object);

    // ---- objects ----
    Object& createObject(std::string name, Object* parent = nullptr);
    void destroy(Object& object);
    void destroy(Object& object, float delay);
    // Searches the persistent objects and the active scene; results in creation order.
    Object* find(std::string_view nameOrPath) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    template <typename T>
    T* findComponent() const {
        for (Object* o : allObjects())
            if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    std::vector<Object*> allObjects() const;
    // Every component in creation order, the order in which updates run (null where one was
    // destroyed since the last end of frame). For tests that check how a scene was put together.
    const std::vector<Component*>& componentsInCreationOrder() const { return components_; }

    // ---- frame phases (called by the frame loop only) ----
    void beginFrame(float unscaledDelta);
    void runDelayedCalls();
    void runUpdate();
    void runRoutines();
    void runLateUpdate();
    void endFrame();  // deferred destroys, then scene switches
    void broadcastFocus(bool focused);
    void broadcastPause(bool paused);

    // ---- services installed by other modules (may be null in narrow tests) ----
    PhysicsWorld* physics = nullptr;
    TweenManager* tweens = nullptr;
    Input* input = nullptr;
    Renderer* renderer = nullptr;
    AudioSystem* audio = nullptr;
    Canvas* canvas = nullptr;
    Platform* platform = nullptr;

    // Used by Object and Component; not for game code.
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    RoutineHandle startRoutine(Component* owner, Routine routine);
    void stopRoutines(const Component* owner);
    std::size_t runningRoutines() const { return routines_.size(); }
    void activateLifecycle(Object& o);
    // Something that decides whether a component may start changed (an object's activity, a
    // component's enabled flag, a scene going live, a new component): the next frame looks for
    // components to start again.
    void noteActivation() { ++activations_; }

  private:
    struct RunningRoutine {
        Component* owner;
        Routine::Handle handle;
    };
    struct PendingLoad {
        std::shared_ptr<AsyncSceneLoad> load;
        std::unique_ptr<Scene> staged;
    };
    struct TimedDestroy {
        ObjectRef target;
        double at;
    };

    bool waitSatisfied(const RoutineWait& w) const;
    void finishRoutine(RunningRoutine& r, RoutineStatus status);
    void destroyNow(Object* o);
    // Drops destroyed components from the lists, keeping every list in creation order.
    void compactComponents();
    std::unique_ptr<Scene> build(const std::string& name);
    void switchTo(std::unique_ptr<Scene> next);

    Time time_;
    WallClock clock_;
    Scheduler scheduler_;
    Random random_;
    std::unordered_map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Component*> components_;  // creation order; null where destroyed this frame
    // Places in components_, in creation order: not started yet; started with an update; started
    // with a lateUpdate. Entries of destroyed components (and of components whose hook is the
    // empty default) are dropped as the loops pass them.
    std::vector<std::uint32_t> unstarted_;
    std::vector<std::uint32_t> updaters_;
    std::vector<std::uint32_t> lateUpdaters_;
    bool componentsGone_ = false;  // some entries of components_ are null
    std::uint64_t activations_ = 0;
    std::uint64_t startPassMark_ = ~std::uint64_t(0);  // activations_ at the last start pass
    std::vector<RunningRoutine> routines_;
    std::vector<ObjectRef> pendingDestroys_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<PendingLoad> loads_;
    std::string pendingSceneName_;
};

}  // namespace engine
