// An in-memory display device: it can be told to refuse modes, keeps the last frame presented, writes
// it as a PNG file, and lets a test or the headless player play the part of the mouse and keyboard.
#pragma once

#include "platform/display.h"
#include "platform/services.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform {

class HeadlessDisplay : public DisplayDevice {
public:
    // What the device refuses, so every fallback of the set-up can be reached.
    bool refuseOpen = false;
    std::set<int> refusedFullScreenDepths;
    bool refuseTakeFullScreen = false;
    std::set<int> refusedWindowDepths; // refused by both TestWindowMode and OpenWindow
    // The layout of 16-bit frames (5-6-5 unless told otherwise); 32-bit frames are XRGB 8-8-8-8.
    PixelMasks masks16 = kRgb565;

    // Every call in order, as words: "open", "mode 32", "fullscreen", "test 16", "window 16",
    // "present", "close", "cursor off" (refused calls included, marked " refused").
    std::vector<std::string> calls;

    bool Open() override;
    std::optional<PixelMasks> SetFullScreenMode(int width, int height, int bitsPerPixel) override;
    bool TakeFullScreen() override;
    bool TestWindowMode(int width, int height, int bitsPerPixel) override;
    std::optional<PixelMasks> OpenWindow(int width, int height, int bitsPerPixel) override;
    void Present(const FrameView& frame) override;
    void Close() override;
    void SetInput(DisplayInput input) override { input_ = std::move(input); }
    void ShowSystemCursor(bool visible) override;

    int PresentedFrames() const { return presented_; }
    bool IsFullScreen() const { return fullScreen_; }
    bool IsOpen() const { return open_; }
    bool SystemCursorVisible() const { return cursorVisible_; }
    // The last frame presented as 0xFFRRGGBB pixels, channels narrower than 8 bits widened by
    // repeating their top bits (what a screen shows); empty before the first frame.
    Picture LastFrame() const;
    // Writes the last frame as a PNG file at a plain file-system path; false when there is none yet or
    // the file could not be written.
    bool SaveLastFramePng(const std::string& path) const;

    // The player's part, in picture coordinates (handlers that are not set are skipped).
    void MoveMouse(int x, int y);
    void PressMouse(int x, int y, MouseButton button = MouseButton::Left);
    void ReleaseMouse(int x, int y, MouseButton button = MouseButton::Left);
    void PressKey(int charCode);
    // F1 to F12.
    void PressFunctionKey(int number);
    void PressEditKey(EditKey key, bool shift = false);
    void RequestClose();

private:
    std::optional<PixelMasks> MasksFor(int bitsPerPixel) const;

    DisplayInput input_;
    bool open_ = false;
    bool fullScreen_ = false;
    bool cursorVisible_ = true;
    int presented_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    PixelMasks frameMasks_;
    std::vector<std::byte> frame_; // rows packed, no padding
};

} // namespace cb::platform
