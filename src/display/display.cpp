// The display set-up with its fallbacks and messages, the back surface and the frame presentation.
#include "display/display.h"

#include "platform/services.h"

#include <algorithm>

namespace cb {

using platform::kFrameHeight;
using platform::kFrameWidth;

// The back surface is new, so the composer forgets its last frame and the next Compose draws the
// whole frame; the scales are read from this surface's own masks.
void Display::CreateBackSurface(const platform::PixelMasks& masks) {
    back_ = Surface(kFrameWidth, kFrameHeight, masks, Surface::Placement::Frame);
    composer_.Forget();
    scales_ = ReadPixelFormat(back_.Masks());
}

bool Display::InitDirectDraw(int colorDepth, std::string_view supportEmail) {
    // A device that cannot be opened goes straight to the warning and the window path.
    if (!device_.Open()) return FallBackToWindow(supportEmail);

    // A refused 32-bit mode is retried once at 16 bits; a refused 16-bit mode leaves this path.
    int depth = colorDepth;
    std::optional<platform::PixelMasks> masks;
    while (depth >= 16 && !masks) {
        masks = device_.SetFullScreenMode(kFrameWidth, kFrameHeight, depth);
        if (masks) break;
        if (depth <= 16) return FallBackToWindow(supportEmail);
        // From 32, a refusal tries 16; any other start, such as 24, drops to 8 and leaves the loop
        // with no masks.
        depth -= 16;
    }
    if (!masks) return FallBackToWindow(supportEmail);

    // Without the whole screen a 32-bit picture is still shown, in whatever presentation the device
    // has; a 16-bit one is not worth it and the window path takes over.
    if (!device_.TakeFullScreen() && depth != 32) return FallBackToWindow(supportEmail);

    // The granted mode's masks decide the format; a depth other than 32 or 16 is not drawn on.
    if (masks->bitsPerPixel != 32 && masks->bitsPerPixel != 16) return FallBackToWindow(supportEmail);
    CreateBackSurface(*masks);
    // Set after the back surface, as it uses the scales read from it: on 5-6-5 masks (F800, 07E0,
    // 001F), 200 per channel gives 25 × 2048 + 50 × 32 + 25 = 52825.
    colorKey_ = ColorToPixel(kTransparentColor);
    fullScreenMode_ = true;
    path_ = DisplayPath::FullScreen;
    return true;
}

// Whatever the window set-up returns becomes the result of the full-screen set-up.
bool Display::FallBackToWindow(std::string_view supportEmail) {
    std::string text =
        "Warning: Could not initialize DirectX. Trying to initialize in normal window mode. Contact ";
    text.append(supportEmail).append(" if it does not work properly.");
    platform::Inform(text);
    fullScreenMode_ = false;
    colorKey_ = kTransparentColor;
    return InitWindowDisplay(supportEmail);
}

bool Display::InitWindowDisplay(std::string_view supportEmail) {
    int bits = 32;
    // When 32 bits pass the test they are opened with no retry at 16; when neither depth passes,
    // masks stay empty.
    if (!device_.TestWindowMode(kFrameWidth, kFrameHeight, bits)) bits = 16;
    std::optional<platform::PixelMasks> masks;
    if (bits == 32 || device_.TestWindowMode(kFrameWidth, kFrameHeight, bits))
        masks = device_.OpenWindow(kFrameWidth, kFrameHeight, bits);
    if (!masks || (masks->bitsPerPixel != 32 && masks->bitsPerPixel != 16)) {
        std::string text = "Could not initialize graphics. E-mail ";
        text.append(supportEmail).append(" for help.");
        platform::Inform(text);
        path_ = DisplayPath::None;
        return false;
    }
    CreateBackSurface(*masks);
    fullScreenMode_ = false;
    colorKey_ = kTransparentColor;
    path_ = DisplayPath::Window;
    return true;
}

std::shared_ptr<Surface> Display::LoadPictureSurface(std::string_view path, platform::PictureFault *fault) const {
    std::shared_ptr<Surface> surface = LoadPictureFile(path, back_.Masks(), fault);
    // Pictures on the window path get no colour key here.
    if (surface && path_ == DisplayPath::FullScreen) surface->SetColorKey(colorKey_);
    return surface;
}

void Display::AddOverlay(const Overlay* overlay) {
    // Null and already-listed overlays are ignored, so each one is drawn at most once a frame.
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}

void Display::RemoveOverlay(const Overlay* overlay) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
}

bool Display::Present(const Rect& changed) {
    if (path_ == DisplayPath::None) return false;
    // The clock is read only when some overlay needs it.
    const int64_t now = overlays_.empty() ? 0 : platform::Time().NowMs();
    // One rectangle holding what every overlay covers now.
    Rect area{};
    for (const Overlay* overlay : overlays_)
        area = Union(area, Intersect(overlay->Area(now), back_.Bounds()));
    // What the overlays cover now and what they covered last differ from the last frame, whatever the game
    // drew.
    const Rect shown = Intersect(Union(Union(changed, area), overlaidLast_), back_.Bounds());
    // Kept so the next frame reports the places an overlay has just left.
    overlaidLast_ = area;
    if (!area.IsEmpty()) {
        // The saving surface is remade only when its size or format no longer fits.
        if (covered_.Width() != area.Width() || covered_.Height() != area.Height() ||
            covered_.Masks() != back_.Masks())
            covered_ = Surface(area.Width(), area.Height(), back_.Masks());
        // The pixels under the overlays are saved before the overlays draw over them.
        Blit(covered_, 0, 0, back_, area, Keying::Opaque);
        for (const Overlay* overlay : overlays_)
            overlay->Draw(back_, now);
    }
    const platform::FrameView view{back_.Row(0),
                                   back_.Width(),
                                   back_.Height(),
                                   back_.Pitch(),
                                   back_.Masks(),
                                   shown.IsEmpty(),
                                   platform::FrameArea{shown.left, shown.top, shown.right, shown.bottom}};
    device_.Present(view);
    // Putting them back keeps the overlays out of the back surface, so the next Compose works on
    // the game's own picture.
    if (!area.IsEmpty()) Blit(back_, area.left, area.top, covered_, covered_.Bounds(), Keying::Opaque);
    return !shown.IsEmpty();
}

void Display::Shutdown() {
    // A second call does nothing.
    if (path_ == DisplayPath::None) return;
    device_.Close();
    path_ = DisplayPath::None;
}

} // namespace cb
