/*
 * Packs the active cells into a list, then derives each one's row and column from its index there.
 */
#include "scenes/ButtonGrid.h"

namespace scenes {

void ButtonGrid::Arrange() {
    std::vector<eng::GameObject*> shown;
    for (auto& c : cells)
        if (c && c->activeSelf()) shown.push_back(c.get());
    for (size_t i = 0; i < shown.size(); ++i) {
        const int row = int(i / 2), column = int(i % 2);
        const bool alone = column == 0 && i + 1 == shown.size();
        // With three shown, i = 2 gives row 1, alone, so x is first.x + step.x * 0.5.
        const eng::Vec2 at{first.x + step.x * (alone ? 0.5f : float(column)), first.y + step.y * float(row)};
        eng::Vec3 p = shown[i]->transform().localPosition();
        if (p.x != at.x || p.y != at.y) shown[i]->transform().setLocalPosition({at.x, at.y, p.z});
    }
}

}  // namespace scenes
