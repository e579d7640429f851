#include "engine/platform/net/system_net.h"
#include "engine/platform/net/unreachable_net.h"

namespace engine {

// The browser's own WebSocket and fetch go here; until then a seat asked for fails at once.
std::unique_ptr<NetService> makeSystemNet(MainThreadQueue& queue) {
    return std::make_unique<UnreachableNet>(
        queue, "this build cannot reach a game server (real online play needs the app)");
}

}  // namespace engine
