/*
 * Simulates push registration and messages by posting tasks to the main-thread queue; when
 * drained, they pass the token or message to the listeners held by PushService.
 */
#include "engine/platform/push_service.h"

#include "engine/core/log.h"
#include "engine/platform/device_id.h"
#include "engine/platform/main_thread_queue.h"

namespace engine {

void PushService::deliverToken(std::string token) {
    token_ = std::move(token);
    tokenListeners_.notify(token_);
}

SimulatedPush::SimulatedPush(MainThreadQueue& queue) : queue_(queue) {}

SimulatedPush::~SimulatedPush() = default;

void SimulatedPush::start() {
    if (started_) return;
    started_ = true;
    std::string token = "sim-" + generateUuidV4();
    // The task holds a raw this and may run after the service is gone; alive_ dies with the
    // service, so an expired pointer skips it.
    std::weak_ptr<bool> alive = alive_;
    queue_.post([this, alive, token = std::move(token)]() mutable {
        if (alive.expired()) return;
        log::debug("push: registered (simulated)");
        deliverToken(std::move(token));
    });
}

void SimulatedPush::simulateMessage(PushMessage message) {
    std::weak_ptr<bool> alive = alive_;
    queue_.post([this, alive, message = std::move(message)] {
        if (!alive.expired()) deliverMessage(message);
    });
}

}  // namespace engine
