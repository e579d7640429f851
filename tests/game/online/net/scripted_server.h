#pragma once
// The game server's side of the room protocol, played on the engine's scripted transport: seat
// answers, the room's welcome, its messages and its closes, written as the server writes them
// (docs/online_protocol.md, "wire"). What the test does reaches the client at the next drain.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/net/scripted_net.h"
#include "game/online/net/colyseus_wire.h"

namespace online_net_test {

using Bytes = std::vector<std::uint8_t>;
using json = nlohmann::json;

// The server's welcome on the room's socket: its code, the reconnection token, the serializer.
inline Bytes joinFrame(const std::string& token) {
    Bytes b{0x0A, static_cast<std::uint8_t>(token.size())};
    for (char c : token) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(4);
    for (char c : std::string("none")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
    return b;
}

// The server's ERROR frame: its code (uint16, little-endian as the header's numbers are) and text.
inline Bytes errorFrame(int code, const std::string& why) {
    Bytes b{0x0B,
            0xCD,
            static_cast<std::uint8_t>(code & 0xff),
            static_cast<std::uint8_t>(code >> 8),
            0xD9,
            static_cast<std::uint8_t>(why.size())};
    for (char c : why) b.push_back(static_cast<std::uint8_t>(c));
    return b;
}

// A seat reservation as matchmaking answers it (`extra` adds keys: a private room's code).
inline std::string seatAnswer(const std::string& roomId = "R1",
                              const json& extra = json::object()) {
    json j = {{"name", "mumbai"}, {"roomId", roomId}, {"sessionId", "S1"}, {"processId", "P1"}};
    for (const auto& [k, v] : extra.items()) j[k] = v;
    return j.dump();
}

// A refusal the way the server answers one: {"code", "error"} with that HTTP status.
inline engine::HttpResponse refusal(int status, const std::string& error) {
    return {status, json{{"code", status}, {"error", error}}.dump(), ""};
}

class ScriptedServer {
  public:
    ScriptedServer(engine::ScriptedNet& net, std::function<void()> drain)
        : net_(net), drain_(std::move(drain)) {}

    engine::ScriptedNet& net() { return net_; }
    void drain() { drain_(); }
    std::size_t requests() const { return net_.requestCount(); }
    const engine::HttpRequest& lastRequest() const {
        return net_.request(net_.requestCount() - 1).request;
    }
    std::size_t lastSocket() const { return net_.socketCount() - 1; }

    // Answers the newest request.
    void answer(engine::HttpResponse r) {
        net_.answer(net_.requestCount() - 1, std::move(r));
        drain();
    }
    // Answers the newest request with a seat, opens its socket and welcomes the client with
    // `token`: the seat is the client's.
    void seat(const std::string& token = "tok", const json& extra = json::object()) {
        answer({200, seatAnswer("R1", extra), ""});
        net_.peerOpen(lastSocket());
        net_.peerSend(lastSocket(), joinFrame(token));
        drain();
    }
    void send(const std::string& type, const json& payload) {
        net_.peerSend(lastSocket(), quorvel::net::encodeRoomData(type, payload));
        drain();
    }
    void close(int code) {
        net_.peerClose(lastSocket(), code, "");
        drain();
    }
    // The room messages the client wrote on the newest socket, decoded: [type, payload].
    std::vector<std::pair<std::string, json>> received() const {
        std::vector<std::pair<std::string, json>> out;
        if (net_.socketCount() == 0) return out;
        for (const auto& bytes : net_.socket(lastSocket()).sent) {
            const auto f = quorvel::net::decodeFrame(bytes);
            if (f && f->code == quorvel::net::FrameCode::RoomData)
                out.emplace_back(f->type, f->payload);
        }
        return out;
    }
    int sentOfType(const std::string& type) const {
        int n = 0;
        for (const auto& [t, p] : received()) n += t == type;
        return n;
    }

  private:
    engine::ScriptedNet& net_;
    std::function<void()> drain_;
};

}  // namespace online_net_test
