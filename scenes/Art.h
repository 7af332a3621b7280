#pragma once
#include <string>

#include "engine/render/Texture.h"

// The game's pictures, drawn in code at start-up.
namespace art {

// Text drawn with a small pixel font (digits, capitals, a few signs), `scale` pixels a dot.
eng::SpritePtr Label(const std::string& text, int scale, eng::Color fill, eng::Color outline = {0, 0, 0, 0.6f});
eng::SpritePtr Bar(int length, eng::Color base, int variant);
eng::SpritePtr StoneBar(int length, bool cracked);
eng::SpritePtr BombBar(int length);

eng::Color WoodColor(int length, int variant);

// A gold cup with two handles on a foot: the best score passed.
eng::SpritePtr Trophy();

}  // namespace art
