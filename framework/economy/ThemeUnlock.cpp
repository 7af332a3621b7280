/*
 * Sells a theme for coins; the index and lock checks come before the payment, so neither a bad
 * index nor an open theme costs anything.
 */
#include "framework/economy/ThemeUnlock.h"

#include "framework/economy/CurrencyManager.h"
#include "framework/economy/SkinsManager.h"

namespace Corvane::Skins {

UnlockResult UnlockThemeWithCoins(SkinsManager& skins, int index, Currency::CurrencyManager* currencies,
                                  const std::string& currency) {
    if (index < 0 || index >= int(skins.themes.size())) return UnlockResult::NoSuchTheme;
    const Theme& theme = skins.themes[size_t(index)];
    if (!skins.IsThemeLocked(theme)) return UnlockResult::AlreadyOpen;
    // A negative price counts as 0, which skips the currency manager altogether, so it may be
    // null; at 50, null gives NotEnoughCoins.
    int price = theme.coinsToUnlock < 0 ? 0 : theme.coinsToUnlock;
    if (price > 0 && (!currencies || !currencies->RemoveCurrency(currency, price, "theme_unlock", theme.name)))
        return UnlockResult::NotEnoughCoins;
    skins.UnlockTheme(theme);
    return UnlockResult::Unlocked;
}

}  // namespace Corvane::Skins
