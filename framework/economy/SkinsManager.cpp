/*
 * Keeps the index of the active theme and the set of unlocked theme names, restores both from the
 * save document on Awake, and hands out the active theme's items by ID. A change of either only
 * marks the save manager dirty; Save then builds the record from the current state. Every
 * SetActiveTheme overload ends in Notify, which makes the registered behaviours apply the theme
 * again. Themes are found by position in `themes`, items by the position of their ID in `ids`.
 */
#include "framework/economy/SkinsManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "framework/core/SaveManager.h"

namespace Corvane::Skins {

void SkinsManager::Awake() {
    instance_ = this;
    _saveManager = ServiceLocator::GetRef<Saves::SaveManager>();
    if (auto* save = _saveManager.get()) save->Register(this);
    // Cleared before loading because LoadSave only adds names to the set.
    unlockedThemes_.clear();
    themeBehaviours_.clear();
    if (!LoadSave()) activeThemeIndex_ = 0;
}

void SkinsManager::OnDestroy() {
    if (auto* save = _saveManager.get()) save->Unregister(this);
    // A newer manager may already have taken the slot in its own Awake; that one must stay.
    if (instance_.get() == this) instance_.reset();
}

bool SkinsManager::LoadSave() {
    Saves::SaveManager* save = _saveManager.get();
    const nlohmann::json* record = save ? save->LoadSave(this) : nullptr;
    if (!record) return false;
    // A record of the wrong shape gives the defaults: the first theme, nothing unlocked.
    auto index = record->find(kActiveThemeIndex);
    auto unlocked = record->find(kUnlockedThemes);
    // find gives end() on a JSON value that is not an object, so the lookups above are harmless
    // before this check. A missing unlocked list is accepted, a missing index is not.
    if (!record->is_object() || index == record->end() || !index->is_number_integer() ||
        (unlocked != record->end() && !unlocked->is_array())) {
        save->ReportCorruptRecord(SaveId(), "active_theme_index or unlocked_themes has the wrong type");
        activeThemeIndex_ = 0;
        return true;
    }
    // Kept in 64 bits until the range check: narrowed first, 4294967296 would become 0 and pass as
    // a valid theme.
    int64_t stored = index->get<int64_t>();
    // A record written with more themes than this build has must not leave no active theme;
    // the file is kept aside as for a wrong type, the unlocked themes stay in use.
    if (stored < 0 || stored >= int64_t(themes.size())) {
        eng::Log::Warning("SkinsManager: the saved theme " + std::to_string(stored) + " does not exist; theme 0 is used; " +
                          save->KeepDamagedCopy());
        stored = 0;
    }
    activeThemeIndex_ = int(stored);
    if (unlocked != record->end())
        for (const auto& name : *unlocked)
            if (name.is_string()) unlockedThemes_.insert(name.get<std::string>());
    return true;
}

Saves::SaveRecord SkinsManager::Save() {
    Saves::SaveList names;
    for (const auto& n : unlockedThemes_) names.emplace_back(n);
    return {{kActiveThemeIndex, Saves::SaveValue(activeThemeIndex_)}, {kUnlockedThemes, Saves::SaveValue(std::move(names))}};
}

const Theme* SkinsManager::ActiveTheme() const {
    if (activeThemeIndex_ < 0 || activeThemeIndex_ >= int(themes.size())) return nullptr;
    return &themes[size_t(activeThemeIndex_)];
}

void SkinsManager::Register(IThemeBehaviour* behaviour) {
    if (behaviour && std::find(themeBehaviours_.begin(), themeBehaviours_.end(), behaviour) == themeBehaviours_.end())
        themeBehaviours_.push_back(behaviour);
}

void SkinsManager::Unregister(IThemeBehaviour* behaviour) {
    themeBehaviours_.erase(std::remove(themeBehaviours_.begin(), themeBehaviours_.end(), behaviour), themeBehaviours_.end());
}

void SkinsManager::Notify() {
    // A component may spawn or remove others while it applies the theme: walk a copy and skip
    // those that left meanwhile.
    std::vector<IThemeBehaviour*> now = themeBehaviours_;
    // Only pointers are compared before the call, so a behaviour that left is never dereferenced.
    // One that registers during the walk is not called in this pass.
    for (IThemeBehaviour* b : now)
        if (std::find(themeBehaviours_.begin(), themeBehaviours_.end(), b) != themeBehaviours_.end())
            b->NotifyThemeChanged();
}

void SkinsManager::Changed() {
    if (auto* save = _saveManager.get()) save->MarkDirty();
}

void SkinsManager::SetActiveTheme(int themeIndex) {
    if (themeIndex >= 0 && themeIndex < int(themes.size())) {
        if (themeIndex != activeThemeIndex_) Changed();
        activeThemeIndex_ = themeIndex;
    } else {
        eng::Log::Error("SkinsManager: there is no theme " + std::to_string(themeIndex));
    }
    Notify();
}

// The address comes first so that an entry of `themes` finds itself even when another shares its
// name; a copy is matched by name. The -1 for no match ends in SetActiveTheme's error line.
int SkinsManager::IndexOf(const Theme& theme) const {
    for (size_t i = 0; i < themes.size(); ++i)
        if (&themes[i] == &theme) return int(i);
    for (size_t i = 0; i < themes.size(); ++i)
        if (themes[i].name == theme.name) return int(i);
    return -1;
}

void SkinsManager::SetActiveTheme(const Theme& theme) { SetActiveTheme(IndexOf(theme)); }

void SkinsManager::SetActiveTheme(const std::string& skinID) {
    int found = -1;
    // No break: of several themes with this name the last wins, whereas IndexOf takes the first.
    for (size_t i = 0; i < themes.size(); ++i)
        if (themes[i].name == skinID) found = int(i);
    if (found >= 0 && found != activeThemeIndex_) {
        activeThemeIndex_ = found;
        Changed();
    }
    Notify();
}

bool SkinsManager::GetThemeItem(const std::string& id, const ThemeItem*& themeItem, const ItemId*& itemId) const {
    themeItem = nullptr;
    itemId = nullptr;
    const Theme* active = ActiveTheme();
    // The first entry with this ID decides. With three IDs and a theme of two items, the third ID
    // (k = 2) returns false and both outputs stay null.
    for (size_t k = 0; k < ids.size(); ++k) {
        if (ids[k].id != id) continue;
        // A theme with fewer items than there are IDs has nothing for the rest.
        if (!active || k >= active->themeItems.size()) return false;
        itemId = &ids[k];
        themeItem = &active->themeItems[k];
        return true;
    }
    return false;
}

const ThemeItem* SkinsManager::GetThemeItem(const std::string& id) const {
    const ThemeItem* item;
    const ItemId* itemId;
    return GetThemeItem(id, item, itemId) ? item : nullptr;
}

const ThemeItem* SkinsManager::GetThemeItem(const std::string& id, const std::string& skinID) const {
    const Theme* theme = nullptr;
    for (const auto& t : themes)
        if (t.name == skinID) theme = &t;
    if (!theme) return nullptr;
    const ThemeItem* item = nullptr;
    // Unlike the lookup in the active theme, a repeated ID gives the last entry the theme has an
    // item for.
    for (size_t k = 0; k < ids.size(); ++k)
        if (ids[k].id == id && k < theme->themeItems.size()) item = &theme->themeItems[k];
    return item;
}

bool SkinsManager::IsThemeLocked(const Theme& theme) const {
    if (debugUnlockAllThemes && eng::Platform::device().developmentBuild) return false;
    if (!theme.isLocked) return false;
    return !unlockedThemes_.contains(theme.name);
}

bool SkinsManager::IsThemeLocked(int index) const {
    // An index outside the list counts as locked.
    if (index < 0 || index >= int(themes.size())) return true;
    return IsThemeLocked(themes[size_t(index)]);
}

void SkinsManager::UnlockTheme(const Theme& theme) {
    if (unlockedThemes_.insert(theme.name).second) Changed();
}

int SkinsManager::NextUnlockedThemeIndex() const {
    int n = int(themes.size());
    // With 4 themes and 2 active the order is 3, 0, 1, 2. With no themes the loop never runs, so
    // there is no modulo by zero.
    for (int step = 1; step <= n; ++step) {
        int i = (activeThemeIndex_ + step) % n;
        if (!IsThemeLocked(i)) return i;
    }
    return activeThemeIndex_;
}

}  // namespace Corvane::Skins
