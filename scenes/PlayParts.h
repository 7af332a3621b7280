#pragma once
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

class GameController;
class ScreenManager;
class SoundManager;
class UIPop;

// The pieces the "Play" scene is built from, one file each.
namespace scenes::play {

// A theme component for what the object already draws; it applies the active theme at once.
template <class T>
T* Themed(eng::GameObject* o, const char* id) {
    return o->AddComponent<T>(std::string(id));
}

// The keys, in the one list the title and the help panel show, `perLine` to a line.
inline std::string KeyList(size_t perLine) {
    static const char* const keys[] = {"Arrows choose", "Enter take", "Left/Right slide",  "Enter drop",
                                       "Esc put back / back", "M magnet", "H hint", "T help"};
    std::string out;
    for (size_t i = 0; i < std::size(keys); ++i) {
        if (i > 0) out += i % perLine == 0 ? "\n" : " \xC2\xB7 ";
        out += keys[i];
    }
    return out;
}

// The bars' pictures, drawn once per process.
struct BarArt {
    std::vector<eng::SpritePtr> wood[4], stone[4], cracked[4], bomb[4];
    eng::SpritePtr shadow[4], glow[4], fire, bombFx, cellHit;
};
BarArt& Bars();

eng::SpriteRenderer* Sprite(eng::GameObject* o, eng::SpritePtr s, eng::Vec2 size, int order, eng::Color c = {1, 1, 1, 1});

// The bar templates and the score text effect, by resource path.
void RegisterTemplates();
void FillSounds(SoundManager* s);

// The game's components, as the interface pieces wire them.
struct PlayParts {
    eng::GameObject* root = nullptr;
    GameController* gc = nullptr;
    ScreenManager* sm = nullptr;
    UIPop* pop = nullptr;
};
void BuildHud(const PlayParts& parts);     // scores, level bar, captions, tutorial hints, magnet
void BuildCover(const PlayParts& parts);   // the title cover and the result panels
void BuildPopups(const PlayParts& parts);  // the numbered popups
void BuildGameButtons(const PlayParts& parts);  // back and menu buttons of a running game
void BuildSocialButtons(const PlayParts& parts);  // the title's social login and logout

}  // namespace scenes::play
