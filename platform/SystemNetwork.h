#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Whether this machine can reach a network, asked of the system alone: nothing is sent. A
// default route (IPv4 or IPv6) through an interface that is up means the internet may be
// reached; without one, it surely cannot.
bool SystemNetworkReachable();

// The decision over the kernel's tables, apart from where they are read: the text of
// /proc/net/route and /proc/net/ipv6_route, and whether an interface is up.
bool HasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes,
                     const std::function<bool(const std::string& iface)>& interfaceUp);

}  // namespace platform
