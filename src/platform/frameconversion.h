// A finished frame turned into a screen's pixels, for every platform that shows frames: frames that change
// nothing are skipped, and the pixels are widened to 8-bit channels in the order the screen wants them.
#pragma once

#include "platform/display.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cb::platform {

// Where a screen keeps each 8-bit channel of its 32-bit pixels (the bit each starts at); alpha is opaque.
struct ScreenPixels {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    int alphaShift = 24;
};

// Qt's RGB32 images: 0xFFRRGGBB words.
inline constexpr ScreenPixels kScreenArgb{16, 8, 0, 24};
// A canvas's image data: the bytes R, G, B, A, which a little-endian machine reads as 0xAABBGGRR words.
inline constexpr ScreenPixels kScreenRgbaBytes{0, 8, 16, 24};

class FrameConversion {
public:
    explicit FrameConversion(ScreenPixels screen) : screen_(screen) {}

    // Whether a frame can be shown at all: pixels there, a size, and 16 or 32 bits a pixel.
    static bool Presentable(const FrameView& frame);

    // Whether frame shows another picture than the last one given here (which it then becomes). A frame
    // the engine marks unchanged costs nothing; any other is compared byte for byte with the last, only
    // where the engine says it changed when it says so. The first frame, and the first after Forget, has
    // always changed.
    bool Changed(const FrameView& frame);
    // Where the frame Changed last said yes to may differ from the one before it (the whole frame when it
    // was the first, or the engine did not say).
    const FrameArea& Area() const { return area_; }
    // Forgets the last frame (the screen went away: the next one must be shown whatever it holds).
    void Forget() { last_.clear(); }

    // Writes a presentable frame as the screen's pixels: out holds frame.height rows of outPitch pixels. Only
    // the pixels of area are written when it is given (a still picture with one small thing changed costs
    // that thing); an empty area means the whole frame.
    void Convert(const FrameView& frame, uint32_t* out, size_t outPitch, FrameArea area = {});

private:
    ScreenPixels screen_;
    std::vector<std::byte> last_; // the last frame's rows, without the padding between them
    int lastHeight_ = 0;
    FrameArea area_;
    PixelMasks lastMasks_;
    std::vector<uint32_t> wide_; // every 16-bit pixel as the screen's, for wideMasks_
    PixelMasks wideMasks_;
};

} // namespace cb::platform
