#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "framework/core/ISaveable.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Saves {
class SaveManager;
}

namespace Corvane::Skins {

// What a theme gives for one item ID: a colour, a picture or a template to spawn.
enum class Type { Color = 0, Image = 1, Template = 2 };

struct ItemId {
    std::string id;
    Type type = Type::Color;
};

struct ThemeItem {
    eng::Color color{1, 1, 1, 1};
    eng::SpritePtr image;
    std::string templatePath;  // a resource path (eng::Resources); empty: nothing to spawn
};

struct Theme {
    std::string name;  // the theme's ID
    eng::SpritePtr listItemImage;
    bool setActiveThemeInEditor = false;
    bool isLocked = false;
    int coinsToUnlock = 0;
    std::vector<ThemeItem> themeItems;  // index-parallel to SkinsManager::ids
};

class IThemeBehaviour {
public:
    virtual ~IThemeBehaviour() = default;
    virtual void NotifyThemeChanged() = 0;
};

// The app's themes, the active one and the unlocked set, kept in the save document under
// "theme_manager". Configure ids and themes before its object becomes active (the record is
// loaded in Awake); it must exist before any theme component is enabled. It never spends
// currency: unlocking for coins is the caller's business (see ThemeUnlock.h).
class SkinsManager : public eng::Component, public Saves::ISaveable {
public:
    static constexpr const char* kActiveThemeIndex = "active_theme_index";
    static constexpr const char* kUnlockedThemes = "unlocked_themes";

    // The manager created last, or null once it is gone.
    static SkinsManager* Instance() { return instance_.get(); }

    bool themesEnabled = true;
    bool debugUnlockAllThemes = false;  // development builds only
    std::vector<ItemId> ids;
    std::vector<Theme> themes;

    bool Enabled() const { return themesEnabled; }
    const std::vector<Theme>& Themes() const { return themes; }
    int ActiveThemeIndex() const { return activeThemeIndex_; }
    // Null only when there are no themes at all.
    const Theme* ActiveTheme() const;

    bool LoadSave();
    std::string SaveId() const override { return "theme_manager"; }
    Saves::SaveRecord Save() override;

    void Register(IThemeBehaviour* behaviour);
    void Unregister(IThemeBehaviour* behaviour);

    // These never check the lock. An index outside the list, or a name no theme has, leaves
    // the active theme as it is (the components still re-apply it).
    void SetActiveTheme(int themeIndex);
    void SetActiveTheme(const Theme& theme);
    void SetActiveTheme(const std::string& skinID);

    bool GetThemeItem(const std::string& id, const ThemeItem*& themeItem, const ItemId*& itemId) const;
    const ThemeItem* GetThemeItem(const std::string& id) const;
    const ThemeItem* GetThemeItem(const std::string& id, const std::string& skinID) const;

    bool IsThemeLocked(const Theme& theme) const;
    bool IsThemeLocked(int index) const;
    void UnlockTheme(const Theme& theme);
    const std::set<std::string>& unlockedThemes() const { return unlockedThemes_; }

    // The next theme after the active one that is not locked, wrapping around; the active one
    // when no other is open.
    int NextUnlockedThemeIndex() const;

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "SkinsManager"; }

private:
    int IndexOf(const Theme& theme) const;
    void Notify();
    void Changed();

    static inline eng::Ref<SkinsManager> instance_;
    ServiceRef<Saves::SaveManager> _saveManager;
    std::set<std::string> unlockedThemes_;
    std::vector<IThemeBehaviour*> themeBehaviours_;
    int activeThemeIndex_ = 0;
};

}  // namespace Corvane::Skins
