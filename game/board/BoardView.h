#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Ease.h"
#include "game/rows/RowBar.h"

class Leveling;

// The bars the player sees, keyed by the model's bar ids, and the effects of the board: the
// fly-offs, stone hits, combo captions and score pop-ups. It follows the model; it never
// decides anything.
class BoardView {
public:
    // Fly-off variants: A restart/end/continue, B deleted rows, C bomb blasts.
    enum class FlyOff { A, B, C };

    // The object of bar `id`, made from its template at (x, y) with its pictures; `hidden`: not
    // shown until its row rises (a turn's rows are made with the turn, shown as they come).
    eng::GameObject* Create(int id, const Rows::Bar& bar, float y, const Leveling* pictures, bool hidden = false);
    void Reveal(int id);
    // A bar the model holds, or null.
    eng::GameObject* Of(int id) const;
    // Also a bar that left the model but not yet the screen (the turn still shows its way out).
    eng::GameObject* Find(int id) const;
    int IdOf(const eng::GameObject* bar) const;  // -1 when the object is not a bar of the board
    // The view lets go of a bar the model no longer holds; the object lives on (it flies off,
    // burns or is pulled away) and disposes of itself. Until it has set off, the view keeps it
    // among the bars leaving the board.
    eng::Ref<eng::GameObject> Release(int id);
    // Leaving bars that still stand where they were.
    std::vector<eng::Ref<eng::GameObject>> Standing() const;
    // Destroys every bar object and forgets them, with the bars that left the board but have
    // not set off yet (a bomb on its fuse, the continue's middle rows): a reset that cuts their
    // sequence short would otherwise leave them standing where the board holds nothing.
    void DestroyAll();
    const std::map<int, eng::Ref<eng::GameObject>>& bars() const { return bars_; }

    static void FlyOffBar(eng::GameObject* bar, FlyOff variant);
    static void SetColliders(eng::GameObject* bar, bool on);
    // The stone bar's cracked look; `cracked` by length - 1.
    static void StoneHit(eng::GameObject* bar, const std::vector<eng::SpritePtr>& cracked);
    static void ShowChild(eng::GameObject* bar, const char* name, bool on);
    static void FadeImage(eng::GameObject* bar, float alpha, float duration, float delay);

    // The combo number, popping up at `at` and then dropping off the board; null when the
    // template is missing.
    static eng::GameObject* ComboNumber(eng::Vec2 at, int combo, const std::vector<eng::SpritePtr>& numbers);
    // The caption and score pop-ups share one animation: appear at `startScale`, settle to full
    // size, then shrink and fade after 0.7 s; the five tweens carry the ids `prefix`1..5.
    static void PopUp(eng::GameObject* box, float startScale, eng::Ease settle, const std::string& prefix);
    static void KillPopUp(const std::string& prefix);

private:
    std::map<int, eng::Ref<eng::GameObject>> bars_;
    std::map<int, eng::Ref<eng::GameObject>> leaving_;
};
