// Pictures and sounds as the game opens them: decoded whole with the game's own picture reader, and
// opened and decoded for a first moment with its own sound decoder. What each file gives is kept while the
// file stays as it was, so checking a screen again (a reload) decodes only what changed.
#pragma once

#include "platform/picturefile.h"

#include <cstdint>
#include <string>

namespace cb::checker {

// The transparent colour: pixels of it are not drawn.
inline constexpr uint32_t kTransparentRgb = 0xc8c8c8;

struct PictureFacts {
    platform::PictureFault fault = platform::PictureFault::None;
    int width = 0;
    int height = 0;
    uint32_t topLeft = 0; // 0xRRGGBB
    bool anyTransparent = false;
    // Pixels a few steps from the transparent colour in each channel, but not it, where their author most
    // likely meant them to be left out: beside transparent pixels (a blended edge), or everywhere when the
    // picture has no transparent pixel and starts with such a colour (the transparent colour is off). The
    // first of them, from the top left, row by row.
    int64_t nearTransparent = 0;
    int firstNearX = 0;
    int firstNearY = 0;
    uint32_t firstNear = 0;
};

// How many steps a channel may be from 200 for the pixel to count as near the transparent colour.
inline constexpr int kNearSteps = 8;
// How many such pixels make a picture worth a warning.
inline constexpr int64_t kManyNearTransparent = 32;

// The facts of the picture at a real path.
const PictureFacts& FactsOfPicture(const std::string& realPath);

// "" when the sound at a real path opens and decodes; otherwise why not.
const std::string& SoundProblem(const std::string& realPath);

} // namespace cb::checker
