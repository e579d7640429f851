/*
 * Works out the kind of network from the system's interface list, or from the browser in an
 * Emscripten build, and converts kinds to and from text. probe() keeps its answer in cached_ and
 * the time of it in checkedAt_, while fromInterfaces() holds the rule for a list and needs no
 * system call or object.
 */
#include "engine/platform/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/log.h"

namespace engine {

std::string_view toString(NetworkKind kind) {
    switch (kind) {
        case NetworkKind::None:
            return "none";
        case NetworkKind::Carrier:
            return "carrier";
        case NetworkKind::Local:
            return "local";
    }
    return "?";
}

std::optional<NetworkKind> parseNetworkKind(std::string_view text) {
    std::string t(text);
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (t == "none" || t == "offline") return NetworkKind::None;
    if (t == "carrier") return NetworkKind::Carrier;
    if (t == "local" || t == "wifi") return NetworkKind::Local;
    return std::nullopt;
}

NetworkKind DesktopReachability::fromInterfaces(const ifaddrs* list) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // getifaddrs() gives a null ifa_addr for an interface without an address.
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        // Entries of other families, such as link-layer ones, do not show that the interface has
        // an IP address.
        if (family != AF_INET && family != AF_INET6) continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        return NetworkKind::Local;
    }
    return NetworkKind::None;
}

NetworkKind DesktopReachability::probe() {
    const auto now = std::chrono::steady_clock::now();
    if (cached_ && now - checkedAt_ < std::chrono::seconds(1)) return *cached_;
    NetworkKind kind = NetworkKind::None;
#ifdef __EMSCRIPTEN__
    // A page sees no interfaces; the browser knows whether it is on a network.
    kind = EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0 ? NetworkKind::Local
                                                                 : NetworkKind::None;
#else
    ifaddrs* list = nullptr;
    // On failure kind stays None and is cached like a real answer, so the warning below comes only
    // when there is no earlier answer.
    if (::getifaddrs(&list) == 0) {
        kind = fromInterfaces(list);
        ::freeifaddrs(list);
    } else if (!cached_) {
        log::warn("reachability: cannot list network interfaces; reporting offline");
    }
#endif
    if (cached_ && *cached_ != kind) log::info("reachability: now ", toString(kind));
    cached_ = kind;
    checkedAt_ = now;
    return kind;
}

}  // namespace engine
