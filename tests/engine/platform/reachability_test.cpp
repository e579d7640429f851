/*
 * Tests how a network kind is chosen: from a list of interfaces, from an override or from a name.
 * The interface rule is tried on hand-linked lists, so the outcome does not hang on the network of
 * the machine running the tests. For the same reason the DesktopReachability object is asked just
 * while an override is set.
 */
#include "engine/platform/reachability.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <vector>

using namespace engine;

namespace {
// A hand-made interface list in the shape getifaddrs() returns.
struct FakeInterfaces {
    struct Entry {
        const char* name;
        int family;  // AF_UNSPEC: no address
        unsigned flags;
    };
    // The list entries point into these two vectors. Both get their full size before any pointer
    // is taken, since growing them later could move the elements and leave the pointers dangling.
    std::vector<sockaddr_storage> addrs;
    std::vector<ifaddrs> list;
    explicit FakeInterfaces(std::vector<Entry> entries) {
        addrs.resize(entries.size());
        list.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            addrs[i] = {};
            addrs[i].ss_family = static_cast<sa_family_t>(entries[i].family);
            list[i] = {};
            list[i].ifa_name = const_cast<char*>(entries[i].name);
            list[i].ifa_flags = entries[i].flags;
            list[i].ifa_addr =
                entries[i].family == AF_UNSPEC ? nullptr : reinterpret_cast<sockaddr*>(&addrs[i]);
            list[i].ifa_next = i + 1 < entries.size() ? &list[i + 1] : nullptr;
        }
    }
    const ifaddrs* head() const { return list.empty() ? nullptr : &list[0]; }
};
}  // namespace

TEST(DesktopReachability, AnyNonLoopbackInterfaceUpWithAnAddressIsALocalNetwork) {
    // The "ipv6 only" case leaves IFF_RUNNING out and still counts as a network, so that flag is
    // not required.
    const unsigned up = IFF_UP | IFF_RUNNING;
    // In "cable unplugged" eth0 has an address but no flags. In "link without address" the
    // AF_PACKET entry carries a hardware address, which does not count, and the other has none.
    struct Case {
        const char* name;
        std::vector<FakeInterfaces::Entry> entries;
        NetworkKind want;
    } cases[] = {
        {"nothing", {}, NetworkKind::None},
        {"loopback only",
         {{"lo", AF_INET, up | IFF_LOOPBACK}, {"lo", AF_INET6, up | IFF_LOOPBACK}},
         NetworkKind::None},
        {"cable unplugged",
         {{"lo", AF_INET, up | IFF_LOOPBACK}, {"eth0", AF_INET, 0}},
         NetworkKind::None},
        {"link without address",
         {{"eth0", AF_PACKET, up}, {"eth0", AF_UNSPEC, up}},
         NetworkKind::None},
        {"wired", {{"lo", AF_INET, up | IFF_LOOPBACK}, {"eth0", AF_INET, up}}, NetworkKind::Local},
        {"ipv6 only", {{"wlan0", AF_INET6, IFF_UP}}, NetworkKind::Local},
    };
    for (auto& c : cases) {
        FakeInterfaces fake(c.entries);
        EXPECT_EQ(DesktopReachability::fromInterfaces(fake.head()), c.want) << c.name;
    }
}

TEST(Reachability, OverrideWinsUntilCleared) {
    ScriptedReachability scripted;
    EXPECT_EQ(scripted.current(), NetworkKind::Local);
    scripted.set(NetworkKind::Carrier);
    EXPECT_EQ(scripted.current(), NetworkKind::Carrier);
    scripted.setOverride(NetworkKind::None);
    // Stored beneath the override: clearing it shows this Local, not the Carrier set before.
    scripted.set(NetworkKind::Local);
    EXPECT_EQ(scripted.current(), NetworkKind::None);
    scripted.setOverride(std::nullopt);
    EXPECT_EQ(scripted.current(), NetworkKind::Local);

    DesktopReachability desktop;
    for (NetworkKind k : {NetworkKind::None, NetworkKind::Carrier, NetworkKind::Local}) {
        desktop.setOverride(k);
        EXPECT_EQ(desktop.current(), k);
        EXPECT_EQ(desktop.overrideKind(), k);
    }
}

TEST(Reachability, NetworkKindNamesRoundTrip) {
    for (NetworkKind k : {NetworkKind::None, NetworkKind::Carrier, NetworkKind::Local})
        EXPECT_EQ(parseNetworkKind(toString(k)), k);
    EXPECT_EQ(parseNetworkKind("Offline"), NetworkKind::None);
    EXPECT_EQ(parseNetworkKind("WIFI"), NetworkKind::Local);
    // An unknown or empty name gives nullopt, which stays distinct from None, the result for
    // "Offline".
    EXPECT_EQ(parseNetworkKind("4g"), std::nullopt);
    EXPECT_EQ(parseNetworkKind(""), std::nullopt);
}
