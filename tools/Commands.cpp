#include "tools/Commands.h"

namespace tools {

void AddCommands(CLI::App&, std::function<int()>&) {}

}  // namespace tools
