#pragma once
// Owns the running tweens and sequences and advances them once per frame.
//
// The app makes one, installs it as Runtime::tweens and plugs advance() into the frame loop's
// tween stage; tests do the same:
//
//   engine::TweenManager tweens(runtime);  // installs itself, uninstalls when destroyed
//   loop.stages().tweens = [&](float s, float u) { tweens.advance(s, u); };
//
// Timing guarantees (see tween.h and sequence.h for the single tween and the timeline):
// - advance() drives only the tweens that existed when it began, in creation order; tweens made
//   during it (in callbacks) first advance in the next call.
// - Before a tween is advanced its target objects are checked; if one is gone the tween is
//   dropped silently (no callbacks) and never touches the object.
// - Finished and killed tweens are removed at the end of advance(); their callbacks are freed
//   then, never while one of them may be running.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Runtime;

namespace detail {
struct TweenCore;
}

class TweenManager {
  public:
    TweenManager() = default;
    // Installs this manager as runtime.tweens; the destructor uninstalls it if still installed.
    explicit TweenManager(Runtime& runtime);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager installed in the running Runtime, or null (no Runtime or none installed).
    static TweenManager* current();
    // The installed manager. Calling it with none installed is a programming error: it logs how to
    // install one and aborts.
    static TweenManager& instance();

    // One frame: scaled tweens by `scaledDelta`, unscaled ones by `unscaledDelta` (seconds).
    void advance(float scaledDelta, float unscaledDelta);
    // Kills every tween and sequence tied to `target` (a sequence counts when any of its tweens
    // is). With complete = true each one first jumps to its end and runs its callbacks. Only the
    // tweens that exist when the call begins are affected, so a completion callback that starts a
    // new tween on the same object keeps that one. A null target matches nothing.
    void killAll(ObjectRef target, bool complete = false);
    // Kills everything without callbacks.
    void clear();

    // Top-level tweens and sequences that are neither finished nor killed.
    std::size_t activeCount() const;
    bool isTweening(ObjectRef target) const;

    // Used by the factories: schedules a new tween or sequence.
    void add(std::shared_ptr<detail::TweenCore> core);

  private:
    void cleanUp();

    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;  // creation order
    bool advancing_ = false;
    Runtime* installedIn_ = nullptr;
};

}  // namespace engine
