/*
 * Checks which theme is active, which ones are locked, how both survive a restart, and how scene
 * components take on the theme's colours, pictures and templates. Services builds a save manager
 * and then a skins manager with three fixed themes, which reads the theme_manager record from
 * save.json as it becomes active. Tests that need a saved state write the file before that call,
 * or use Restart and Services to load what an earlier manager saved. Theme components apply the
 * active theme when they are added and again at each switch while enabled.
 */
#include "framework/economy/SkinsManager.h"

#include <nlohmann/json.hpp>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/UI.h"
#include "framework/core/SaveManager.h"
#include "framework/core/ServiceClassBinder.h"
#include "framework/economy/CurrencyManager.h"
#include "framework/economy/ThemeBehaviour.h"
#include "framework/economy/ThemeUnlock.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using namespace Corvane::Skins;
using Corvane::Saves::SaveManager;

// Three themes over three items: a colour, a picture and a template. "gold" costs 30 coins.
class SkinsManagerTest : public testing_support::FrameworkTest {
protected:
    SaveManager* save = nullptr;
    // Two separate sprites, so comparing pointers tells which theme's picture is shown.
    eng::SpritePtr dayPic = eng::Shapes::Solid("day", {1, 1, 1, 1}), nightPic = eng::Shapes::Solid("night", {0, 0, 0, 1});

    void SetUp() override {
        FrameworkTest::SetUp();
        eng::Resources::Register("Test/Stars", [] { return eng::GameObject::Create("Stars"); });
    }
    void TearDown() override {
        // Registered templates are not part of the scene, so they are removed here to keep them
        // from reaching other tests.
        eng::Resources::Clear();
        FrameworkTest::TearDown();
    }
    // Acts as the end of a run: the scene and the bound services go, but save.json stays. Pointers
    // from before, `save` included, must not be used until Services has run again.
    void Restart() {
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
    }
    // The save manager has to be created and bound first, because the skins manager looks for its
    // record when its object is activated. That object stays inactive until ids and themes are
    // filled in.
    SkinsManager* Services() {
        eng::GameObject* s = eng::GameObject::Create("Save");
        save = s->AddComponent<SaveManager>();
        s->AddComponent<Corvane::ServiceClassBinder<SaveManager>>(save);
        eng::GameObject* go = eng::GameObject::Create("Skins");
        go->SetActive(false);
        auto* m = go->AddComponent<SkinsManager>();
        m->ids = {{"tint", Type::Color}, {"pic", Type::Image}, {"decor", Type::Template}};
        // A theme's items match ids by position: first the tint, then the pic, then the decor. The
        // empty third item of "day" means that this theme spawns nothing.
        m->themes = {
            {"day", nullptr, false, false, 0, {{{1, 1, 1, 1}}, {{}, dayPic}, {}}},
            {"night", nullptr, false, false, 0, {{{0.2f, 0.2f, 0.3f, 1}}, {{}, nightPic}, {{}, nullptr, "Test/Stars"}}},
            {"gold", nullptr, false, true, 30, {{{1, 0.8f, 0, 1}}, {{}, dayPic}, {{}, nullptr, "Test/Stars"}}},
        };
        go->SetActive(true);
        return m;
    }
    // Gives a null value when the file or the record is missing, so a comparison fails with a
    // readable message and nothing throws.
    nlohmann::json SavedRecord() {
        return nlohmann::json::parse(eng::DataFolder::Read("save.json").value_or("{}")).value("theme_manager", nlohmann::json());
    }
};

TEST_F(SkinsManagerTest, ActiveAndUnlockedThemesSurviveARestartThroughTheSaveFile) {
    SkinsManager* m = Services();
    EXPECT_EQ(m->ActiveThemeIndex(), 0) << "no record: the first theme";
    EXPECT_TRUE(m->unlockedThemes().empty());
    m->UnlockTheme(m->themes[2]);
    m->SetActiveTheme("gold");
    Frames(1);  // a change is written at the frame's end
    // The active theme is stored by index and the unlocked ones by name. Reordering the themes
    // would thus change which one is active but not which ones are unlocked.
    EXPECT_EQ(SavedRecord(), nlohmann::json::parse(R"({"active_theme_index":2,"unlocked_themes":["gold"]})"));

    Restart();
    m = Services();
    // The instance has to be the new manager, not the one that went with the reset.
    EXPECT_EQ(SkinsManager::Instance(), m);
    EXPECT_EQ(m->ActiveThemeIndex(), 2);
    EXPECT_EQ(m->ActiveTheme()->name, "gold");
    EXPECT_FALSE(m->IsThemeLocked(2));
}

TEST_F(SkinsManagerTest, ADamagedRecordGivesTheDefaultsAndKeepsTheOtherRecords) {
    struct Case {
        const char* record;
        int index;
        bool unlockedGold;
        bool copyKept;
    };
    // A field of the wrong type, or a missing index, drops the whole record: "gold" stays locked
    // although its list may be fine. An index outside 0 to 2 is replaced by 0 while the unlocked
    // list is kept. Wrong entries inside that list, such as 3 and null, are skipped without a copy
    // of the file.
    const Case cases[] = {
        {R"({"active_theme_index":"1","unlocked_themes":["gold"]})", 0, false, true},
        {R"({"unlocked_themes":["gold"]})", 0, false, true},
        {R"({"active_theme_index":1,"unlocked_themes":"gold"})", 0, false, true},
        {R"({"active_theme_index":1.5})", 0, false, true},
        // Written by a build with more themes, or by hand: the first theme, the rest kept, and
        // the file kept aside.
        {R"({"active_theme_index":7,"unlocked_themes":["gold"]})", 0, true, true},
        {R"({"active_theme_index":99})", 0, false, true},
        {R"({"active_theme_index":-1})", 0, false, true},
        {R"({"active_theme_index":1,"unlocked_themes":[3,null,"gold"]})", 1, true, false},
        {R"({"active_theme_index":1})", 1, false, false},
    };
    for (const Case& c : cases) {
        Restart();
        eng::DataFolder::Delete("save.json.corrupt");
        const std::string text = std::string(R"({"Currencies":{"currency_values":[4]},"theme_manager":)") + c.record + "}";
        eng::DataFolder::Write("save.json", text);
        SkinsManager* m = Services();
        EXPECT_EQ(m->ActiveThemeIndex(), c.index) << c.record;
        ASSERT_NE(m->ActiveTheme(), nullptr) << c.record;
        EXPECT_EQ(!m->IsThemeLocked(2), c.unlockedGold) << c.record;
        EXPECT_EQ(eng::DataFolder::Exists("save.json.corrupt"), c.copyKept) << c.record;
        // Damage in the theme record must not make the currencies unreadable.
        EXPECT_NE(save->LoadSave("Currencies"), nullptr) << c.record;
    }
}

TEST_F(SkinsManagerTest, LockTable) {
    struct Case {
        bool isLocked, inUnlockedSet, debugUnlockAll, development, locked;
    };
    // A locked theme opens when it is in the unlocked set, or when the debug switch is on in a
    // development build. The last row has the switch on in a release build, where it has no
    // effect.
    const Case cases[] = {
        {false, false, false, false, false}, {true, false, false, false, true}, {true, true, false, false, false},
        {true, false, true, true, false},    {true, false, true, false, true},
    };
    for (const Case& c : cases) {
        Restart();
        SetDevelopmentBuild(c.development);
        SkinsManager* m = Services();
        m->themes[1].isLocked = c.isLocked;
        m->debugUnlockAllThemes = c.debugUnlockAll;
        if (c.inUnlockedSet) m->UnlockTheme(m->themes[1]);
        EXPECT_EQ(m->IsThemeLocked(m->themes[1]), c.locked)
            << c.isLocked << c.inUnlockedSet << c.debugUnlockAll << c.development;
        // Asking by index must agree with asking by theme.
        EXPECT_EQ(m->IsThemeLocked(1), c.locked);
    }
}

TEST_F(SkinsManagerTest, NextUnlockedThemeSkipsLockedOnesAndWraps) {
    SkinsManager* m = Services();
    // From 0 the next is 1. From 1 the search skips the locked 2 and wraps to 0. Once "gold" is
    // unlocked, the same start gives 2.
    EXPECT_EQ(m->NextUnlockedThemeIndex(), 1);
    m->SetActiveTheme(1);
    EXPECT_EQ(m->NextUnlockedThemeIndex(), 0) << "gold is locked";
    m->UnlockTheme(m->themes[2]);
    EXPECT_EQ(m->NextUnlockedThemeIndex(), 2);
}

TEST_F(SkinsManagerTest, UnlockingWithCoinsTakesThePriceOnlyWhenItCanBePaid) {
    SkinsManager* m = Services();
    eng::GameObject* go = eng::GameObject::Create("Currencies");
    go->SetActive(false);
    auto* coins = go->AddComponent<Corvane::Currency::CurrencyManager>();
    // One coin short of the price of 30, to test the exact limit.
    coins->currencyTypes = {{"coins", 29}};
    go->SetActive(true);

    EXPECT_EQ(UnlockThemeWithCoins(*m, 2, coins), UnlockResult::NotEnoughCoins);
    EXPECT_TRUE(m->IsThemeLocked(2));
    // A refused purchase takes nothing.
    EXPECT_EQ(coins->GetCurrency("coins"), 29);
    EXPECT_EQ(UnlockThemeWithCoins(*m, 2, nullptr), UnlockResult::NotEnoughCoins) << "no wallet, no theme";
    coins->AddCurrency("coins", 1);
    EXPECT_EQ(UnlockThemeWithCoins(*m, 2, coins), UnlockResult::Unlocked);
    EXPECT_FALSE(m->IsThemeLocked(2));
    EXPECT_EQ(coins->GetCurrency("coins"), 0);
    // The calls that follow must leave these 50 coins alone: theme 2 has been bought, theme 1 was
    // not locked to begin with, and index 9 does not exist.
    coins->AddCurrency("coins", 50);
    EXPECT_EQ(UnlockThemeWithCoins(*m, 2, coins), UnlockResult::AlreadyOpen);
    EXPECT_EQ(UnlockThemeWithCoins(*m, 1, coins), UnlockResult::AlreadyOpen);
    EXPECT_EQ(UnlockThemeWithCoins(*m, 9, coins), UnlockResult::NoSuchTheme);
    EXPECT_EQ(coins->GetCurrency("coins"), 50);
}

TEST_F(SkinsManagerTest, ComponentsFollowTheActiveTheme) {
    SkinsManager* m = Services();
    auto* panel = eng::GameObject::Create("Panel");
    auto* image = panel->AddComponent<eng::UIImage>();
    auto* text = eng::GameObject::Create("Caption", panel)->AddComponent<eng::UIText>();
    auto* sprite = eng::GameObject::Create("Backdrop")->AddComponent<eng::SpriteRenderer>();
    // The same component type serves an image here and a text on the next line, so it has to find
    // out what its object can colour.
    panel->AddComponent<ThemeColorBehaviour>(std::string("tint"));
    text->gameObject()->AddComponent<ThemeColorBehaviour>(std::string("tint"));
    sprite->gameObject()->AddComponent<ThemeImageBehaviour>(std::string("pic"));
    auto* decor = sprite->gameObject()->AddComponent<ThemeTemplateBehaviour>(std::string("decor"));
    // No frame has run yet, so adding the component is enough to apply the theme.
    EXPECT_EQ(image->color.b, 1) << "applied when enabled";
    EXPECT_EQ(sprite->sprite, dayPic);
    EXPECT_EQ(decor->instantiated(), nullptr) << "the first theme spawns nothing";

    m->SetActiveTheme(1);
    EXPECT_FLOAT_EQ(image->color.b, 0.3f);
    EXPECT_FLOAT_EQ(text->color.b, 0.3f);
    EXPECT_EQ(sprite->sprite, nightPic);
    // Applying "night" again could leave a second spawned child behind, which the count further
    // down would reveal.
    m->SetActiveTheme("nobody");  // unchanged, and applied again
    EXPECT_EQ(m->ActiveThemeIndex(), 1);
    EXPECT_EQ(sprite->sprite, nightPic);
    m->SetActiveTheme(2);
    // The children are counted after a frame, by which time those replaced by the switches must be
    // gone.
    Frames(1);
    ASSERT_NE(decor->instantiated(), nullptr);
    EXPECT_EQ(sprite->gameObject()->children().size(), 1u) << "two switches, one spawned child";
    EXPECT_EQ(decor->instantiated()->parent(), sprite->gameObject());

    // A disabled component no longer follows.
    text->gameObject()->SetActive(false);
    m->SetActiveTheme(0);
    // Blue is 0 in "gold" and 1 in "day", so 0 means the text kept the earlier look while the
    // image moved on.
    EXPECT_FLOAT_EQ(text->color.b, 0);
    EXPECT_EQ(image->color.b, 1);
    Frames(1);
    // "day" has no template, so the child spawned for "gold" is removed and nothing takes its
    // place.
    EXPECT_EQ(sprite->gameObject()->children().size(), 0u);
}

TEST_F(SkinsManagerTest, UnknownOrMismatchedItemsLogAndKeepTheLook) {
    Services();
    struct Case {
        const char* id;
        const char* logged;
    };
    // The first id does not exist; the second does, but holds a picture where a colour is asked
    // for.
    const Case cases[] = {{"missing", "no theme item missing for Thing"},
                          {"pic", "theme item pic is of type Image, expected Color"}};
    for (const Case& c : cases) {
        auto* o = eng::GameObject::Create("Thing");
        auto* image = o->AddComponent<eng::UIImage>();
        // No theme has a tint with red at 0.5, so a colour applied by mistake would show.
        image->color = {0.5f, 0.5f, 0.5f, 1};
        // The capture starts before the component is added, because adding it already looks up the
        // item and logs the problem.
        eng::LogCapture log;
        o->AddComponent<ThemeColorBehaviour>(std::string(c.id));
        EXPECT_TRUE(log.Contains(c.logged)) << c.id;
        EXPECT_EQ(image->color.r, 0.5f) << c.id;
    }
}

}  // namespace
