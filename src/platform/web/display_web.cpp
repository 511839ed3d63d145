// The canvas: frames that changed the picture converted to RGBA and put into the page's 800 x 600 canvas.
#include "platform/web/web_platform.h"

#include <emscripten.h>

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

void CanvasDisplay::LookWhetherStill(double nowMs) { SetPictureStill(nowMs - changedAtMs_ >= kStillMs); }

void CanvasDisplay::Present(const FrameView& frame) {
    ++presented_;
    if (!FrameConversion::Presentable(frame) || !conversion_.Changed(frame)) return;
    changedAtMs_ = WallMs();
    SetPictureStill(false);
    const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    // Only the part that changed is converted and put into the canvas (all of it for a new buffer).
    const FrameArea area =
        rgba_.size() == pixels ? conversion_.Area() : FrameArea{0, 0, frame.width, frame.height};
    rgba_.resize(pixels);
    conversion_.Convert(frame, rgba_.data(), static_cast<size_t>(frame.width), area);
    ++drawn_;
    EM_ASM(
        {
            if (Module.cbShowFrame) Module.cbShowFrame($0, $1, $2, $3, $4, $5, $6);
        },
        rgba_.data(), frame.width, frame.height, area.left, area.top, area.right, area.bottom);
}

void CanvasDisplay::ShowSystemCursor(bool visible) {
    EM_ASM(
        {
            if (Module.cbShowCursor) Module.cbShowCursor($0 != 0);
        },
        visible ? 1 : 0);
}

} // namespace cb::platform
