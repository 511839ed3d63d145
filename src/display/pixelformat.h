// Colours, pixel-format scales read from channel masks, and the conversion of colours to pixels.
#pragma once

#include "platform/display.h"

#include <cstdint>

namespace cb {

// A colour as the game's data writes it: red in the low byte, then green, then blue (&H00BBGGRR).
using Color = uint32_t;

constexpr Color Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<Color>(red) | static_cast<Color>(green) << 8 | static_cast<Color>(blue) << 16;
}
constexpr uint8_t RedOf(Color color) {
    return static_cast<uint8_t>(color);
}
constexpr uint8_t GreenOf(Color color) {
    return static_cast<uint8_t>(color >> 8);
}
constexpr uint8_t BlueOf(Color color) {
    return static_cast<uint8_t>(color >> 16);
}

// The program-wide transparent colour before it is turned into a pixel.
inline constexpr Color kTransparentColor = Rgb(200, 200, 200);

// One channel's share of a pixel: an 8-bit value v becomes (v / divisor) * multiplier.
struct ChannelScale {
    uint32_t divisor = 1;
    uint32_t multiplier = 0; // 0 for a channel the format does not have
    uint32_t mask = 0;
};

struct PixelFormatScales {
    ChannelScale red;
    ChannelScale green;
    ChannelScale blue;
};

// The scales of a channel mask: divisor 2^(8 - bits), multiplier 2^shift, where the mask's one run of
// set bits is bits long and starts shift bits up. A mask of 0 contributes nothing.
ChannelScale ScaleOfMask(uint32_t mask);
PixelFormatScales ReadPixelFormat(const platform::PixelMasks &masks);

// The pixel of a colour: each channel divided by its divisor (whole numbers) and multiplied into place.
constexpr uint32_t ColorToPixel(const PixelFormatScales &scales, Color color) {
    return RedOf(color) / scales.red.divisor * scales.red.multiplier +
           GreenOf(color) / scales.green.divisor * scales.green.multiplier +
           BlueOf(color) / scales.blue.divisor * scales.blue.multiplier;
}

// The colour a pixel reads back as: each channel shifted up to 8 bits, its low bits zero (so the
// transparent colour reads back exactly on 8-8-8, 5-6-5 and 5-5-5).
Color PixelToColor(const PixelFormatScales &scales, uint32_t pixel);

} // namespace cb
