#pragma once
// Push messaging. The desktop has no push server; SimulatedPush "registers" with a made-up
// token and lets tests and the automation driver deliver messages.
//
// Timing: the token (after start()) and every message are delivered on the main thread at the
// next MainThreadQueue drain, never inside the call that caused them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/listener_list.h"

namespace engine {

class MainThreadQueue;

struct PushMessage {
    std::string title;
    std::string body;
    std::map<std::string, std::string> data;  // extras such as "url"
};

class PushService {
  public:
    virtual ~PushService() = default;
    // Registers with the push server; a token follows.
    virtual void start() = 0;
    // Empty until the token arrived.
    const std::string& token() const { return token_; }

    [[nodiscard]] Subscription onToken(std::function<void(const std::string&)> fn) {
        return tokenListeners_.add(std::move(fn));
    }
    [[nodiscard]] Subscription onMessage(std::function<void(const PushMessage&)> fn) {
        return messageListeners_.add(std::move(fn));
    }

  protected:
    void deliverToken(std::string token);
    void deliverMessage(const PushMessage& message) { messageListeners_.notify(message); }

  private:
    std::string token_;
    ListenerList<const std::string&> tokenListeners_;
    ListenerList<const PushMessage&> messageListeners_;
};

class SimulatedPush : public PushService {
  public:
    // `queue` must outlive this service.
    explicit SimulatedPush(MainThreadQueue& queue);
    ~SimulatedPush() override;
    SimulatedPush(const SimulatedPush&) = delete;
    SimulatedPush& operator=(const SimulatedPush&) = delete;

    void start() override;
    // As if the server sent `message` now.
    void simulateMessage(PushMessage message);

  private:
    MainThreadQueue& queue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool started_ = false;
};

}  // namespace engine
