/*
 * Drives the process-wide logger, then checks what reached its files. The settings are shared by
 * the whole program, so the fixture silences stderr before a test and puts file, cap and stderr
 * back after it. A file test names its path with SetFile, logs through Info and reads the result
 * from disk. The masking table needs no file and calls Redact directly.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/storage/DataFolder.h"
#include "tests/engine/storage/TempDataFolder.h"

namespace {

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderr(false); }
    // Runs before the data member is destroyed, so the log is turned away from its file while the
    // folder object still exists.
    void TearDown() override {
        eng::Log::SetFile("");
        eng::Log::SetFileCap(0);
        eng::Log::SetStderr(true);
    }
    enginetest::TempDataFolder data;
};

// A masked value ends at a space, quote, semicolon or ampersand, so the text after it stays
// readable. The last four rows must come back unchanged: "monkey" merely contains "key", and a
// bare "token" has no value to hide.
TEST(LogRedact, MasksSecretValuesOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"init appKey=abc123 unit banner", "init appKey=*** unit banner"},
        {R"({"token":"t-9f8e","level":3})", R"({"token":"***","level":3})"},
        {"login ok, authToken: XyZ; next", "login ok, authToken: ***; next"},
        {"https://x.test/a?sdk_key=K1&b=2", "https://x.test/a?sdk_key=***&b=2"},
        {"password = hunter2", "password = ***"},
        {"Authorization: Bearer eyJhbGci.x", "Authorization: Bearer ***"},
        {"monkey: 1000 frames", "monkey: 1000 frames"},
        {"the title's key line", "the title's key line"},
        {"keys: 3, broken=false", "keys: 3, broken=false"},
        {"token", "token"},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::Log::Redact(c.in), c.out) << c.in;
}

TEST_F(LogFileTest, FileIsCappedAndNeverHoldsSecrets) {
    std::string path = data.Path("log.txt");
    eng::Log::SetFileCap(400);
    eng::Log::SetFile(path);
    ASSERT_TRUE(eng::Log::FileActive());
    // Masked, the lines are 19 or 20 bytes each and 790 in all, more than one 400-byte file holds,
    // so older lines have to move to the ".1" file.
    for (int i = 0; i < 40; ++i) eng::Log::Info("line " + std::to_string(i) + " token=SECRET" + std::to_string(i));
    EXPECT_LE(std::filesystem::file_size(path), 400u);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), 400u);
    std::string now = *eng::ReadWholeFile(path);
    EXPECT_NE(now.find("I|line 39 token=***\n"), std::string::npos);
    EXPECT_EQ(now.find("SECRET"), std::string::npos);
    EXPECT_EQ(eng::ReadWholeFile(path + ".1")->find("SECRET"), std::string::npos);

    eng::Log::TruncateFile();
    eng::Log::Info("after");
    EXPECT_EQ(*eng::ReadWholeFile(path), "I|after\n");
}

// Worker threads log too: every line arrives whole, none torn or lost.
// log.txt in the data folder: a FIFO in its place must not block every log line, and a link
// must not lead the lines out of the folder. Logging goes on without the file.
TEST_F(LogFileTest, OnlyARegularFileIsWritten) {
    std::string path = data.Path("log.txt");
    std::string outside = data.base() + "/outside.txt";
    ASSERT_TRUE(eng::WriteFileAtomic(outside, "keep\n"));
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a link", [&] { std::filesystem::create_symlink(outside, path); }},
    };
    for (const auto& [name, make] : cases) {
        // Takes away the FIFO of the case before; create_symlink fails if the name is already in
        // use.
        std::filesystem::remove(path);
        make();
        eng::Log::SetFile(path);
        EXPECT_FALSE(eng::Log::FileActive()) << name;
        eng::Log::Info("a line");
        eng::Log::SetFile("");
    }
    EXPECT_EQ(eng::ReadWholeFile(outside).value_or(""), "keep\n");
}

TEST_F(LogFileTest, LinesFromManyThreadsStayWhole) {
    std::string path = data.Path("log.txt");
    eng::Log::SetFile(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) eng::Log::Info("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    std::string text = *eng::ReadWholeFile(path);
    size_t lines = 0, at = 0;
    while ((at = text.find("I|worker ", at)) != std::string::npos) {
        ++lines;
        at += 1;
    }
    // 4 threads times 200 lines. A lost line lowers both counts, and a line broken inside its
    // prefix lowers this one.
    EXPECT_EQ(lines, 800u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 800);
}

}  // namespace
