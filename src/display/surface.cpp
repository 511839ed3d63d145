// Software surfaces: storage, picture conversion, clipping and the row loops of the blits.
#include "display/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#endif

namespace cb {

namespace {

constexpr uint32_t kOutside = 0xFFFFFFFFu;

// The row loops are kept free of aliasing and branches so the compiler turns them into vector compares: the
// key test picks between the destination's and the source's pixel.
template <typename Pixel>
inline void KeyedRowLoop(Pixel* __restrict dst, const Pixel* __restrict src, int count, Pixel key) {
    for (int i = 0; i < count; ++i) {
        const Pixel s = src[i];
        dst[i] = s == key ? dst[i] : s;
    }
}

// Every row of a rectangle, in one call: pitches in pixels.
#define CB_EACH_ROW(row)                                                                                     \
    for (int r = 0; r < height; ++r, dst += dstPitch, src += srcPitch)                                       \
        row(dst, src, width, key);

// The build targets baseline x86-64 (SSE2). Where the processor has AVX2 a second version of each loop
// handles twice the pixels per step, and where it has AVX-512 a third stores a vector of pixels at a time
// under the mask of those that are not the key, without reading the destination and without a branch on
// what the mask holds (a figure's outline changes it from row to row, which a branch mispredicts): a frame
// of 200 keyed 64 x 64 figures takes about half the time. The version is picked once, when the program
// loads.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define CB_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// A vector holds 16 pixels of 32 bits or 32 of 16; the row's last pixels are read and written under the mask
// of those inside it.
template <typename Pixel>
CB_AVX512 inline void MaskedKeyedRow(Pixel* dst, const Pixel* src, int count, Pixel key) {
    constexpr int kLanes = 64 / sizeof(Pixel);
    const __m512i k = sizeof(Pixel) == 4 ? _mm512_set1_epi32(static_cast<int>(key))
                                         : _mm512_set1_epi16(static_cast<short>(key));
    for (int i = 0; i < count; i += kLanes) {
        const uint32_t inside = count - i >= kLanes ? ~0u : (1u << (count - i)) - 1;
        if constexpr (sizeof(Pixel) == 4) {
            const __m512i s = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(inside), src + i);
            _mm512_mask_storeu_epi32(dst + i,
                                     _mm512_mask_cmpneq_epi32_mask(static_cast<__mmask16>(inside), s, k), s);
        } else {
            const __m512i s = _mm512_maskz_loadu_epi16(inside, src + i);
            _mm512_mask_storeu_epi16(dst + i, _mm512_mask_cmpneq_epi16_mask(inside, s, k), s);
        }
    }
}

// clang-format off
#define CB_KEYED_VERSIONS(Pixel)                                                                             \
    __attribute__((target("default"))) void KeyedRow(Pixel* dst, const Pixel* src, int count, Pixel key) {   \
        KeyedRowLoop(dst, src, count, key);                                                                  \
    }                                                                                                        \
    __attribute__((target("avx2"))) void KeyedRow(Pixel* dst, const Pixel* src, int count, Pixel key) {      \
        KeyedRowLoop(dst, src, count, key);                                                                  \
    }                                                                                                        \
    CB_AVX512 void KeyedRow(Pixel* dst, const Pixel* src, int count, Pixel key) {                            \
        MaskedKeyedRow(dst, src, count, key);                                                                \
    }                                                                                                        \
    __attribute__((target("default"))) void KeyedRect(Pixel* dst, size_t dstPitch, const Pixel* src,         \
                                                      size_t srcPitch, int width, int height, Pixel key) {   \
        CB_EACH_ROW(KeyedRowLoop)                                                                            \
    }                                                                                                        \
    __attribute__((target("avx2"))) void KeyedRect(Pixel* dst, size_t dstPitch, const Pixel* src,            \
                                                   size_t srcPitch, int width, int height, Pixel key) {      \
        CB_EACH_ROW(KeyedRowLoop)                                                                            \
    }                                                                                                        \
    CB_AVX512 void KeyedRect(Pixel* dst, size_t dstPitch, const Pixel* src, size_t srcPitch, int width,      \
                             int height, Pixel key) {                                                        \
        CB_EACH_ROW(MaskedKeyedRow)                                                                          \
    }
// clang-format on
#else
#define CB_KEYED_VERSIONS(Pixel)                                                                             \
    void KeyedRow(Pixel* dst, const Pixel* src, int count, Pixel key) { KeyedRowLoop(dst, src, count, key); } \
    void KeyedRect(Pixel* dst, size_t dstPitch, const Pixel* src, size_t srcPitch, int width, int height,   \
                   Pixel key) {                                                                              \
        CB_EACH_ROW(KeyedRowLoop)                                                                            \
    }
#endif
CB_KEYED_VERSIONS(uint32_t)
CB_KEYED_VERSIONS(uint16_t)
#undef CB_KEYED_VERSIONS
#undef CB_EACH_ROW
#undef CB_AVX512

template <typename Pixel> void FillRow(Pixel* dst, int count, Pixel value) { std::fill_n(dst, count, value); }

template <typename Pixel> Pixel* RowAt(Surface& surface, int x, int y) {
    return reinterpret_cast<Pixel*>(surface.Row(y)) + x;
}
template <typename Pixel> const Pixel* RowAt(const Surface& surface, int x, int y) {
    return reinterpret_cast<const Pixel*>(surface.Row(y)) + x;
}

template <typename Pixel>
void CopyRect(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int width, int height,
              bool keyed, uint32_t key) {
    if (keyed) {
        const Pixel k = static_cast<Pixel>(key);
        // A key wider than the pixel can never match: copy opaquely.
        if (static_cast<uint32_t>(k) == key) {
            const Surface::TileRuns runs = src.KeyTileRuns();
            if (!runs.runs || width <= Surface::kComparedWhole) {
                KeyedRect(RowAt<Pixel>(dst, dx, dy), dst.Pitch() / sizeof(Pixel), RowAt<Pixel>(src, sx, sy),
                          src.Pitch() / sizeof(Pixel), width, height, k);
                return;
            }
            const size_t tilesPerRow = src.TilesPerRow();
            constexpr size_t kTile = Surface::kKeyTile;
            for (int row = 0; row < height; ++row) {
                Pixel* to = RowAt<Pixel>(dst, dx, dy + row);
                const Pixel* from = RowAt<Pixel>(src, sx, sy + row);
                // Runs of pixels alike: the key's skipped, the others' copied, short alternations compared.
                // A figure's frame in a wide sheet starts far into the row: the run at its tile is looked up.
                const Surface::TileRun* run = runs.runs + runs.rows[sy + row] +
                                              runs.runOfTile[static_cast<size_t>(sy + row) * tilesPerRow +
                                                             static_cast<size_t>(sx) / kTile];
                const Surface::TileRun* last = runs.runs + runs.rows[sy + row + 1];
                while (run != last && run->end <= sx)
                    ++run;
                for (; run != last && run->begin < sx + width; ++run) {
                    const int begin = std::max(run->begin, sx), end = std::min(run->end, sx + width);
                    if (run->kind == Surface::KeyTile::NoKey)
                        std::memcpy(to + (begin - sx), from + (begin - sx),
                                    static_cast<size_t>(end - begin) * sizeof(Pixel));
                    else if (run->kind == Surface::KeyTile::Mixed)
                        KeyedRow(to + (begin - sx), from + (begin - sx), end - begin, k);
                }
            }
            return;
        }
    }
    // Whole rows of surfaces as wide as each other lie end to end: one copy.
    if (static_cast<size_t>(width) * sizeof(Pixel) == dst.Pitch() && dst.Pitch() == src.Pitch()) {
        std::memcpy(RowAt<Pixel>(dst, 0, dy), RowAt<Pixel>(src, 0, sy),
                    dst.Pitch() * static_cast<size_t>(height));
        return;
    }
    for (int row = 0; row < height; ++row)
        std::memcpy(RowAt<Pixel>(dst, dx, dy + row), RowAt<Pixel>(src, sx, sy + row),
                    static_cast<size_t>(width) * sizeof(Pixel));
}

} // namespace

Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

PixelMemory::PixelMemory(size_t bytes, size_t pageOffset) : size_(bytes) {
    if (bytes == 0) return;
    constexpr size_t kLine = 64;
    const bool paged = bytes >= kPage;
    offset_ = paged ? pageOffset % kPage / kLine * kLine : 0;
    const size_t alignment = paged ? kPage : kLine;
    const size_t whole = (offset_ + bytes + alignment - 1) / alignment * alignment;
    block_.reset(static_cast<std::byte*>(std::aligned_alloc(alignment, whole)));
    if (!block_) throw std::bad_alloc();
    data_ = block_.get() + offset_;
    std::memset(data_, 0, bytes);
}

PixelMemory::PixelMemory(const PixelMemory& other) : PixelMemory(other.size_, other.offset_) {
    if (size_ != 0) std::memcpy(data_, other.data_, size_);
}

PixelMemory& PixelMemory::operator=(const PixelMemory& other) {
    if (this != &other) *this = PixelMemory(other);
    return *this;
}

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : block_(std::move(other.block_)), data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)), offset_(std::exchange(other.offset_, 0)) {}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept {
    block_ = std::move(other.block_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    offset_ = std::exchange(other.offset_, 0);
    return *this;
}

void PixelMemory::Free::operator()(std::byte* block) const noexcept { std::free(block); }

Surface::Surface(int width, int height, const platform::PixelMasks& masks, Placement placement)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), masks_(masks),
      scales_(ReadPixelFormat(masks)) {
    if (masks_.bitsPerPixel != 16) masks_.bitsPerPixel = 32;
    pitch_ = static_cast<size_t>(width_) * static_cast<size_t>(BytesPerPixel());
    pixels_ = PixelMemory(pitch_ * static_cast<size_t>(height_),
                          placement == Placement::Frame ? PixelMemory::kPage / 2 : 0);
}

namespace {
// Each row's runs of pixels alike, to the pixel: the key's (skipped) and the others' (copied); where they
// alternate in runs shorter than kShortestRun, one run compared pixel by pixel, which costs less than a copy
// call for every few pixels.
constexpr int kShortestRun = 16;

// The tiles follow from the runs: a tile inside one run is of its kind; a tile across runs holds pixels of
// both kinds, as neighbouring runs never alternate in the same way (a short run at a row's end may be told
// mixed when it is not, which only costs a compare).
template <typename Pixel>
void FindKeyRuns(const Surface& surface, Pixel key, std::vector<Surface::TileRun>& runs,
                 std::vector<uint32_t>& rows, std::vector<uint32_t>& runOfTile,
                 std::vector<Surface::KeyTile>& tiles) {
    const int width = surface.Width(), height = surface.Height();
    const size_t perRow = surface.TilesPerRow();
    runs.clear();
    rows.assign(static_cast<size_t>(height) + 1, 0);
    runOfTile.assign(perRow * static_cast<size_t>(height), 0);
    tiles.assign(perRow * static_cast<size_t>(height), Surface::KeyTile::Mixed);
    for (int y = 0; y < height; ++y) {
        const Pixel* row = RowAt<Pixel>(surface, 0, y);
        const size_t rowStart = runs.size();
        rows[static_cast<size_t>(y)] = static_cast<uint32_t>(rowStart);
        for (int x = 0; x < width;) {
            const bool isKey = row[x] == key;
            int end = x + 1;
            while (end < width && (row[end] == key) == isKey)
                ++end;
            const Surface::KeyTile kind = end - x < kShortestRun ? Surface::KeyTile::Mixed
                                          : isKey                ? Surface::KeyTile::AllKey
                                                                 : Surface::KeyTile::NoKey;
            if (runs.size() > rowStart && runs.back().kind == kind)
                runs.back().end = end;
            else
                runs.push_back(Surface::TileRun{x, end, kind});
            x = end;
        }
        // Each tile's first pixel, found in the row's runs.
        size_t run = rowStart;
        for (size_t t = 0; t < perRow; ++t) {
            const int first = static_cast<int>(t) * Surface::kKeyTile;
            while (runs[run].end <= first)
                ++run;
            const size_t at = static_cast<size_t>(y) * perRow + t;
            runOfTile[at] = static_cast<uint32_t>(run - rowStart);
            if (runs[run].end >= std::min(width, first + Surface::kKeyTile)) tiles[at] = runs[run].kind;
        }
    }
    rows.back() = static_cast<uint32_t>(runs.size());
}
} // namespace

void Surface::SetColorKey(std::optional<uint32_t> key) {
    colorKey_ = key;
    ForgetKeyTiles();
    if (!key) return;
    const Surface& self = *this; // reads the rows without forgetting what is found
    if (BytesPerPixel() == 2) {
        // A key wider than the pixel never matches: a keyed blit copies plainly without asking.
        if (*key <= 0xFFFFu)
            FindKeyRuns<uint16_t>(self, static_cast<uint16_t>(*key), tileRuns_, tileRunRows_, runOfTile_,
                                  keyTiles_);
    } else {
        FindKeyRuns<uint32_t>(self, *key, tileRuns_, tileRunRows_, runOfTile_, keyTiles_);
    }
    mayHoldKey_ = std::any_of(tileRuns_.begin(), tileRuns_.end(),
                              [](const TileRun& run) { return run.kind != KeyTile::NoKey; });
}

Rect Surface::SolidPart(const Rect& part) const {
    if (keyTiles_.empty()) return {};
    for (const auto& [asked, solid] : solidParts_)
        if (asked == part) return solid;
    // The tiles wholly inside the part, then the largest rectangle of solid ones: row by row, how many solid
    // tiles stand above each column, and the largest rectangle under that skyline.
    const Rect p = Intersect(part, Bounds());
    const int first = (p.left + kKeyTile - 1) / kKeyTile;
    int last = p.right / kKeyTile; // one past
    if (p.right == width_) last = static_cast<int>(TilesPerRow());
    Rect best{};
    int64_t bestArea = 0;
    if (!p.IsEmpty() && last > first) {
        std::vector<int> height(static_cast<size_t>(last - first), 0);
        std::vector<int> stack;
        for (int y = p.top; y < p.bottom; ++y) {
            const KeyTile* tiles = KeyTiles(y);
            for (int c = first; c < last; ++c)
                height[static_cast<size_t>(c - first)] =
                    tiles[c] == KeyTile::NoKey ? height[static_cast<size_t>(c - first)] + 1 : 0;
            stack.clear();
            for (int c = first; c <= last; ++c) {
                const int h = c < last ? height[static_cast<size_t>(c - first)] : 0;
                while (!stack.empty() && height[static_cast<size_t>(stack.back() - first)] >= h) {
                    const int top = height[static_cast<size_t>(stack.back() - first)];
                    stack.pop_back();
                    const int from = stack.empty() ? first : stack.back() + 1;
                    const Rect r{from * kKeyTile, y + 1 - top, std::min(c * kKeyTile, width_), y + 1};
                    const int64_t area = int64_t{r.Width()} * r.Height();
                    if (top > 0 && area > bestArea) {
                        best = r;
                        bestArea = area;
                    }
                }
                stack.push_back(c);
            }
        }
    }
    // A cache grown past a picture's frames is started again.
    if (solidParts_.size() >= kSolidPartsKept) solidParts_.clear();
    solidParts_.emplace_back(part, best);
    return best;
}

uint32_t Surface::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kOutside;
    if (BytesPerPixel() == 2) return *RowAt<uint16_t>(*this, x, y);
    return *RowAt<uint32_t>(*this, x, y);
}

uint32_t Surface::ColorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kOutside;
    return PixelToColor(scales_, PixelAt(x, y));
}

void Surface::SetPixel(int x, int y, uint32_t pixel) { Fill(Rect{x, y, x + 1, y + 1}, pixel); }

void Surface::Fill(const Rect& rect, uint32_t pixel) {
    const Rect r = Intersect(rect, Bounds());
    if (r.IsEmpty()) return;
    for (int y = r.top; y < r.bottom; ++y) {
        if (BytesPerPixel() == 2)
            FillRow(RowAt<uint16_t>(*this, r.left, y), r.Width(), static_cast<uint16_t>(pixel));
        else
            FillRow(RowAt<uint32_t>(*this, r.left, y), r.Width(), pixel);
    }
}

namespace {

// What each 8-bit value of one channel contributes to a pixel, as ColorToPixel computes it.
struct ChannelTable {
    uint32_t share[256];
    explicit ChannelTable(const ChannelScale& scale) {
        for (uint32_t v = 0; v < 256; ++v)
            share[v] = v / scale.divisor * scale.multiplier;
    }
};

template <typename Pixel> void ConvertRows(Surface& surface, const platform::Picture& picture) {
    const ChannelTable red(surface.Scales().red), green(surface.Scales().green), blue(surface.Scales().blue);
    for (int y = 0; y < surface.Height(); ++y) {
        const uint32_t* in = &picture.pixels[static_cast<size_t>(y) * picture.width];
        Pixel* out = RowAt<Pixel>(surface, 0, y);
        for (int x = 0; x < surface.Width(); ++x) {
            const uint32_t argb = in[x];
            out[x] = static_cast<Pixel>(red.share[argb >> 16 & 0xFF] + green.share[argb >> 8 & 0xFF] +
                                        blue.share[argb & 0xFF]);
        }
    }
}

} // namespace

Surface Surface::FromPicture(const platform::Picture& picture, const platform::PixelMasks& masks) {
    const bool whole = picture.width > 0 && picture.height > 0 &&
                       picture.pixels.size() >= static_cast<size_t>(picture.width) * picture.height;
    Surface surface(whole ? picture.width : 0, whole ? picture.height : 0, masks);
    if (surface.BytesPerPixel() == 2) {
        ConvertRows<uint16_t>(surface, picture);
    } else if (surface.masks_.red == 0x00FF0000u && surface.masks_.green == 0x0000FF00u &&
               surface.masks_.blue == 0x000000FFu) {
        // The picture's own layout: each pixel is the picture's with its top byte cleared.
        for (int y = 0; y < surface.height_; ++y) {
            const uint32_t* in = &picture.pixels[static_cast<size_t>(y) * picture.width];
            uint32_t* out = RowAt<uint32_t>(surface, 0, y);
            for (int x = 0; x < surface.width_; ++x)
                out[x] = in[x] & 0x00FFFFFFu;
        }
    } else {
        ConvertRows<uint32_t>(surface, picture);
    }
    return surface;
}

Rect Blit(Surface& dst, int x, int y, const Surface& src, const Rect& srcRect, Keying keying) {
    if (dst.Masks() != src.Masks()) return {};
    // Cut to the source, moving the destination corner along, then cut to the destination, moving the
    // source corner along. 64-bit sums keep far-away coordinates from wrapping.
    const Rect s = Intersect(srcRect, src.Bounds());
    if (s.IsEmpty()) return {};
    const int64_t left = static_cast<int64_t>(x) + (s.left - srcRect.left);
    const int64_t top = static_cast<int64_t>(y) + (s.top - srcRect.top);
    const int64_t l = std::max<int64_t>(left, 0), t = std::max<int64_t>(top, 0);
    const int64_t r = std::min<int64_t>(left + s.Width(), dst.Width());
    const int64_t b = std::min<int64_t>(top + s.Height(), dst.Height());
    if (r <= l || b <= t) return {};
    const Rect drawn{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
    const int sx = s.left + static_cast<int>(l - left);
    const int sy = s.top + static_cast<int>(t - top);

    const bool keyed = keying == Keying::SourceKey && src.MayHoldKey();
    const uint32_t key = keyed ? *src.ColorKey() : 0;
    if (&dst == &src) {
        // Drawing a surface onto itself: go through a copy so overlapping rows read the old pixels.
        Surface copy(drawn.Width(), drawn.Height(), src.Masks());
        Blit(copy, 0, 0, src, Rect{sx, sy, sx + drawn.Width(), sy + drawn.Height()}, Keying::Opaque);
        copy.SetColorKey(src.ColorKey());
        return Blit(dst, drawn.left, drawn.top, copy, copy.Bounds(), keying);
    }
    if (dst.BytesPerPixel() == 2)
        CopyRect<uint16_t>(dst, drawn.left, drawn.top, src, sx, sy, drawn.Width(), drawn.Height(), keyed,
                           key);
    else
        CopyRect<uint32_t>(dst, drawn.left, drawn.top, src, sx, sy, drawn.Width(), drawn.Height(), keyed,
                           key);
    return drawn;
}

Rect StretchPixel(Surface& dst, const Rect& dstRect, const Surface& src, int srcX, int srcY, Keying keying) {
    if (dst.Masks() != src.Masks()) return {};
    if (srcX < 0 || srcY < 0 || srcX >= src.Width() || srcY >= src.Height()) return {};
    const uint32_t pixel = src.PixelAt(srcX, srcY);
    if (keying == Keying::SourceKey && src.ColorKey() == pixel) return {};
    const Rect drawn = Intersect(dstRect, dst.Bounds());
    if (drawn.IsEmpty()) return {};
    dst.Fill(drawn, pixel);
    return drawn;
}

std::shared_ptr<Surface> LoadPictureFile(std::string_view path, const platform::PixelMasks& masks,
                                         platform::PictureFault* fault) {
    std::optional<platform::Picture> picture = platform::Pictures().Load(path, fault);
    if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;
    return std::make_shared<Surface>(Surface::FromPicture(*picture, masks));
}

} // namespace cb
