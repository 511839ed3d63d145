// The game's sounds, synthesised from fixed recipes and written as WMA files.
#pragma once

#include <string>

namespace cb::contentgen {

// Writes every sound the content names under gameDir. Returns the number of failures (each reported on
// stderr).
int WriteSounds(const std::string& gameDir);

} // namespace cb::contentgen
