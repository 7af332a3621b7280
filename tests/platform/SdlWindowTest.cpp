#include "platform/sdl/SdlWindow.h"
#include "tests/engine/TempFolder.h"

#include <SDL.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// The renderer choice must not load OpenGL where no GPU can help: only a render node makes
// it worth a try, and Mesa's "always software" switch rules it out.
TEST(SdlWindow, TriesAGpuOnlyWithARenderNodeAndNoSoftwareSwitch) {
    enginetest::TempFolder folder("marrowfen-dri");
    ASSERT_TRUE(folder.ok());
    const fs::path dir = folder.path();
    std::ofstream(dir / "card0").put('\n');  // a display controller alone renders nothing
    struct Case {
        bool node;
        const char* env;
        bool gpu;
    };
    const Case cases[] = {
        {false, nullptr, false}, {true, nullptr, true}, {true, "", true},
        {true, "0", true},       {true, "1", false},    {true, "true", false},
    };
    for (const Case& c : cases) {
        if (c.node) std::ofstream(dir / "renderD128").put('\n');
        else fs::remove(dir / "renderD128");
        EXPECT_EQ(platform::SdlWindow::GpuLikely(c.env, dir.string()), c.gpu)
            << "node " << c.node << " LIBGL_ALWAYS_SOFTWARE=" << (c.env ? c.env : "(unset)");
    }
    EXPECT_FALSE(platform::SdlWindow::GpuLikely(nullptr, (dir / "missing").string()));
}

}  // namespace

namespace {

// SDL's off-screen video driver: a real window object with nothing on a display.
class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"); }
    void TearDown() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr); }
};

TEST_F(OffscreenWindow, FullScreenComesBackToTheWindowItWas) {
    platform::SdlWindow w;
    platform::WindowPlacement left{40, 30, 500, 700, true, true};
    std::string error;
    ASSERT_TRUE(w.Open("test", 450, 800, &error, &left)) << error;
    EXPECT_TRUE(w.fullscreen());
    // The window to come back to, with the full screen remembered, not the screen's size.
    platform::WindowPlacement now = w.Placement();
    EXPECT_TRUE(now.fullscreen);
    EXPECT_EQ(now.width, 500);
    EXPECT_EQ(now.height, 700);
    EXPECT_TRUE(w.ToggleFullscreen());
    EXPECT_FALSE(w.fullscreen());
    EXPECT_FALSE(w.Placement().fullscreen);
    EXPECT_EQ(w.Placement().width, 500);
    // A recording's window keeps its size: no full screen for it.
    w.SetResizable(false);
    EXPECT_FALSE(w.SetFullscreen(true));
    EXPECT_FALSE(w.fullscreen());
}

}  // namespace
