// The fast targets: each feeds its input straight to one reader, in a world of the game's text files made
// once per process (see fast.cpp).
#pragma once

#include "harness.h"

#include <vector>

namespace cb::fuzz {

std::vector<Target> FastTargets();

} // namespace cb::fuzz
