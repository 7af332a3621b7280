#pragma once
#include <string_view>

namespace eng {

// Text measures without a font file: the advance widths of the game's typeface (DejaVu Sans,
// regular and bold) for ASCII, Latin-1 and common punctuation, and the widest glyph's for the
// rest. Each glyph counts its pixel in full, so a line never measures narrower than the font
// draws it and a layout made with these numbers fits in a window too.
namespace ApproxText {
float Width(std::string_view line, int pixelSize, bool bold);
float LineHeight(int pixelSize);
}  // namespace ApproxText

}  // namespace eng
