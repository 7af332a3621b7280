#pragma once
#include <string>
#include <vector>

#include "framework/economy/SkinsManager.h"

// The game's looks: the item IDs its theme components use and the themes that fill them.
// The first theme is the look the scenes are built with.
namespace scenes::themes {

inline constexpr const char* kWindow = "window";          // colour around the play area
inline constexpr const char* kBackdrop = "backdrop";      // the play area's picture
inline constexpr const char* kBoardFrame = "board_frame";  // the frame and its cells
inline constexpr const char* kStaging = "staging";        // the strip of rising rows
inline constexpr const char* kCoverUp = "cover_up";       // the title cover's halves
inline constexpr const char* kCoverDown = "cover_down";
inline constexpr const char* kCoverEdge = "cover_edge";  // the line along the cover's seam
inline constexpr const char* kHudInk = "hud_ink";      // HUD captions
inline constexpr const char* kHudCream = "hud_cream";  // HUD figures
inline constexpr const char* kHudButton = "hud_button";  // tint of the HUD's and the cover's small buttons
inline constexpr const char* kHudPanel = "hud_panel";    // tint of the level bar's track and plate
inline constexpr const char* kDecor = "decor";           // spawned over the backdrop

const std::vector<Corvane::Skins::ItemId>& Ids();
const std::vector<Corvane::Skins::Theme>& Themes();
// The first theme's item: what a scene draws before any theme applies.
const Corvane::Skins::ThemeItem& Default(const std::string& id);
// Short names for the settings popup's theme button.
std::string DisplayName(const std::string& themeName);
// Templates the themes spawn, by resource path.
void RegisterTemplates();

}  // namespace scenes::themes
