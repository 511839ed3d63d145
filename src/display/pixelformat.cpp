// Pixel-format scales from channel masks, and pixels read back as colours.
#include "display/pixelformat.h"

#include <bit>

namespace cb {

ChannelScale ScaleOfMask(uint32_t mask) {
    if (mask == 0) return ChannelScale{1, 0, 0};
    const int shift = std::countr_zero(mask);
    const int bits = std::countr_one(mask >> shift);
    // A channel wider than 8 bits would need a divisor below 1: keep the 8 bits in the run's top.
    ChannelScale scale;
    scale.mask = mask;
    if (bits >= 8) {
        scale.divisor = 1;
        scale.multiplier = 1u << (shift + bits - 8);
    } else {
        scale.divisor = 1u << (8 - bits);
        scale.multiplier = 1u << shift;
    }
    return scale;
}

PixelFormatScales ReadPixelFormat(const platform::PixelMasks &masks) {
    return PixelFormatScales{ScaleOfMask(masks.red), ScaleOfMask(masks.green), ScaleOfMask(masks.blue)};
}

namespace {

uint8_t ChannelOf(const ChannelScale &scale, uint32_t pixel) {
    if (scale.multiplier == 0) return 0;
    return static_cast<uint8_t>((pixel & scale.mask) / scale.multiplier * scale.divisor);
}

} // namespace

Color PixelToColor(const PixelFormatScales &scales, uint32_t pixel) {
    return Rgb(ChannelOf(scales.red, pixel), ChannelOf(scales.green, pixel), ChannelOf(scales.blue, pixel));
}

} // namespace cb
