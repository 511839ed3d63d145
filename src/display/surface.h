// Software surfaces in the back surface's pixel format, and the clipped, colour-keyed blits onto them.
//
// Every picture the game draws is converted to the back surface's format once, when it is loaded, so a
// frame is nothing but copies of rows: plain, or skipping the source's transparent pixels.
#pragma once

#include "display/pixelformat.h"
#include "platform/display.h"
#include "platform/services.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace cb {

// A rectangle with its right and bottom edges outside it: (left, top) to (right, bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect &) const = default;
};

// The part two rectangles share (empty when none).
Rect Intersect(const Rect &a, const Rect &b);

class Surface {
public:
    Surface() = default;
    // A surface of width x height in the given layout, every pixel 0 (black).
    Surface(int width, int height, const platform::PixelMasks &masks);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return masks_.bitsPerPixel / 8; }
    size_t Pitch() const { return pitch_; }
    const platform::PixelMasks &Masks() const { return masks_; }
    const PixelFormatScales &Scales() const { return scales_; }
    Rect Bounds() const { return Rect{0, 0, width_, height_}; }

    std::byte *Row(int y) { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    const std::byte *Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }

    // The raw pixel at (x, y); a point outside the surface reads as 0xFFFFFFFF, which no pixel of a
    // 16-bit surface or a converted picture ever equals.
    uint32_t PixelAt(int x, int y) const;
    // The colour of the pixel at (x, y), channels widened to 8 bits; outside: 0xFFFFFFFF.
    uint32_t ColorAt(int x, int y) const;
    void SetPixel(int x, int y, uint32_t pixel);
    // Fills the part of rect that lies on the surface.
    void Fill(const Rect &rect, uint32_t pixel);
    uint32_t ToPixel(Color color) const { return ColorToPixel(scales_, color); }

    // The source colour key: blits that ask for it skip source pixels of this value.
    const std::optional<uint32_t> &ColorKey() const { return colorKey_; }
    void SetColorKey(std::optional<uint32_t> key) { colorKey_ = key; }

    // A picture (0xAARRGGBB pixels, alpha ignored) converted to masks with the same whole-number
    // scaling as ColorToPixel, so the transparent colour of the file becomes exactly the key.
    static Surface FromPicture(const platform::Picture &picture, const platform::PixelMasks &masks);

private:
    int width_ = 0;
    int height_ = 0;
    size_t pitch_ = 0;
    platform::PixelMasks masks_;
    PixelFormatScales scales_;
    std::optional<uint32_t> colorKey_;
    std::vector<std::byte> pixels_;
};

enum class Keying {
    Opaque,    // every source pixel is copied
    SourceKey, // source pixels equal to the source's colour key are skipped (opaque when it has none)
};

// Copies srcRect of src onto dst with its top-left corner at (x, y). The rectangle is first cut to
// src, then to dst; wherever an edge is cut the other side's edge moves by the same amount, so what is
// drawn is always the matching part. Returns the destination rectangle drawn (empty when nothing was).
// src and dst must have the same layout; a blit between different layouts draws nothing.
Rect Blit(Surface &dst, int x, int y, const Surface &src, const Rect &srcRect, Keying keying);

// Covers dstRect (cut to dst) with src's single pixel (srcX, srcY), stretched; nothing is drawn when
// that pixel is outside src, or is the source's colour key and keying asks for it. Returns the
// destination rectangle drawn.
Rect StretchPixel(Surface &dst, const Rect &dstRect, const Surface &src, int srcX, int srcY, Keying keying);

// A picture file loaded through the platform and converted to masks, with no colour key; null when the
// file is missing or not a picture.
std::shared_ptr<Surface> LoadPictureFile(std::string_view path, const platform::PixelMasks &masks,
                                         platform::PictureFault *fault = nullptr);

} // namespace cb
