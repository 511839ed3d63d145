// The display device the engine shows its 800 x 600 picture through, and the input it reports back.
//
// The engine composes every frame in memory; a device only opens a presentation mode, shows finished
// frames and reports the player's mouse and keys in picture coordinates. The desktop's own resolution
// is never changed: a "mode" here is the pixel format of the frames the device accepts and the way it
// shows them (covering the screen, or in an 800 x 600 window).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace cb::platform {

inline constexpr int kFrameWidth = 800;
inline constexpr int kFrameHeight = 600;

// A pixel layout described by its channel masks, as the frames and surfaces of one mode use it.
struct PixelMasks {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    int bitsPerPixel = 0; // 32 or 16

    bool operator==(const PixelMasks&) const = default;
};

inline constexpr PixelMasks kXrgb8888{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 32};
inline constexpr PixelMasks kRgb565{0xF800u, 0x07E0u, 0x001Fu, 16};
inline constexpr PixelMasks kRgb555{0x7C00u, 0x03E0u, 0x001Fu, 16};

// One channel of a pixel widened to 8 bits by repeating its top bits, so full intensity stays full (what a
// screen shows of a 16-bit frame).
uint32_t WidenChannel(uint32_t pixel, uint32_t mask);

// A finished frame lent to the device for the duration of Present.
struct FrameView {
    const std::byte* pixels = nullptr;
    int width = 0;
    int height = 0;
    size_t pitch = 0; // bytes from one row to the next
    PixelMasks masks;
    // The engine knows this frame equals the one presented before (a still screen): a device may skip
    // everything but counting it.
    bool unchanged = false;
};

enum class MouseButton { Left, Right, Middle, Other };

// Keys that give no character and that only a game's author uses: the arrows, and undo and redo as the
// desktop spells them (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z).
enum class EditKey { Left, Right, Up, Down, Undo, Redo };

// What the device reports; positions are in picture coordinates (0 to 799, 0 to 599). Unset handlers
// are skipped.
struct DisplayInput {
    std::function<void(int x, int y)> mouseMove;
    std::function<void(int x, int y, MouseButton button)> mouseDown;
    // The button let go. The game acts on presses alone; a drag of the author tools ends here.
    std::function<void(int x, int y, MouseButton button)> mouseUp;
    // A key that gives a character, as its character code (Escape is 27). Keys the device uses itself
    // (switching between full screen and a window) are not reported.
    std::function<void(int charCode)> keyPress;
    // A function key (F1 to F12, as 1 to 12), other than those the device uses itself.
    std::function<void(int number)> functionKey;
    // An edit key, with whether Shift was held. Devices whose game has no author tools may leave it out.
    std::function<void(EditKey key, bool shift)> editKey;
    // The player closed the window.
    std::function<void()> closeRequested;
    // The presentation has the player's attention (true), or lost it: another window took the focus, or
    // it was minimised or hidden (false). Reported on every change.
    std::function<void(bool active)> activeChanged;
};

class DisplayDevice {
public:
    virtual ~DisplayDevice() = default;

    // The full-screen path, in the order the engine calls it.
    // Makes the device ready to present at all; false when there is no screen to show anything on.
    virtual bool Open() = 0;
    // Accepts frames of width x height at bitsPerPixel for full-screen presentation and tells their
    // layout; nullopt when that depth is refused.
    virtual std::optional<PixelMasks> SetFullScreenMode(int width, int height, int bitsPerPixel) = 0;
    // Shows the presentation covering the whole screen, owned by the game; false when refused.
    virtual bool TakeFullScreen() = 0;

    // The window path.
    // Whether frames of width x height at bitsPerPixel could be shown in a window, without opening it.
    virtual bool TestWindowMode(int width, int height, int bitsPerPixel) = 0;
    // Opens the width x height window (borderless, centred) and tells the frame layout; nullopt when refused.
    virtual std::optional<PixelMasks> OpenWindow(int width, int height, int bitsPerPixel) = 0;

    // Shows one finished frame; the device copies what it needs before returning.
    virtual void Present(const FrameView& frame) = 0;
    // Gives the display back: the presentation closes, the desktop is as it was.
    virtual void Close() = 0;

    virtual void SetInput(DisplayInput input) = 0;
    // The system's mouse pointer over the presentation (the game draws its own cursor objects).
    virtual void ShowSystemCursor(bool visible) = 0;
};

// Where the picture lands in a window of a given size: scaled to fit with its aspect ratio kept and
// centred, the rest of the window being black bars.
struct FrameViewport {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

FrameViewport FitFrame(int windowWidth, int windowHeight, int frameWidth = kFrameWidth,
                       int frameHeight = kFrameHeight);

struct FramePoint {
    int x = 0;
    int y = 0;
    bool operator==(const FramePoint&) const = default;
};

// A window position (fractions allowed) in picture coordinates, fractions dropped; positions over the
// black bars or outside the window are clamped to the picture's edge.
FramePoint WindowToFrame(double windowX, double windowY, const FrameViewport& viewport,
                         int frameWidth = kFrameWidth, int frameHeight = kFrameHeight);

} // namespace cb::platform
