// The in-memory display device and a small PNG writer for its frames.
#include "platform/headless/display_headless.h"

#include "platform/frameconversion.h"

#include <array>
#include <cstring>
#include <fstream>

namespace cb::platform {

namespace {

// Marks a call word as refused, for example ("open", true) gives "open refused".
std::string Refused(std::string call, bool refused) { return refused ? call.append(" refused") : call; }

} // namespace

// Only 32-bit and 16-bit frames have a pixel layout; any other depth gets nullopt, which every
// mode call treats as refused.
std::optional<PixelMasks> HeadlessDisplay::MasksFor(int bitsPerPixel) const {
    if (bitsPerPixel == 32) return kXrgb8888;
    if (bitsPerPixel == 16) return masks16;
    return std::nullopt;
}

bool HeadlessDisplay::Open() {
    calls.push_back(Refused("open", refuseOpen));
    if (refuseOpen) return false;
    open_ = true;
    return true;
}

// Refused when the depth has no layout, the size is not kFrameWidth by kFrameHeight, or the depth
// is listed in refusedFullScreenDepths. This only records the call; the device becomes full screen
// only in TakeFullScreen.
std::optional<PixelMasks> HeadlessDisplay::SetFullScreenMode(int width, int height, int bitsPerPixel) {
    std::optional<PixelMasks> masks = MasksFor(bitsPerPixel);
    const bool refused = !masks || width != kFrameWidth || height != kFrameHeight ||
                         refusedFullScreenDepths.count(bitsPerPixel) != 0;
    calls.push_back(Refused("mode " + std::to_string(bitsPerPixel), refused));
    if (refused) return std::nullopt;
    return masks;
}

bool HeadlessDisplay::TakeFullScreen() {
    calls.push_back(Refused("fullscreen", refuseTakeFullScreen));
    if (refuseTakeFullScreen) return false;
    fullScreen_ = true;
    return true;
}

bool HeadlessDisplay::TestWindowMode(int width, int height, int bitsPerPixel) {
    // These are the same checks as OpenWindow's, but nothing is changed, so a test call never
    // opens the device.
    const bool refused = !MasksFor(bitsPerPixel) || width != kFrameWidth || height != kFrameHeight ||
                         refusedWindowDepths.count(bitsPerPixel) != 0;
    calls.push_back(Refused("test " + std::to_string(bitsPerPixel), refused));
    return !refused;
}

std::optional<PixelMasks> HeadlessDisplay::OpenWindow(int width, int height, int bitsPerPixel) {
    std::optional<PixelMasks> masks = MasksFor(bitsPerPixel);
    const bool refused = !masks || width != kFrameWidth || height != kFrameHeight ||
                         refusedWindowDepths.count(bitsPerPixel) != 0;
    calls.push_back(Refused("window " + std::to_string(bitsPerPixel), refused));
    if (refused) return std::nullopt;
    open_ = true;
    // A window that opens always replaces full-screen mode, even after TakeFullScreen.
    fullScreen_ = false;
    return masks;
}

void HeadlessDisplay::Present(const FrameView& frame) {
    calls.push_back("present");
    ++presented_;
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
    frameMasks_ = frame.masks;
    // Bytes per row come from the frame's own depth; for example, 640 pixels at 16 bits give 1280
    // bytes.
    const size_t rowBytes =
        static_cast<size_t>(frame.width) * static_cast<size_t>(frame.masks.bitsPerPixel / 8);
    frame_.resize(rowBytes * static_cast<size_t>(frame.height));
    // Copying row by row drops any padding in the source pitch, so frame_ stays packed.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame_.data() + y * rowBytes, frame.pixels + y * frame.pitch, rowBytes);
}

void HeadlessDisplay::Close() {
    calls.push_back("close");
    open_ = false;
    fullScreen_ = false;
}

void HeadlessDisplay::ShowSystemCursor(bool visible) {
    calls.push_back(visible ? "cursor on" : "cursor off");
    cursorVisible_ = visible;
}

Picture HeadlessDisplay::LastFrame() const {
    Picture picture;
    if (presented_ == 0) return picture;
    picture.width = frameWidth_;
    picture.height = frameHeight_;
    // Because rows are packed, the pitch is recovered as size divided by height; for example, 1280
    // × 480 bytes over 480 rows gives 1280.
    const size_t pitch = frameHeight_ > 0 ? frame_.size() / static_cast<size_t>(frameHeight_) : 0;
    const FrameView frame{frame_.data(), frameWidth_, frameHeight_, pitch, frameMasks_};
    // A frame the conversion cannot present yields an empty picture, not one with a size but no
    // pixels.
    if (!FrameConversion::Presentable(frame)) return {};
    picture.pixels.resize(static_cast<size_t>(frameWidth_) * static_cast<size_t>(frameHeight_));
    // A picture's pixels are 0xAARRGGBB words, as the desktop's screen wants them.
    FrameConversion(kScreenArgb).Convert(frame, picture.pixels.data(), static_cast<size_t>(frameWidth_));
    return picture;
}

bool HeadlessDisplay::SaveLastFramePng(const std::string& path) const {
    // The check for a presented frame comes first, so no file is written before the first frame.
    if (presented_ == 0) return false;
    return Pictures().SavePng(LastFrame(), path);
}

void HeadlessDisplay::MoveMouse(int x, int y) {
    // Each input call runs the handler given to SetInput at once, on the caller's thread.
    if (input_.mouseMove) input_.mouseMove(x, y);
}

void HeadlessDisplay::PressMouse(int x, int y, MouseButton button) {
    if (input_.mouseDown) input_.mouseDown(x, y, button);
}

void HeadlessDisplay::ReleaseMouse(int x, int y, MouseButton button) {
    if (input_.mouseUp) input_.mouseUp(x, y, button);
}

void HeadlessDisplay::PressKey(int charCode) {
    if (input_.keyPress) input_.keyPress(charCode);
}

void HeadlessDisplay::PressFunctionKey(int number) {
    if (input_.functionKey) input_.functionKey(number);
}

void HeadlessDisplay::PressEditKey(EditKey key, bool shift) {
    if (input_.editKey) input_.editKey(key, shift);
}

void HeadlessDisplay::RequestClose() {
    if (input_.closeRequested) input_.closeRequested();
}

} // namespace cb::platform
