// The skip of unchanged frames and the conversion of frames into a screen's pixel order.
#include "platform/frameconversion.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace cb::platform {

namespace {

// A mask of 8 bits starting at a whole byte: the channel can be moved with a shift.
bool WholeByte(uint32_t mask) { return mask != 0 && (mask >> std::countr_zero(mask)) == 0xFFu; }

} // namespace

bool FrameConversion::Presentable(const FrameView& frame) {
    return frame.pixels && frame.width > 0 && frame.height > 0 &&
           (frame.masks.bitsPerPixel == 16 || frame.masks.bitsPerPixel == 32) &&
           frame.pitch >=
               static_cast<size_t>(frame.width) * static_cast<size_t>(frame.masks.bitsPerPixel / 8);
}

bool FrameConversion::Changed(const FrameView& frame) {
    if (frame.unchanged && !last_.empty()) return false;
    // A still picture costs a comparison: only a frame that differs from the last one is converted.
    const size_t pixelBytes = static_cast<size_t>(frame.masks.bitsPerPixel / 8);
    const size_t rowBytes = static_cast<size_t>(frame.width) * pixelBytes;
    const size_t bytes = rowBytes * static_cast<size_t>(frame.height);
    // With the size and the depth, the height fixes the width.
    const bool comparable =
        !last_.empty() && last_.size() == bytes && lastHeight_ == frame.height && lastMasks_ == frame.masks;
    const FrameArea whole{0, 0, frame.width, frame.height};
    FrameArea area = whole;
    // Where the engine says what changed, every pixel outside it is as it was: only that part is compared
    // and kept.
    if (comparable && !frame.changed.IsEmpty()) {
        area = FrameArea{std::max(frame.changed.left, 0), std::max(frame.changed.top, 0),
                         std::min(frame.changed.right, frame.width),
                         std::min(frame.changed.bottom, frame.height)};
        if (area.IsEmpty()) return false;
    }
    const size_t from = static_cast<size_t>(area.left) * pixelBytes;
    const size_t count = static_cast<size_t>(area.right - area.left) * pixelBytes;
    bool same = comparable;
    for (int y = area.top; same && y < area.bottom; ++y)
        same = std::memcmp(last_.data() + static_cast<size_t>(y) * rowBytes + from,
                           frame.pixels + static_cast<size_t>(y) * frame.pitch + from, count) == 0;
    if (same) return false;
    if (!comparable) {
        last_.resize(bytes);
        area = whole;
    }
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(last_.data() + static_cast<size_t>(y) * rowBytes + from,
                    frame.pixels + static_cast<size_t>(y) * frame.pitch + from,
                    static_cast<size_t>(area.right - area.left) * pixelBytes);
    lastHeight_ = frame.height;
    lastMasks_ = frame.masks;
    area_ = area;
    return true;
}

void FrameConversion::Convert(const FrameView& frame, uint32_t* out, size_t outPitch, FrameArea area) {
    if (area.IsEmpty()) area = FrameArea{0, 0, frame.width, frame.height};
    const int top = std::max(area.top, 0), bottom = std::min(area.bottom, frame.height);
    const int left = std::max(area.left, 0), right = std::min(area.right, frame.width);
    const uint32_t alpha = 0xFFu << screen_.alphaShift;
    const PixelMasks& masks = frame.masks;
    if (masks.bitsPerPixel == 16) {
        // 16-bit frames go through a table of every pixel value, built once for their masks.
        if (wide_.empty() || wideMasks_ != masks) {
            wide_.resize(65536);
            for (uint32_t p = 0; p < 65536; ++p)
                wide_[p] = alpha | WidenChannel(p, masks.red) << screen_.redShift |
                           WidenChannel(p, masks.green) << screen_.greenShift |
                           WidenChannel(p, masks.blue) << screen_.blueShift;
            wideMasks_ = masks;
        }
        for (int y = top; y < bottom; ++y) {
            const std::byte* from = frame.pixels + static_cast<size_t>(y) * frame.pitch;
            uint32_t* to = out + static_cast<size_t>(y) * outPitch;
            for (int x = left; x < right; ++x) {
                uint16_t p;
                std::memcpy(&p, from + 2 * static_cast<size_t>(x), 2);
                to[x] = wide_[p];
            }
        }
        return;
    }
    const bool bytes = WholeByte(masks.red) && WholeByte(masks.green) && WholeByte(masks.blue);
    const int red = std::countr_zero(masks.red), green = std::countr_zero(masks.green),
              blue = std::countr_zero(masks.blue);
    const bool same =
        bytes && red == screen_.redShift && green == screen_.greenShift && blue == screen_.blueShift;
    for (int y = top; y < bottom; ++y) {
        const std::byte* from = frame.pixels + static_cast<size_t>(y) * frame.pitch;
        uint32_t* to = out + static_cast<size_t>(y) * outPitch;
        if (same) {
            // The engine's pixels leave the unused byte 0; the screen wants it opaque.
            for (int x = left; x < right; ++x) {
                uint32_t p;
                std::memcpy(&p, from + 4 * static_cast<size_t>(x), 4);
                to[x] = p | alpha;
            }
        } else if (bytes) {
            for (int x = left; x < right; ++x) {
                uint32_t p;
                std::memcpy(&p, from + 4 * static_cast<size_t>(x), 4);
                to[x] = alpha | ((p >> red) & 0xFFu) << screen_.redShift |
                        ((p >> green) & 0xFFu) << screen_.greenShift |
                        ((p >> blue) & 0xFFu) << screen_.blueShift;
            }
        } else {
            for (int x = left; x < right; ++x) {
                uint32_t p;
                std::memcpy(&p, from + 4 * static_cast<size_t>(x), 4);
                to[x] = alpha | WidenChannel(p, masks.red) << screen_.redShift |
                        WidenChannel(p, masks.green) << screen_.greenShift |
                        WidenChannel(p, masks.blue) << screen_.blueShift;
            }
        }
    }
}

} // namespace cb::platform
