/*
 * Turns the tutorial's current turn into what the player sees: it lights one bar, outlines the
 * cells that bar should land on, and shows, nods or fades the turn's panel. LightMove asks
 * TutorialScript for the bar and the column, keeps the bar in glow_ and places the outline that
 * Missed later blinks. The blink and the closing praise run as named routines on the owner. The
 * panels, the outline and the praise may each be absent, and the methods then skip that part.
 */
#include "game/board/TutorialDirector.h"

#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "game/board/BoardView.h"
#include "game/board/TutorialScript.h"
#include "game/services/GameReports.h"
#include "game/services/SoundManager.h"

using eng::GameObject;

void TutorialDirector::EnsureTarget() {
    if (Tutorial_Target || !eng::Resources::Has("Prefabs/Tutorial_Target")) return;
    Tutorial_Target = eng::Resources::Instantiate("Prefabs/Tutorial_Target");
    // The template's own alpha is read here, before a blink can change it, and one value then
    // serves all the children as the level a blink returns to.
    for (GameObject* child : Tutorial_Target->children())
        if (auto* sr = child->GetComponent<eng::SpriteRenderer>()) targetAlpha_ = sr->color.a;
}

void TutorialDirector::Reset() {
    // The nod is killed before the scales are put back, or its running tween would go on writing
    // the scale after the reset.
    eng::Tween::Kill("TutorialPulse");
    for (auto& cover : UI_Tutorial_Cover)
        if (cover) {
            cover->SetActive(false);
            cover->transform().setLocalScale({1, 1, 1});
            if (auto* g = cover->GetComponent<eng::AlphaGroup>()) g->alpha = 0;
        }
    if (GameObject* done = UI_Tutorial_Done.get()) {
        // The praise panel is animated by two tweens with different targets: the object for its
        // scale and the alpha group for its fade. Both have to be killed, or the one left would
        // still change the panel after the reset.
        eng::Tween::KillTarget(done->id());
        if (auto* g = done->GetComponent<eng::AlphaGroup>()) {
            eng::Tween::KillTarget(g->id());
            g->alpha = 0;
        }
        done->SetActive(false);
    }
    HideOutline();
    glow_ = -1;
}

void TutorialDirector::ShowCover(int index) {
    if (index < 0 || size_t(index) >= UI_Tutorial_Cover.size() || !UI_Tutorial_Cover[size_t(index)]) return;
    GameObject* cover = UI_Tutorial_Cover[size_t(index)].get();
    cover->SetActive(true);
    if (auto* g = cover->GetComponent<eng::AlphaGroup>()) eng::Tween::Fade(g, 1, {.duration = 0.5f});
}

void TutorialDirector::MoveStarted() {
    for (auto& cover : UI_Tutorial_Cover)
        if (cover)
            if (auto* g = cover->GetComponent<eng::AlphaGroup>()) eng::Tween::Fade(g, 0, {.duration = 0.2f});
    owner_.StopRoutine("TutorialTargetFlash");
    HideOutline();
}

void TutorialDirector::GlowOff() {
    for (auto& [id, bar] : view_.bars()) BoardView::ShowChild(bar.get(), "Tuto_light", false);
}

bool TutorialDirector::LightMove(const BoardRules::Board& board, int turn) {
    // The old hint is cleared first, so when no bar can make the move the board is left without
    // glow or outline, and glow_ is -1.
    GlowOff();
    HideOutline();
    glow_ = TutorialScript::GlowBar(board, turn);
    if (glow_ < 0) return false;
    BoardView::ShowChild(view_.Of(glow_), "Tuto_light", true);
    const BoardRules::Bar& info = board.bars[size_t(glow_)];
    // The outline takes the bar's own length and present row but the script's column. In turn 0,
    // whose drop column is 3, a bar lying in row 1 is outlined from x = 3, y = 1.
    ShowOutline(info.length, TutorialScript::DropColumn(turn), info.y);
    return true;
}

void TutorialDirector::ShowOutline(int length, int x, int y) {
    GameObject* target = Tutorial_Target.get();
    if (!target) return;
    std::string len = "Len" + std::to_string(length);
    for (GameObject* child : target->children()) {
        // Children are picked by name: for length 3 only a child called Len3 is active, and if no
        // name matches the outline shows nothing.
        child->SetActive(child->name() == len);
        if (auto* sr = child->GetComponent<eng::SpriteRenderer>()) {
            // A blink may have been cut off halfway, so its fades are killed before the alpha is
            // set back; otherwise they would overwrite it.
            eng::Tween::KillTarget(sr->id());
            sr->color.a = targetAlpha_;
        }
    }
    target->transform().setPosition({float(x), float(y), 0});
    target->SetActive(true);
}

void TutorialDirector::HideOutline() {
    if (GameObject* target = Tutorial_Target.get()) target->SetActive(false);
}

// Reads the glow objects themselves instead of glow_, so the answer follows what is switched on in
// the scene.
std::vector<int> TutorialDirector::GlowingBars() const {
    std::vector<int> out;
    for (auto& [id, bar] : view_.bars())
        if (bar)
            if (GameObject* glow = bar->Find("Tuto_light"); glow && glow->activeSelf()) out.push_back(id);
    return out;
}

bool TutorialDirector::TargetShown(int& x, int& y) const {
    const GameObject* target = Tutorial_Target.get();
    if (!target || !target->activeSelf()) return false;
    eng::Vec3 p = target->transform().position();
    x = eng::RoundToInt(p.x);
    y = eng::RoundToInt(p.y);
    return true;
}

// The blink shows where the bar should have gone; the nod says the panel still holds.
void TutorialDirector::Missed(int turn) {
    // The old blink is stopped first, so a second miss starts it afresh instead of leaving two
    // blinks to fade the same sprites.
    owner_.StopRoutine("TutorialTargetFlash");
    owner_.StartRoutine("TutorialTargetFlash", TargetFlash());
    if (turn < 0 || size_t(turn) >= UI_Tutorial_Cover.size()) return;
    if (GameObject* cover = UI_Tutorial_Cover[size_t(turn)].get()) {
        eng::Tween::Kill("TutorialPulse");
        eng::Tween::Scale(cover, {1.12f, 1.12f, 1}, {.duration = 0.1f, .id = "TutorialPulse"});
        // The delay equals the length of the swell, so the return begins as the swell ends. The
        // shared id lets a single Kill remove both halves.
        eng::Tween::Scale(cover, {1, 1, 1}, {.duration = 0.25f, .delay = 0.1f, .ease = eng::Ease::OutBack, .id = "TutorialPulse"});
    }
}

eng::Routine TutorialDirector::TargetFlash() {
    GameObject* target = Tutorial_Target.get();
    if (!target || !target->activeSelf()) co_return;
    std::vector<eng::SpriteRenderer*> looks;
    for (GameObject* child : target->children())
        if (auto* sr = child->GetComponent<eng::SpriteRenderer>()) looks.push_back(sr);
    float rest = targetAlpha_;
    // Each wait is 0.02 s longer than the fade before it, so one fade is over before the next
    // starts on the same sprite. Three rounds of 0.24 s take about 0.72 s. With a resting alpha of
    // 0.6 they swing between 1 and 0.3, and the last fade brings it back to 0.6.
    for (int i = 0; i < 3; ++i) {
        for (auto* sr : looks) eng::Tween::Fade(sr, 1, {.duration = 0.08f});
        co_await eng::Wait(0.1f);
        for (auto* sr : looks) eng::Tween::Fade(sr, rest * 0.5f, {.duration = 0.12f});
        co_await eng::Wait(0.14f);
    }
    for (auto* sr : looks) eng::Tween::Fade(sr, rest, {.duration = 0.1f});
}

void TutorialDirector::WellDone(std::function<void()> done) {
    owner_.StartRoutine("TutorialWellDone", TutorialWellDone(std::move(done)));
}

// A moment of praise before the board is cleared for the first real game, so the cleared
// board and the score back at 0 read as a new start.
eng::Routine TutorialDirector::TutorialWellDone(std::function<void()> done) {
    GameReports::TutorialCompleted();
    glow_ = -1;
    GlowOff();
    HideOutline();
    if (auto* m = SoundManager::instance()) m->GameSound(GameSound::TutorialDone);
    GameObject* panel = UI_Tutorial_Done.get();
    // Without a panel the waits below still run, so `done` comes after the same 1.6 s either way.
    eng::AlphaGroup* group = panel ? panel->GetComponent<eng::AlphaGroup>() : nullptr;
    if (panel) {
        panel->transform().setLocalScale({0.6f, 0.6f, 1});
        panel->SetActive(true);
        eng::Tween::Scale(panel, {1, 1, 1}, {.duration = 0.45f, .ease = eng::Ease::OutBack});
    }
    if (group) {
        group->alpha = 0;
        eng::Tween::Fade(group, 1, {.duration = 0.25f});
    }
    co_await eng::Wait(1.3f);
    if (group) eng::Tween::Fade(group, 0, {.duration = 0.3f});
    co_await eng::Wait(0.3f);
    if (done) done();
}
