/*
 * Hands each input libFuzzer generates to the push message target.
 */
#include "tools/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tools::FuzzPushMessage(data, size);
    return 0;
}
