#pragma once
#include <vector>

#include "framework/popups/PopupManager.h"
#include "framework/popups/PromoConfig.h"

namespace eng {
class GameObject;
}
class ScreenManager;

// The framework's popups as this game draws them, and its promotions.
namespace scenes::framework_popups {

constexpr int kSortingOrder = 30;  // over the game's popups and the coin flight, under the loader

// What the showcase ("Demo") opens: its popups, its sale promotion, and its placement (of the
// promotions and of the ads manager).
inline constexpr const char* kShowcaseNote = "ShowcaseNote";
inline constexpr const char* kRewardOffer = "RewardAd";
inline constexpr const char* kSalePopup = "Sale";
inline constexpr const char* kShowcaseSale = "showcase_sale";
inline constexpr const char* kShowcasePlacement = "Showcase";

// The dim behind the popups, as a child of the popup manager's object.
void AddOverlay(eng::GameObject* manager);
std::vector<Corvane::Popups::PopupTemplate> Templates();
std::vector<Corvane::Promo::PromoConfig> Promotions();
// Checks the "Main" placement each time the title cover comes up, with the player's stage.
void AddTitlePlacement(eng::GameObject* playRoot, ScreenManager* screens);

}  // namespace scenes::framework_popups
