#pragma once
#include <functional>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

// Small helpers for building interface trees in scene code.
namespace ui {

eng::GameObject* Canvas(const std::string& name, int sortingOrder);
eng::GameObject* Node(const std::string& name, eng::GameObject* parent, eng::Vec2 pos, eng::Vec2 size,
                      eng::Vec2 anchor = {0.5f, 0.5f});
eng::GameObject* Stretch(const std::string& name, eng::GameObject* parent);
// A node over the whole window, beyond the play area (backdrops, dims, the cover).
eng::GameObject* WindowFill(const std::string& name, eng::GameObject* parent);
eng::UIImage* Image(eng::GameObject* o, eng::SpritePtr sprite, eng::Color color = {1, 1, 1, 1}, bool raycast = false);
eng::UIText* Text(eng::GameObject* o, const std::string& text, float size, eng::Color color = {1, 1, 1, 1},
                  eng::TextAlign align = eng::TextAlign::Center);
// The smallest a button's caption is drawn, in layout units: as large as the HUD's own captions.
// A caption set smaller keeps its size; larger ones shrink to fit down to this, never further.
inline constexpr float kMinCaption = 34;

// A rounded button with a label, bound to an operation name (tools click buttons by it). Its
// clicks are reported to analytics under its object's name.
eng::Button* Button(const std::string& name, eng::GameObject* parent, eng::Vec2 pos, eng::Vec2 size,
                    const std::string& label, const std::string& operation, std::function<void()> onClick,
                    eng::Color color = eng::Color::Rgb(0x4CAF50));

}  // namespace ui
