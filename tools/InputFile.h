#pragma once
#include <cstddef>
#include <string>

namespace tools {

// Scripts and recordings are small; a larger file is not one of ours.
constexpr size_t kMaxInputBytes = 64u << 20;

// Reads a script or a recording. Only a regular file: a folder, a FIFO or a device is refused
// by its type before it is opened, and opening never blocks. False with a one-line reason that
// quotes the path.
bool ReadInputFile(const std::string& path, std::string& text, std::string& error);
// The refusal of a file over kMaxInputBytes, as ReadInputFile words it.
std::string InputTooLarge(const std::string& path);

}  // namespace tools
