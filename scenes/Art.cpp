/*
 * Paints small pictures pixel by pixel into textures and hands them back as sprites. Text goes
 * from character to glyph string to dots, each dot a square of pixels, with a one-dot outline
 * around the strokes. Bars begin as one rounded rectangle, 48 pixels to a cell, and the stone and
 * bomb kinds paint their marks over the finished plain bar. Apart from constant tables, nothing is
 * kept here between calls.
 */
#include "scenes/Art.h"

#include <algorithm>
#include <map>

namespace art {
namespace {
// 5x7 glyphs, rows top to bottom, '#' = dot.
const std::map<char, const char*>& Font() {
    // Dot indexes these strings without checking their length, so a new glyph needs exactly 35
    // characters, five to a row.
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
// A character without an entry, such as a space, J or Q, has no dots and leaves a blank cell in
// the label.
bool Dot(char c, int x, int y) {
    auto it = Font().find(c);
    if (it == Font().end() || x < 0 || y < 0 || x >= 5 || y >= 7) return false;
    return it->second[y * 5 + x] == '#';
}
eng::Color Mix(eng::Color a, eng::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

eng::SpritePtr Label(const std::string& text, int scale, eng::Color fill, eng::Color outline) {
    int n = int(text.size());
    // Six dots a character (five of glyph, one of gap) plus margins for the outline: two
    // characters at scale 4 give 13 * 4 + 8 = 60 by 36 pixels.
    int w = (n * 6 + 1) * scale + 2 * scale, h = 9 * scale;
    auto tex = std::make_shared<eng::Texture>(w, h);
    auto dotAt = [&](int gx, int gy) {
        // In the left margin gx is -1 and division rounds towards zero, so ci is 0 and cx is -1:
        // it is Dot's own x < 0 test that rejects it.
        int ci = gx / 6, cx = gx % 6;
        if (ci < 0 || ci >= n || cx >= 5 || gy < 0 || gy >= 7) return false;
        return Dot(text[size_t(ci)], cx, gy);
    };
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            int gx = px / scale - 1, gy = py / scale - 1;
            if (dotAt(gx, gy)) {
                // The white carries the fill's alpha, so the lightening, strongest at the top,
                // leaves transparency unchanged.
                tex->SetPixel(px, py, Mix(fill, {1, 1, 1, fill.a}, 0.25f * (1 - float(py) / float(h))));
                continue;
            }
            // Glyph dots have already been painted and skipped, so the outline can only land on
            // empty dots that touch one, diagonals included.
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = dotAt((px / scale - 1) + dx, (py / scale - 1) + dy);
            if (near && outline.a > 0) tex->SetPixel(px, py, outline);
        }
    return std::make_shared<eng::Sprite>(eng::Sprite{text, tex});
}

// Lengths outside 1 to 4 use the nearest row, and only the low two bits of variant count: length 6
// with variant 5 reads row 3, column 1.
eng::Color WoodColor(int length, int variant) {
    static const uint32_t kBase[4][4] = {
        {0xE8B04B, 0xE29C3C, 0xF0C060, 0xD9A040},
        {0x7FC46A, 0x6DB55A, 0x8FD27A, 0x62A852},
        {0x5AA8E0, 0x4C95D0, 0x6AB8EA, 0x4488C4},
        {0xC776D9, 0xB463C8, 0xD488E2, 0xA858BC},
    };
    return eng::Color::Rgb(kBase[std::clamp(length - 1, 0, 3)][variant & 3]);
}

eng::SpritePtr Bar(int length, eng::Color base, int variant) {
    // StoneBar and BombBar place their marks by a literal 48, so the three must change together.
    const int cell = 48;
    eng::Color dark{base.r * 0.55f, base.g * 0.55f, base.b * 0.55f, 1};
    eng::Color shade{base.r * 0.75f, base.g * 0.75f, base.b * 0.75f, 0.9f};
    auto s = eng::Shapes::RoundedRect("bar" + std::to_string(length) + "_" + std::to_string(variant), cell * length, cell, 10,
                                      base, dark, 3, shade);
    // Grooves between the cells so a bar still reads as so many cells.
    auto* tex = s->texture.get();
    // Each inner boundary gets a dark column and a light one beside it: a bar of 3 has them at x =
    // 47 and 48, then 95 and 96.
    for (int k = 1; k < length; ++k)
        for (int y = 8; y < cell - 8; ++y) {
            tex->SetPixel(k * cell - 1, y, {dark.r, dark.g, dark.b, 0.7f});
            tex->SetPixel(k * cell, y, {1, 1, 1, 0.25f});
        }
    for (int x = 10; x < cell * length - 10; ++x) tex->SetPixel(x, 5, {1, 1, 1, 0.35f});
    return s;
}

eng::SpritePtr StoneBar(int length, bool cracked) {
    auto s = Bar(length, eng::Color::Rgb(cracked ? 0x8A8F98 : 0x9EA4AE), 0);
    if (cracked) {
        auto* tex = s->texture.get();
        // The remainder wraps the crack back to the top, so y runs 8, 15, 22, 29, 36, 11 and on,
        // staying within 8 to 39 of the cell.
        for (int k = 0; k < length; ++k)
            for (int i = 0; i < 30; ++i) tex->SetPixel(k * 48 + 10 + i, 8 + (i * 7) % 32, {0.2f, 0.2f, 0.22f, 1});
    }
    return s;
}

eng::SpritePtr BombBar(int length) {
    auto s = Bar(length, eng::Color::Rgb(0x3A3A44), 0);
    auto* tex = s->texture.get();
    for (int k = 0; k < length; ++k)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // The strict test on a radius of 10 makes the disc cover y = 17 to 35 in its
                // middle column, below the short stroke at x = 30.
                float dx = x - 24.0f, dy = y - 26.0f;
                if (dx * dx + dy * dy < 100) tex->SetPixel(k * 48 + x, y, eng::Color::Rgb(0xE04030));
                if (x == 30 && y > 6 && y < 16) tex->SetPixel(k * 48 + x, y, eng::Color::Rgb(0xFFD040));
            }
    return s;
}

}  // namespace art
