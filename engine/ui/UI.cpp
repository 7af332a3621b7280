#include "engine/ui/UI.h"

#include <algorithm>
#include <functional>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/PlayArea.h"
#include "engine/scene/EnabledSet.h"
#include "engine/scene/GameObject.h"

namespace eng {

void Canvas::OnEnable() { EnabledSet<Canvas>::Add(this); }
void Canvas::OnDisable() { EnabledSet<Canvas>::Remove(this); }
const std::vector<Canvas*>& Canvas::Active() { return EnabledSet<Canvas>::All(); }

Rect Canvas::ScreenRect() const { return PlayAreaOnScreen(referenceResolution); }
float Canvas::ScaleFactor() const {
    return referenceResolution.x > 0 ? ScreenRect().w / referenceResolution.x : 1.0f;
}
Vec2 Canvas::Size() const {
    if (referenceResolution.x > 0 && referenceResolution.y > 0) return referenceResolution;
    return {float(Screen::width()), float(Screen::height())};
}
Rect Canvas::WindowRect() const {
    Rect a = ScreenRect();
    float s = ScaleFactor();
    if (s <= 0) return {0, 0, Size().x, Size().y};
    float W = float(Screen::width()), H = float(Screen::height());
    return {-a.x / s, -(H - (a.y + a.h)) / s, W / s, H / s};
}

void RectTransform::AnchorToSafeArea() {
    Rect a = Screen::safeArea();
    float w = float(Screen::width()), h = float(Screen::height());
    // Layout y grows upwards while the safe area is given from the top.
    anchorMin = {a.x / w, (h - (a.y + a.h)) / h};
    anchorMax = {(a.x + a.w) / w, (h - a.y) / h};
    sizeDelta = {0, 0};
    gameObject()->transform().setLocalPosition({0, 0, 0});
}

void Button::Click() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Slider::SetValue(float v) {
    v = Clamp01(v);
    if (v == value) return;
    value = v;
    onValueChanged.Invoke(v);
}

void Slider::LateUpdate() {
    if (auto* f = fill.get()) f->fillAmount = value;
}

namespace UISystem {
namespace {

struct Frame {
    Vec2 offset;  // canvas position of the element's pivot
    Vec2 scale{1, 1};
    Rect local;   // element rectangle relative to its pivot (unscaled)
    float alpha = 1;
    bool clickable = true;
    bool blocksRays = true;  // a group that is only not interactable still catches clicks
};

struct Visit {
    const GameObject* obj;
    Frame frame;
    const Canvas* canvas;
};

void Walk(const GameObject* obj, const Frame& inherited, const Frame& window, const Canvas* canvas,
          std::vector<Visit>& out) {
    if (!obj->activeSelf() || obj->destroyRequested()) return;
    Frame f;
    auto* rt = obj->GetComponent<RectTransform>();
    Frame placed = inherited;
    if (rt && rt->fillWindow) {
        placed = window;
        placed.alpha = inherited.alpha;
        placed.clickable = inherited.clickable;
        placed.blocksRays = inherited.blocksRays;
    }
    const Frame& parent = placed;
    Vec3 lp = obj->transform().localPosition();
    Vec3 ls = obj->transform().localScale();
    Vec2 amin = rt ? rt->anchorMin : Vec2{0, 0}, amax = rt ? rt->anchorMax : Vec2{1, 1};
    Vec2 piv = rt ? rt->pivot : Vec2{0.5f, 0.5f}, sd = rt ? rt->sizeDelta : Vec2{0, 0};
    const Rect& pr = parent.local;
    float ax0 = pr.x + amin.x * pr.w, ax1 = pr.x + amax.x * pr.w;
    float ay0 = pr.y + amin.y * pr.h, ay1 = pr.y + amax.y * pr.h;
    float w = (ax1 - ax0) + sd.x, h = (ay1 - ay0) + sd.y;
    Vec2 ref{Lerp(ax0, ax1, piv.x), Lerp(ay0, ay1, piv.y)};
    Vec2 pivotInParent{ref.x + lp.x, ref.y + lp.y};
    f.offset = {parent.offset.x + pivotInParent.x * parent.scale.x, parent.offset.y + pivotInParent.y * parent.scale.y};
    f.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    f.local = {-piv.x * w, -piv.y * h, w, h};
    f.alpha = parent.alpha;
    f.clickable = parent.clickable;
    f.blocksRays = parent.blocksRays;
    if (auto* g = obj->GetComponent<AlphaGroup>(); g && g->enabled()) {
        f.alpha *= g->alpha;
        if (!g->interactable || !g->blocksRaycasts) f.clickable = false;
        if (!g->blocksRaycasts) f.blocksRays = false;
    }
    out.push_back({obj, f, canvas});
    for (auto* ch : obj->children()) Walk(ch, f, window, canvas, out);
}

Rect ToScreen(const Frame& f, const Canvas* c) {
    float s = c->ScaleFactor();
    Rect area = c->ScreenRect();
    float x0 = f.offset.x + f.local.x * f.scale.x, x1 = f.offset.x + (f.local.x + f.local.w) * f.scale.x;
    float y0 = f.offset.y + f.local.y * f.scale.y, y1 = f.offset.y + (f.local.y + f.local.h) * f.scale.y;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Layout y grows upwards from the play area's bottom edge.
    float bottom = area.y + area.h;
    return {area.x + x0 * s, bottom - y1 * s, (x1 - x0) * s, (y1 - y0) * s};
}

std::vector<Visit> CollectAll() {
    std::vector<const Canvas*> canvases;
    for (const Canvas* c : Canvas::Active())
        if (!c->destroyRequested()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Visit> out;
    for (auto* c : canvases) {
        Frame root, window;
        Vec2 size = c->Size();
        root.local = {0, 0, size.x, size.y};
        window.local = c->WindowRect();
        // The canvas object itself spans the play area; its children lay out inside it.
        out.push_back({c->gameObject(), root, c});
        for (auto* ch : c->gameObject()->children()) Walk(ch, root, window, c, out);
    }
    return out;
}

const Button* pressed = nullptr;
ObjectId pressedId;
ObjectId sliderId;

bool IsRaycastTarget(const GameObject* o) {
    if (auto* img = o->GetComponent<UIImage>(); img && img->enabled() && img->raycastTarget) return true;
    if (auto* b = o->GetComponent<Button>(); b && b->enabled()) return true;
    return o->GetComponent<Slider>() != nullptr;
}

// The topmost element under a screen point that catches rays, or null; `clickable` tells whether
// it takes the click or only swallows it.
const GameObject* HitTop(Vec2 p, const std::vector<Visit>& all, Rect* rectOut = nullptr, bool* clickable = nullptr) {
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->obj == it->canvas->gameObject()) continue;
        if (!IsRaycastTarget(it->obj)) continue;
        Rect r = ToScreen(it->frame, it->canvas);
        if (!r.Contains(p)) continue;
        if (!it->frame.blocksRays) continue;
        if (rectOut) *rectOut = r;
        if (clickable) *clickable = it->frame.clickable;
        return it->obj;
    }
    return nullptr;
}

}  // namespace

bool Layout(const GameObject* obj, ScreenRect& out) {
    auto all = CollectAll();
    for (auto& v : all)
        if (v.obj == obj) {
            out.rect = ToScreen(v.frame, v.canvas);
            out.alpha = v.frame.alpha;
            out.clickable = v.frame.clickable;
            return true;
        }
    return false;
}

void ProcessInput() {
    bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
    if (!down && !up && !held) return;
    Vec2 p = Input::mousePosition();
    auto all = CollectAll();
    if (down) {
        Rect r;
        bool clickable = false;
        const GameObject* hit = HitTop(p, all, &r, &clickable);
        pressedId = {};
        sliderId = {};
        if (hit && clickable) {
            if (auto* b = hit->GetComponentInParent<Button>(); b && b->interactable && b->isActiveAndEnabled())
                pressedId = b->id();
            if (auto* s = hit->GetComponentInParent<Slider>(); s && s->isActiveAndEnabled()) sliderId = s->id();
        }
    }
    if (sliderId.Valid() && (held || down)) {
        if (auto* s = static_cast<Slider*>(detail::Resolve(sliderId))) {
            ScreenRect sr;
            if (Layout(s->gameObject(), sr) && sr.rect.w > 0) s->SetValue((p.x - sr.rect.x) / sr.rect.w);
        }
    }
    if (up) {
        bool clickable = false;
        const GameObject* hit = HitTop(p, all, nullptr, &clickable);
        auto* b = static_cast<Button*>(detail::Resolve(pressedId));
        if (b && hit && clickable && hit->GetComponentInParent<Button>() == b) b->Click();
        pressedId = {};
        sliderId = {};
    }
    (void)pressed;
}

std::vector<Button*> VisibleButtons() {
    auto all = CollectAll();
    std::vector<Button*> out;
    for (auto& v : all) {
        auto* b = v.obj->GetComponent<Button>();
        if (!b || !b->isActiveAndEnabled() || !b->interactable || !v.frame.clickable || v.frame.alpha <= 0.01f) continue;
        Rect r = ToScreen(v.frame, v.canvas);
        if (r.w <= 0 || r.h <= 0) continue;
        Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
        const GameObject* top = HitTop(c, all);
        if (top && top->GetComponentInParent<Button>() == b) out.push_back(b);
    }
    return out;
}

void Render(Renderer& r) {
    auto all = CollectAll();
    for (auto& v : all) {
        if (v.frame.alpha <= 0) continue;
        Rect dst = ToScreen(v.frame, v.canvas);
        if (auto* img = v.obj->GetComponent<UIImage>(); img && img->enabled()) {
            DrawItem d;
            d.kind = DrawItem::Kind::Quad;
            d.texture = img->sprite ? img->sprite->texture.get() : nullptr;
            d.dst = dst;
            d.color = img->color;
            d.color.a *= v.frame.alpha;
            d.fill = Clamp01(img->fillAmount);
            if (d.color.a > 0 && d.fill > 0) r.Draw(d);
        }
        if (auto* t = v.obj->GetComponent<UIText>(); t && t->enabled() && !t->text.empty()) {
            DrawItem d;
            d.kind = DrawItem::Kind::Text;
            d.dst = dst;
            d.text = t->text;
            d.color = t->color;
            d.color.a *= v.frame.alpha;
            d.fontSize = t->fontSize * v.canvas->ScaleFactor() * std::abs(v.frame.scale.y);
            d.align = t->align;
            d.bold = t->bold;
            if (d.color.a > 0 && d.fontSize >= 1) r.Draw(d);
        }
    }
}

void Reset() {
    pressedId = {};
    sliderId = {};
}

}  // namespace UISystem
}  // namespace eng
