/*
 * Paints the scenes' pictures pixel by pixel at run time. Label turns text into a grid of dots
 * through Dot and the glyph table, rings the dots with an outline and scales the grid up, while
 * the bars start from a rounded rectangle that BarPicture builds and its callers then draw on.
 * Trophy tests points against a few simple outlines and softens the edges by sampling. Label and
 * Trophy keep finished sprites in function statics and hand the same one out again; the bars are
 * put together on each call. Label's cache has no lock, so its calls must not overlap.
 */
#include "scenes/Art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace art {
namespace {
// 5x7 glyphs, rows top to bottom, '#' = dot.
const std::map<char, const char*>& Font() {
    // Each string must hold exactly 35 characters, seven rows of five, because Dot indexes it
    // without checking its length.
    static const std::map<char, const char*> f = {
        {'0', ".###.#...##..###.#.###..##...#.###."},
        {'1', "..#...##....#....#....#....#...###."},
        {'2', ".###.#...#....#...#...#...#...#####"},
        {'3', "####.....#....#.###.....#....#####."},
        {'4', "...#...##..#.#.#..#.#####...#....#."},
        {'5', "######....####.....#....##...#.###."},
        {'6', ".###.#....#....####.#...##...#.###."},
        {'7', "#####....#...#...#...#....#....#..."},
        {'8', ".###.#...##...#.###.#...##...#.###."},
        {'9', ".###.#...##...#.####....#....#.###."},
        {'A', ".###.#...##...#######...##...##...#"},
        {'B', "####.#...##...#####.#...##...#####."},
        {'C', ".#####....#....#....#....#.....####"},
        {'D', "####.#...##...##...##...##...#####."},
        {'E', "######....#....####.#....#....#####"},
        {'F', "######....#....####.#....#....#...."},
        {'G', ".#####....#....#..###...##...#.####"},
        {'H', "#...##...##...#######...##...##...#"},
        {'I', "#####..#....#....#....#....#..#####"},
        {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
        {'L', "#....#....#....#....#....#....#####"},
        {'M', "#...###.###.#.##.#.##...##...##...#"},
        {'N', "#...###..##.#.##..###...##...##...#"},
        {'O', ".###.#...##...##...##...##...#.###."},
        {'P', "####.#...##...#####.#....#....#...."},
        {'R', "####.#...##...#####.#.#..#..#.#...#"},
        {'S', ".#####....#.....###.....#....#####."},
        {'T', "#####..#....#....#....#....#....#.."},
        {'U', "#...##...##...##...##...##...#.###."},
        {'V', "#...##...##...##...##...#.#.#...#.."},
        {'W', "#...##...##...##.#.##.#.###.###...#"},
        {'X', "#...##...#.#.#...#...#.#.#...##...#"},
        {'Y', "#...##...#.#.#...#....#....#....#.."},
        {'Z', "#####....#...#...#...#...#....#####"},
        {'!', "..#....#....#....#....#.........#.."},
        {'+', ".......#....#..#####..#....#......."},
        {'x', "..........#...#.#.#...#...#.#.#...#"},
    };
    return f;
}
// A character without a glyph, such as a space, J, Q or a lower-case letter other than x, has no
// dots; Label still gives it a full cell, so it shows as a gap. The bounds keep the index between
// 0 and 34.
bool Dot(char c, int x, int y) {
    auto it = Font().find(c);
    if (it == Font().end() || x < 0 || y < 0 || x >= 5 || y >= 7) return false;
    return it->second[y * 5 + x] == '#';
}
// Alpha is blended too, so a caller that wants it unchanged passes the same alpha in both colours.
// t is not clamped.
eng::Color Mix(eng::Color a, eng::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

eng::SpritePtr Label(const std::string& text, int scale, eng::Color fill, eng::Color outline) {
    // Labels are drawn once per process: scenes are rebuilt often (tools, tests) and the
    // pictures never change.
    static std::map<std::string, eng::SpritePtr> cache;
    // The key holds everything that shapes the picture: text, scale and both colours. Colours are
    // rounded to three decimals, so two that differ by less than that can share one picture.
    char key[96];
    std::snprintf(key, sizeof key, "|%d|%.3f%.3f%.3f%.3f|%.3f%.3f%.3f%.3f", scale, fill.r, fill.g, fill.b, fill.a,
                  outline.r, outline.g, outline.b, outline.a);
    // A reference into the map: a new key starts as an empty pointer, and the assignment at the
    // end fills that same entry.
    auto& cached = cache[text + key];
    if (cached) return cached;
    // Dots of the whole text on a grid with a one-dot margin, then the outline around them.
    const int n = int(text.size());
    // Each glyph takes five columns and a gap, plus a margin on both sides. Two characters give 14
    // columns: the glyphs sit in 1 to 5 and 7 to 11, leaving room for the outline all round.
    const int gw = n * 6 + 2, gh = 9;
    std::vector<uint8_t> dots(size_t(gw * gh), 0), ring(size_t(gw * gh), 0);
    for (int i = 0; i < n; ++i)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (Dot(text[size_t(i)], x, y)) dots[size_t((y + 1) * gw + 1 + i * 6 + x)] = 1;
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    // The dots themselves are marked in the ring as well, since dx and dy may both
                    // be 0; the painting below tests dots first, so the fill wins.
                    if (nx >= 0 && ny >= 0 && nx < gw && ny < gh && dots[size_t(ny * gw + nx)]) ring[size_t(y * gw + x)] = 1;
                }
    auto tex = std::make_shared<eng::Texture>(gw * scale, gh * scale);
    for (int py = 0; py < gh * scale; ++py)
        for (int px = 0; px < gw * scale; ++px) {
            // Whole division maps a block of scale by scale pixels to one grid cell: at scale 4,
            // pixel column 9 falls in grid column 2.
            size_t g = size_t((py / scale) * gw + px / scale);
            // Lightens the fill by a quarter at the top, fading to almost nothing at the bottom.
            // It goes by pixel row rather than by dot, so the fade stays smooth inside a large
            // dot.
            if (dots[g]) tex->SetPixel(px, py, Mix(fill, {1, 1, 1, fill.a}, 0.25f * (1 - float(py) / float(gh * scale))));
            else if (ring[g] && outline.a > 0) tex->SetPixel(px, py, outline);
        }
    cached = std::make_shared<eng::Sprite>(eng::Sprite{text, tex});
    return cached;
}

eng::Color WoodColor(int length, int variant) {
    static const uint32_t kBase[4][4] = {
        {0xE8B04B, 0xE29C3C, 0xF0C060, 0xD9A040},
        {0x7FC46A, 0x6DB55A, 0x8FD27A, 0x62A852},
        {0x5AA8E0, 0x4C95D0, 0x6AB8EA, 0x4488C4},
        {0xC776D9, 0xB463C8, 0xD488E2, 0xA858BC},
    };
    // Lengths outside 1 to 4 take the nearest row, and variants wrap round every four, so variant
    // 5 gives the same colour as 1.
    return eng::Color::Rgb(kBase[std::clamp(length - 1, 0, 3)][variant & 3]);
}

namespace {
// A shape's picture with details drawn on it: into its texture, and into the overlay that back
// ends drawing the shape itself lay over it.
struct Detailed {
    std::shared_ptr<eng::Sprite> sprite;
    // The overlay must be in place before the first call, as both pictures are written through
    // their pointers.
    void Set(int x, int y, eng::Color c) const {
        sprite->texture->SetPixel(x, y, c);
        sprite->overlay->SetPixel(x, y, c);
    }
};

// A clear picture whose pixels keep a colour, so a stretched overlay does not darken what it
// lies on at the edges of its details.
std::shared_ptr<eng::Texture> Overlay(int w, int h, eng::Color under) {
    auto t = std::make_shared<eng::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, {under.r, under.g, under.b, 0});
    return t;
}

Detailed BarPicture(int length, eng::Color base, int variant) {
    const int cell = 48;
    eng::Color dark{base.r * 0.55f, base.g * 0.55f, base.b * 0.55f, 1};
    eng::Color shade{base.r * 0.75f, base.g * 0.75f, base.b * 0.75f, 0.9f};
    auto shape = eng::Shapes::RoundedRect("bar" + std::to_string(length) + "_" + std::to_string(variant), cell * length,
                                          cell, 10, base, dark, 3, shade);
    // The sprite is copied so that an overlay can be attached; the copy keeps the shape's texture
    // pointer, so Set draws into those same pixels.
    Detailed d{std::make_shared<eng::Sprite>(*shape)};
    d.sprite->overlay = Overlay(cell * length, cell, base);
    // Grooves between the cells so a bar still reads as so many cells.
    for (int k = 1; k < length; ++k)
        for (int y = 8; y < cell - 8; ++y) {
            // A dark column and a light one meet at the boundary, at x 47 and 48 for the first,
            // which reads as a cut with a lit edge. A bar of length 1 gets none.
            d.Set(k * cell - 1, y, {dark.r, dark.g, dark.b, 0.7f});
            d.Set(k * cell, y, {1, 1, 1, 0.25f});
        }
    for (int x = 10; x < cell * length - 10; ++x) d.Set(x, 5, {1, 1, 1, 0.35f});
    return d;
}
}  // namespace

eng::SpritePtr Bar(int length, eng::Color base, int variant) { return BarPicture(length, base, variant).sprite; }

eng::SpritePtr StoneBar(int length, bool cracked) {
    Detailed d = BarPicture(length, eng::Color::Rgb(cracked ? 0x8A8F98 : 0x9EA4AE), 0);
    // Stepping 7 rows per column, wrapped at 32, scatters the marks over rows 8 to 39: 8, 15, 22,
    // 29, 36, then 11. The 48 here must match the cell size in BarPicture.
    if (cracked)
        for (int k = 0; k < length; ++k)
            for (int i = 0; i < 30; ++i) d.Set(k * 48 + 10 + i, 8 + (i * 7) % 32, {0.2f, 0.2f, 0.22f, 1});
    return d.sprite;
}

eng::SpritePtr BombBar(int length) {
    Detailed d = BarPicture(length, eng::Color::Rgb(0x3A3A44), 0);
    for (int k = 0; k < length; ++k)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                float dx = x - 24.0f, dy = y - 26.0f;
                // A disc of radius 10 centred slightly below the middle of each cell, from row 17
                // to 35. The yellow line at x 30 ends at row 15, so the two never overlap.
                if (dx * dx + dy * dy < 100) d.Set(k * 48 + x, y, eng::Color::Rgb(0xE04030));
                if (x == 30 && y > 6 && y < 16) d.Set(k * 48 + x, y, eng::Color::Rgb(0xFFD040));
            }
    return d.sprite;
}

eng::SpritePtr Trophy() {
    // Built on the first call and shared by every later one.
    static const eng::SpritePtr trophy = [] {
        constexpr int kSize = 96;
        // The cup in a 96 x 96 box, y down: a bowl narrowing to a stem, handles at its sides,
        // a foot under it. `rim` draws the outline around the gold.
        auto inside = [](float x, float y, float grow) {
            // Distance from the vertical middle line, so one test covers the left and right halves
            // alike.
            float dx = std::fabs(x - 48);
            if (y >= 10 - grow && y <= 52 + grow) {
                float t = (y - 10) / 42;
                // The half-width falls from 31 at the top to 12 at the bottom, slowly at first:
                // halfway down, t is 0.5 and it is still 26.25.
                if (dx <= 31 - 19 * t * t + grow) return true;  // bowl
            }
            if (y >= 50 - grow && y <= 70 + grow && dx <= 6 + grow) return true;  // stem
            if (y >= 68 - grow && y <= 84 + grow && dx <= 22 + grow) return true;  // foot
            for (float hx : {16.0f, 80.0f}) {  // handles: rings beside the bowl's upper half
                float d = std::hypot(x - hx, y - 26);
                // A ring between radius 7.5 and 14.5, cut off 26 from the middle. At the ring's
                // centre height the bowl is about 28 wide on each side, so the handle runs into it
                // without a gap.
                if (std::fabs(d - 11) <= 3.5f + grow && std::fabs(x - 48) > 26) return true;
            }
            return false;
        };
        const eng::Color gold = eng::Color::Rgb(0xFFC83A), light = eng::Color::Rgb(0xFFE9A0), rim = eng::Color::Rgb(0x7A4A08);
        auto tex = std::make_shared<eng::Texture>(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                int gilt = 0, edge = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        // Samples the centres of a 4 x 4 grid within the pixel, at offsets 0.125,
                        // 0.375, 0.625 and 0.875.
                        float px = float(x) + (float(sx) + 0.5f) / 4, py = float(y) + (float(sy) + 0.5f) / 4;
                        if (inside(px, py, 0)) ++gilt;
                        else if (inside(px, py, 3)) ++edge;
                    }
                // Leaves the pixel untouched and keeps the division below from dividing by zero.
                if (gilt + edge == 0) continue;
                // A shine down the bowl's left side.
                eng::Color c = (x > 26 && x < 36 && y > 14 && y < 44) ? light : gold;
                // Colour is weighed over the covered samples only, and coverage goes into alpha,
                // so the outer edge fades without changing hue. With 4 gold and 8 rim samples the
                // colour is one third gold and alpha is 12/16, or 0.75.
                float g = float(gilt) / float(gilt + edge);
                eng::Color mix{rim.r + (c.r - rim.r) * g, rim.g + (c.g - rim.g) * g, rim.b + (c.b - rim.b) * g,
                               float(gilt + edge) / 16};
                tex->SetPixel(x, y, mix);
            }
        return std::make_shared<eng::Sprite>(eng::Sprite{"trophy", tex});
    }();
    return trophy;
}

}  // namespace art
