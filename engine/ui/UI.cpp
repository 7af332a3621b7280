/*
 * Turns the tree of objects under each canvas into screen rectangles, and uses them for pointer
 * input, keyboard focus and drawing. CollectAll rebuilds a flat list in drawing order for each
 * query: hit tests read it from the back, Render from the front, so both agree on what is on top.
 * ProcessInput records the pressed button and slider by id; Button::LateUpdate reads that through
 * HeldButton to move its press spring, and Walk turns the depth into a drawn offset and scale.
 * Texts are wrapped and shrunk separately, and each keeps its last result.
 */
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/core/Time.h"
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
// Moves the origin to the play area's bottom-left corner and flips y, so the margins left of and
// below it come out negative. With a 1080x1920 reference centred in a 1920x1920 window the scale
// is 1 and the play area starts at x 420, giving {-420, 0, 1920, 1920}.
Rect Canvas::WindowRect() const {
    Rect a = ScreenRect();
    float s = ScaleFactor();
    if (s <= 0) return {0, 0, Size().x, Size().y};
    float W = float(Screen::width()), H = float(Screen::height());
    return {-a.x / s, -(H - (a.y + a.h)) / s, W / s, H / s};
}

// The anchors become fractions of the whole window, while Walk applies them to the rectangle the
// element is laid out in. The two agree when that rectangle is the window, as with fillWindow.
void RectTransform::AnchorToSafeArea() {
    Rect a = Screen::safeArea();
    float w = float(Screen::width()), h = float(Screen::height());
    // Layout y grows upwards while the safe area is given from the top.
    anchorMin = {a.x / w, (h - (a.y + a.h)) / h};
    // In a window 2000 high with a safe area from 100 to 1900, the anchors span 0.05 to 0.95
    // vertically.
    anchorMax = {(a.x + a.w) / w, (h - a.y) / h};
    // Walk adds sizeDelta and the local position on top of the anchors, so anything left in either
    // would push the element off the safe area.
    sizeDelta = {0, 0};
    gameObject()->transform().setLocalPosition({0, 0, 0});
}

// Pointer and keyboard clicks both end here, so a button that was disabled between press and
// release does not fire.
void Button::Click() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

bool Button::held() const { return UISystem::HeldButton() == this; }

// Starts at rest and at its final opacity: a button hidden in mid-press neither resumes its spring
// nor fades when it is shown again.
void Button::OnEnable() {
    press_ = pressSpeed_ = 0;
    dim_ = interactable ? 1 : kDisabledAlpha;
}

void Button::LateUpdate() {
    // Unscaled time keeps buttons moving while game time is slowed or stopped. The cap limits a
    // long frame to about 24 spring steps.
    float dt = std::min(Time::unscaledDeltaTime(), 0.1f);
    float target = held() ? 1.0f : 0.0f;
    if (press_ != target || pressSpeed_ != 0) {
        // A spring: firm on the way down, with a small rebound on the way back up.
        constexpr float kStiffness = 1000;
        // 2 * sqrt(stiffness), about 63, is critical damping, which reaches the target without
        // overshoot. On release 0.45 of it lets press_ swing below 0, which is the rebound.
        float damping = 2 * std::sqrt(kStiffness) * (target > 0 ? 1.0f : 0.45f);
        // Fixed small steps keep this stiff spring stable and its motion nearly the same at any
        // frame rate; a 1/60 s frame takes about four. The speed is updated before the position,
        // which the stability also relies on.
        for (float left = dt; left > 0; left -= 1.0f / 240) {
            float h = std::min(left, 1.0f / 240);
            pressSpeed_ += (kStiffness * (target - press_) - damping * pressSpeed_) * h;
            press_ += pressSpeed_ * h;
        }
        // Settled: exactly still, so an unchanged screen draws the same frame again.
        if (std::abs(press_ - target) < 0.002f && std::abs(pressSpeed_) < 0.05f) press_ = target, pressSpeed_ = 0;
    }
    float dimTarget = interactable ? 1 : kDisabledAlpha;
    // The whole range between disabled and enabled takes 0.15 s: a frame of 0.015 s moves dim_ by
    // 0.05. The min and max below stop it exactly at the target.
    float step = (1 - kDisabledAlpha) * dt / 0.15f;
    dim_ = dim_ < dimTarget ? std::min(dimTarget, dim_ + step) : std::max(dimTarget, dim_ - step);
}

namespace {

// Bytes in a UTF-8 character, told from its first byte: 0xE2 gives 3. A stray continuation byte
// counts as 1, so a scan moves forward on malformed text too.
size_t CharLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

struct Wrapped {
    std::vector<std::string> lines;
    float width = 0;
};

// Greedy wrapping: as many words on a line as its width takes. `breakWords` splits a word
// wider than the box between characters, else it stays whole (and overflows).
Wrapped Wrap(Renderer& r, const std::string& text, int px, const TextBox& box, bool breakWords) {
    Wrapped out;
    auto width = [&](std::string_view s) { return r.TextWidth(s, px, box.bold); };
    auto fitsWidth = [&](std::string_view s) { return width(s) <= box.width + 0.5f; };
    std::string_view all(text);
    size_t start = 0;
    // The <= matters: a text ending in a line break still yields its last, empty line. After the
    // final paragraph start becomes size + 1, which ends the loop.
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view para = all.substr(start, end - start);
        if (!box.wrap || fitsWidth(para)) {  // a line that fits stays exactly as written
            out.lines.emplace_back(para);
        } else {
            std::string line;
            // Starts a new line with a word. When breaking is allowed, full pieces go straight to
            // the output and the remainder stays in `line`, so the next word can still join it.
            auto begin = [&](std::string_view word) {
                while (breakWords && !fitsWidth(word)) {
                    // The first character is taken even if it alone is too wide; otherwise nothing
                    // would be cut off and the loop would never end.
                    size_t cut = CharLength(static_cast<unsigned char>(word[0]));
                    for (size_t next = cut; next < word.size();) {
                        // Grows the piece by whole characters so a multi-byte one is never split.
                        // The min guards against a last character whose bytes are cut short.
                        size_t n = next + CharLength(static_cast<unsigned char>(word[next]));
                        if (!fitsWidth(word.substr(0, std::min(n, word.size())))) break;
                        next = cut = std::min(n, word.size());
                    }
                    if (cut >= word.size()) break;
                    out.lines.emplace_back(word.substr(0, cut));
                    word.remove_prefix(cut);
                }
                line = std::string(word);
            };
            size_t pos = 0;
            while (pos < para.size()) {
                size_t sp = para.find(' ', pos);
                if (sp == std::string_view::npos) sp = para.size();
                std::string_view word = para.substr(pos, sp - pos);
                pos = sp + 1;
                // Repeated spaces give empty words, so they collapse to one space in a wrapped
                // paragraph, unlike in one that fits as written.
                if (word.empty()) continue;
                if (line.empty()) {
                    begin(word);
                } else if (std::string joined = line + ' ' + std::string(word); fitsWidth(joined)) {
                    line = std::move(joined);
                } else {
                    out.lines.push_back(std::move(line));
                    begin(word);
                }
            }
            out.lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    // Measured from the finished lines, so an unbroken word wider than the box shows up here and
    // makes Attempt report that the size does not fit.
    for (auto& l : out.lines) out.width = std::max(out.width, width(l));
    return out;
}

// Lays the text out at one size and reports whether it fits, with the same half-pixel tolerance in
// both directions as the wrapping, so rounding does not reject a line that Wrap accepted.
TextLayout Attempt(Renderer& r, const std::string& text, int px, const TextBox& box, bool breakWords) {
    Wrapped w = Wrap(r, text, px, box, breakWords);
    TextLayout t;
    t.pixelSize = px;
    t.lines = int(w.lines.size());
    t.width = w.width;
    t.height = float(t.lines) * r.TextLineHeight(px, box.bold);
    t.fits = t.width <= box.width + 0.5f && t.height <= box.height + 0.5f;
    for (size_t i = 0; i < w.lines.size(); ++i) {
        if (i) t.text += '\n';
        t.text += w.lines[i];
    }
    return t;
}

}  // namespace

TextLayout FitText(Renderer& r, const std::string& text, const TextBox& box) {
    int hi = std::max(1, box.pixelSize);
    // clamp needs its lower bound not above its upper one, which the max on the line before
    // guarantees. A minimum larger than the asked size is pulled down to it.
    int lo = std::clamp(box.minPixelSize, 1, hi);
    if (text.empty()) return {"", hi, 0, 0, 0, true};
    TextLayout t = Attempt(r, text, hi, box, false);
    if (t.fits) return t;
    // Fitting only gets easier as the size goes down, so the largest size that fits is found by halving.
    bool found = false;
    // The asked size has already failed, so the search covers lo to hi - 1. For 20 to 40 it tries
    // 29 first, then 34 if that fits or 24 if not. `t` holds the largest fit so far, because `a`
    // only moves up after a success.
    for (int a = lo, b = hi - 1; a <= b;) {
        int m = a + (b - a) / 2;
        TextLayout at = Attempt(r, text, m, box, false);
        if (at.fits) {
            t = std::move(at);
            found = true;
            a = m + 1;
        } else {
            b = m - 1;
        }
    }
    // Breaking inside words is the last resort, tried only at the smallest size. The result may
    // still overflow, in which case its `fits` is false.
    return found ? t : Attempt(r, text, lo, box, true);
}

// The returned reference points into the cache, so a later call with another text, box or metrics
// id overwrites what it shows. Font size and window size need no check of their own, since BoxOf
// puts both into the box.
const TextLayout& UIText::LayoutFor(Renderer& r, const TextBox& box) const {
    int metrics = r.TextMetricsId();
    if (cache_.metrics != metrics || !(cache_.box == box) || cache_.text != text) {
        cache_.layout = FitText(r, text, box);
        cache_.text = text;
        cache_.box = box;
        cache_.metrics = metrics;
    }
    return cache_.layout;
}

void Slider::SetValue(float v) {
    // Clamping before the comparison keeps a drag past the end quiet: at 1, a request for 1.3
    // becomes 1 and raises no event. The value is stored before the event, so listeners read the
    // new one.
    v = Clamp01(v);
    if (v == value) return;
    value = v;
    onValueChanged.Invoke(v);
}

void Slider::LateUpdate() {
    // Copied each frame rather than in SetValue, so a value assigned directly shows up as well.
    if (auto* f = fill.get()) f->fillAmount = value;
}

namespace UISystem {
namespace {

struct Frame {
    Vec2 offset;  // canvas position of the element's pivot
    Vec2 scale{1, 1};
    // Where it is drawn: a pressed button sinks in, but takes clicks where it stands.
    Vec2 drawOffset;
    Vec2 drawScale{1, 1};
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

// Adds an object and its descendants to the list, parents first. An inactive or dying object takes
// its whole subtree out of layout, input and drawing.
void Walk(const GameObject* obj, const Frame& inherited, const Frame& window, const Canvas* canvas,
          std::vector<Visit>& out) {
    if (!obj->activeSelf() || obj->destroyRequested()) return;
    Frame f;
    auto* rt = obj->GetComponent<RectTransform>();
    Frame placed = inherited;
    // Only the geometry is swapped for the window's. Position, scale and press movement of the
    // parents no longer apply, while opacity and click rules still do.
    if (rt && rt->fillWindow) {
        placed = window;
        placed.alpha = inherited.alpha;
        placed.clickable = inherited.clickable;
        placed.blocksRays = inherited.blocksRays;
    }
    const Frame& parent = placed;
    Vec3 lp = obj->transform().localPosition();
    Vec3 ls = obj->transform().localScale();
    // An object without a RectTransform gets stretched anchors, so a plain grouping object spans
    // its parent and its children lay out as if it were not there.
    Vec2 amin = rt ? rt->anchorMin : Vec2{0, 0}, amax = rt ? rt->anchorMax : Vec2{1, 1};
    Vec2 piv = rt ? rt->pivot : Vec2{0.5f, 0.5f}, sd = rt ? rt->sizeDelta : Vec2{0, 0};
    const Rect& pr = parent.local;
    float ax0 = pr.x + amin.x * pr.w, ax1 = pr.x + amax.x * pr.w;
    float ay0 = pr.y + amin.y * pr.h, ay1 = pr.y + amax.y * pr.h;
    // sizeDelta is added to the anchored span: in a parent 1080 wide, anchors 0.25 and 0.75 span
    // 540, and a sizeDelta of 20 gives 560. With equal anchors the span is 0 and sizeDelta is the
    // size itself.
    float w = (ax1 - ax0) + sd.x, h = (ay1 - ay0) + sd.y;
    Vec2 ref{Lerp(ax0, ax1, piv.x), Lerp(ay0, ay1, piv.y)};
    Vec2 pivotInParent{ref.x + lp.x, ref.y + lp.y};
    f.offset = {parent.offset.x + pivotInParent.x * parent.scale.x, parent.offset.y + pivotInParent.y * parent.scale.y};
    f.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    f.drawOffset = {parent.drawOffset.x + pivotInParent.x * parent.drawScale.x,
                    parent.drawOffset.y + pivotInParent.y * parent.drawScale.y};
    f.drawScale = {parent.drawScale.x * ls.x, parent.drawScale.y * ls.y};
    f.local = {-piv.x * w, -piv.y * h, w, h};
    f.alpha = parent.alpha;
    f.clickable = parent.clickable;
    f.blocksRays = parent.blocksRays;
    if (auto* b = obj->GetComponent<Button>(); b && b->enabled()) {
        // Children inherit this alpha, so a disabled button dims its caption and icons too.
        f.alpha *= b->dim();
        // Tested against 0 rather than for being positive, because the rebound goes below 0 and
        // draws the button slightly larger for a moment.
        if (float press = b->pressDepth(); press != 0) {
            // Smaller about the rectangle's centre, and a little lower.
            float k = 1 - (1 - Button::kPressedScale) * press;
            Vec2 c{f.local.x + f.local.w / 2, f.local.y + f.local.h / 2};
            // Scaling happens about the pivot, so the offset is moved by centre * (1 - k) to keep
            // the centre in place. Both offsets need the old drawScale and must be worked out
            // before it is shrunk below. The drop is subtracted because layout y grows upwards.
            f.drawOffset.x += c.x * f.drawScale.x * (1 - k);
            f.drawOffset.y += c.y * f.drawScale.y * (1 - k) - Button::kPressedDrop * press * parent.drawScale.y;
            f.drawScale = {f.drawScale.x * k, f.drawScale.y * k};
        }
    }
    // Not interactable means the element swallows clicks; not blocking rays means they pass
    // through to what lies beneath. The flags are only ever cleared on the way down, so a nested
    // group cannot turn clicks back on.
    if (auto* g = obj->GetComponent<AlphaGroup>(); g && g->enabled()) {
        f.alpha *= g->alpha;
        if (!g->interactable || !g->blocksRaycasts) f.clickable = false;
        if (!g->blocksRaycasts) f.blocksRays = false;
    }
    // Parents precede their children and each subtree is contiguous. Render counts on this to find
    // where the focused element's descendants end.
    out.push_back({obj, f, canvas});
    for (auto* ch : obj->children()) Walk(ch, f, window, canvas, out);
}

// Gives the resting rectangle for input or, with `drawn`, the one that includes press movement. A
// negative scale mirrors the edges, hence the swaps. The top on screen comes from y1: in a play
// area 1920 high at scale 1, layout y 100 to 200 becomes top 1720, height 100.
Rect ToScreen(const Frame& f, const Canvas* c, bool drawn = false) {
    float s = c->ScaleFactor();
    Rect area = c->ScreenRect();
    Vec2 at = drawn ? f.drawOffset : f.offset, scale = drawn ? f.drawScale : f.scale;
    float x0 = at.x + f.local.x * scale.x, x1 = at.x + (f.local.x + f.local.w) * scale.x;
    float y0 = at.y + f.local.y * scale.y, y1 = at.y + (f.local.y + f.local.h) * scale.y;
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
    // The sort must be stable: canvases with equal sortingOrder keep the order in which they were
    // enabled, so they do not swap places between frames.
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
// Ids rather than pointers, resolved at each use, because the component may be destroyed between
// two frames.
ObjectId pressedId;
ObjectId sliderId;
ObjectId focusId;

// A text alone is no target, so a caption lying over a button lets the press through to it.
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
        // Tests the resting rectangle, so a button that shrinks under a pointer at its edge still
        // gets the release.
        Rect r = ToScreen(it->frame, it->canvas);
        if (!r.Contains(p)) continue;
        if (!it->frame.blocksRays) continue;
        if (rectOut) *rectOut = r;
        if (clickable) *clickable = it->frame.clickable;
        return it->obj;
    }
    return nullptr;
}

// The box a text is laid out in: its rectangle at its own scale of 1, so a text that is scaled
// by a tween or a pressed button keeps its lines and is only drawn smaller.
TextBox BoxOf(const UIText& t, const Frame& f, const Canvas* c) {
    float s = c->ScaleFactor();
    TextBox box;
    box.width = std::abs(f.local.w) * s;
    box.height = std::abs(f.local.h) * s;
    // A fontSize of 48 at scale 0.5 asks for 24 pixels and may shrink to 12 by default. The
    // minimum is at least 6 pixels, yet never above the asked size.
    box.pixelSize = std::max(1, int(std::lround(t.fontSize * s)));
    int floor = int(std::lround((t.minFontSize > 0 ? t.minFontSize : t.fontSize * 0.5f) * s));
    box.minPixelSize = std::min(box.pixelSize, std::max(floor, 6));
    box.bold = t.bold;
    box.wrap = !t.singleLine;
    return box;
}

const Visit* Find(const std::vector<Visit>& all, const GameObject* obj) {
    for (auto& v : all)
        if (v.obj == obj) return &v;
    return nullptr;
}

}  // namespace

const Button* HeldButton() {
    if (!pressedId.Valid() || !Input::GetMouseButton(0)) return nullptr;
    return static_cast<const Button*>(detail::Resolve(pressedId));
}

bool LayoutText(const GameObject* obj, Renderer& r, TextLines& out) {
    auto all = CollectAll();
    const Visit* v = Find(all, obj);
    const UIText* t = obj ? obj->GetComponent<UIText>() : nullptr;
    if (!v || !t) return false;
    out.box = ToScreen(v->frame, v->canvas, true);
    // Line breaks come from the unscaled box, while the rectangles below are measured at the drawn
    // size, so they follow a scaled text without rewrapping it.
    out.layout = t->LayoutFor(r, BoxOf(*t, v->frame, v->canvas));
    out.lines.clear();
    float drawn = float(out.layout.pixelSize) * std::abs(v->frame.drawScale.y);
    if (drawn < 1 || v->frame.alpha <= 0) return true;  // not drawn at all
    int px = int(std::lround(drawn));
    float lh = r.TextLineHeight(px, t->bold);
    float y = out.box.y + (out.box.h - lh * float(out.layout.lines)) / 2;
    std::string_view rest(out.layout.text);
    for (int i = 0; i < out.layout.lines; ++i) {
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        float w = r.TextWidth(line, px, t->bold);
        float x = out.box.x;
        if (t->align == TextAlign::Center)
            x += (out.box.w - w) / 2;
        else if (t->align == TextAlign::Right)
            x += out.box.w - w;
        out.lines.push_back({x, y + lh * float(i), w, lh});
    }
    return true;
}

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
    // Press is handled before release, so both arriving in the same frame still make a click.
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
    // After the press only the id counts, so a drag goes on when the pointer leaves the slider.
    // With the slider at x 100 and 400 wide, a pointer at 200 sets 0.25; positions beyond the ends
    // are clamped by SetValue.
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
        // The release must land on the same button as the press, directly or on something inside
        // it. Sliding off before letting go cancels the click.
        if (b && hit && clickable && hit->GetComponentInParent<Button>() == b) b->Click();
        pressedId = {};
        sliderId = {};
    }
    (void)pressed;
}

namespace {
// What the player could use now: buttons that can be pressed and sliders, topmost at their
// centre, with where they are on screen (one layout pass for all of them).
struct Usable {
    Component* c;
    Rect r;
    Vec2 centre() const { return {r.x + r.w / 2, r.y + r.h / 2}; }
};
std::vector<Usable> Usables() {
    auto all = CollectAll();
    std::vector<Usable> out;
    for (auto& v : all) {
        auto* b = v.obj->GetComponent<Button>();
        auto* s = v.obj->GetComponent<Slider>();
        Component* c = b && b->interactable ? static_cast<Component*>(b) : s;
        if (!c || !c->isActiveAndEnabled() || !v.frame.clickable || v.frame.alpha <= 0.01f) continue;
        Usable u{c, ToScreen(v.frame, v.canvas)};
        if (u.r.w <= 0 || u.r.h <= 0) continue;
        // Off the screen (a cover sliding out of sight) nobody can reach it, nor should the focus.
        Vec2 centre = u.centre();
        if (centre.x < 0 || centre.y < 0 || centre.x >= float(Screen::width()) || centre.y >= float(Screen::height())) continue;
        const GameObject* top = HitTop(u.centre(), all);
        if (!top) continue;
        // Compares the owning button or slider, not the object hit, so a picture inside a button
        // that covers its centre does not make it unreachable.
        bool reached = c == b ? top->GetComponentInParent<Button>() == b : top->GetComponentInParent<Slider>() == s;
        if (reached) out.push_back(u);
    }
    return out;
}
template <class T>
T* As(Component* c) {
    // Works as a type test: the object's T is returned only if it is this very component, since an
    // object can hold a button and a slider at once.
    T* t = c ? c->gameObject()->GetComponent<T>() : nullptr;
    return static_cast<Component*>(t) == c ? t : nullptr;
}
// Null while the focused element cannot be used. focusId itself stays, so the focus comes back
// once a popup over the element closes.
const Usable* Focused(const std::vector<Usable>& usables) {
    Object* f = detail::Resolve(focusId);
    for (const Usable& u : usables)
        if (static_cast<Object*>(u.c) == f) return &u;
    return nullptr;
}
template <class T>
T* FocusedAs() {
    auto usables = Usables();
    const Usable* f = Focused(usables);
    return f ? As<T>(f->c) : nullptr;
}
// Reading order: rows a few pixels apart count as one row.
bool ReadsBefore(const Usable& a, const Usable& b) {
    // Centres at y 100 and 106 count as one row, and x decides between them.
    Vec2 p = a.centre(), q = b.centre();
    return std::fabs(p.y - q.y) > 8 ? p.y < q.y : p.x < q.x;
}
// The gap between two spans, 0 when they overlap.
float Gap(float a0, float a1, float b0, float b1) { return std::max(0.0f, std::max(a0, b0) - std::min(a1, b1)); }
}  // namespace

std::vector<Button*> VisibleButtons() {
    std::vector<Button*> out;
    for (const Usable& u : Usables())
        if (auto* b = As<Button>(u.c)) out.push_back(b);
    return out;
}

void MoveFocus(Vec2 direction) {
    auto usables = Usables();
    const Usable* from = Focused(usables);
    const Usable* to = nullptr;
    if (!from || (direction.x == 0 && direction.y == 0)) {
        for (const Usable& u : usables)
            if (!to || ReadsBefore(u, *to)) to = &u;
    } else {
        float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        Vec2 d{direction.x / len, direction.y / len};
        Vec2 c = from->centre();
        const Rect& fr = from->r;
        float best = 0;
        for (const Usable& other : usables) {
            if (&other == from) continue;
            Vec2 o = other.centre() - c;
            float along = o.x * d.x + o.y * d.y;
            // Drops whatever lies behind or level with the start; the direction has unit length,
            // so `along` is in pixels.
            if (along <= 1) continue;
            // How far off to the side, by the edges: what lies in line (everything under a wide
            // slider, say) comes first; the centres only break ties.
            const Rect& r = other.r;
            float gap = std::fabs(d.x) > std::fabs(d.y) ? Gap(fr.y, fr.y + fr.h, r.y, r.y + r.h)
                                                        : Gap(fr.x, fr.x + fr.w, r.x, r.x + r.w);
            float aside = std::fabs(o.x * d.y - o.y * d.x);
            // The large penalty puts elements in line first: one 300 pixels ahead with no gap
            // beats one 50 ahead but 10 to the side, which scores over a million. Out-of-line
            // elements win only when nothing is in line.
            float score = (gap > 0 ? 1e6f : 0.0f) + along + 2 * gap + 0.1f * aside;
            bool tie = to && std::fabs(score - best) < 0.5f;
            if (!to || (tie ? ReadsBefore(other, *to) : score < best)) to = &other, best = score;
        }
        if (!to) to = from;
    }
    // With nothing usable on screen the focus is cleared.
    focusId = to ? to->c->id() : ObjectId{};
}

bool PressFocus() {
    Button* b = FocusedAs<Button>();
    if (!b) return false;
    b->Click();
    return true;
}

bool NudgeFocus(float delta) {
    Slider* s = FocusedAs<Slider>();
    if (!s) return false;
    // SetValue clamps the sum, and the result is true even at the end of the range, where the
    // value does not change.
    s->SetValue(s->value + delta);
    return true;
}

void ClearFocus() { focusId = {}; }

bool Focus(const Button* button) {
    for (const Usable& u : Usables())
        if (u.c == static_cast<const Component*>(button)) {
            focusId = u.c->id();
            return true;
        }
    return false;
}

const Button* FocusedButton() { return FocusedAs<Button>(); }
const Slider* FocusedSlider() { return FocusedAs<Slider>(); }

namespace {
bool Within(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// The picture of a ring for back ends that draw no shapes, painted once per size.
const Texture* RingPicture(const Shape& ring) {
    static Shape painted;
    static std::shared_ptr<Texture> picture;
    // Holds one picture, repainted when the ring's shape changes. The static owns it, so the
    // returned pointer is good until the next repaint.
    if (!picture || !(painted == ring)) {
        painted = ring;
        picture = Shapes::Paint(ring, int(std::lround(ring.width)), int(std::lround(ring.height)));
    }
    return picture.get();
}
}  // namespace

DrawItem FocusRing(const Rect& button, const Shape& buttonShape, float alpha) {
    // On a 1080x1920 screen the ring is 9.72 pixels thick and the gap 5.83, so each side grows by
    // about 15.6.
    float t = std::max(3.0f, 0.009f * float(std::min(Screen::width(), Screen::height())));
    float g = t * 0.6f;  // gap between the button and the ring
    Rect o{button.x - g - t, button.y - g - t, button.w + 2 * (g + t), button.h + 2 * (g + t)};
    o = {std::round(o.x), std::round(o.y), std::round(o.w), std::round(o.h)};
    // Round where the button is round: its corners' radius, grown by the gap and the ring.
    float corner = buttonShape.kind == Shape::Kind::Box ? ShapeGeometry::BoxRadius(buttonShape, button.w, button.h)
                   : buttonShape.kind == Shape::Kind::Gear ? std::min(button.w, button.h) / 2
                                                           : 0.0f;
    DrawItem d;
    d.dst = o;
    d.color = {1, 1, 1, alpha};
    d.shape.kind = Shape::Kind::Box;
    d.shape.width = o.w;
    d.shape.height = o.h;
    d.shape.radius = std::min(corner + g + t, std::min(o.w, o.h) / 2);
    d.shape.border = {0.2f, 0.6f, 1.0f, 1};  // the blue of the board's keyboard outline
    d.shape.borderWidth = t;
    // Must follow the shape fields above: they are both what gets painted and the key for reusing
    // the picture.
    d.texture = RingPicture(d.shape);
    return d;
}

namespace {
// The focus ring follows the focused button's shape and is drawn with it, just after it and
// what it holds: whatever lies over the button (a popup above, an ad) lies over its ring too,
// and a button that another layer covers where it would take a click shows none.
void DrawFocus(Renderer& r, const Visit& v) {
    Shape shape;
    if (auto* img = v.obj->GetComponent<UIImage>(); img && img->enabled() && img->sprite) shape = img->sprite->shape;
    r.Draw(FocusRing(ToScreen(v.frame, v.canvas, true), shape, v.frame.alpha));
}
}  // namespace

void Render(Renderer& r) {
    auto all = CollectAll();
    // Where the ring goes: after the focused element's last descendant in drawing order.
    const Component* f = focusId.Valid() ? static_cast<const Component*>(detail::Resolve(focusId)) : nullptr;
    const Visit* focused = nullptr;
    size_t ringAfter = all.size();
    if (f && f->isActiveAndEnabled())
        for (size_t i = 0; i < all.size(); ++i) {
            // Moves ringAfter along the focused element's subtree and stops at the first element
            // outside it.
            if (!focused && all[i].obj == f->gameObject() && all[i].frame.alpha > 0) focused = &all[i], ringAfter = i;
            else if (focused && Within(all[i].obj, focused->obj)) ringAfter = i;
            else if (focused) break;
        }
    // Only where the keys are: an element under another layer (a popup over it, an ad) shows no ring.
    if (focused) {
        Rect fr = ToScreen(focused->frame, focused->canvas);
        const GameObject* top = HitTop({fr.x + fr.w / 2, fr.y + fr.h / 2}, all);
        if (!top || !Within(top, focused->obj)) focused = nullptr;
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const Visit& v = all[i];
        // Comes before the alpha check, so an invisible next element does not skip the ring. A
        // ring that belongs after the very last element is drawn behind the loop.
        if (i == ringAfter + 1 && focused) DrawFocus(r, *focused);
        if (v.frame.alpha <= 0) continue;
        Rect dst = ToScreen(v.frame, v.canvas, true);
        if (auto* img = v.obj->GetComponent<UIImage>(); img && img->enabled()) {
            DrawItem d;
            d.kind = DrawItem::Kind::Quad;
            if (const Sprite* pic = img->sprite.get()) {
                d.texture = pic->texture.get();
                d.shape = pic->shape;
                d.overlay = pic->overlay.get();
            }
            d.dst = dst;
            d.color = img->color;
            d.color.a *= v.frame.alpha;
            d.fill = Clamp01(img->fillAmount);
            if (d.color.a > 0 && d.fill > 0) r.Draw(d);
        }
        if (auto* t = v.obj->GetComponent<UIText>(); t && t->enabled() && !t->text.empty()) {
            const TextLayout& lay = t->LayoutFor(r, BoxOf(*t, v.frame, v.canvas));
            DrawItem d;
            d.kind = DrawItem::Kind::Text;
            d.dst = dst;
            d.text = lay.text;
            d.color = t->color;
            d.color.a *= v.frame.alpha;
            d.fontSize = float(lay.pixelSize) * std::abs(v.frame.drawScale.y);
            d.align = t->align;
            d.bold = t->bold;
            if (d.color.a > 0 && d.fontSize >= 1) r.Draw(d);
        }
    }
    if (focused && ringAfter + 1 == all.size()) DrawFocus(r, *focused);
}

// Forgets a press, drag or focus in progress, so a later release cannot click a button pressed
// before the reset.
void Reset() {
    pressedId = {};
    sliderId = {};
    focusId = {};
}

}  // namespace UISystem
}  // namespace eng
