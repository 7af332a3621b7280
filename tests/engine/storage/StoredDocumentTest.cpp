#include "engine/storage/StoredDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/DataFolder.h"
#include "tests/engine/storage/TempDataFolder.h"

namespace {

// A file that is there but cannot be read as one (a folder in its place) may still be the
// player's: it is never replaced, and the run goes on from defaults.
TEST(StoredDocument, AFileThatCannotBeReadIsLeftAsItIs) {
    enginetest::TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    std::filesystem::create_directories(folder.Path("records.json"));
    eng::StoredDocument doc("records.json");
    doc.Load();
    EXPECT_TRUE(doc.doc().empty());
    doc.doc()["best"] = 1;
    EXPECT_FALSE(doc.Store());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("records.json")));
}

TEST(StoredDocument, NestingTooDeepIsDamageNotACrash) {
    enginetest::TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    std::ofstream(folder.Path("deep.json")) << "{\"a\":" << std::string(100000, '[') << std::string(100000, ']') << "}";
    eng::StoredDocument doc("deep.json");
    doc.Load();
    EXPECT_TRUE(doc.doc().empty());
    EXPECT_TRUE(eng::DataFolder::Exists("deep.json.corrupt"));
}

}  // namespace
