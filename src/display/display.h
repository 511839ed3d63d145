// The game's display: opening the full-screen or the window path, the back surface every object draws
// onto, the program-wide transparent colour, and the presentation of each finished frame.
#pragma once

#include "display/compose.h"
#include "display/pixelformat.h"
#include "display/surface.h"
#include "platform/display.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Something drawn over the finished picture just before it is shown (the volume indicator), outside the
// game's own drawing: the covered part of the back surface is put back afterwards.
class Overlay {
public:
    virtual ~Overlay() = default;
    // The part of the picture it covers now; empty when it shows nothing.
    virtual Rect Area(int64_t nowMs) const = 0;
    virtual void Draw(Surface& surface, int64_t nowMs) const = 0;
};

enum class DisplayPath {
    None,       // not set up, or no display could be opened at all
    FullScreen, // pictures drawn with their colour key, the picture shown over the whole screen
    Window,     // the fallback: plain copies, an 800 x 600 window
};

class Display {
public:
    explicit Display(platform::DisplayDevice& device) : device_(device) {}
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The full-screen set-up at colorDepth bits (32, or 16). A 32-bit mode that is refused falls back
    // to 16 bits silently; anything else that fails warns the player (naming supportEmail) and runs
    // InitWindowDisplay. Returns false only when no display could be opened at all: the player has been
    // told and the program must end.
    bool InitDirectDraw(int colorDepth, std::string_view supportEmail);
    // The window-path set-up: an 800 x 600 window at 32 bits, or 16 when 32 is refused. False (after the
    // "Could not initialize graphics" message) when neither can be shown.
    bool InitWindowDisplay(std::string_view supportEmail);

    DisplayPath Path() const { return path_; }
    // On until the full-screen set-up falls back to the window path.
    bool FullScreenMode() const { return fullScreenMode_; }
    // The transparent colour: RGB(200, 200, 200) as a back-surface pixel on the full-screen path, as the
    // plain colour value on the window path (where it is compared with Surface::ColorAt).
    uint32_t ColorKey() const { return colorKey_; }
    const PixelFormatScales& Scales() const { return scales_; }
    uint32_t ColorToPixel(Color color) const { return cb::ColorToPixel(scales_, color); }

    // The 800 x 600 surface a frame is drawn onto. It is never cleared: each frame draws over the last.
    // Drawing on it directly makes the next Compose draw its frame whole.
    Surface& BackSurface() {
        composer_.Forget();
        return back_;
    }
    const Surface& BackSurface() const { return back_; }
    const platform::PixelMasks& Masks() const { return back_.Masks(); }

    // Draws a frame's commands onto the back surface where they differ from the frame drawn before (taking
    // them; commands is left empty). Returns the rectangle that may have changed: empty for a frame like the
    // last, the whole frame for the first.
    Rect Compose(DrawList& commands) { return composer_.Compose(commands, back_); }
    // What the last Compose drew and where.
    const FrameComposer& Composer() const { return composer_; }

    // A picture file in the back surface's format, its colour key set to ColorKey on the full-screen
    // path; null when the file cannot be read.
    std::shared_ptr<Surface> LoadPictureSurface(std::string_view path,
                                                platform::PictureFault *fault = nullptr) const;

    // Shows the back surface as it is now: once per frame, after every tree has drawn itself. An overlay
    // is drawn over it for the presentation only.
    // changed: the part of the back surface that may differ from what it held at the last presentation
    // (empty when the caller knows it holds the same); the device is told it, with the overlays' parts added.
    // Returns whether the picture shown may differ from the last one.
    bool Present(const Rect& changed = kWholeFrame);
    static constexpr Rect kWholeFrame{0, 0, platform::kFrameWidth, platform::kFrameHeight};
    // Overlays are drawn in the order they were added; each is drawn until it is removed.
    void AddOverlay(const Overlay* overlay);
    void RemoveOverlay(const Overlay* overlay);
    // Gives the display back at shutdown. Nothing is presented afterwards.
    void Shutdown();
    // The system's mouse pointer over the game (hidden while the game draws its own cursor objects).
    void ShowSystemCursor(bool visible) { device_.ShowSystemCursor(visible); }

private:
    bool FallBackToWindow(std::string_view supportEmail);
    void CreateBackSurface(const platform::PixelMasks& masks);

    platform::DisplayDevice& device_;
    DisplayPath path_ = DisplayPath::None;
    bool fullScreenMode_ = true;
    uint32_t colorKey_ = kTransparentColor;
    PixelFormatScales scales_;
    Surface back_;
    std::vector<const Overlay*> overlays_;
    FrameComposer composer_;
    Surface covered_;   // what the overlay covers, put back after the presentation
    Rect overlaidLast_; // the part the overlays covered at the last presentation
};

} // namespace cb
