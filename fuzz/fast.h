// The fast targets: each feeds its input straight to one reader, in a world of the game's text files made
// once per process (see fast.cpp).
#pragma once

#include "harness.h"

#include <vector>

namespace cb::fuzz {

std::vector<Target> FastTargets();
// Makes the fast targets' world now rather than in the first run (PrepareTree calls it), so the first input
// is not charged with it.
void PrepareFastWorld();

} // namespace cb::fuzz
