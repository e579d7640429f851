#pragma once
// The framing of a Colyseus 0.18 room socket, as the server's WebSocket transport speaks it: one
// binary WebSocket message per frame, its first byte the frame's code. Room messages carry a type
// (a short string) and a msgpack payload; we keep payloads as JSON values inside the game.
//
// Pure functions: no socket, no clock. A frame that cannot be read is refused with a reason,
// never trusted in part.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel::net {

// Frame codes (the low five bits of the first byte; the high bits are modifiers we never ask for).
enum class FrameCode : std::uint8_t {
    JoinRoom = 10,
    Error = 11,
    LeaveRoom = 12,
    RoomData = 13,
    RoomState = 14,
    RoomStatePatch = 15,
    RoomDataSchema = 16,
    RoomDataBytes = 17,
    Ping = 18,
};

// Close codes the server gives a socket it ends.
namespace close_code {
inline constexpr int kNormal = 1000;
inline constexpr int kGoingAway = 1001;
inline constexpr int kAbnormal = 1006;
inline constexpr int kConsented = 4000;
inline constexpr int kServerShutdown = 4001;
inline constexpr int kWithError = 4002;
inline constexpr int kFailedToReconnect = 4003;
inline constexpr int kMayTryReconnect = 4010;
// Our server's own: more frames in a second than it takes (a drop: the seat is held), and the
// seat taken by another connection with this player's token (the match goes on there).
inline constexpr int kFlooded = 4100;
inline constexpr int kTakenOver = 4101;
}  // namespace close_code

// The largest frame we accept from a server: the board of a match is a few kilobytes.
inline constexpr std::size_t kMaxFrameBytes = 256 * 1024;

struct Frame {
    FrameCode code = FrameCode::Ping;
    // JoinRoom: the token that, with the room id, reconnects this seat; the serializer's name.
    std::string reconnectionToken;
    std::string serializerId;
    // Error: the server's code and text.
    int errorCode = 0;
    std::string errorMessage;
    // RoomData: the message type and its payload (null when the message has none).
    std::string type;
    nlohmann::json payload;
};

// Reads one frame. nullopt with `why` filled when the bytes are not a frame we understand.
std::optional<Frame> decodeFrame(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

// A room message: [RoomData][type][msgpack payload].
std::vector<std::uint8_t> encodeRoomData(const std::string& type, const nlohmann::json& payload);
// The client's answer to the server's JoinRoom: the single code byte.
std::vector<std::uint8_t> encodeJoinAck();
// Leaving the room for good (the seat is not held).
std::vector<std::uint8_t> encodeLeave();
std::vector<std::uint8_t> encodePing();

// msgpack bytes <-> JSON through msgpack-cxx. Maps with keys that are not strings, and binary or
// extension objects, are refused (the server never sends them).
std::vector<std::uint8_t> packJson(const nlohmann::json& value);
std::optional<nlohmann::json> unpackJson(std::span<const std::uint8_t> bytes,
                                         std::string* why = nullptr);

}  // namespace quorvel::net
