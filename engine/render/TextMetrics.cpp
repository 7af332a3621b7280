#include "engine/render/TextMetrics.h"

#include <cmath>
#include <cstdint>

namespace eng::ApproxText {
namespace {

// Advances in thousandths of the pixel size, characters 32..126.
constexpr uint16_t kRegular[95] = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337, 636, 636, 636, 636,
    636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632, 575, 775,
    752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390,
    337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};
constexpr uint16_t kBold[95] = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365, 696, 696, 696, 696,
    696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580, 1000, 774, 762, 734, 830, 683, 683, 821,
    837, 372, 372, 775, 637, 995, 837, 850, 733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457,
    365, 457, 838, 500, 500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838};
// Characters 0xA0..0xFF (accented Latin letters, currency and punctuation).
constexpr uint16_t kLatinRegular[96] = {
    318, 401, 636, 636, 636, 636, 337, 500, 500, 1000, 471, 612, 838, 361, 1000, 500, 500, 838, 401, 401,
    500, 636, 636, 318, 500, 401, 471, 612, 969, 969, 969, 531, 684, 684, 684, 684, 684, 684, 974, 698,
    632, 632, 632, 632, 295, 295, 295, 295, 775, 748, 787, 787, 787, 787, 787, 838, 787, 732, 732, 732,
    732, 611, 605, 630, 613, 613, 613, 613, 613, 613, 982, 550, 615, 615, 615, 615, 278, 278, 278, 278,
    612, 634, 612, 612, 612, 612, 612, 838, 612, 634, 634, 634, 634, 592, 635, 592};
constexpr uint16_t kLatinBold[96] = {
    348, 456, 696, 696, 636, 696, 365, 500, 500, 1000, 564, 646, 838, 415, 1000, 500, 500, 838, 438, 438,
    500, 736, 636, 380, 500, 438, 564, 646, 1035, 1035, 1035, 580, 774, 774, 774, 774, 774, 774, 1085, 734,
    683, 683, 683, 683, 372, 372, 372, 372, 838, 837, 850, 850, 850, 850, 850, 838, 850, 812, 812, 812,
    812, 724, 738, 719, 675, 675, 675, 675, 675, 675, 1048, 593, 678, 678, 678, 678, 343, 343, 343, 343,
    687, 712, 687, 687, 687, 687, 687, 838, 687, 712, 712, 712, 712, 652, 716, 652};
// Punctuation and symbols a text may use beyond those.
struct Wide {
    uint32_t code;
    uint16_t regular, bold;
};
constexpr Wide kPunctuation[] = {{0x2013, 500, 500},  {0x2014, 1000, 1000}, {0x2018, 318, 380}, {0x2019, 318, 380},
                                 {0x201C, 518, 657},  {0x201D, 518, 657},   {0x2022, 590, 639}, {0x2026, 1000, 1000},
                                 {0x20AC, 636, 696},  {0x2190, 838, 838},   {0x2192, 838, 838}, {0x2605, 896, 896}};
// Anything else: as wide as the replacement character, the widest common glyph, so it is never
// measured short.
constexpr uint32_t kOther = 1120;

// The next code point of UTF-8 text; a stray byte counts as one character.
uint32_t Next(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    uint32_t cp = extra ? b & (0x3F >> extra) : b;
    for (; extra > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; --extra)
        cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

uint32_t Advance(uint32_t c, bool bold) {
    if (c < 32) return 0;
    if (c < 127) return (bold ? kBold : kRegular)[c - 32];
    if (c >= 0xA0 && c <= 0xFF) return (bold ? kLatinBold : kLatinRegular)[c - 0xA0];
    for (const Wide& w : kPunctuation)
        if (w.code == c) return bold ? w.bold : w.regular;
    return kOther;
}

}  // namespace

float Width(std::string_view line, int pixelSize, bool bold) {
    // The font's hinting makes every advance whole pixels, rounding either way; counting each
    // glyph's pixel in full never comes out short.
    float px = float(pixelSize) / 1000.0f, sum = 0;
    for (size_t i = 0; i < line.size();) sum += std::ceil(float(Advance(Next(line, i), bold)) * px);
    return sum;
}

float LineHeight(int pixelSize) { return std::ceil(float(pixelSize) * 1.1641f); }

}  // namespace eng::ApproxText
