#include "platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

namespace {

using platform::SdlInput;

// Each case: window events in order, and whether the window is in the background after them.
TEST(SdlInput, WindowIsInTheBackgroundWhileMinimisedHiddenOrUnfocused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> events;
        bool background;
    };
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
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlInputPump, TellsTheEngineWhenTheWindowGoesAndComesBack) {
    SdlInput input(nullptr);
    std::vector<bool> heard;
    auto sub = eng::Engine::applicationPause().Subscribe([&](bool paused) { heard.push_back(paused); });
    Push(SDL_WINDOWEVENT_MINIMIZED);
    input.Pump();
    EXPECT_TRUE(eng::Engine::applicationPaused());
    Push(SDL_WINDOWEVENT_RESTORED);
    input.Pump();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    // A replay being watched is driven by its recording: the window's state is not the game's.
    input.onWatchKey = [](eng::Key) {};
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    input.Pump();
    EXPECT_FALSE(eng::Engine::applicationPaused());
}

}  // namespace
