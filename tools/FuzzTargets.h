#pragma once
#include <cstddef>
#include <cstdint>

namespace tools {

// Entry points of the libFuzzer harnesses (fuzz/), shared with the regression test that feeds
// them the inputs that once crashed (tests/fuzz/<name>/). Each takes any bytes and must return
// without crashing. FuzzScriptParser also runs every small script that parses against the game
// headless, in a fresh temporary data folder, with a small frame budget.
void FuzzScriptParser(const uint8_t* data, size_t size);
void FuzzPrefsParser(const uint8_t* data, size_t size);
void FuzzReplayReader(const uint8_t* data, size_t size);
void FuzzSaveReader(const uint8_t* data, size_t size);
void FuzzUrlUnescape(const uint8_t* data, size_t size);
void FuzzPromoRecord(const uint8_t* data, size_t size);
void FuzzRemoteConfig(const uint8_t* data, size_t size);
void FuzzPushMessage(const uint8_t* data, size_t size);

}  // namespace tools
