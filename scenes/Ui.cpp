/*
 * Puts interface trees together: each public function creates an engine object or adds a component
 * to one, sets its fields and hands back a raw pointer for further changes. Button combines the
 * others, using Node for its frame, Image for its face, and Stretch with Text for the caption. The
 * faces come from a cache keyed by colour, so buttons of one colour share a sprite.
 */
#include "scenes/Ui.h"

#include <algorithm>
#include <map>

#include "framework/analytics/AnalyticsTrackers.h"

namespace ui {
namespace {
eng::SpritePtr Rounded(eng::Color c) {
    static std::map<uint32_t, eng::SpritePtr> cache;
    // One byte per channel, so channels must lie in 0..1. {0, 0, 0, 0.5} gives 0x0000007F, as
    // 127.5 is cut to 127.
    uint32_t key = uint32_t(c.r * 255) << 24 | uint32_t(c.g * 255) << 16 | uint32_t(c.b * 255) << 8 | uint32_t(c.a * 255);
    auto& s = cache[key];
    eng::Color border{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a};
    if (!s) s = eng::Shapes::RoundedRect("button", 256, 96, 36, c, border, 5, {0, 0, 0, 0.25f});
    return s;
}
}  // namespace

eng::GameObject* Canvas(const std::string& name, int sortingOrder) {
    auto* o = eng::GameObject::Create(name);
    auto* c = o->AddComponent<eng::Canvas>();
    c->sortingOrder = sortingOrder;
    return o;
}

eng::GameObject* Node(const std::string& name, eng::GameObject* parent, eng::Vec2 pos, eng::Vec2 size, eng::Vec2 anchor) {
    auto* o = eng::GameObject::Create(name, parent);
    auto* rt = o->AddComponent<eng::RectTransform>();
    // With both anchors on one point, sizeDelta is the node's whole size, not an inset as in
    // Button's label.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    o->transform().setLocalPosition({pos.x, pos.y, 0});
    return o;
}

eng::GameObject* Stretch(const std::string& name, eng::GameObject* parent) {
    auto* o = eng::GameObject::Create(name, parent);
    o->AddComponent<eng::RectTransform>()->Stretch();
    return o;
}

eng::GameObject* WindowFill(const std::string& name, eng::GameObject* parent) {
    auto* o = eng::GameObject::Create(name, parent);
    o->AddComponent<eng::RectTransform>()->FillWindow();
    return o;
}

eng::UIImage* Image(eng::GameObject* o, eng::SpritePtr sprite, eng::Color color, bool raycast) {
    auto* i = o->AddComponent<eng::UIImage>();
    i->sprite = std::move(sprite);
    i->color = color;
    i->raycastTarget = raycast;
    return i;
}

eng::UIText* Text(eng::GameObject* o, const std::string& text, float size, eng::Color color, eng::TextAlign align) {
    auto* t = o->AddComponent<eng::UIText>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->align = align;
    return t;
}

eng::Button* Button(const std::string& name, eng::GameObject* parent, eng::Vec2 pos, eng::Vec2 size,
                    const std::string& label, const std::string& operation, std::function<void()> onClick,
                    eng::Color color) {
    auto* o = Node(name, parent, pos, size);
    // The sprite already carries the colour, so the tint stays white.
    Image(o, Rounded(color), {1, 1, 1, 1}, true);
    auto* b = o->AddComponent<eng::Button>();
    b->operation = operation;
    if (onClick) b->AddListener(std::move(onClick));
    o->AddComponent<Corvane::Analytics::ButtonClickTracker>();  // reports the click by the button's name
    // The caption keeps clear of the rounded ends and the border.
    auto* t = Stretch("Label", o);
    t->GetComponent<eng::RectTransform>()->sizeDelta = {-size.y * 0.5f, -size.y * 0.2f};
    auto* caption = Text(t, label, size.y * 0.42f);
    caption->singleLine = true;
    // At height 100 the font is 42 and may shrink to 34; at height 60 it is 25.2 and so is the
    // floor.
    caption->minFontSize = std::min(caption->fontSize, kMinCaption);
    return b;
}

}  // namespace ui
