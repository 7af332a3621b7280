#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tools {

// The largest frame count any command accepts: about 190 days of play at 60 frames a second,
// and hours of a monkey soak, while a count still fits every loop counter.
constexpr int64_t kMaxFrames = 1'000'000'000;
constexpr int kMaxGames = 1'000'000;
// Window shapes the layout is made for: from a small phone-like 360x600 up to 4K either way.
constexpr int kMinWindowWidth = 360, kMinWindowHeight = 600, kMaxWindowSide = 3840;

struct WindowSize {
    int width = 450, height = 800;
    bool operator==(const WindowSize&) const = default;
};
// "WxH", each a whole number in the range above; false with "--window-size: ..." in `error`.
bool ParseWindowSize(std::string_view text, WindowSize& size, std::string& error);
// User input as an error line shows it: in quotes, control and non-ASCII bytes escaped, at
// most 80 bytes of the input (a longer one ends in "..." and its length).
std::string QuoteInput(std::string_view text);
// The same escapes without quotes, cut after `maxBytes` bytes of input (then ending in "...").
std::string EscapeInput(std::string_view text, size_t maxBytes);

// A whole decimal number from `lo` to `hi` (digits only: no sign, no spaces); false with
// "OPTION: 'TEXT' is not a whole number from LO to HI" in `error`.
bool ParseWhole(std::string_view text, std::string_view option, uint64_t lo, uint64_t hi, uint64_t& value,
                std::string& error);

}  // namespace tools
