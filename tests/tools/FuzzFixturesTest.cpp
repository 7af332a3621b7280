#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "marrowfen/SourceDir.h"
#include "tools/FuzzTargets.h"

namespace {
namespace fs = std::filesystem;

// Every input the fuzzers ever crashed on (and a few hostile ones) goes back through the same
// entry point; a crash here is the bug coming back.
TEST(FuzzFixtures, EveryFixtureRunsCleanly) {
    const struct {
        const char* dir;
        void (*entry)(const uint8_t*, size_t);
    } harnesses[] = {
        {"ScriptParser", tools::FuzzScriptParser},
        {"PrefsParser", tools::FuzzPrefsParser},
        {"ReplayReader", tools::FuzzReplayReader},
        {"SaveReader", tools::FuzzSaveReader},
        {"UrlUnescape", tools::FuzzUrlUnescape},
        {"PromoRecord", tools::FuzzPromoRecord},
        {"RemoteConfig", tools::FuzzRemoteConfig},
        {"PushMessage", tools::FuzzPushMessage},
    };
    int files = 0;
    for (auto& h : harnesses) {
        fs::path dir = fs::path(MARROWFEN_SOURCE_DIR) / "tests/fuzz" / h.dir;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (auto& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            std::string bytes = ss.str();
            SCOPED_TRACE(entry.path().string());
            h.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
