#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

// Two small helpers for the panels that services build in code (ads, login).
namespace eng::UIBuild {

// An element of `size` layout units whose anchor point is `anchor` of its parent's rectangle.
GameObject* Box(const char* name, GameObject* parent, Vec2 anchor, Vec2 size);
// A bold text on `o`.
UIText* Label(GameObject* o, const std::string& text, float size);

}  // namespace eng::UIBuild
