#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "tools/GameDriver.h"

// The title's line of keys names what the player pressed last: the pad's buttons after a pad,
// the keyboard's keys after a key or a click; a pointer only moving leaves it as it was.
namespace {

std::string KeyLine() {
    auto* keys = eng::World::Find("Keys");
    auto* text = keys ? keys->GetComponent<eng::UIText>() : nullptr;
    return text ? text->text : "(no key line)";
}

TEST(KeyHints, TheTitlesKeyLineFollowsTheDeviceUsedLast) {
    tools::GameDriver d({.seed = 1});
    ASSERT_TRUE(d.ok());
    eng::Prefs::SetInt("IsTutorial", 100);
    ASSERT_TRUE(d.LoadGame(nullptr));
    d.Step(2);
    ASSERT_EQ(KeyLine().rfind("Arrows choose", 0), 0u) << KeyLine();
    struct Press {
        const char* what;
        void (*press)();
        const char* starts;
    };
    const Press presses[] = {
        {"the pad's X", [] { eng::Input::PadDown(eng::PadButton::X); eng::Input::PadUp(eng::PadButton::X); }, "D-pad:"},
        {"the pointer moving", [] { eng::Input::PointerMove({20, 100}); }, "D-pad:"},
        {"a click", [] { eng::Input::PointerDown({20, 100}); eng::Input::PointerUp({20, 100}); }, "Arrows choose"},
        {"the pad's Y", [] { eng::Input::PadDown(eng::PadButton::Y); eng::Input::PadUp(eng::PadButton::Y); }, "D-pad:"},
        {"a key", [] { eng::Input::KeyDown(eng::Key::M); eng::Input::KeyUp(eng::Key::M); }, "Arrows choose"},
        {"the stick", [] { eng::Input::PadStick({0, 0.8f}); eng::Input::PadStick({0, 0}); }, "D-pad:"},
    };
    for (const Press& p : presses) {
        p.press();
        d.Step(2);
        EXPECT_EQ(KeyLine().rfind(p.starts, 0), 0u) << "after " << p.what << ": " << KeyLine();
    }
}

}  // namespace
