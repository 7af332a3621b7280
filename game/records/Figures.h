#pragma once
#include <cstdint>
#include <string>

// Figures as the screens write them.
namespace Figures {
// 2424 -> "2,424"
std::string Grouped(int64_t n);
// Seconds of play: "45 s", "12 min", "3 h 05 min".
std::string PlayTime(double seconds);
}  // namespace Figures
