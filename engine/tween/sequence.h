#pragma once
// A timeline of tweens, waits and callbacks played as one.
//
//   engine::Sequence::create()
//       .append(engine::tweenMove(panel, onScreen, 0.4f).setEase(engine::Ease::InOutBack))
//       .appendInterval(2.0f)
//       .append(engine::tweenMove(panel, offScreen, 0.2f))
//       .appendCallback([obj = panelObject.ref()] { if (obj) obj->setActive(false); })
//       .setTarget(panelObject.ref());
//
// Timing:
// - The sequence itself follows the tween timing rules (tween.h): made before the tween stage, it
//   first advances in that frame's stage; its delay and time base (setUnscaled) govern every item,
//   whatever the items' own time base says.
// - Items run at their place on the timeline; time left over when one ends flows into the next in
//   the same frame, so the timeline does not drift. Items due in the same frame run in timeline
//   order: a tween that ends at 0.5 s finishes (end value, onComplete) before a callback at 0.5 s
//   runs, and that before a tween starting at 0.5 s reads its start value.
// - A callback at time c runs in the first frame in which the sequence's elapsed time (after its
//   delay) reaches c; at 1/60 s, a callback at 0.75 s runs in frame 45 counting the sequence's
//   first frame as 1.
// - The sequence's onComplete runs after its last item, in the frame its span is reached.
// - Killed as one: kill() or killTweens() on any object the sequence or one of its tweens is tied
//   to stops it all. Once any such object is gone the whole sequence is dropped silently, so its
//   remaining callbacks never run. Tie callback-only sequences to their object with setTarget.
// - Fill a sequence right after creating it, with fresh tweens, configured before they are
//   appended (their delay and length are read when appended). A tween in a sequence is driven by
//   the sequence only; killing it alone skips it but keeps the timeline. Items added after the
//   sequence has started are refused with a log line.
#include <functional>

#include "engine/tween/tween.h"

namespace engine {

class Sequence : public TweenSetters<Sequence> {
  public:
    Sequence() = default;  // inert; use create()
    // A new, empty sequence handed to the running TweenManager.
    static Sequence create();

    // After everything so far.
    Sequence& append(const TweenHandle& item);
    // Starts together with the item appended last (or at 0 when there is none).
    Sequence& join(const TweenHandle& item);
    // At `atSeconds` from the sequence's start, whatever is there already.
    Sequence& insert(float atSeconds, const TweenHandle& item);
    // A wait after everything so far.
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float atSeconds, std::function<void()> fn);

  private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenSetters(std::move(core)) {}
    bool canAdd(const TweenHandle* item) const;
    void place(double at, const std::shared_ptr<detail::TweenCore>& item);
};

}  // namespace engine
