#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "game/screens/CoinsController.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "game/services/SoundManager.h"
#include "scenes/Art.h"
#include "scenes/PlayParts.h"
#include "scenes/Ui.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace scenes::play {

namespace {

GameObject* MakePopup(GameObject* canvas, int number, const std::string& title, UIPop* pop, ScreenManager* sm,
                      GameController* gc) {
    auto* p = ui::Stretch("Popup" + std::to_string(number), canvas);
    ui::Image(ui::WindowFill("BG", p), eng::Shapes::Solid("dim", {0, 0, 0, 1}), {0, 0, 0, 0.7f}, true);
    auto* inbox = ui::Node("Inbox", p, {0, 60}, {860, 760});
    static const eng::SpritePtr panel =
        eng::Shapes::RoundedRect("panel", 430, 380, 40, Color::Rgb(0xFFF3DC), Color::Rgb(0x8A5A2B), 6);
    ui::Image(inbox, panel, {1, 1, 1, 1}, true);
    ui::Text(ui::Node("Title", inbox, {0, 270}, {800, 120}), title, 72, Color::Rgb(0x6B3E16));
    eng::Ref<UIPop> popRef(pop);
    auto close = [popRef, number] { if (popRef) popRef->ClosePopup(number); };
    switch (Popup(number)) {
        case Popup::Continue: {
            ui::Text(ui::Node("TextTip", inbox, {0, 150}, {780, 120}), "", 40, Color::Rgb(0x6B3E16));  // wraps to two lines
            for (int k = 0; k < 6; ++k) {
                auto* fig = ui::Node("Number" + std::to_string(6 - k), inbox, {0, 10}, {200, 160});
                ui::Text(fig, std::to_string(6 - k), 140, Color::Rgb(0xE05A2A));
                fig->transform().setLocalScale({0, 0, 1});
                pop->ContinueNumbers.push_back(fig);
            }
            eng::Ref<ScreenManager> smRef(sm);
            ui::Button("BtnWatch", inbox, {-200, -230}, {340, 130}, "CONTINUE", "YesRewordWatch",
                       [smRef] { if (smRef) smRef->YesRewordWatch(); });
            ui::Button("BtnNo", inbox, {200, -230}, {340, 130}, "NO THANKS", "NoContinuePop",
                       [smRef] { if (smRef) smRef->NoContinuePop(); }, Color::Rgb(0xB0B0B0));
            break;
        }
        case Popup::Menu:
        case Popup::Settings: {
            auto* slider = ui::Node("SoundSlider", inbox, {0, 40}, {640, 70});
            ui::Image(slider, eng::Shapes::RoundedRect("track", 320, 36, 18, Color::Rgb(0xD9C2A0)), {1, 1, 1, 1}, true);
            auto* sl = slider->AddComponent<eng::Slider>();
            auto* fill = ui::Stretch("Fill", slider);
            sl->fill = ui::Image(fill, eng::Shapes::RoundedRect("fill", 320, 36, 18, Color::Rgb(0x4CAF50)));
            sl->AddListener([](float v) {
                if (auto* s = SoundManager::instance()) s->SoundPower(v);
            });
            ui::Text(ui::Node("SoundLabel", inbox, {0, 140}, {600, 80}), "SOUND", 48, Color::Rgb(0x6B3E16));
            ui::Button("BtnClose", inbox, {0, -230}, {340, 130}, "CLOSE", "ClosePopup", close);
            break;
        }
        case Popup::Quit: {
            ui::Button("BtnQuit", inbox, {-200, -230}, {340, 130}, "QUIT", "AppQuit",
                       [popRef] { if (popRef) popRef->AppQuit(); }, Color::Rgb(0xE05A2A));
            ui::Button("BtnStay", inbox, {200, -230}, {340, 130}, "STAY", "ClosePopup", close);
            break;
        }
        case Popup::LevelUp: {
            // The new level, two bonuses (a small one, and a bigger one behind an ad) and a
            // way out with nothing.
            CoinsController* coins = gc ? gc->gameObject()->GetComponent<CoinsController>() : nullptr;
            eng::Ref<CoinsController> coinsRef(coins);
            const Color brown = Color::Rgb(0x6B3E16);
            ui::Text(ui::Node("LevelCaption", inbox, {0, 180}, {700, 60}), "NEW LEVEL", 42, Color::Rgb(0x9A6A3A));
            auto* level = ui::Text(ui::Node("LevelNumber", inbox, {0, 95}, {700, 110}), "2", 100, Color::Rgb(0xE05A2A));
            static const eng::SpritePtr coin =
                eng::Shapes::Circle("coin", 48, Color::Rgb(0xFFC83A), Color::Rgb(0xB07A10), 4);
            auto bonus = [&](const std::string& name, float x, const std::string& op, std::function<void()> fn, Color c) {
                auto* b = ui::Button(name, inbox, {x, -80}, {330, 170}, "+1", op, std::move(fn), c);
                ui::Image(ui::Node("Coin", b->gameObject(), {-95, 0}, {76, 76}), coin);
                if (auto* label = b->gameObject()->Find("Label")) label->transform().setLocalPosition({30, 0, 0});
                return b;
            };
            auto* plain = bonus("BtnBonus", -190, "GetBonusButtonLi",
                                [coinsRef] { if (coinsRef) coinsRef->GetBonusButtonLi(); }, Color::Rgb(0x4CAF50));
            auto* rewarded = bonus("BtnRewardedBonus", 190, "GetRewardedBonusButtonLi",
                                   [coinsRef] { if (coinsRef) coinsRef->GetRewardedBonusButtonLi(); }, Color::Rgb(0xE0A020));
            rewarded->gameObject()->AddComponent<eng::AlphaGroup>();
            auto* badge = ui::Node("AdBadge", rewarded->gameObject(), {125, 70}, {96, 54});
            ui::Image(badge, eng::Shapes::RoundedRect("adbadge", 48, 27, 10, Color::Rgb(0xE05A2A)));
            ui::Text(ui::Stretch("Text", badge), "AD", 34);
            ui::Text(ui::Node("BonusCaption", inbox, {-190, -200}, {330, 50}), "BONUS", 36, brown);
            ui::Text(ui::Node("RewardedCaption", inbox, {190, -200}, {330, 50}), "WATCH AN AD", 36, brown);
            ui::Button("BtnClose", inbox, {0, -300}, {300, 90}, "CLOSE", "NextLevelCloseButtonLi",
                       [coinsRef] { if (coinsRef) coinsRef->NextLevelCloseButtonLi(); }, Color::Rgb(0xB0B0B0));
            if (coins) {
                coins->levelText = level;
                coins->rewardedButton = rewarded;
                coins->plainText = plain->gameObject()->Find("Label")->GetComponent<eng::UIText>();
                coins->rewardedText = rewarded->gameObject()->Find("Label")->GetComponent<eng::UIText>();
            }
            break;
        }
        default:
            ui::Button("BtnClose", inbox, {0, -230}, {340, 130}, "CLOSE", "ClosePopup", close);
            break;
    }
    (void)gc;
    p->SetActive(false);
    return p;
}

}  // namespace

void BuildPopups(const PlayParts& parts) {
    auto* gc = parts.gc;
    auto* sm = parts.sm;
    auto* pop = parts.pop;
    auto* popCanvas = ui::Canvas("Popups", 10);
    const char* titles[9] = {"BACK TO TITLE?", "ENJOYING IT?", "CONTINUE?", "INFO", "MENU", "SETTINGS", "QUIT?", "HELLO!", "LEVEL UP!"};
    for (int i = 0; i < 9; ++i) pop->PopupObjs.push_back(MakePopup(popCanvas, i, titles[i], pop, sm, gc));
}

}  // namespace scenes::play
