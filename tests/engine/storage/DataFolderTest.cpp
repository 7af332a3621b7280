#include "engine/storage/DataFolder.h"

#include <filesystem>

#include "tests/engine/storage/TempDataFolder.h"

namespace enginetest {
namespace {
using namespace eng;
namespace fs = std::filesystem;

const char* const kUnsafe[] = {"../x", "/etc/passwd", "a/../../b", "", "..", "sub/..", "./x", "a\\..\\x", "dir/"};

TEST(DataFolder, UnsafeNamesAreRefused) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    for (const char* name : kUnsafe) {
        EXPECT_FALSE(DataFolder::IsSafeName(name)) << '"' << name << '"';
        EXPECT_EQ(DataFolder::PathOf(name), "") << '"' << name << '"';
        EXPECT_FALSE(DataFolder::Write(name, "x")) << '"' << name << '"';
        EXPECT_FALSE(DataFolder::Read(name)) << '"' << name << '"';
        EXPECT_FALSE(DataFolder::Delete(name)) << '"' << name << '"';
    }
    EXPECT_FALSE(fs::exists(folder.base() + "/x")) << "nothing was written outside the folder";
    EXPECT_FALSE(fs::exists(folder.base() + "/b"));
}

TEST(DataFolder, SafeNamesReadWriteAndDelete) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    for (const char* name : {"save.json", "sdk/ads.jsonl", "log.txt"}) {
        EXPECT_TRUE(DataFolder::IsSafeName(name)) << name;
        ASSERT_TRUE(DataFolder::Write(name, std::string("data of ") + name)) << name;
        EXPECT_EQ(DataFolder::Read(name).value_or(""), std::string("data of ") + name);
        EXPECT_TRUE(DataFolder::Delete(name)) << name;
        EXPECT_FALSE(DataFolder::Exists(name)) << name;
    }
}

}  // namespace
}  // namespace enginetest
