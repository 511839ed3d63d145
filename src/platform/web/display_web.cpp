// The canvas: frames converted to RGBA and put into the page's 800 x 600 canvas.
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cstring>

namespace cb::platform {

namespace {

std::optional<PixelMasks> MasksFor(int width, int height, int bitsPerPixel) {
    if (width != kFrameWidth || height != kFrameHeight) return std::nullopt;
    if (bitsPerPixel == 32) return kXrgb8888;
    if (bitsPerPixel == 16) return kRgb565;
    return std::nullopt;
}

} // namespace

std::optional<PixelMasks> CanvasDisplay::SetFullScreenMode(int width, int height, int bitsPerPixel) {
    return MasksFor(width, height, bitsPerPixel);
}

bool CanvasDisplay::TestWindowMode(int width, int height, int bitsPerPixel) {
    return MasksFor(width, height, bitsPerPixel).has_value();
}

std::optional<PixelMasks> CanvasDisplay::OpenWindow(int width, int height, int bitsPerPixel) {
    return MasksFor(width, height, bitsPerPixel);
}

void CanvasDisplay::Present(const FrameView& frame) {
    ++presented_;
    if (frame.unchanged && drawn_ > 0) return;
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0) return;
    rgba_.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    const bool wide = frame.masks.bitsPerPixel == 32;
    const bool xrgb = frame.masks == kXrgb8888;
    for (int y = 0; y < frame.height; ++y) {
        const std::byte* row = frame.pixels + static_cast<size_t>(y) * frame.pitch;
        uint8_t* out = rgba_.data() + static_cast<size_t>(y) * frame.width * 4;
        if (xrgb) {
            for (int x = 0; x < frame.width; ++x) {
                uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                out[4 * x] = static_cast<uint8_t>(p >> 16);
                out[4 * x + 1] = static_cast<uint8_t>(p >> 8);
                out[4 * x + 2] = static_cast<uint8_t>(p);
                out[4 * x + 3] = 255;
            }
            continue;
        }
        for (int x = 0; x < frame.width; ++x) {
            uint32_t p;
            if (wide) {
                std::memcpy(&p, row + 4 * x, 4);
            } else {
                uint16_t narrow;
                std::memcpy(&narrow, row + 2 * x, 2);
                p = narrow;
            }
            out[4 * x] = static_cast<uint8_t>(WidenChannel(p, frame.masks.red));
            out[4 * x + 1] = static_cast<uint8_t>(WidenChannel(p, frame.masks.green));
            out[4 * x + 2] = static_cast<uint8_t>(WidenChannel(p, frame.masks.blue));
            out[4 * x + 3] = 255;
        }
    }
    ++drawn_;
    EM_ASM(
        {
            if (Module.cbShowFrame) Module.cbShowFrame($0, $1, $2);
        },
        rgba_.data(), frame.width, frame.height);
}

void CanvasDisplay::ShowSystemCursor(bool visible) {
    EM_ASM(
        {
            if (Module.cbShowCursor) Module.cbShowCursor($0 != 0);
        },
        visible ? 1 : 0);
}

} // namespace cb::platform
