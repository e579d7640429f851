/*
 * Translates between raw socket frames and Frame values, and between msgpack and JSON. decodeFrame
 * checks the size and the first byte, then walks a Reader over the header fields; for a room
 * message it hands whatever is left to unpackJson. Two byte orders meet here: numbers in the frame
 * header are little-endian and read by hand, while the payload is standard msgpack, big-endian,
 * and is left to the library. On the way out encodeRoomData writes the layout that decodeFrame
 * reads. Nothing is kept between calls.
 */
#include "game/online/net/colyseus_wire.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <msgpack.hpp>

namespace quorvel::net {

namespace {

void fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// A reader over the frame's bytes; every read checks what is left.
struct Reader {
    std::span<const std::uint8_t> bytes;
    // Must stay at or below bytes.size(), or left() would wrap round to a huge number; decodeFrame
    // starts it at 1 only after it has refused an empty frame.
    std::size_t at = 0;

    std::size_t left() const { return bytes.size() - at; }
    // n may be at most 8, the width of out. A short read returns false and leaves the position
    // alone. Bytes 2c 01 give 0x2c + (0x01 << 8) = 300.
    bool take(std::size_t n, std::uint64_t& out) {  // little-endian, as the header numbers are
        if (left() < n) return false;
        out = 0;
        for (std::size_t i = 0; i < n; ++i) out |= std::uint64_t(bytes[at + i]) << (8 * i);
        at += n;
        return true;
    }
    bool byte(std::uint8_t& out) {
        if (left() < 1) return false;
        out = bytes[at++];
        return true;
    }
    bool text(std::size_t n, std::string& out) {
        if (left() < n) return false;
        out.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return true;
    }
};

// The header's numbers: msgpack's prefixes, with the bytes after the prefix little-endian.
bool readNumber(Reader& r, double& out) {
    std::uint8_t p = 0;
    if (!r.byte(p)) return false;
    std::uint64_t v = 0;
    if (p < 0x80) {
        out = p;
        return true;
    }
    // The prefix is itself a small negative number: 0xff gives -(0x100 - 0xff) = -1 and 0xe0 gives
    // -32.
    if (p > 0xdf) {
        out = -static_cast<double>(0x100 - p);
        return true;
    }
    switch (p) {
        case 0xca:
            if (!r.take(4, v)) return false;
            // The four bytes are put together as an integer first, then their bits are read as a
            // float, so the machine's own byte order plays no part.
            out = std::bit_cast<float>(static_cast<std::uint32_t>(v));
            return true;
        case 0xcb:
            if (!r.take(8, v)) return false;
            out = std::bit_cast<double>(v);
            return true;
        case 0xcc:
            if (!r.take(1, v)) return false;
            out = double(v);
            return true;
        case 0xcd:
            if (!r.take(2, v)) return false;
            out = double(v);
            return true;
        case 0xce:
            if (!r.take(4, v)) return false;
            out = double(v);
            return true;
        case 0xcf:
            if (!r.take(8, v)) return false;
            out = double(v);
            return true;
        case 0xd0:
            if (!r.take(1, v)) return false;
            // The cast to the signed type of the same width brings back the sign: fe becomes -2,
            // where double(v) would give 254.
            out = double(std::int8_t(v));
            return true;
        case 0xd1:
            if (!r.take(2, v)) return false;
            out = double(std::int16_t(v));
            return true;
        case 0xd2:
            if (!r.take(4, v)) return false;
            out = double(std::int32_t(v));
            return true;
        case 0xd3:
            if (!r.take(8, v)) return false;
            out = double(std::int64_t(v));
            return true;
        default:
            return false;
    }
}

// Tells decodeFrame whether a message type is text by its prefix, without consuming it. 0xa0, the
// empty short string, is left out, so it goes to readNumber, which refuses it.
bool isStringPrefix(std::uint8_t p) {
    return (p > 0xa0 && p < 0xc0) || p == 0xd9 || p == 0xda || p == 0xdb;
}

bool readString(Reader& r, std::string& out) {
    std::uint8_t p = 0;
    if (!r.byte(p)) return false;
    std::uint64_t n = 0;
    // For a short string the low five bits of the prefix are the length: 0xa5 means 5 bytes
    // follow.
    if (p >= 0xa0 && p < 0xc0)
        n = p & 0x1f;
    else if (p == 0xd9) {
        if (!r.take(1, n)) return false;
    } else if (p == 0xda) {
        if (!r.take(2, n)) return false;
    } else if (p == 0xdb) {
        if (!r.take(4, n)) return false;
    } else
        return false;
    return r.text(static_cast<std::size_t>(n), out);
}

// Picks the shortest prefix that fits the length, in the form readString takes: 5 bytes get a5, 40
// get d9 28, and 300 get da 2c 01.
void writeString(std::vector<std::uint8_t>& out, const std::string& s) {
    const std::size_t n = s.size();
    if (n < 0x20) {
        out.push_back(static_cast<std::uint8_t>(0xa0 | n));
    } else if (n < 0x100) {
        out.push_back(0xd9);
        out.push_back(static_cast<std::uint8_t>(n));
    } else {
        out.push_back(0xda);
        out.push_back(static_cast<std::uint8_t>(n & 0xff));
        out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xff));
    }
    const std::size_t at = out.size();
    out.resize(at + n);
    if (n) std::memcpy(out.data() + at, s.data(), n);
}

// ---- msgpack <-> JSON ----

bool toJson(const msgpack::object& o, nlohmann::json& out, int depth, std::string* why) {
    // The payload itself is depth 0 and each array or map inside adds one, so the recursion stays
    // bounded.
    if (depth > 32) {
        fail(why, "nested too deep");
        return false;
    }
    switch (o.type) {
        case msgpack::type::NIL:
            out = nullptr;
            return true;
        case msgpack::type::BOOLEAN:
            out = o.via.boolean;
            return true;
        case msgpack::type::POSITIVE_INTEGER:
            // Positive and negative integers keep separate JSON types, so unsigned values above
            // the signed 64-bit range survive.
            out = o.via.u64;
            return true;
        case msgpack::type::NEGATIVE_INTEGER:
            out = o.via.i64;
            return true;
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            // msgpack-cxx widens a 32-bit float when it unpacks, so f64 is valid for both types.
            out = o.via.f64;
            return true;
        case msgpack::type::STR:
            // Copied, because the msgpack object only points at bytes it does not own and the JSON
            // outlives it.
            out = std::string(o.via.str.ptr, o.via.str.size);
            return true;
        case msgpack::type::ARRAY: {
            out = nlohmann::json::array();
            for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
                nlohmann::json item;
                if (!toJson(o.via.array.ptr[i], item, depth + 1, why)) return false;
                out.push_back(std::move(item));
            }
            return true;
        }
        case msgpack::type::MAP: {
            out = nlohmann::json::object();
            for (std::uint32_t i = 0; i < o.via.map.size; ++i) {
                const auto& kv = o.via.map.ptr[i];
                if (kv.key.type != msgpack::type::STR) {
                    fail(why, "a map key is not a string");
                    return false;
                }
                nlohmann::json item;
                if (!toJson(kv.val, item, depth + 1, why)) return false;
                // A key that comes twice keeps its last value.
                out[std::string(kv.key.via.str.ptr, kv.key.via.str.size)] = std::move(item);
            }
            return true;
        }
        default:
            fail(why, "binary or extension data");
            return false;
    }
}

// Walks the JSON tree and writes each value as it is met. A container writes its count first, so
// exactly that many items, or pairs of key and value, must follow it.
void pack(msgpack::packer<msgpack::sbuffer>& pk, const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            pk.pack_nil();
            break;
        case nlohmann::json::value_t::boolean:
            v.get<bool>() ? pk.pack_true() : pk.pack_false();
            break;
        case nlohmann::json::value_t::number_unsigned:
            pk.pack(v.get<std::uint64_t>());
            break;
        case nlohmann::json::value_t::number_integer:
            pk.pack(v.get<std::int64_t>());
            break;
        case nlohmann::json::value_t::number_float:
            pk.pack_double(v.get<double>());
            break;
        case nlohmann::json::value_t::string:
            pk.pack(v.get_ref<const std::string&>());
            break;
        case nlohmann::json::value_t::array:
            pk.pack_array(static_cast<std::uint32_t>(v.size()));
            for (const auto& item : v) pack(pk, item);
            break;
        case nlohmann::json::value_t::object:
            pk.pack_map(static_cast<std::uint32_t>(v.size()));
            for (auto it = v.begin(); it != v.end(); ++it) {
                pk.pack(it.key());
                pack(pk, it.value());
            }
            break;
        case nlohmann::json::value_t::binary:
            pk.pack_nil();
            break;
    }
}

}  // namespace

std::vector<std::uint8_t> packJson(const nlohmann::json& value) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    pack(pk, value);
    // The buffer dies with this call, so its bytes are copied into the vector.
    return {reinterpret_cast<const std::uint8_t*>(buf.data()),
            reinterpret_cast<const std::uint8_t*>(buf.data()) + buf.size()};
}

std::optional<nlohmann::json> unpackJson(std::span<const std::uint8_t> bytes, std::string* why) {
    try {
        std::size_t off = 0;
        // Counts a payload declares are checked before anything is made of them: a few bytes
        // claiming a billion entries must not ask for the memory.
        const msgpack::unpack_limit limit(/*array=*/4096, /*map=*/1024, /*str=*/64 * 1024,
                                          /*bin=*/64 * 1024, /*ext=*/64 * 1024, /*depth=*/32);
        const auto handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()),
                                            bytes.size(), off, nullptr, nullptr, limit);
        // Exactly one value must fill the span; bytes behind it would otherwise be dropped
        // unnoticed.
        if (off != bytes.size()) {
            fail(why, "bytes after the payload");
            return std::nullopt;
        }
        nlohmann::json out;
        // handle owns the unpacked tree and must live until toJson has copied out of it. A refusal
        // halfway leaves out partly filled, and it is thrown away here.
        if (!toJson(handle.get(), out, 0, why)) return std::nullopt;
        return out;
    } catch (const std::exception& e) {
        // Truncated input and exceeded limits both arrive here, because the library reports them
        // by throwing.
        fail(why, std::string("payload is not msgpack: ") + e.what());
        return std::nullopt;
    }
}

std::optional<Frame> decodeFrame(std::span<const std::uint8_t> bytes, std::string* why) {
    if (bytes.empty()) {
        fail(why, "empty frame");
        return std::nullopt;
    }
    if (bytes.size() > kMaxFrameBytes) {
        fail(why, "frame of " + std::to_string(bytes.size()) + " bytes is too large");
        return std::nullopt;
    }
    Reader r{bytes, 1};
    Frame f;
    const std::uint8_t first = bytes[0];
    // A frame with any of the top three bits set is refused: 0x2d would be code 13 with bit 0x20
    // on top.
    if (first & 0xe0) {
        fail(why, "frame modifier bits " + std::to_string(first & 0xe0) + " are not expected");
        return std::nullopt;
    }
    f.code = static_cast<FrameCode>(first & 0x1f);
    switch (f.code) {
        case FrameCode::JoinRoom: {
            std::uint8_t n = 0;
            // Each text here has a plain one-byte length before it, not a msgpack prefix, so
            // neither can pass 255 bytes. The order of the reads is the order on the wire.
            if (!r.byte(n) || !r.text(n, f.reconnectionToken) || !r.byte(n) ||
                !r.text(n, f.serializerId)) {
                fail(why, "join frame cut short");
                return std::nullopt;
            }
            // A state reflection and handshake sections may follow; rooms without a synchronised
            // state send none, and we need none of them.
            return f;
        }
        case FrameCode::Error: {
            double code = 0;
            if (!readNumber(r, code) || !readString(r, f.errorMessage)) {
                fail(why, "error frame cut short");
                return std::nullopt;
            }
            // Codes are small whole numbers; anything else is kept as no code (0).
            f.errorCode = code >= 0.0 && code <= 65535.0 ? static_cast<int>(code) : 0;
            return f;
        }
        case FrameCode::LeaveRoom:
        case FrameCode::Ping:
            return f;
        case FrameCode::RoomData: {
            if (r.left() == 0) {
                fail(why, "room message without a type");
                return std::nullopt;
            }
            if (isStringPrefix(bytes[r.at])) {
                if (!readString(r, f.type)) {
                    fail(why, "room message type cut short");
                    return std::nullopt;
                }
                if (f.type.empty()) {  // the server's own reader takes an empty one for a number
                    fail(why, "room message type is empty");
                    return std::nullopt;
                }
            } else {
                double t = 0;
                if (!readNumber(r, t)) {
                    fail(why, "room message type is neither text nor number");
                    return std::nullopt;
                }
                // The range test is negated as a whole so that NaN, which fails both comparisons,
                // is refused too. The upper bound keeps the cast to an integer below in range.
                if (!(t >= 0.0 && t <= 2147483647.0) || t != std::floor(t)) {
                    fail(why, "room message type is not a whole number from 0");
                    return std::nullopt;
                }
                // Callers get a string for either kind of type: number 7 becomes "#7".
                f.type = "#" + std::to_string(static_cast<long long>(t));
            }
            // encodeRoomData leaves out a null payload, so a message that ends after its type is
            // valid and reads back as null.
            if (r.left() == 0) {
                f.payload = nullptr;
                return f;
            }
            auto payload = unpackJson(bytes.subspan(r.at), why);
            if (!payload) return std::nullopt;
            f.payload = std::move(*payload);
            return f;
        }
        case FrameCode::RoomState:
        case FrameCode::RoomStatePatch:
        case FrameCode::RoomDataSchema:
        case FrameCode::RoomDataBytes:
            // Our rooms have no synchronised state; these are read and ignored by the caller.
            return f;
    }
    // Codes without a case, such as 5, leave the switch and are refused here.
    fail(why, "unknown frame code " + std::to_string(first));
    return std::nullopt;
}

std::vector<std::uint8_t> encodeRoomData(const std::string& type, const nlohmann::json& payload) {
    std::vector<std::uint8_t> out;
    out.reserve(8 + type.size());
    out.push_back(static_cast<std::uint8_t>(FrameCode::RoomData));
    writeString(out, type);
    // Type "hi" with payload 5 gives 0d a2 68 69 05; with a null payload the frame ends after 69.
    if (!payload.is_null()) {
        const auto body = packJson(payload);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

std::vector<std::uint8_t> encodeJoinAck() {
    return {static_cast<std::uint8_t>(FrameCode::JoinRoom)};
}
std::vector<std::uint8_t> encodeLeave() {
    return {static_cast<std::uint8_t>(FrameCode::LeaveRoom)};
}
std::vector<std::uint8_t> encodePing() {
    return {static_cast<std::uint8_t>(FrameCode::Ping)};
}

}  // namespace quorvel::net
