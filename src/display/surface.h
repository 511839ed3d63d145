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
#include <utility>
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
    bool operator==(const Rect&) const = default;
};

// The part two rectangles share (empty when none).
Rect Intersect(const Rect& a, const Rect& b);

// Pixel memory, zeroed, starting at a chosen place in a 4 KiB page. A copy whose source rows start a little
// before its destination rows within the page runs at half speed or worse (the processor takes the loads for
// reloads of the stores just made: 4 KiB aliasing), and a frame and a picture as wide as it keep the same
// distance on every row; where each starts is chosen so that distance is half a page.
class PixelMemory {
public:
    static constexpr size_t kPage = 4096;
    PixelMemory() = default;
    // Memory smaller than a page starts on a cache line and ignores pageOffset.
    PixelMemory(size_t bytes, size_t pageOffset);
    PixelMemory(const PixelMemory& other);
    PixelMemory& operator=(const PixelMemory& other);
    PixelMemory(PixelMemory&& other) noexcept;
    PixelMemory& operator=(PixelMemory&& other) noexcept;
    ~PixelMemory() = default;

    std::byte* data() { return data_; }
    const std::byte* data() const { return data_; }

private:
    struct Free {
        void operator()(std::byte* block) const noexcept;
    };
    std::unique_ptr<std::byte, Free> block_;
    std::byte* data_ = nullptr;
    size_t size_ = 0;
    size_t offset_ = 0;
};

class Surface {
public:
    // Pictures start on a page; the frames they are drawn onto half a page further (see PixelMemory).
    enum class Placement { Picture, Frame };

    Surface() = default;
    // A surface of width x height in the given layout, every pixel 0 (black).
    Surface(int width, int height, const platform::PixelMasks& masks,
            Placement placement = Placement::Picture);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return masks_.bitsPerPixel / 8; }
    size_t Pitch() const { return pitch_; }
    const platform::PixelMasks& Masks() const { return masks_; }
    const PixelFormatScales& Scales() const { return scales_; }
    Rect Bounds() const { return Rect{0, 0, width_, height_}; }

    // A row to write: where the colour key lies is no longer known.
    std::byte* Row(int y) {
        if (!keyTiles_.empty()) ForgetKeyTiles();
        return pixels_.data() + static_cast<size_t>(y) * pitch_;
    }
    const std::byte* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }

    // The raw pixel at (x, y); a point outside the surface reads as 0xFFFFFFFF, which no pixel of a
    // 16-bit surface or a converted picture ever equals.
    uint32_t PixelAt(int x, int y) const;
    // The colour of the pixel at (x, y), channels widened to 8 bits; outside: 0xFFFFFFFF.
    uint32_t ColorAt(int x, int y) const;
    void SetPixel(int x, int y, uint32_t pixel);
    // Fills the part of rect that lies on the surface.
    void Fill(const Rect& rect, uint32_t pixel);
    uint32_t ToPixel(Color color) const { return ColorToPixel(scales_, color); }

    // The source colour key: blits that ask for it skip source pixels of this value.
    const std::optional<uint32_t>& ColorKey() const { return colorKey_; }
    // Sets the key and notes where it lies, in runs of each row, so a wide keyed blit skips what is all key
    // (the margins around a figure), copies plainly what holds none (a backdrop, the inside of a figure) and
    // compares pixel by pixel only where both alternate closely.
    void SetColorKey(std::optional<uint32_t> key);
    // Whether a keyed blit may skip any pixel: a key is set and some pixel may equal it (a backdrop keyed
    // like every picture but holding no pixel of the key is copied and covers like an unkeyed one).
    bool MayHoldKey() const { return colorKey_.has_value() && mayHoldKey_; }

    // A keyed copy at most this many pixels wide compares every pixel of its rows in one pass over the
    // rectangle: for a small figure, walking its runs costs more in calls than the pixels it leaves alone.
    static constexpr int kComparedWhole = 128;

    // Each row is cut into tiles of kKeyTile pixels (the last one shorter), each all key, free of it, or
    // mixed.
    static constexpr int kKeyTile = 32;
    enum class KeyTile : uint8_t { AllKey, NoKey, Mixed };
    // The tiles of row y, left to right; nullptr when not known (no key, or the pixels changed since it was
    // set).
    const KeyTile* KeyTiles(int y) const {
        return keyTiles_.empty() ? nullptr : keyTiles_.data() + static_cast<size_t>(y) * TilesPerRow();
    }
    size_t TilesPerRow() const { return (static_cast<size_t>(width_) + kKeyTile - 1) / kKeyTile; }
    // Row y's runs of pixels, left to right and end to end: runs[rows[y]] up to runs[rows[y + 1]] (runs is
    // nullptr when the tiles are not known). AllKey: all the key; NoKey: none of it; Mixed: pixels
    // alternating in short stretches.
    struct TileRun {
        int begin = 0; // pixels
        int end = 0;
        KeyTile kind = KeyTile::Mixed;
    };
    struct TileRuns {
        const TileRun* runs;
        const uint32_t* rows;
        const uint32_t*
            runOfTile; // for each tile of each row, the run holding it, counted from the row's first
    };
    TileRuns KeyTileRuns() const {
        return keyTiles_.empty() ? TileRuns{nullptr, nullptr, nullptr}
                                 : TileRuns{tileRuns_.data(), tileRunRows_.data(), runOfTile_.data()};
    }
    // The largest rectangle inside part (cut to the surface) that is made of tiles free of the key: drawn
    // keyed, it covers every pixel under it. Empty when none, or when the tiles are not known.
    Rect SolidPart(const Rect& part) const;
    // How many parts' answers SolidPart keeps: a picture is asked about its few frames.
    static constexpr size_t kSolidPartsKept = 64;

    // A picture (0xAARRGGBB pixels, alpha ignored) converted to masks with the same whole-number
    // scaling as ColorToPixel, so the transparent colour of the file becomes exactly the key.
    static Surface FromPicture(const platform::Picture& picture, const platform::PixelMasks& masks);

private:
    int width_ = 0;
    int height_ = 0;
    size_t pitch_ = 0;
    platform::PixelMasks masks_;
    PixelFormatScales scales_;
    std::optional<uint32_t> colorKey_;
    bool mayHoldKey_ = true; // false only when the tiles found no pixel of the key
    PixelMemory pixels_;
    void ForgetKeyTiles() {
        mayHoldKey_ = true;
        keyTiles_.clear();
        tileRuns_.clear();
        tileRunRows_.clear();
        runOfTile_.clear();
        solidParts_.clear();
    }

    std::vector<KeyTile> keyTiles_; // TilesPerRow() a row; empty when not known
    std::vector<TileRun> tileRuns_;
    std::vector<uint32_t> tileRunRows_;
    std::vector<uint32_t> runOfTile_;
    // SolidPart's answers, by the part asked about: a figure's frames are asked about every frame drawn.
    mutable std::vector<std::pair<Rect, Rect>> solidParts_;
};

enum class Keying {
    Opaque,    // every source pixel is copied
    SourceKey, // source pixels equal to the source's colour key are skipped (opaque when it has none)
};

// Copies srcRect of src onto dst with its top-left corner at (x, y). The rectangle is first cut to
// src, then to dst; wherever an edge is cut the other side's edge moves by the same amount, so what is
// drawn is always the matching part. Returns the destination rectangle drawn (empty when nothing was).
// src and dst must have the same layout; a blit between different layouts draws nothing.
Rect Blit(Surface& dst, int x, int y, const Surface& src, const Rect& srcRect, Keying keying);

// Covers dstRect (cut to dst) with src's single pixel (srcX, srcY), stretched; nothing is drawn when
// that pixel is outside src, or is the source's colour key and keying asks for it. Returns the
// destination rectangle drawn.
Rect StretchPixel(Surface& dst, const Rect& dstRect, const Surface& src, int srcX, int srcY, Keying keying);

// A picture file loaded through the platform and converted to masks, with no colour key; null when the
// file is missing or not a picture.
std::shared_ptr<Surface> LoadPictureFile(std::string_view path, const platform::PixelMasks& masks,
                                         platform::PictureFault* fault = nullptr);

} // namespace cb
