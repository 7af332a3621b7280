#pragma once
#include <string_view>

namespace eng {

// Text measures without a font file: the advance widths of the game's typeface (DejaVu Sans,
// regular and bold) for printable ASCII, and a wide average for everything else. Kerning is
// left out, which only ever makes a line measure a little wider than it draws, so a layout
// made with these numbers fits when drawn with the real font too.
namespace ApproxText {
float Width(std::string_view line, int pixelSize, bool bold);
float LineHeight(int pixelSize);
}  // namespace ApproxText

}  // namespace eng
