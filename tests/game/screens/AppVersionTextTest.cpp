#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Platform.h"
#include "game/screens/AppVersionText.h"

// The version line names the platform as the player knows it: the browser build says what the
// page draws with, not the platform name analytics and the store links read.
TEST(AppVersionText, NamesThePlatformByItsLabelWhereItHasOne) {
    struct Case {
        std::string platform, label, line;
    };
    const Case cases[] = {
        {"Linux", "", "Marrowfen 1.2.3 English Linux"},
        {"WebGL", "Browser (Canvas 2D)", "Marrowfen 1.2.3 English Browser (Canvas 2D)"},
    };
    eng::DeviceInfo& d = eng::Platform::services().device;
    const eng::DeviceInfo kept = d;
    for (const Case& c : cases) {
        d.version = "1.2.3";
        d.platform = c.platform;
        d.platformLabel = c.label;
        EXPECT_EQ(AppVersionText::VersionLine(), c.line) << c.platform;
        EXPECT_EQ(eng::Platform::device().platform, c.platform);  // analytics still read the real one
    }
    d = kept;
}
