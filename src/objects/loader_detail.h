// Pieces of the definition loader that tests and other loaders reach directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cb {

class GameObject;

// Reads one frame placement line into a placement code and, with a "\" or "/", a frame-set size. False for
// the X line 'stable+0', which cannot be expressed (the code is then -1, the object's own position).
bool ParsePlacement(const std::string& line, bool isX, int32_t& code, int32_t& frameSetSize);

// The parent of a folder name ending in "\": '\Info\Screens\Hall1\' gives '\Info\Screens\'.
std::string PreviousDirectory(const std::string& dir);

// A script file's lines with every "subscript <file>" line replaced by the lines of that file (named through
// expandInclusion, relative to GamePath).
std::vector<std::string> ReadScriptLines(const std::string& path,
                                         const std::function<std::string(const std::string&)>& expandInclusion);

namespace detail {
// Applies a preferences line; baseOnly keeps a kind's own state and message handling out of it.
void ApplyPreferencesTo(const std::string& line, GameObject& target, bool baseOnly);
} // namespace detail

} // namespace cb
