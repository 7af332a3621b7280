#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

// The magnet's look: the M button with its count, the explanation when no magnet is held,
// and the flying magnet that pulls the bars the rules chose off the board. How many magnets
// there are and which bars go are the rules'.
class MagnetItem {
public:
    explicit MagnetItem(eng::Component& owner) : owner_(owner) {}

    // Scene references.
    eng::Ref<eng::GameObject> UI_Magnetic, UI_Magnetic_Item_Btn, UI_Magnetic_Explain;

    // The count on the button; its light on while one is held (faded over `fade` seconds).
    void Show(int magnets, float fade);
    // The button's animation state ("Default", "BtnItemMagetic", "BtnItemMagetic2").
    void PlayButton(const char* state);
    // Magnets came in: the count, and the button springs.
    void Awarded(int magnets);
    // A new game: nothing of a use or an explanation stays, the count is the hand's.
    void Reset(int magnets);
    // The button dimmed and off where the magnet is refused all along (the tutorial, whose
    // moves are planned on its rows), so it does not look usable.
    void SetAvailable(bool available);
    // A press with no magnet: the explanation shows for a while (again from the start).
    void Explain();
    // The use: the magnet flies out of its button, takes the bars, flies back with them.
    eng::Routine Pull(std::vector<eng::Ref<eng::GameObject>> targets);

private:
    eng::Routine Magnetic_Explain();
    // Where the button is, in the world.
    eng::Vec3 Home() const;

    eng::Component& owner_;
    std::vector<eng::Ref<eng::GameObject>> targets_;  // bars being pulled off, until they are gone
};
