#include "platform/sdl/SdlWindow.h"
#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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
