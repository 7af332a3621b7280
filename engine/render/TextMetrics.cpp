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
// Letters outside ASCII are mostly Latin with marks, some wider symbols: an 'M'-like width.
constexpr uint32_t kOther = 880;

}  // namespace

float Width(std::string_view line, int pixelSize, bool bold) {
    const uint16_t* table = bold ? kBold : kRegular;
    uint64_t sum = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        auto c = static_cast<unsigned char>(line[i]);
        if (c >= 32 && c < 127) {
            sum += table[c - 32];
        } else if (c >= 0xC0 || c < 0x80) {  // the first byte of a character; continuation bytes add nothing
            sum += c < 32 ? 0 : kOther;
        }
    }
    // Hinting rounds each glyph to whole pixels; one pixel covers what that adds up to.
    return sum == 0 ? 0.0f : std::ceil(float(sum) * float(pixelSize) / 1000.0f) + 1.0f;
}

float LineHeight(int pixelSize) { return std::ceil(float(pixelSize) * 1.1641f); }

}  // namespace eng::ApproxText
