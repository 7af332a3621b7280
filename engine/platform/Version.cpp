/*
 * Supplies the version string that DeviceInfo takes as its default.
 */
#include "engine/platform/Platform.h"
#include "marrowfen/Version.h"

namespace eng {

std::string BuildVersion() { return MARROWFEN_VERSION; }

}  // namespace eng
