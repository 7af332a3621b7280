#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/AlphaGroup.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Cloneable.h"

namespace eng {

class GameObject;

// Root of an interface tree, drawn over the world in screen space. Layout units are those of
// the reference resolution, which is fitted whole into the window and centred (the play area,
// see PlayArea.h), so a layout made for one shape holds in every window. Elements that must
// reach the window's edges (backdrops, covers) use RectTransform::fillWindow.
class Canvas : public Component {
public:
    ENG_COMPONENT_KIND(Canvas)
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;
    float ScaleFactor() const;  // screen pixels per layout unit
    Vec2 Size() const;          // in layout units: the reference resolution
    Rect ScreenRect() const;    // the play area in screen pixels
    // The whole window in layout units, from the play area's bottom-left corner.
    Rect WindowRect() const;
    void OnEnable() override;
    void OnDisable() override;
    // Enabled canvases on active objects, in the order they became so.
    static const std::vector<Canvas*>& Active();
    const char* TypeName() const override { return "Canvas"; }
};

// Layout of an interface element inside its parent's rectangle. The object's local position
// is the offset of the pivot from the anchor point, so position tweens work on it directly.
class RectTransform : public Cloneable<RectTransform> {
public:
    ENG_COMPONENT_KIND(Rect)
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    // Lays out against the whole window instead of the parent (which still gives opacity and
    // clicks): for what must cover the window beyond the play area.
    bool fillWindow = false;

    void Stretch() {  // fill the parent
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
    }
    // Fills the whole window (fillWindow, stretched).
    void FillWindow() {
        Stretch();
        fillWindow = true;
    }
    // Anchors the element to the screen's safe area (notches, rounded corners).
    void AnchorToSafeArea();
    const char* TypeName() const override { return "RectTransform"; }
};

class UIImage : public Cloneable<UIImage> {
public:
    ENG_COMPONENT_KIND(Image)
    SpritePtr sprite;
    Color color{1, 1, 1, 1};
    float fillAmount = 1;  // horizontal fill from the left
    bool raycastTarget = true;
    const char* TypeName() const override { return "UIImage"; }
};

// How a text sits in a box: broken into lines at spaces and shrunk until it fits.
struct TextLayout {
    std::string text;  // the lines, joined by '\n'
    int pixelSize = 0;
    int lines = 0;
    float width = 0, height = 0;  // of the widest line; of all lines together
    bool fits = true;             // false: even the smallest size overflows the box
};
struct TextBox {
    float width = 0, height = 0;  // pixels
    int pixelSize = 0;            // the size asked for
    int minPixelSize = 0;         // the smallest it may shrink to
    bool bold = false;
    bool wrap = true;  // false: only the text's own line breaks
    bool operator==(const TextBox&) const = default;
};
// The largest size up to the one asked for at which the text, wrapped at word boundaries to
// the box's width, fits the box; at the smallest size a word wider than the box is broken.
TextLayout FitText(Renderer& r, const std::string& text, const TextBox& box);

class UIText : public Cloneable<UIText> {
public:
    ENG_COMPONENT_KIND(Text)
    std::string text;
    float fontSize = 48;  // layout units
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool singleLine = false;  // captions shrink but never wrap
    float minFontSize = 0;    // layout units it may shrink to; 0: half of fontSize
    const char* TypeName() const override { return "UIText"; }

    // The layout for a box, kept until the text, its size or the box changes.
    const TextLayout& LayoutFor(Renderer& r, const TextBox& box) const;

private:
    struct Cached {
        std::string text;
        TextBox box;
        int metrics = -1;
        TextLayout layout;
    };
    mutable Cached cache_;
};

// Clicked when the pointer goes down and up over it while it is the topmost hit. While the
// pointer holds it, it is drawn a little lower and smaller and springs back on release; while
// it is not interactable it is dimmed.
class Button : public Component {
public:
    ENG_COMPONENT_KIND(Button)
    Event<> onClick;
    bool interactable = true;
    std::string operation;  // what the button does, for tools that click by name
    void Click();           // as if the player had clicked it
    // A listener that lives as long as the button.
    void AddListener(std::function<void()> fn) { listeners_.push_back(onClick.Subscribe(std::move(fn))); }
    const char* TypeName() const override { return "Button"; }

    static constexpr float kPressedScale = 0.95f;
    static constexpr float kPressedDrop = 6;        // layout units
    static constexpr float kDisabledAlpha = 0.5f;
    bool held() const;               // the pointer went down on it and is still down
    float pressDepth() const { return press_; }  // 0 up .. 1 pressed; a little below 0 on the rebound
    float dim() const { return dim_; }           // opacity factor, kDisabledAlpha .. 1
    void OnEnable() override;
    void LateUpdate() override;

private:
    std::vector<Subscription> listeners_;
    float press_ = 0, pressSpeed_ = 0, dim_ = 1;
};

// A slider with a value 0..1 set by dragging along its width.
class Slider : public Component {
public:
    ENG_COMPONENT_KIND(Slider)
    float value = 0;
    Event<float> onValueChanged;
    void SetValue(float v);
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(onValueChanged.Subscribe(std::move(fn))); }
    // An image whose fill shows the value.
    Ref<UIImage> fill;
    void LateUpdate() override;
    const char* TypeName() const override { return "Slider"; }

private:
    std::vector<Subscription> listeners_;
};

namespace UISystem {
struct ScreenRect {
    Rect rect;  // screen pixels, top-left origin
    float alpha = 1;
    bool clickable = true;
};
// Engine use: pointer handling for buttons and sliders, before component updates.
void ProcessInput();
// Layout of an element in screen pixels; false when it is not under an active canvas.
bool Layout(const GameObject* obj, ScreenRect& out);
// The lines a text draws, in screen pixels, laid out with the renderer's metrics.
struct TextLines {
    Rect box;                 // the text's own rectangle
    std::vector<Rect> lines;  // one per drawn line
    TextLayout layout;
};
bool LayoutText(const GameObject* obj, Renderer& r, TextLines& out);
// The button the pointer holds now, if any.
const Button* HeldButton();
// Buttons the player could click now (active, interactable, on the screen, topmost at their centre).
std::vector<Button*> VisibleButtons();
// A keyboard focus among the visible buttons and sliders, drawn as a ring that follows the
// element's shape, just after it and what it holds (so what lies over the element hides it).
// The screens turn it on where the arrows have no other use (a popup that holds the screen,
// the title). MoveFocus with a zero direction, or with no focus yet, focuses the first one in
// reading order; otherwise the nearest one that way, staying put when there is none.
void MoveFocus(Vec2 direction);  // screen directions: +x right, +y down
// The ring's draw item around an element's screen rectangle of the given shape.
DrawItem FocusRing(const Rect& element, const Shape& elementShape, float alpha);
bool PressFocus();               // clicks the focused button; false when a button has no focus
bool NudgeFocus(float delta);    // moves the focused slider by `delta`; false when none has it
void ClearFocus();
// Puts the focus on this button; false when it cannot be used now.
bool Focus(const Button* button);
// Null when the focus is elsewhere or on nothing that can be used now.
const Button* FocusedButton();
const Slider* FocusedSlider();
void Render(Renderer& r);
void Reset();
}  // namespace UISystem

}  // namespace eng
