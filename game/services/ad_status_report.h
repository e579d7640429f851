#pragma once
// One rewarded showing's answer to the code that asked for it. A showing reports exactly once:
// the SDK sends Rewarded and then Closed for an ad watched to the end, and the requester must
// see COMPLETED alone, not COMPLETED followed by CLOSED.
#include <functional>

#include "engine/core/handle.h"
#include "game/common/enums.h"

namespace engine {
class Object;
}

namespace quorvel {

using AdCallback = std::function<void(AD_STATUS)>;

class AdStatusReport {
  public:
    // Starts waiting for the result of a new showing. With an `owner`, the report is dropped
    // when that object is gone by then (a scene load during the ad ends the board that asked).
    void begin(AdCallback callback, const engine::Object* owner);
    bool waiting() const { return waiting_; }
    // Sends `status` if the showing still waits for its result; true when it was sent.
    // A callback that throws is logged and ignored: an ad must never take the game down.
    bool report(AD_STATUS status);

  private:
    AdCallback callback_;
    engine::ObjectRef owner_;
    bool hasOwner_ = false;
    bool waiting_ = false;
};

}  // namespace quorvel
