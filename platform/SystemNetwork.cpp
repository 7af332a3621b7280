#include "platform/SystemNetwork.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {

// Route flags of <linux/route.h>; spelled out so this file needs no kernel header.
constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;
constexpr unsigned long kInterfaceUp = 0x1;  // IFF_UP

std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

bool Hex(const std::string& s, unsigned long& out) {
    if (s.empty() || s.size() > 16) return false;
    size_t used = 0;
    try {
        out = std::stoul(s, &used, 16);
    } catch (...) {
        return false;
    }
    return used == s.size();
}

bool AllZero(const std::string& s) { return !s.empty() && s.find_first_not_of('0') == std::string::npos; }

// A usable default route: up, not a reject route, not on the loopback.
bool Usable(const std::string& iface, unsigned long flags,
            const std::function<bool(const std::string&)>& interfaceUp) {
    return (flags & kRouteUp) && !(flags & kRouteReject) && iface != "lo" && interfaceUp(iface);
}

std::string ReadSmall(const char* path) {
    std::ifstream in(path);
    std::string text, line;
    for (int lines = 0; lines < 4096 && std::getline(in, line); ++lines) text += line + '\n';
    return text;
}

}  // namespace

bool HasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes,
                     const std::function<bool(const std::string&)>& interfaceUp) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT, after a header line.
    std::istringstream v4{std::string(ipv4Routes)};
    std::string line;
    for (bool header = true; std::getline(v4, line); header = false) {
        auto f = Fields(line);
        unsigned long flags = 0;
        if (header || f.size() < 8 || !Hex(f[3], flags)) continue;
        if (AllZero(f[1]) && AllZero(f[7]) && Usable(f[0], flags, interfaceUp)) return true;
    }
    // Destination PrefixLen Source SourcePrefixLen NextHop Metric RefCnt Use Flags Iface, no header.
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        auto f = Fields(line);
        unsigned long flags = 0;
        if (f.size() < 10 || !Hex(f[8], flags)) continue;
        if (AllZero(f[0]) && AllZero(f[1]) && Usable(f[9], flags, interfaceUp)) return true;
    }
    return false;
}

bool SystemNetworkReachable() {
    auto up = [](const std::string& iface) {
        // The name comes from the kernel's own table, but it names a path: keep it plain.
        if (iface.empty() || iface.size() > 15 || iface.find('/') != std::string::npos || iface[0] == '.')
            return false;
        std::ifstream in("/sys/class/net/" + iface + "/flags");
        std::string text;
        unsigned long flags = 0;
        return bool(in >> text) && Hex(text.rfind("0x", 0) == 0 ? text.substr(2) : text, flags) &&
               (flags & kInterfaceUp);
    };
    return HasDefaultRoute(ReadSmall("/proc/net/route"), ReadSmall("/proc/net/ipv6_route"), up);
}

}  // namespace platform
