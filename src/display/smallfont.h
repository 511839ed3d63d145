// The engine's own small text: a fixed 6 x 13 font for what the engine draws over the game for its authors
// (names, numbers, file lines), the same on every platform and without a font library.
#pragma once

#include "display/surface.h"

#include <string_view>

namespace cb {

inline constexpr int kSmallFontWidth = 6;
inline constexpr int kSmallFontHeight = 13;

// Draws one line of Windows-1252 text with its top-left corner at (x, y), cut to the surface; characters
// below 32 show as '?'. Returns the x just after the last character.
int DrawSmallText(Surface& surface, int x, int y, std::string_view text, uint32_t pixel);
// The width the text takes.
inline int SmallTextWidth(std::string_view text) { return static_cast<int>(text.size()) * kSmallFontWidth; }

} // namespace cb
