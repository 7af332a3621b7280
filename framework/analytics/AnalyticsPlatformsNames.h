#pragma once
#include <string_view>

namespace Corvane::Analytics {

// Platform names that complete the pl_platform_ event.
enum class AnalyticsPlatformsNames { android, amazon, ios, fb, unknown };

std::string_view Name(AnalyticsPlatformsNames p);

}  // namespace Corvane::Analytics
