// Fitting the picture into a window and mapping window positions back into the picture.
#include "platform/display.h"

#include <bit>

#include <algorithm>
#include <cmath>

namespace cb::platform {

FrameViewport FitFrame(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
    // Any non-positive size gives an all-zero viewport, which WindowToFrame then maps to the point
    // (0, 0).
    if (windowWidth <= 0 || windowHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return {};
    // Compare the two aspect ratios in integers so a window of exactly the frame's shape gets no bar.
    FrameViewport viewport;
    // Comparing cross products in 64-bit integers picks the side that limits the fit: a 1000 x 600
    // window with an 800 x 600 frame gives 600000 > 480000, so the height fills, the width becomes
    // 800, left 100, top 0.
    if (static_cast<int64_t>(windowWidth) * frameHeight <= static_cast<int64_t>(windowHeight) * frameWidth) {
        viewport.width = windowWidth;
        viewport.height = static_cast<int>(
            std::lround(static_cast<double>(windowWidth) * frameHeight / static_cast<double>(frameWidth)));
    } else {
        viewport.height = windowHeight;
        viewport.width = static_cast<int>(
            std::lround(static_cast<double>(windowHeight) * frameWidth / static_cast<double>(frameHeight)));
    }
    // Rounding can push a side past the window or down to zero; clamping keeps each side between 1
    // and the window's.
    viewport.width = std::clamp(viewport.width, 1, windowWidth);
    viewport.height = std::clamp(viewport.height, 1, windowHeight);
    viewport.left = (windowWidth - viewport.width) / 2;
    viewport.top = (windowHeight - viewport.height) / 2;
    return viewport;
}

FramePoint WindowToFrame(double windowX, double windowY, const FrameViewport &viewport, int frameWidth,
                         int frameHeight) {
    if (viewport.width <= 0 || viewport.height <= 0) return {};
    auto map = [](double position, int start, int extent, int frameExtent) {
        // A viewport 1000 wide at left 0 over an 800-wide frame maps x = 999.9 to 799.92, floored
        // to 799.
        double scaled = (position - start) * frameExtent / extent;
        if (!(scaled >= 0)) return 0; // also catches NaN
        if (scaled >= frameExtent) return frameExtent - 1;
        return static_cast<int>(std::floor(scaled));
    };
    return FramePoint{map(windowX, viewport.left, viewport.width, frameWidth),
                      map(windowY, viewport.top, viewport.height, frameHeight)};
}

uint32_t WidenChannel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::countr_one(mask >> shift);
    const uint32_t value = (pixel & mask) >> shift;
    // Channels of 8 bits or more keep their top 8 bits; narrower ones repeat their bits downward,
    // so 565 green 63 becomes 252 | 3 = 255.
    if (bits >= 8) return value >> (bits - 8);
    uint32_t widened = value << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits) widened |= (value << (8 - bits)) >> filled;
    return widened & 0xFF;
}

} // namespace cb::platform
