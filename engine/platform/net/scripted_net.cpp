/*
 * Plays the network without one: requests and sockets become records that a test reads, and the
 * test supplies what the far side does. The service owns the shared state, and each handle finds
 * its entry there through a weak pointer and an index. Both sides change the record at once, while
 * the handlers hear of it later, through a channel and the main-thread queue. Each socket ends
 * once in its record, whichever side ends it, and later actions on it have no effect.
 */
#include "engine/platform/net/scripted_net.h"

#include <stdexcept>

#include "engine/platform/net/net_channel.h"

namespace engine {

// Shared with the handles, which may outlive the service.
struct ScriptedNet::State {
    MainThreadQueue* queue = nullptr;  // null once the service is gone
    // The record is what the test sees; the channel is the way back to the caller's handler.
    struct Call {
        Request record;
        std::shared_ptr<HttpChannel> channel;
    };
    struct Peer {
        Socket record;
        std::shared_ptr<SocketChannel> channel;
    };
    std::vector<Call> calls;
    std::vector<Peer> peers;

    // The bounds check for the calls that tests make with an index. Handles index peers directly,
    // since their index came from openWebSocket.
    Peer& peer(std::size_t i) {
        if (i >= peers.size())
            throw std::out_of_range("ScriptedNet: no socket " + std::to_string(i));
        return peers[i];
    }
    // The end of a socket, from either side: at most once.
    bool end(Peer& p) {
        // Returns true only to the call that really ended the socket, so the caller knows whether
        // to record and post the end. It clears open, so callers that need the earlier value read
        // it first.
        if (p.record.ended) return false;
        p.record.ended = true;
        p.record.open = false;
        return true;
    }
};

namespace {

class ScriptedCall : public HttpCall {
  public:
    ScriptedCall(std::weak_ptr<ScriptedNet::State> state, std::size_t index)
        : state_(std::move(state)), index_(index) {}
    ~ScriptedCall() override {
        auto s = state_.lock();
        if (!s) return;
        auto& call = s->calls[index_];
        // An answer already given but still in the queue does not count as cancelled, though the
        // detach below keeps it from the handler.
        if (!call.record.answered) call.record.cancelled = true;
        call.channel->detach();
    }

  private:
    std::weak_ptr<ScriptedNet::State> state_;
    std::size_t index_;
};

class ScriptedSocket : public WebSocket {
  public:
    ScriptedSocket(std::weak_ptr<ScriptedNet::State> state, std::size_t index)
        : state_(std::move(state)), index_(index) {}
    ~ScriptedSocket() override {
        auto s = state_.lock();
        if (!s) return;
        auto& p = s->peers[index_];
        p.record.handleGone = true;
        // Marked aborted only if the socket was still going; one that was closed earlier keeps its
        // record.
        if (s->end(p)) p.record.aborted = true;
        p.channel->detach();
    }

    void send(std::vector<std::uint8_t> message) override {
        auto s = state_.lock();
        if (!s) return;
        auto& p = s->peers[index_];
        // After the end a message leaves no trace. Before the opening it waits in unsent, which
        // peerOpen() moves to sent.
        if (p.record.ended) return;
        (p.record.open ? p.record.sent : p.record.unsent).push_back(std::move(message));
    }

    void close(int code, const std::string& reason) override {
        auto s = state_.lock();
        if (!s || !s->queue) return;
        auto& p = s->peers[index_];
        // Read before end() resets it, because it decides between a close and an error.
        const bool wasOpen = p.record.open;
        if (!s->end(p)) return;
        p.record.closeCode = code;
        p.record.closeReason = reason;
        // The peer has no part in this: the close is complete at once, with our own code.
        if (wasOpen)
            p.channel->postClose(code, reason);
        else
            p.channel->postError("the socket was closed before it opened");
    }

    void abort() override {
        auto s = state_.lock();
        if (!s || !s->queue) return;
        auto& p = s->peers[index_];
        const bool wasOpen = p.record.open;
        if (!s->end(p)) return;
        p.record.aborted = true;
        // Messages waiting for the opening are lost, while those in sent stay on record.
        p.record.unsent.clear();
        if (wasOpen)
            p.channel->postClose(kCloseAbnormal, "cut");
        else
            p.channel->postError("the socket was cut before it opened");
    }

  private:
    std::weak_ptr<ScriptedNet::State> state_;
    std::size_t index_;
};

}  // namespace

ScriptedNet::ScriptedNet(MainThreadQueue& queue) : state_(std::make_shared<State>()) {
    state_->queue = &queue;
}

ScriptedNet::~ScriptedNet() {
    // What is still under way ends here; the handles left behind do nothing.
    for (auto& c : state_->calls) c.channel->detach();
    for (auto& p : state_->peers) {
        // Ends the record without posting an event, as the channel is detached next.
        state_->end(p);
        p.channel->detach();
    }
    state_->queue = nullptr;
}

std::unique_ptr<HttpCall> ScriptedNet::request(HttpRequest request,
                                               std::function<void(const HttpResponse&)> done) {
    State::Call call;
    call.record.request = std::move(request);
    call.channel = std::make_shared<HttpChannel>(*state_->queue, std::move(done));
    state_->calls.push_back(std::move(call));
    // The handle keeps an index because calls may move its entries as it grows. Entries are never
    // erased, so the index stays right.
    return std::make_unique<ScriptedCall>(state_, state_->calls.size() - 1);
}

std::unique_ptr<WebSocket> ScriptedNet::openWebSocket(const std::string& url,
                                                      WebSocketEvents events,
                                                      WebSocketOptions options) {
    State::Peer peer;
    peer.record.url = url;
    peer.record.options = options;
    peer.channel = std::make_shared<SocketChannel>(*state_->queue, std::move(events));
    state_->peers.push_back(std::move(peer));
    return std::make_unique<ScriptedSocket>(state_, state_->peers.size() - 1);
}

std::size_t ScriptedNet::requestCount() const {
    return state_->calls.size();
}

const ScriptedNet::Request& ScriptedNet::request(std::size_t i) const {
    if (i >= state_->calls.size())
        throw std::out_of_range("ScriptedNet: no request " + std::to_string(i));
    // The reference points into calls, so a later request may invalidate it.
    return state_->calls[i].record;
}

std::size_t ScriptedNet::socketCount() const {
    return state_->peers.size();
}

const ScriptedNet::Socket& ScriptedNet::socket(std::size_t i) const {
    return state_->peer(i).record;
}

void ScriptedNet::answer(std::size_t i, HttpResponse response) {
    if (i >= state_->calls.size())
        throw std::out_of_range("ScriptedNet: no request " + std::to_string(i));
    auto& call = state_->calls[i];
    // A second answer, or one to a cancelled request, is ignored.
    if (call.record.answered || call.record.cancelled) return;
    call.record.answered = true;
    call.channel->postAnswer(std::move(response));
}

void ScriptedNet::peerOpen(std::size_t i) {
    auto& p = state_->peer(i);
    if (p.record.open || p.record.ended) return;
    p.record.open = true;
    // The waiting messages move over in order before the opening is posted, so whatever onOpen
    // sends lands behind them.
    for (auto& m : p.record.unsent) p.record.sent.push_back(std::move(m));
    p.record.unsent.clear();
    p.channel->postOpen();
}

void ScriptedNet::peerSend(std::size_t i, std::vector<std::uint8_t> message) {
    auto& p = state_->peer(i);
    if (!p.record.open) return;
    // A message of exactly the limit passes: with a limit of 4, 4 bytes are delivered and 5 close
    // the socket.
    if (message.size() > p.record.options.maxMessageBytes) {
        // As the desktop does: the socket closes with the code for a message too big.
        state_->end(p);
        p.record.closeCode = kCloseTooBig;
        p.record.closeReason = "message too big";
        p.channel->postClose(kCloseTooBig, "message too big");
        return;
    }
    p.channel->postMessage(std::move(message));
}

void ScriptedNet::peerClose(std::size_t i, int code, const std::string& reason) {
    auto& p = state_->peer(i);
    const bool wasOpen = p.record.open;
    // closeCode and closeReason stay untouched, as the code is the peer's and not ours.
    if (!state_->end(p)) return;
    if (wasOpen)
        p.channel->postClose(code, reason);
    else
        p.channel->postError(reason.empty() ? "the server refused the socket" : reason);
}

void ScriptedNet::peerFail(std::size_t i, const std::string& why) {
    auto& p = state_->peer(i);
    const bool wasOpen = p.record.open;
    if (!state_->end(p)) return;
    // An open socket reports kCloseAbnormal with why as the reason; one that never opened reports
    // why as its error.
    if (wasOpen)
        p.channel->postClose(kCloseAbnormal, why);
    else
        p.channel->postError(why);
}

}  // namespace engine
