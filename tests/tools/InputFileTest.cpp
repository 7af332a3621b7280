/*
 * Checks which paths the tools accept as input. The first test builds one path of each kind in a
 * temporary folder and compares the result and error text of ReadInputFile; the second passes
 * three unsuitable paths to RunReplay and expects exit code 2.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/InputFile.h"
#include "tools/Replay.h"
#include "tests/engine/TempFolder.h"

namespace {
namespace fs = std::filesystem;

using Folder = enginetest::TempFolder;

TEST(InputFile, OnlyARegularFileIsRead) {
    Folder f;
    ASSERT_FALSE(f.path().empty());
    std::string fifo = f.path() + "/fifo", file = f.path() + "/ok.txt", big = f.path() + "/big.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(file) << "start\n";
    {
        // Seeking to the limit and writing one byte makes the file exactly one byte too large
        // without writing the rest. The block closes the stream, so the byte is written out before
        // the file is read.
        std::ofstream out(big, std::ios::binary);
        out.seekp(std::streamoff(tools::kMaxInputBytes));
        out.put('x');
    }
    fs::create_symlink(f.path(), f.path() + "/link-to-folder");
    struct Case {
        std::string path;
        std::string says;  // empty: read
    };
    const Case kCases[] = {
        {file, ""},
        {f.path(), "is a folder, not a file"},
        {f.path() + "/link-to-folder", "is a folder, not a file"},
        {fifo, "is a FIFO, not a file"},  // would block for ever if opened for reading
        {"/dev/null", "is a device, not a file"},
        {f.path() + "/missing", "cannot read '" + f.path() + "/missing': No such file"},
        {big, "is larger than 64 MiB"},
        {std::string("bad\x1b]0;title\x07name"), "cannot read 'bad\\x1b]0;title\\x07name'"},
    };
    for (const Case& c : kCases) {
        std::string text, error;
        bool ok = tools::ReadInputFile(c.path, text, error);
        // An empty `says` doubles as the expected success; otherwise it is a part of the error
        // text, not the whole.
        EXPECT_EQ(ok, c.says.empty()) << c.path << ": " << error;
        if (ok) {
            EXPECT_EQ(text, "start\n");
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
        }
    }
}

TEST(InputFile, ScriptsAndRecordingsThatAreNoFilesExitTwo) {
    Folder f;
    std::string fifo = f.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The folder, the FIFO and the device share the words "not a file" in their messages, so one
    // check fits all three.
    for (const std::string& path : {f.path(), fifo, std::string("/dev/null")}) {
        std::ostringstream out, err;
        EXPECT_EQ(tools::RunReplay(path, out, err), 2) << path;
        EXPECT_NE(err.str().find("not a file"), std::string::npos) << err.str();
    }
}

}  // namespace
