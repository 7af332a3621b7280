#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace eng {
class Button;
class UIText;
}  // namespace eng

// The "Demo" scene: a showcase of the engine and of the framework's components, a page per area.
namespace scenes::demo {

// Where a page puts its objects. Both are made afresh each time the page is shown and destroyed
// when another one is, so every component on a page starts again (timers, banners, trackers).
struct Page {
    eng::GameObject* world;  // the world: one unit a board cell, 19.2 units of height around (0, 0)
    eng::GameObject* ui;     // the interface between the tabs and the bottom bar, in play-area units
};

struct PageInfo {
    const char* name;  // the tab's object is "Tab" + name, its operation "Show" + name
    const char* tab;   // the tab's caption
    void (*build)(const Page&);
};
// In the tabs' order.
const std::vector<PageInfo>& Pages();

void BuildEnginePage(const Page& page);
void BuildAdsPage(const Page& page);
void BuildPopupsPage(const Page& page);
void BuildEconomyPage(const Page& page);
void BuildMotionPage(const Page& page);
void BuildLinksPage(const Page& page);

// The look the pages share.
inline constexpr eng::Color kInk = eng::Color::Rgb(0xFFFFFF), kMuted = eng::Color::Rgb(0xAAB4E8),
                            kAccent = eng::Color::Rgb(0xF7D154), kPanel = eng::Color::Rgb(0x1B2142, 0.92f),
                            kButton = eng::Color::Rgb(0x4C6FD1);
// A labelled panel hanging from its parent's top, `pos` its top edge's middle: its title at the
// top, the returned object holds its content.
eng::GameObject* Card(eng::GameObject* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                      const std::string& title);
eng::UIText* Caption(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 pos,
                     eng::Vec2 size, float fontSize, eng::Color color = kMuted, eng::Vec2 anchor = {0.5f, 0.5f});
// A button of the showcase, `size` in play-area units.
eng::Button* DemoButton(eng::GameObject* parent, const std::string& name, const std::string& label, eng::Vec2 pos,
                        eng::Vec2 size = {420, 100}, std::function<void()> onClick = nullptr, eng::Color color = kButton);

}  // namespace scenes::demo
