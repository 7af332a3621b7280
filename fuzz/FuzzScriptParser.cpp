#include "engine/core/Log.h"
#include "tools/FuzzTargets.h"

// Small scripts run the game; its info lines would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tools::FuzzScriptParser(data, size);
    return 0;
}
