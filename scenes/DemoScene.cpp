/*
 * Sets up the showcase scene and switches between its pages. RegisterDemoScene hands BuildDemo to
 * the scene manager; BuildDemo makes the camera and backdrop, then the frame of title, tabs and
 * bottom bar around a DemoPages component. DemoPages shows page 0 at its start, and the tabs and
 * arrow keys then go through its Show, which destroys the old page and calls the new one's
 * builder. An index into Pages() means the same page to the table, the tabs and Show, so their
 * order must agree. Card, Caption and DemoButton are the building blocks the page builders share.
 */
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "framework/core/ISceneLoadingHandler.h"
#include "framework/core/ServiceLocator.h"
#include "framework/presentation/GradientQuad.h"
#include "framework/presentation/ScreenSafeAreaContainer.h"
#include "scenes/DemoParts.h"
#include "scenes/Scenes.h"
#include "scenes/Ui.h"

namespace scenes {

namespace demo {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

// The order sets the tab row, the arrow keys' path and the page shown first. The table is built
// once, on the first call, so references to its entries stay valid.
const std::vector<PageInfo>& Pages() {
    static const std::vector<PageInfo> pages = {
        {"Engine", "ENGINE", BuildEnginePage}, {"Ads", "ADS", BuildAdsPage},
        {"Popups", "POPUPS", BuildPopupsPage}, {"Economy", "COINS", BuildEconomyPage},
        {"Motion", "MOTION", BuildMotionPage}, {"Links", "LINKS", BuildLinksPage},
    };
    return pages;
}

// The pivot on the top edge lets a card's height change without moving its top. The panel sprite
// is made once and shared by all cards; its fill is white so that kPanel gives the colour.
GameObject* Card(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& title) {
    auto* card = ui::Node(name, parent, pos, size, {0.5f, 1});
    card->GetComponent<eng::RectTransform>()->pivot = {0.5f, 1};  // `pos` is its top edge
    static const eng::SpritePtr panel = eng::Shapes::RoundedRect("demo-card", 240, 120, 18, {1, 1, 1, 1}, {1, 1, 1, 0.35f}, 2);
    ui::Image(card, panel, kPanel, true);
    Caption(card, "Title", title, {0, -36}, {size.x - 40, 50}, 40, kAccent, {0.5f, 1});
    return card;
}

eng::UIText* Caption(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size,
                     float fontSize, Color color, Vec2 anchor) {
    return ui::Text(ui::Node(name, parent, pos, size, anchor), text, fontSize, color);
}

// `name` goes in twice, as the object's name and as the button's operation, so renaming a button
// changes both. `onClick` may be empty for buttons that act through an added component.
eng::Button* DemoButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 pos, Vec2 size,
                        std::function<void()> onClick, Color color) {
    return ui::Button(name, parent, pos, size, label, name, std::move(onClick), color);
}

namespace {

// Half the view's height, as the camera takes it; the backdrop's size is worked out from it too.
constexpr float kOrthoSize = 9.6f;  // 19.2 world units of height: one unit a board cell

// Leaves the showcase for the game, with the services' fade when they are there.
void BackToGame() {
    // Without a registered Play scene there is no game to return to, so leaving the showcase ends
    // the program.
    if (!eng::SceneManager::Has("Play")) {
        eng::Platform::Quit();
        return;
    }
    if (auto* loader = Corvane::ServiceLocator::Get<Corvane::ISceneLoadingHandler>(true))
        loader->LoadScene("Play");
    else
        eng::SceneManager::LoadScene("Play");
}

// One page at a time: showing a page builds it afresh and destroys the one shown before.
class DemoPages : public eng::Component {
public:
    // Show reads both fields, so BuildFrame has to fill them before Start runs. The tabs must be
    // in the order of Pages(), since Show picks the lit one by index.
    eng::Ref<GameObject> uiParent;
    std::vector<eng::Ref<eng::Button>> tabs;

    void Start() override { Show(0); }
    void Update() override {
        if (eng::Input::GetKeyDown(eng::Key::Escape)) BackToGame();
        int n = int(Pages().size());
        // Both directions wrap: with six pages, Right from 5 gives 6 % 6 = 0 and Left from 0 gives
        // 5 % 6 = 5. Adding n first matters, as -1 % 6 is -1 in C++ and Show would ignore it.
        if (eng::Input::GetKeyDown(eng::Key::Right)) Show((current_ + 1) % n);
        if (eng::Input::GetKeyDown(eng::Key::Left)) Show((current_ + n - 1) % n);
    }
    // Asking for the page already shown does nothing, so clicking its tab does not restart it. The
    // first call finds `current_` at -1 and both references empty, so it destroys nothing.
    void Show(int index) {
        if (index == current_ || index < 0 || size_t(index) >= Pages().size()) return;
        if (GameObject* w = world_.get()) GameObject::Destroy(w);
        if (GameObject* u = ui_.get()) GameObject::Destroy(u);
        current_ = index;
        const PageInfo& info = Pages()[size_t(index)];
        GameObject* world = GameObject::Create(std::string("Page") + info.name + "World");
        // The page area: below the tabs (300 units), above the bottom bar (200).
        GameObject* pageUi = ui::Stretch(std::string("Page") + info.name, uiParent.get());
        // The 500 units taken off are the 300 above and the 200 below. As the top loses more, the
        // centre moves down by (300 - 200) / 2 = 50.
        pageUi->GetComponent<eng::RectTransform>()->sizeDelta = {0, -500};
        pageUi->transform().setLocalPosition({0, -50, 0});
        world_ = world;
        ui_ = pageUi;
        info.build({world, pageUi});
        for (size_t i = 0; i < tabs.size(); ++i)
            if (eng::Button* t = tabs[i].get())
                if (auto* img = t->gameObject()->GetComponent<eng::UIImage>())
                    img->color = int(i) == index ? kAccent : Color{1, 1, 1, 0.55f};
    }
    int current() const { return current_; }
    const char* TypeName() const override { return "DemoPages"; }

private:
    int current_ = -1;
    eng::Ref<GameObject> world_, ui_;
};

void BuildBackdrop() {
    auto* camera = GameObject::Create("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setLocalPosition({0, 0, -10});
    auto* cam = camera->AddComponent<eng::Camera>();
    cam->orthographicSize = kOrthoSize;
    // 1920 interface units over 19.2 world units make 100 to one; the motion page places its
    // labels by that ratio, so changing either size would shift them off their shapes.
    cam->designSize = {1080, 1920};  // the canvas's play area: world and interface stay together
    cam->background = Color::Rgb(0x10142a);

    // The play area's backdrop: a quad whose four corners blend (the window around it shows the
    // camera's clear colour).
    auto* bg = GameObject::Create("Backdrop");
    // Kept inactive until the mesh and the four colours are set, so the components do not go to
    // work half configured.
    bg->SetActive(false);
    auto* mesh = bg->AddComponent<eng::MeshRenderer>();
    // 10.8 by 19.2 world units, the 9:16 shape of the play area.
    mesh->size = {2 * kOrthoSize * 9 / 16, 2 * kOrthoSize};
    mesh->sortingOrder = -100;
    auto* gradient = bg->AddComponent<Corvane::Components::GradientQuad>();
    gradient->topColor = Color::Rgb(0x2A3470);
    gradient->topColor2 = Color::Rgb(0x3B2A66);
    gradient->bottomColor = Color::Rgb(0x0B0E1C);
    gradient->bottomColor2 = Color::Rgb(0x0E1A2A);
    bg->SetActive(true);
}

void BuildFrame() {
    auto* canvas = ui::Canvas("Canvas", 0);
    // The whole showcase keeps to the screen's safe area (notches, rounded corners).
    auto* root = GameObject::Create("SafeArea", canvas);
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<Corvane::UIGeneric::ScreenSafeAreaContainer>();

    Caption(root, "Title", "MARROWFEN", {0, -70}, {1000, 100}, 80, kInk, {0.5f, 1})->bold = true;
    Caption(root, "Subtitle", "showcase of the engine and the framework", {0, -140}, {1000, 50}, 36, kMuted, {0.5f, 1});

    auto* pages = GameObject::Create("Demo")->AddComponent<DemoPages>();
    pages->uiParent = root;
    // The tabs' click handlers hold this reference instead of a bare pointer, so a click after the
    // component is gone does nothing.
    eng::Ref<DemoPages> ref(pages);
    const auto& all = Pages();
    // Centres the row on x = 0: six tabs run from -172 * 5 / 2 = -430 to 430. A step of 172 with
    // tabs 164 wide leaves 8 between them, and more pages would need a smaller step to fit the
    // width of 1080.
    const float step = 172, first = -step * float(all.size() - 1) / 2;
    for (size_t i = 0; i < all.size(); ++i) {
        eng::Button* tab = ui::Button(std::string("Tab") + all[i].name, root, {first + step * float(i), -230}, {164, 80},
                                      all[i].tab, std::string("Show") + all[i].name,
                                      [ref, i] { if (ref) ref->Show(int(i)); }, Color::Rgb(0xFFFFFF));
        auto* rt = tab->gameObject()->GetComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        if (GameObject* l = tab->gameObject()->Find("Label")) l->GetComponent<eng::UIText>()->color = Color::Rgb(0x10142A);
        pages->tabs.push_back(tab);
    }

    eng::Button* back = DemoButton(root, "BtnDemoBack", "BACK TO THE GAME", {250, 90}, {440, 100}, BackToGame,
                                   Color::Rgb(0x5A4A7A));
    auto* rt = back->gameObject()->GetComponent<eng::RectTransform>();
    // Anchored to the bottom left corner, while the key hints below hang from the bottom right, so
    // each keeps to its own side whatever the width.
    rt->anchorMin = rt->anchorMax = {0, 0};
    Caption(root, "Keys", "Left, Right: pages \xC2\xB7 Esc: back", {-230, 90}, {460, 60}, 30, kMuted, {1, 0});
}

void BuildDemo() {
    BuildBackdrop();
    BuildFrame();
}

}  // namespace
}  // namespace demo

// Only stores the builder under its name; no object is made until the scene is loaded.
void RegisterDemoScene() { eng::SceneManager::Register("Demo", demo::BuildDemo); }

}  // namespace scenes
