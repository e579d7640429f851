// libFuzzer target of the room socket's frames as a server (or anything posing as one) sends
// them: any bytes must read or be refused with a reason, without a crash; a room message that
// reads is written back by our own encoder and reads again as the same type and payload.
//   scripts/fuzz.sh builds and runs it (seeds: room_frame_fuzz.seeds.sh).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "game/online/net/colyseus_wire.h"

namespace net = quorvel::net;

namespace {
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "room_frame_fuzz: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto frame = net::decodeFrame(std::span(data, size), &why);
    if (!frame) {
        if (why.empty()) fail("a refused frame gives no reason");
        return 0;
    }
    if (frame->code != net::FrameCode::RoomData || frame->type.starts_with("#")) return 0;
    const auto again = net::decodeFrame(net::encodeRoomData(frame->type, frame->payload), &why);
    if (!again) fail("a message we wrote does not read back");
    if (again->type != frame->type) fail("the type changed on the way back");
    // Compared as packed bytes: NaN payloads are equal to themselves there.
    if (net::packJson(again->payload) != net::packJson(frame->payload))
        fail("the payload changed on the way back");
    return 0;
}
