#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "framework/economy/ThemeBehaviour.h"
#include "scenes/PlayParts.h"
#include "scenes/Themes.h"
#include "scenes/Ui.h"

using eng::Color;

namespace scenes::play {

// The small buttons of a running game, in the top corners beside the scores: back to the
// title (asks first) and the menu. The cover hides them on the title; popups dim them.
void BuildGameButtons(const PlayParts& parts) {
    auto* canvas = ui::Canvas("GameButtons", 1);
    eng::Ref<ScreenManager> smRef(parts.sm);
    auto place = [](eng::Button* b, float x, float y) {
        auto* rt = b->gameObject()->GetComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        b->gameObject()->transform().setLocalPosition({x, y, 0});
        if (auto* l = b->gameObject()->Find("Label"))
            if (auto* t = l->GetComponent<eng::UIText>()) t->fontSize = 40;
        Themed<Corvane::Skins::ThemeColorBehaviour>(b->gameObject(), themes::kHudButton);
    };
    // Wide enough for their captions at the HUD's caption size; the scores keep clear of them.
    place(ui::Button("BtnBack", canvas, {0, 0}, {160, 90}, "BACK", "BtnBack",
                     [smRef] { if (smRef) smRef->BtnBack(); }, Color::Rgb(0x5A4A7A)),
          95, 1850);
    place(ui::Button("BtnMenu", canvas, {0, 0}, {170, 90}, "MENU", "OpenMenu",
                     [smRef] { if (smRef) smRef->OpenMenu(); },
                     Color::Rgb(0x5A4A7A)),
          980, 1850);
}

}  // namespace scenes::play
