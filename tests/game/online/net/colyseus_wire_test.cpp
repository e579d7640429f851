// The room socket's framing: what the client writes must be what the game server reads, byte for
// byte, and what the server writes (including damaged or hostile frames) must be read or refused
// whole. The byte strings below are the server's own wire examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/online/net/colyseus_wire.h"
#include "game/online/net/matchmaker.h"

namespace {

using quorvel::net::decodeFrame;
using quorvel::net::FrameCode;
using Bytes = std::vector<std::uint8_t>;

// Joins the pieces in the order given, so a frame reads as header bytes, then text, then payload.
// The length bytes are still written by hand and must match the text that follows: 0xA5 goes
// before "shoot" because a short msgpack string is tagged 0xA0 plus its length, here 5.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The bare characters, with no length byte in front and no terminator. The caller puts the right
// prefix before them, which differs between frames: a plain count in the join frame, a msgpack
// string tag in the room messages.
Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(ColyseusWire, AChatMessageIsTheServersExampleByteForByte) {
    // 0x0D is the room-data code, 0xA4 a string of four ("chat"), 0x81 a map of one pair, 0xA6 a
    // string of six ("smiley") and 0x02 the number itself, small enough to be its own byte.
    const Bytes expected{0x0D, 0xA4, 0x63, 0x68, 0x61, 0x74, 0x81, 0xA6,
                         0x73, 0x6D, 0x69, 0x6C, 0x65, 0x79, 0x02};
    EXPECT_EQ(quorvel::net::encodeRoomData("chat", {{"smiley", 2}}), expected);
}

TEST(ColyseusWire, AShotIsTypedAndCarriesItsNumbersExactly) {
    const nlohmann::json shot = {
        {"shotNo", 3}, {"place", 0.25}, {"heading", 93.5}, {"thrust", 9000}};
    const Bytes bytes = quorvel::net::encodeRoomData("shoot", shot);
    // 0x0D, fixstr(5) "shoot", then a msgpack map of four.
    ASSERT_GE(bytes.size(), 8u);
    // One code byte, one string tag and five letters make seven bytes, so index 7 is where the
    // payload begins. The size check above keeps both reads inside the buffer.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 7), concat({{0x0D, 0xA5}, text("shoot")}));
    EXPECT_EQ(bytes[7], 0x84);
    // The thrust as the server's example writes it: uint16, big-endian inside msgpack.
    const Bytes thrust = concat({{0xA6}, text("thrust"), {0xCD, 0x23, 0x28}});
    // The pair is searched for rather than expected at an offset, because its place depends on the
    // order in which the JSON object lists its keys. 0x2328 is 35 * 256 + 40 = 9000.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), thrust.begin(), thrust.end()), bytes.end());
    // Read back the way the server would see it.
    const auto frame = decodeFrame(bytes);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->type, "shoot");
    // JSON numbers compare by value, so this shows that nothing was lost on the way, while the
    // byte checks above pin how the thrust is written.
    EXPECT_EQ(frame->payload, shot);
}

TEST(ColyseusWire, TheJoinFrameGivesTheTokenAndSkipsTrailingSections) {
    // 0x0A, token, serializer "none", an empty state reflection, then one tagged section the
    // client does not know (tag 9, three bytes).
    const Bytes join =
        concat({{0x0A, 9}, text("GIIYDqvJk"), {4}, text("none"), {0x00}, {9, 3, 1, 2, 3}});
    // The two lengths in this frame are plain bytes: 9 for the token, 4 for "none". The unknown
    // section carries its own length, 3, which is what lets a reader step over it without knowing
    // the tag.
    const auto frame = decodeFrame(join);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->code, FrameCode::JoinRoom);
    EXPECT_EQ(frame->reconnectionToken, "GIIYDqvJk");
    EXPECT_EQ(frame->serializerId, "none");
}

TEST(ColyseusWire, AnErrorFrameGivesTheServersCodeAndText) {
    // 524 is written as 0xCD and two bytes LITTLE-endian (the header codec, unlike msgpack).
    const std::string why = "reconnection token invalid or expired.";
    // 0x0C, 0x02 read low byte first is 2 * 256 + 12 = 524. The text has 38 characters, more than
    // the 31 a one-byte string tag can hold, so it takes 0xD9 and a separate length byte.
    const Bytes error =
        concat({{0x0B, 0xCD, 0x0C, 0x02, 0xD9, static_cast<std::uint8_t>(why.size())}, text(why)});
    const auto frame = decodeFrame(error);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->code, FrameCode::Error);
    EXPECT_EQ(frame->errorCode, 524);
    EXPECT_EQ(frame->errorMessage, why);
    // A code no server gives (a huge float) reads as no code, the text still there.
    const Bytes odd =
        concat({{0x0B, 0xCB, 0x7F, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xA2}, text("no")});
    const auto oddFrame = decodeFrame(odd);
    ASSERT_TRUE(oddFrame);
    // The number is dropped, but its nine bytes (the tag and eight more) must still be consumed
    // whole, or 0xA2 would not be found as the start of "no".
    EXPECT_EQ(oddFrame->errorCode, 0);
    EXPECT_EQ(oddFrame->errorMessage, "no");
}

TEST(ColyseusWire, ABoardFromTheServerKeepsItsFloatsAndTexts) {
    // As msgpackr packs: a map, a float64, a negative integer, a nested array, null and a bool.
    const double x = -0.123456789012345;
    std::uint64_t bits;
    // Copying the bits is the defined way to see a double as an integer; a pointer cast would
    // break the aliasing rules.
    std::memcpy(&bits, &x, 8);
    Bytes f64{0xCB};
    // Shifting from the top byte down (i = 7 gives bits 56 to 63) writes the big-endian order
    // msgpack wants, whatever the byte order of the machine running the test.
    for (int i = 7; i >= 0; --i) f64.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    // 0x84 announces four pairs. 0xFF is -1 in a single byte. For "pucks", 0x92 opens an array of
    // two, whose first item is 0x92, 0x01, 0xC3, or [1, true], and whose second is 0x90, an empty
    // array. 0xC0 is null.
    const Bytes frameBytes = concat({{0x0D, 0xA7},
                                     text("outcome"),
                                     {0x84},
                                     {0xA1},
                                     text("x"),
                                     f64,
                                     {0xA4},
                                     text("seat"),
                                     {0xFF},
                                     {0xA5},
                                     text("pucks"),
                                     {0x92, 0x92, 0x01, 0xC3, 0x90},
                                     {0xA4},
                                     text("over"),
                                     {0xC0}});
    const auto frame = decodeFrame(frameBytes);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->type, "outcome");
    // Exact equality is intended: the eight bytes are carried over as they are, so no rounding is
    // allowed for.
    EXPECT_EQ(frame->payload["x"].get<double>(), x);
    EXPECT_EQ(frame->payload["seat"].get<int>(), -1);
    EXPECT_EQ(frame->payload["pucks"], nlohmann::json::parse("[[1,true],[]]"));
    EXPECT_TRUE(frame->payload["over"].is_null());
}

TEST(ColyseusWire, AMessageWithoutPayloadOrWithANumberedTypeIsRead) {
    // The frame ends right after its type. That is valid and gives a null payload, unlike a
    // payload that starts and is cut short, which is refused.
    auto bare = decodeFrame(concat({{0x0D, 0xA6}, text("resync")}));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->type, "resync");
    EXPECT_TRUE(bare->payload.is_null());
    // 0xCC is a one-byte unsigned number, here 200. A numbered type comes out as text with a
    // leading "#". 0x80 is an empty map, which must stay an empty object and not turn into the
    // null of a missing payload.
    auto numbered = decodeFrame(Bytes{0x0D, 0xCC, 200, 0x80});
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->type, "#200");
    EXPECT_EQ(numbered->payload, nlohmann::json::object());
}

TEST(ColyseusWire, DamagedOrHostileFramesAreRefusedWithAReason) {
    // One byte over the limit, the smallest size that counts as too large.
    Bytes huge(quorvel::net::kMaxFrameBytes + 1, 0x0D);
    // Some of these need their bytes spelled out. 0xC1 is the one tag msgpack never uses. The
    // fraction is 1.5, low byte first. The billion-item headers claim 0x40000000 entries with no
    // bytes behind them, so a reader must not reserve memory on the claim alone. The nested case
    // is 40 one-item arrays around a valid 1, so depth is its only fault.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"unknown code", {0x1F}},
        {"modifier bits", {0x8D, 0xA1, 'x'}},
        {"join cut in its token", concat({{0x0A, 20}, text("short")})},
        {"join without serializer", concat({{0x0A, 2}, text("ab")})},
        {"error cut short", {0x0B, 0xCD, 0x0C}},
        {"message without type", {0x0D}},
        {"type longer than the frame", concat({{0x0D, 0xA9}, text("ab")})},
        {"type of an unknown kind", {0x0D, 0xC1}},
        {"type empty", {0x0D, 0xD9, 0x00}},
        {"type a huge number", {0x0D, 0xCB, 0x7F, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"type a negative number", {0x0D, 0xFF}},
        {"type a fraction", {0x0D, 0xCA, 0x00, 0x00, 0xC0, 0x3F}},
        {"payload not msgpack", concat({{0x0D, 0xA1}, text("x"), {0xC1}})},
        {"payload cut short", concat({{0x0D, 0xA1}, text("x"), {0x82, 0xA1, 'a'}})},
        {"bytes after the payload", concat({{0x0D, 0xA1}, text("x"), {0x80, 0x80}})},
        {"map key not a string", concat({{0x0D, 0xA1}, text("x"), {0x81, 0x01, 0x02}})},
        {"binary payload", concat({{0x0D, 0xA1}, text("x"), {0xC4, 0x01, 0x00}})},
        {"array claiming a billion items",
         concat({{0x0D, 0xA1}, text("x"), {0xDD, 0x40, 0, 0, 0}})},
        {"map claiming a billion pairs", concat({{0x0D, 0xA1}, text("x"), {0xDF, 0x40, 0, 0, 0}})},
        {"nested deeper than 32", concat({{0x0D, 0xA1}, text("x"), Bytes(40, 0x91), {0x01}})},
        {"too large", huge},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a reason left by an earlier frame cannot satisfy the
        // check below.
        std::string why;
        EXPECT_FALSE(decodeFrame(c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(ColyseusWire, PayloadsRoundTripThroughMsgpack) {
    // Values at the edges: -(2^53 - 1), 2^64 - 1, which fits only an unsigned 64-bit integer, the
    // smallest positive double, text of several bytes per character, and empty containers. The
    // last value is a bare number, so the top level need not be an object.
    const nlohmann::json values[] = {
        nlohmann::json::parse(
            R"({"pucks":[[0.5,-0.25,true],[1e-30,3.5e30,false]],"posBits":"3f800000"})"),
        nlohmann::json::parse(R"({"n":-9007199254740991,"u":18446744073709551615,"z":0})"),
        nlohmann::json::parse(R"({"name":"Ünïcödé 🙂","empty":{},"list":[]})"),
        nlohmann::json(std::numeric_limits<double>::denorm_min()),
    };
    for (const auto& v : values) {
        const auto back = quorvel::net::unpackJson(quorvel::net::packJson(v));
        ASSERT_TRUE(back) << v.dump();
        EXPECT_EQ(*back, v);
    }
}

TEST(ServerEndpoint, AddressesAreReadOrRefused) {
    // Accepted rows show the defaults: wss without a port gives 443, a trailing slash is dropped,
    // and port 80 is left out of the http form. 99999 is refused because a port ends at 65535, and
    // "12ab" because digits followed by letters are not a port.
    const struct {
        const char* url;
        bool ok;
        bool secure;
        const char* host;
        int port;
        const char* http;
    } cases[] = {
        {"ws://127.0.0.1:2567", true, false, "127.0.0.1", 2567, "http://127.0.0.1:2567"},
        {"wss://games.example.org/", true, true, "games.example.org", 443,
         "https://games.example.org"},
        {"http://host:80/base/", true, false, "host", 80, "http://host/base"},
        {"ftp://host", false, false, "", 0, ""},
        {"127.0.0.1:2567", false, false, "", 0, ""},
        {"ws://:2567", false, false, "", 0, ""},
        {"ws://host:99999", false, false, "", 0, ""},
        {"ws://host:12ab", false, false, "", 0, ""},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto e = quorvel::net::parseEndpoint(c.url, &why);
        // This must stop the test on a mismatch, since the lines below read through the result.
        ASSERT_EQ(e.has_value(), c.ok) << c.url;
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(e->secure, c.secure) << c.url;
        EXPECT_EQ(e->host, c.host) << c.url;
        EXPECT_EQ(e->port, c.port) << c.url;
        EXPECT_EQ(e->httpBase(), c.http) << c.url;
    }
}

TEST(ServerEndpoint, ASeatsSocketGoesToThePublicAddressWhenTheServerNamesOne) {
    const auto server = *quorvel::net::parseEndpoint("ws://127.0.0.1:2567");
    quorvel::net::SeatReservation seat;
    seat.roomId = "q8Lm2vT0c";
    seat.sessionId = "Zk3_x9QaP";
    seat.processId = "a1B2c3D4e";
    EXPECT_EQ(quorvel::net::seatUrl(server, seat),
              "ws://127.0.0.1:2567/a1B2c3D4e/q8Lm2vT0c?sessionId=Zk3_x9QaP");
    // A public address replaces the host and port alone; the process, room and session parts stay
    // the same. The plus sign in the token has to become %2B, because a plus in a query is
    // commonly read as a space.
    seat.publicAddress = "127.0.0.1:2568";
    seat.reconnectionToken = "GIIY+Dq";
    EXPECT_EQ(
        quorvel::net::seatUrl(server, seat),
        "ws://127.0.0.1:2568/a1B2c3D4e/q8Lm2vT0c?sessionId=Zk3_x9QaP&reconnectionToken=GIIY%2BDq");
}

}  // namespace
