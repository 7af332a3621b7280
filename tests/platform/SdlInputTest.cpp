/*
 * Drives the SDL input back end with made-up window events and a virtual pad, and checks what the
 * engine then reports. The first and last tests call static functions and need no SDL subsystem.
 * The fixtures between them start SDL's event subsystem and reset the engine's static state around
 * each test. There a test queues an event or sets a pad value, pumps the input, and reads the
 * result from the engine; pad keys also need a new engine frame after the pump.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace {

using platform::SdlInput;

// Each case: window events in order, and whether the window is in the background after them.
TEST(SdlInput, WindowIsInTheBackgroundWhileMinimisedHiddenOrUnfocused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> events;
        bool background;
    };
    // Minimised and unfocused count separately: after minimise, focus lost and restore, only the
    // first is undone, so the window stays in the background until focus returns.
    const Case cases[] = {
        {"nothing yet", {}, false},
        {"minimised", {SDL_WINDOWEVENT_MINIMIZED}, true},
        {"minimised and restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false},
        {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, true},
        {"focus lost and regained", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, false},
        {"hidden, shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, false},
        // Restored from the task bar, but another app still has the keyboard.
        {"minimised, focus lost, restored",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED}, true},
        {"then focus regained",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
         false},
        {"maximised from the task bar", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, false},
        {"resized and exposed are no presence change", {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_EXPOSED}, false},
    };
    for (const Case& c : cases) {
        SdlInput::Presence p;
        for (uint8_t e : c.events) SdlInput::TrackPresence(e, p);
        EXPECT_EQ(p.background(), c.background) << c.what;
    }
    SdlInput::Presence p;
    EXPECT_FALSE(SdlInput::TrackPresence(SDL_WINDOWEVENT_MOVED, p));
}

// The engine's state is static, so it is reset on both sides of a test; a pause left behind would
// otherwise leak into the next one.
class SdlInputPump : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Engine::Reset();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        eng::Engine::Reset();
    }
    static void Push(uint8_t windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        // SDL copies the event into its queue, so a local is enough.
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlInputPump, TellsTheEngineWhenTheWindowGoesAndComesBack) {
    SdlInput input(nullptr);
    std::vector<bool> heard;
    // The callback writes to heard by reference; heard is declared first, so it is destroyed after
    // sub.
    auto sub = eng::Engine::applicationPause().Subscribe([&](bool paused) { heard.push_back(paused); });
    Push(SDL_WINDOWEVENT_MINIMIZED);
    input.Pump();
    EXPECT_TRUE(eng::Engine::applicationPaused());
    Push(SDL_WINDOWEVENT_RESTORED);
    input.Pump();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    // A replay being watched is driven by its recording: the window's state is not the game's.
    input.onWatchKey = [](eng::Key) {};
    // Focus loss alone counts as background in the first test, so without the handler set above
    // this event would pause the engine.
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    input.Pump();
    EXPECT_FALSE(eng::Engine::applicationPaused());
}

}  // namespace

// A virtual pad (SDL's own stand-in for a device) plugged in while the game runs.
class SdlGamepad : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Engine::Reset();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        input_ = std::make_unique<SdlInput>(nullptr);
        std::string error;
        // Runs before a test attaches its virtual pad, so that pad arrives as a hot-plug through
        // the pump.
        ASSERT_TRUE(input_->OpenGamepads(&error)) << error;
    }
    // Unplug pumps input_, so it must run before the reset, and the input goes before the SDL
    // subsystem it uses.
    void TearDown() override {
        Unplug();
        input_.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        eng::Engine::Reset();
    }
    void Plug() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Full axis and button counts let Button and Axis use the controller enum values directly
        // as joystick indexes.
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test pad";
        d.userdata = this;
        // SDL takes a plain function pointer, so the lambda captures nothing and finds the fixture
        // through userdata. Only the high-frequency strength is kept.
        d.Rumble = [](void* self, Uint16, Uint16 high) {
            static_cast<SdlGamepad*>(self)->rumbled_ = high;
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(index_, 0) << SDL_GetError();
        Pump();
        // SDL finds a joystick by instance id only once it is open. The test doesn't open it, so a
        // non-null result also shows that the pump did.
        joystick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
        ASSERT_NE(joystick_, nullptr);
    }
    void Unplug() {
        // Makes a second call harmless: a test may unplug the pad itself before TearDown does.
        if (index_ < 0) return;
        SDL_JoystickDetachVirtual(index_);
        index_ = -1;
        joystick_ = nullptr;
        Pump();
    }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void Axis(SDL_GameControllerAxis a, int16_t v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
    // The back end's pump, then what the engine's next frame makes of it.
    void Pump() {
        // Values set on a virtual pad take effect only at this update, so it must come before the
        // pump that reads them.
        SDL_JoystickUpdate();
        input_->Pump();
        eng::Input::BeginFrame();
    }
    std::unique_ptr<SdlInput> input_;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    int rumbled_ = 0;
};

TEST_F(SdlGamepad, APadPluggedInWhileRunningPressesTheGamesKeys) {
    Plug();
    EXPECT_EQ(input_->gamepads(), 1);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Pump();
    EXPECT_TRUE(eng::Input::GetKeyDown(eng::Key::Enter));
    EXPECT_EQ(eng::Input::lastDevice(), eng::Device::Gamepad);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    Pump();
    EXPECT_TRUE(eng::Input::GetKeyUp(eng::Key::Enter));
    EXPECT_TRUE(eng::Input::GetKeyDown(eng::Key::Left));
    // Pulled out while its stick and a button are held: nothing stays pressed.
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Pump();
    EXPECT_TRUE(eng::Input::GetKey(eng::Key::Up));
    Unplug();
    // Unplug has already begun a frame; this checks that the keys stay up in the following one
    // too.
    eng::Input::BeginFrame();
    EXPECT_EQ(input_->gamepads(), 0);
    EXPECT_FALSE(eng::Input::GetKey(eng::Key::Up));
    EXPECT_FALSE(eng::Input::GetKey(eng::Key::Left));
}

TEST_F(SdlGamepad, TheGamesVibrationRumblesThePadUsedLast) {
    EXPECT_FALSE(input_->Rumble());  // no pad: nothing to shake
    Plug();
    Button(SDL_CONTROLLER_BUTTON_B, true);
    Pump();
    eng::Platform::Vibrate();
    EXPECT_GT(rumbled_, 0);
}

TEST(SdlInputPad, StickValuesAreSteppedAndStillNearTheMiddle) {
    // The small values 3000 and -4000 must read as exactly 0. 20000 / 32767 is about 0.61 but
    // 0.625 is expected, so values snap to a step. Both ends must give exactly 1 and -1, though
    // the negative range is one longer. The expected fractions are exact in binary, so EXPECT_EQ
    // works on floats.
    const std::pair<int16_t, float> cases[] = {{0, 0}, {3000, 0}, {-4000, 0}, {32767, 1}, {-32768, -1}, {16384, 0.5f}, {20000, 0.625f}};
    for (auto [axis, want] : cases) EXPECT_EQ(SdlInput::StickValue(axis), want) << axis;
}
