// Every picture the game loads, in the order its start-up loads them.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

extern const std::vector<std::string> kStartupImages;

}  // namespace testsupport
