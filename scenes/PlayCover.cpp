#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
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

void BuildCover(const PlayParts& parts) {
    auto* sm = parts.sm;
    // The cover with the result panels, then the popups on top.
    auto* coverCanvas = ui::Canvas("Cover", 5);
    auto* cover = ui::Stretch("CoverPanels", coverCanvas);
    ui::Image(ui::WindowFill("Dim", cover), eng::Shapes::Solid("dim2", {0, 0, 0, 1}), {0.08f, 0.06f, 0.14f, 0.88f}, true);
    sm->Cover = cover;
    eng::Ref<ScreenManager> smRef(sm);
    auto panel = [&](const std::string& name, const std::string& title) {
        auto* p = ui::Node(name, cover, {0, 120}, {900, 900});
        ui::Image(ui::Node("Title", p, {0, 300}, {880, 200}), art::Label(title, 14, Color::Rgb(0xFFD54A), {0.3f, 0.15f, 0, 0.9f}));
        ui::Button("BtnStart", p, {0, -330}, {460, 170}, "PLAY", "OnBtnStart", [smRef] { if (smRef) smRef->OnBtnStart(); });
        p->SetActive(false);
        sm->ResultObjs.push_back(p);
        return p;
    };
    panel("Title", "MARROWFEN");
    auto* over = panel("GameOver", "GAME OVER");
    ui::Text(ui::Node("BestCaption", over, {0, 130}, {600, 60}), "BEST", 44, Color::Rgb(0xB9A8E0));
    ui::Text(ui::Node("TextBest", over, {0, 70}, {600, 80}), "0", 64, Color::Rgb(0xFFE9A8));
    ui::Text(ui::Node("ScoreCaption", over, {0, -40}, {600, 60}), "SCORE", 44, Color::Rgb(0xB9A8E0));
    ui::Text(ui::Node("TextScore", over, {0, -110}, {600, 100}), "0", 90);
    auto* record = panel("NewRecord", "NEW RECORD!");
    ui::Text(ui::Node("TextBest", record, {0, 0}, {600, 140}), "0", 110, Color::Rgb(0xFFE9A8));
}

}  // namespace scenes::play
