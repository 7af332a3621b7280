/*
 * Supplies the game's looks as data: the list of themeable item ids, the themes that fill them,
 * and the template for the dark theme's decoration. Each theme starts as a palette, which is
 * turned into flat colours and painted pictures on the first call of Themes() and kept for the
 * rest of the run. Ids and theme items are tied together by position alone, so the two lists must
 * change together. RegisterTemplates() has to run before the decoration's path is loaded.
 */
#include "scenes/Themes.h"

#include <cctype>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "game/board/BoardRules.h"

using Corvane::Skins::ItemId;
using Corvane::Skins::Theme;
using Corvane::Skins::ThemeItem;
using Corvane::Skins::Type;
using eng::Color;

namespace scenes::themes {

namespace {

// Themes() fills this by position in braces, so a colour inserted or moved here silently shifts
// the later ones in every palette there.
struct Palette {
    Color window, backTop, backBottom, frame, frameBorder, cellDark, cellLight, staging, coverDark, coverLight, ink, cream;
    Color button, panel;  // tints over the pictures' own colours
    const char* decor;
    Color seam;
};

// One picture for the frame and its 96 cells: the backdrop never changes within a theme, and
// one sprite is far cheaper to sort and draw every frame than a hundred. The frame is a shape,
// the cells its overlay.
eng::SpritePtr BoardPicture(const std::string& name, const Palette& p) {
    constexpr int W = BoardRules::kWidth, H = BoardRules::kHeight;
    // A column takes 32 pixels and the frame adds 6 on either side, so the pixel at i = 1 in
    // column 1 lands at x = 6 + 32 + 1 = 39.
    const int cell = 32, pad = 6, w = W * cell + 2 * pad, h = H * cell + 2 * pad;
    auto board = std::make_shared<eng::Sprite>(*eng::Shapes::RoundedRect(name, w, h, 14, p.frame, p.frameBorder, 4));
    board->overlay = std::make_shared<eng::Texture>(w, h);
    // Clear pixels keep the frame's colour, so the cells' edges do not darken when stretched.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) board->overlay->SetPixel(x, y, {p.frame.r, p.frame.g, p.frame.b, 0});
    auto dark = eng::Shapes::RoundedRect("cell", cell, cell, 6, p.cellDark);
    auto light = eng::Shapes::RoundedRect("cell2", cell, cell, 6, p.cellLight);
    // A live view of the texture written below. Cells do not overlap and each pixel is written
    // once, so every blend still reads the frame's own colour.
    auto& px = board->texture->pixels();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Chequered: (0, 0) is dark, (1, 0) and (0, 1) are light.
            const auto& c = ((x + y) % 2 ? light : dark)->texture->pixels();
            // Leaving out each cell's outermost pixels keeps a line of frame two pixels wide
            // between neighbours.
            for (int j = 1; j < cell - 1; ++j)
                for (int i = 1; i < cell - 1; ++i) {
                    size_t k = (size_t(j) * cell + i) * 4;
                    float a = c[k + 3] / 255.0f;
                    // Outside the rounded corners the frame stays as it is.
                    if (a <= 0) continue;
                    // Rows are flipped: board row 0 goes to the largest ty, row H - 1 starts at
                    // the top padding.
                    int tx = pad + x * cell + i, ty = pad + (H - 1 - y) * cell + j;
                    size_t t = (size_t(ty) * w + tx) * 4;
                    // The overlay takes the cell with its own alpha, while the texture gets it
                    // already blended into the frame and opaque.
                    board->overlay->SetPixel(tx, ty, {c[k] / 255.0f, c[k + 1] / 255.0f, c[k + 2] / 255.0f, a});
                    board->texture->SetPixel(tx, ty, {eng::Lerp(px[t] / 255.0f, c[k] / 255.0f, a),
                                                      eng::Lerp(px[t + 1] / 255.0f, c[k + 1] / 255.0f, a),
                                                      eng::Lerp(px[t + 2] / 255.0f, c[k + 2] / 255.0f, a), 1});
                }
        }
    return board;
}

// Turns one palette into a full theme. The two cover gradients use the same colours in opposite
// order, so the end of the upper one matches the start of the lower one.
Theme Make(const std::string& name, const Palette& p) {
    Theme t;
    t.name = name;
    auto color = [](Color c) { return ThemeItem{c, nullptr, ""}; };
    // The white tint leaves the picture's own colours unchanged.
    auto image = [](eng::SpritePtr s) { return ThemeItem{{1, 1, 1, 1}, std::move(s), ""}; };
    // In the order of Ids().
    t.themeItems = {
        color(p.window),
        image(eng::Shapes::VerticalGradient("playarea_" + name, 4, 64, p.backTop, p.backBottom)),
        image(BoardPicture("board_" + name, p)),
        image(eng::Shapes::RoundedRect("staging_" + name, 200, 56, 12, p.staging)),
        image(eng::Shapes::VerticalGradient("cover_up_" + name, 4, 64, p.coverDark, p.coverLight)),
        image(eng::Shapes::VerticalGradient("cover_down_" + name, 4, 64, p.coverLight, p.coverDark)),
        color(p.ink),
        color(p.cream),
        color(p.button),
        color(p.panel),
        ThemeItem{{1, 1, 1, 1}, nullptr, p.decor},
        color(p.seam),
    };
    // Index 1 is the backdrop gradient; reordering the items would change the picture used in the
    // list.
    t.listItemImage = t.themeItems[1].image;
    return t;
}

// Shared by the dark palette and RegisterTemplates(), so the path asked for and the path
// registered cannot drift apart.
constexpr const char* kStarsPath = "Themes/NightStars";

}  // namespace

// The position of an id here is its index in every theme's themeItems: kBoardFrame is third, and
// so is the board picture in Make(). A new id needs an item at the same place there.
const std::vector<ItemId>& Ids() {
    static const std::vector<ItemId> ids = {
        {kWindow, Type::Color},   {kBackdrop, Type::Image}, {kBoardFrame, Type::Image},
        {kStaging, Type::Image},  {kCoverUp, Type::Image},  {kCoverDown, Type::Image},
        {kHudInk, Type::Color},   {kHudCream, Type::Color}, {kHudButton, Type::Color},
        {kHudPanel, Type::Color}, {kDecor, Type::Template}, {kCoverEdge, Type::Color},
    };
    return ids;
}

// The first call paints the pictures of all the themes, so it costs far more than later ones.
// "default" must stay first, because Default() reads the front theme.
const std::vector<Theme>& Themes() {
    static const std::vector<Theme> themes = [] {
        std::vector<Theme> t;
        // The game's own violet dusk.
        t.push_back(Make("default", {Color::Rgb(0x1B1729), Color::Rgb(0x30294A), Color::Rgb(0x272039), Color::Rgb(0x46385E),
                                     Color::Rgb(0x1C1630), Color::Rgb(0x3A2F52), Color::Rgb(0x40345A), Color::Rgb(0x231D36),
                                     Color::Rgb(0x171228), Color::Rgb(0x2E2548), Color::Rgb(0xB9A8E0), Color::Rgb(0xFFE9A8),
                                     {1, 1, 1, 1}, {1, 1, 1, 1}, "", Color::Rgb(0x6B5A99)}));
        // Near black and cool greys, with a few faint stars over the backdrop.
        t.push_back(Make("dark", {Color::Rgb(0x060609), Color::Rgb(0x17171D), Color::Rgb(0x0E0E12), Color::Rgb(0x2A2A33),
                                  Color::Rgb(0x050507), Color::Rgb(0x1D1D24), Color::Rgb(0x22222A), Color::Rgb(0x121217),
                                  Color::Rgb(0x08080B), Color::Rgb(0x1B1B22), Color::Rgb(0x9C9CAE), Color::Rgb(0xE4E4EE),
                                  {0.62f, 0.62f, 0.68f, 1}, {0.7f, 0.7f, 0.76f, 1}, kStarsPath, Color::Rgb(0x4A4A58)}));
        // Deep greens, bought with coins in the settings.
        Theme moss = Make("moss", {Color::Rgb(0x0E1A12), Color::Rgb(0x23382A), Color::Rgb(0x1A2B20), Color::Rgb(0x35503C),
                                   Color::Rgb(0x0F1A12), Color::Rgb(0x2A4131), Color::Rgb(0x2F4836), Color::Rgb(0x182A1E),
                                   Color::Rgb(0x0F1C13), Color::Rgb(0x223A29), Color::Rgb(0xA8D8B0), Color::Rgb(0xF0E8B8),
                                   {0.7f, 0.95f, 0.75f, 1}, {0.75f, 1, 0.8f, 1}, "", Color::Rgb(0x4F7A58)});
        // Make() does not touch the lock or the price, so they are set here before the theme moves
        // into the list.
        moss.isLocked = true;
        moss.coinsToUnlock = 20;
        t.push_back(std::move(moss));
        return t;
    }();
    return themes;
}

// Looks an id up in the first theme: its index in Ids() picks the item. An unknown id yields one
// shared empty item rather than an error, so the reference is always valid.
const ThemeItem& Default(const std::string& id) {
    const auto& ids = Ids();
    for (size_t k = 0; k < ids.size(); ++k)
        if (ids[k].id == id) return Themes().front().themeItems[k];
    static const ThemeItem none;
    return none;
}

// Two names have fixed labels; others are upper-cased, so "moss" gives "MOSS".
std::string DisplayName(const std::string& themeName) {
    if (themeName == "default") return "DUSK";
    if (themeName == "dark") return "DARK";
    std::string up = themeName;
    // The cast matters: toupper is undefined for negative values, which a plain char can hold.
    for (char& c : up) c = char(std::toupper(static_cast<unsigned char>(c)));
    return up;
}

void RegisterTemplates() {
    // Only the recipe is stored here; the objects are made each time it runs, under a parent that
    // is returned to the caller.
    eng::Resources::Register(kStarsPath, [] {
        // Made on the first run and shared by all the stars, which differ only in position.
        static const eng::SpritePtr star = eng::Shapes::Circle("star", 16, {1, 1, 1, 1});
        auto* stars = eng::GameObject::Create("NightStars");
        // Fixed places, so the look never draws on the random streams.
        const float at[][2] = {{-4.2f, 8.3f}, {-2.9f, 7.1f}, {4.6f, 8.8f}, {3.3f, 7.6f}, {-4.5f, -6.2f}, {4.4f, -7.5f},
                               {-3.6f, -8.6f}, {2.2f, -8.9f}};
        for (const auto& p : at) {
            auto* s = eng::GameObject::Create("Star", stars);
            s->transform().setLocalPosition({p[0], p[1], 0});
            auto* r = s->AddComponent<eng::SpriteRenderer>();
            r->sprite = star;
            r->size = {0.12f, 0.12f};
            // Far below zero, so sprites with higher orders are drawn over the stars.
            r->sortingOrder = -99;
            r->color = {0.85f, 0.88f, 1, 0.35f};
        }
        return stars;
    });
}

}  // namespace scenes::themes
