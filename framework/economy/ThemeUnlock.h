#pragma once
#include <string>

namespace Corvane::Currency {
class CurrencyManager;
}

namespace Corvane::Skins {

class SkinsManager;

enum class UnlockResult { Unlocked, AlreadyOpen, NotEnoughCoins, NoSuchTheme };

// Buys theme `index` for its coinsToUnlock in `currency`: the coins are taken first, and the
// theme opens only when they could be; an open theme costs nothing.
UnlockResult UnlockThemeWithCoins(SkinsManager& skins, int index, Currency::CurrencyManager* currencies,
                                  const std::string& currency = "coins");

}  // namespace Corvane::Skins
