/*
 * Feeds HasDefaultRoute hand-written copies of the Linux IPv4 and IPv6 route tables and checks
 * whether it finds a way out. Both tables arrive as text and the interface state as a callback, so
 * the result does not depend on the network of the machine running the test. Each case joins the
 * rows below into two tables and gives the expected answer.
 */
#include "platform/SystemNetwork.h"

#include <gtest/gtest.h>

namespace {

const char* kV4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// A zero destination with a zero mask makes this the default route; the lowest bit of the flags,
// set in 0003, marks it as up.
const char* kV4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
// Up as well, but its destination is not zero: a local network alone gives no way out.
const char* kV4Local = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
const char* kV6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
// The loopback's reject route that every IPv6 machine lists, network or not.
const char* kV6LoopbackReject =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
const char* kV6Link =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n";

TEST(SystemNetwork, ADefaultRouteThroughAnInterfaceThatIsUp) {
    struct Case {
        const char* name;
        std::string v4, v6;
        bool ethUp;
        bool reachable;
    };
    const std::string h = kV4Header;
    const Case cases[] = {
        {"IPv4 default route", h + kV4Default + kV4Local, kV6LoopbackReject, true, true},
        {"IPv6 default route only", h + kV4Local, std::string(kV6Link) + kV6Default, true, true},
        {"only local routes", h + kV4Local, std::string(kV6Link) + kV6LoopbackReject, true, false},
        {"default route, interface down", h + kV4Default, kV6Default, false, false},
        {"a network namespace of its own: nothing", h, kV6LoopbackReject, true, false},
        {"default route that is not up", h + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", "", true, false},
        {"damaged tables", "garbage\neth0 zz\n\n", "00 00 zz\n", true, false},
        {"unreadable tables", "", "", true, false},
    };
    for (const auto& c : cases) {
        // Answers no for lo in every case, and for eth0 as the case says.
        auto up = [&](const std::string& iface) { return iface == "eth0" && c.ethUp; };
        EXPECT_EQ(platform::HasDefaultRoute(c.v4, c.v6, up), c.reachable) << c.name;
    }
}

}  // namespace
