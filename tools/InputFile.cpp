/*
 * Reads a whole input file through the engine's bounded reader and turns each way it can fail into
 * a one-line message; text is assigned only on success.
 */
#include "tools/InputFile.h"

#include <cerrno>
#include <cstring>

#include "engine/storage/DataFolder.h"
#include "tools/CommandLine.h"

namespace tools {

bool ReadInputFile(const std::string& path, std::string& text, std::string& error) {
    eng::FileRead r = eng::ReadRegularFile(path, kMaxInputBytes);
    switch (r.status) {
        case eng::FileRead::Status::Ok: text = std::move(r.text); return true;
        case eng::FileRead::Status::Missing: error = "cannot read " + QuoteInput(path) + ": " + std::strerror(ENOENT); break;
        case eng::FileRead::Status::Failed: error = "cannot read " + QuoteInput(path) + ": " + std::strerror(r.error); break;
        case eng::FileRead::Status::NotAFile: error = QuoteInput(path) + " is " + r.kind + ", not a file"; break;
        case eng::FileRead::Status::TooLarge: error = InputTooLarge(path); break;
    }
    return false;
}

std::string InputTooLarge(const std::string& path) {
    // Shifting by 20 turns bytes into MiB: 67108864 becomes 64. A limit that is not a whole number
    // of MiB would be rounded down.
    return QuoteInput(path) + " is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB";
}

}  // namespace tools
