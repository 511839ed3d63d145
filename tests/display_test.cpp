// Tests of pixel formats, surfaces and blits, the display set-up with its fallbacks, presentation on
// the headless display, and the mapping of window positions into the picture.
#include "display/display.h"
#include "display/pixelformat.h"
#include "display/surface.h"
#include "platform/display.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

namespace cb::platform {
// Found by argument lookup, so failures name the layout instead of dumping bytes.
static void PrintTo(const PixelMasks &masks, std::ostream *os) {
    *os << masks.bitsPerPixel << "-bit";
}
} // namespace cb::platform

namespace cb {
namespace {

using platform::kRgb555;
using platform::kRgb565;
using platform::kXrgb8888;
using platform::PixelMasks;

// ---------------------------------------------------------------------------------------------
// Pixel formats

struct FieldsCase {
    // Becomes the instance's name through the name generator and PrintTo, so it must hold only
    // letters, digits and underscores, as gtest requires of parameter names.
    const char *name;
    PixelMasks masks;
    // Each expected field is 200 cut to the field's width: 200 >> 3 = 25 for a 5-bit field, 200 >>
    // 2 = 50 for the 6-bit green, and 200 itself for an 8-bit field.
    uint32_t red, green, blue; // the fields of RGB(200, 200, 200)
};

// gtest finds this overload by argument lookup and prints the case's name in failure messages and
// test listings instead of a byte dump of the struct.
void PrintTo(const FieldsCase &c, std::ostream *os) {
    *os << c.name;
}

class DisplayPixelFormatFields : public testing::TestWithParam<FieldsCase> {};

// A round trip of the transparent colour through each layout: written into the channel fields,
// then read back as a colour.
TEST_P(DisplayPixelFormatFields, TransparentColourLandsInEachField) {
    const FieldsCase &c = GetParam();
    const uint32_t pixel = ColorToPixel(ReadPixelFormat(c.masks), kTransparentColor);
    // Moves a field down to bit 0 by the mask's trailing zeros; for green in 5-6-5 that is (pixel
    // & 0x07E0) >> 5.
    auto field = [&](uint32_t mask) { return (pixel & mask) >> std::countr_zero(mask); };
    EXPECT_EQ(field(c.masks.red), c.red);
    EXPECT_EQ(field(c.masks.green), c.green);
    EXPECT_EQ(field(c.masks.blue), c.blue);
    // The channels together must account for the whole pixel, so an unused top bit or a stray
    // alpha bit fails here.
    EXPECT_EQ(pixel & ~(c.masks.red | c.masks.green | c.masks.blue), 0u) << "no bit outside the channels";
    // Read back with the low bits zero, the transparent colour is itself again on every layout.
    EXPECT_EQ(PixelToColor(ReadPixelFormat(c.masks), pixel), kTransparentColor);
}

// The last case swaps red and blue, so red sits in the low five bits; the expected numbers stay
// 25, 50, 25 because they are taken per channel, not per position.
INSTANTIATE_TEST_SUITE_P(
    Masks, DisplayPixelFormatFields,
    testing::Values(FieldsCase{"rgb565", kRgb565, 25, 50, 25}, FieldsCase{"rgb555", kRgb555, 25, 25, 25},
                    FieldsCase{"xrgb8888", kXrgb8888, 200, 200, 200},
                    // channels in the other order, as some devices give them
                    FieldsCase{"bgr565", PixelMasks{0x001F, 0x07E0, 0xF800, 16}, 25, 50, 25}),
    [](const auto &info) { return std::string(info.param.name); });

// Each scale is the divisor that cuts an 8-bit value to the field's width and the multiplier that
// shifts it into place: 0xF800 has 5 bits at bit 11, so 256 / 32 = 8 and 1 << 11 = 2048; 0x07E0
// has 6 bits at bit 5, giving 4 and 32.
TEST(DisplayPixelFormat, ScalesOfMasks) {
    struct Case {
        uint32_t mask, divisor, multiplier;
    } cases[] = {
        {0xF800, 8, 2048},      {0x07E0, 4, 32},      {0x001F, 8, 1},     {0x7C00, 8, 1024},
        {0x00FF0000, 1, 65536}, {0x0000FF00, 1, 256}, {0x000000FF, 1, 1},
    };
    for (const Case &c : cases) {
        ChannelScale scale = ScaleOfMask(c.mask);
        // std::hex makes a failure print the mask in the same form as the table.
        EXPECT_EQ(scale.divisor, c.divisor) << std::hex << c.mask;
        EXPECT_EQ(scale.multiplier, c.multiplier) << std::hex << c.mask;
    }
}

// A zero mask scales to nothing, so full blue gives 0, and white gives only the red and green
// bits, 0xF800 | 0x07E0 = 0xFFE0.
TEST(DisplayPixelFormat, MissingChannelContributesNothing) {
    PixelFormatScales scales = ReadPixelFormat(PixelMasks{0xF800, 0x07E0, 0, 16});
    EXPECT_EQ(ColorToPixel(scales, Rgb(0, 0, 255)), 0u);
    EXPECT_EQ(ColorToPixel(scales, Rgb(255, 255, 255)), 0xFFE0u);
}

// Truncation, not rounding: 7 / 8 and 3 / 4 are 0, so RGB(7, 3, 7) is black, while RGB(8, 4, 8)
// gives 1 in each field, 1 << 11 | 1 << 5 | 1 = 0x0821.
TEST(DisplayPixelFormat, ConversionTruncatesEachChannel) {
    struct Case {
        Color color;
        PixelMasks masks;
        uint32_t pixel;
    } cases[] = {
        {Rgb(255, 255, 255), kRgb565, 0xFFFF},
        {Rgb(7, 3, 7), kRgb565, 0x0000},
        {Rgb(8, 4, 8), kRgb565, 0x0821},
        {Rgb(255, 0, 0), kRgb555, 0x7C00},
        {Rgb(1, 2, 3), kXrgb8888, 0x00010203},
        {Rgb(207, 203, 207), kRgb565, ColorToPixel(ReadPixelFormat(kRgb565), kTransparentColor)},
    };
    // The last case holds because 207 / 8 = 25 and 203 / 4 = 50, the same fields as 200, so a near
    // colour becomes the transparent pixel in 5-6-5.
    for (const Case &c : cases)
        EXPECT_EQ(ColorToPixel(ReadPixelFormat(c.masks), c.color), c.pixel) << std::hex << c.color;
}

// ---------------------------------------------------------------------------------------------
// Surfaces

platform::Picture MakePicture(int width, int height, const std::function<uint32_t(int, int)> &argb) {
    // The product is taken in size_t so a large width times height is not an int multiplication;
    // the pixels are row-major.
    platform::Picture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels[static_cast<size_t>(y) * width + x] = argb(x, y);
    return picture;
}

// The expected value is worked out with ColorToPixel from the same scales, so each surface pixel
// must match the colour formula exactly.
TEST(DisplaySurfaceConversion, PixelsFollowTheColourFormulaForEveryChannelValue) {
    // Every value of each channel alone, and mixed values with alpha bits that must be ignored, in the 16-bit
    // layouts and in 32-bit ones other than the picture's own.
    const PixelMasks bgr8888{0x000000FFu, 0x0000FF00u, 0x00FF0000u, 32};
    // Ten bits per channel, so the 8-bit values must be scaled up rather than cut down.
    const PixelMasks rgb101010{0x3FF00000u, 0x000FFC00u, 0x000003FFu, 32};
    for (const PixelMasks& masks : {kRgb565, kRgb555, bgr8888, rgb101010}) {
        const PixelFormatScales scales = ReadPixelFormat(masks);
        // Rows 0 to 2 each hold one channel alone at every value 0 to 255; row 2 has a zero alpha
        // to show that alpha does not gate the colour.
        platform::Picture picture = MakePicture(256, 4, [](int x, int y) {
            const uint32_t v = static_cast<uint32_t>(x);
            switch (y) {
            case 0:
                return 0xFF000000u | v << 16;
            case 1:
                return 0xFF000000u | v << 8;
            case 2:
                return 0x00000000u | v;
            default:
                // Mixed channels with alpha 0x80: at v = 40 this is red 40, green 215, blue 280 &
                // 0xFF = 24.
                return 0x80000000u | v << 16 | (255 - v) << 8 | (v * 7 & 0xFF);
            }
        });
        Surface surface = Surface::FromPicture(picture, masks);
        // A 16-bit layout must give 2 bytes per pixel and a 32-bit one 4.
        ASSERT_EQ(surface.BytesPerPixel(), masks.bitsPerPixel / 8);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint32_t argb = picture.At(x, y);
                // The colour is built without the alpha byte, so any alpha that leaked into the
                // surface would make the comparison fail.
                const Color color = Rgb(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF);
                // ASSERT stops at the first mismatch, so a wrong layout does not flood the output
                // with thousands of failures.
                ASSERT_EQ(surface.PixelAt(x, y), ColorToPixel(scales, color)) << x << "," << y;
            }
    }
}

// The top byte is alpha and must be dropped: 0x12345678 keeps 0x345678; pixels 1 and 2 hold the
// same value.
TEST(DisplaySurfaceConversion, ThirtyTwoBitPixelsKeepTheColourAndDropAlpha) {
    platform::Picture picture =
        MakePicture(3, 1, [](int x, int) { return x == 0 ? 0xFFC8C8C8u : 0x12345678u; });
    Surface surface = Surface::FromPicture(picture, kXrgb8888);
    EXPECT_EQ(surface.PixelAt(0, 0), 0x00C8C8C8u);
    EXPECT_EQ(surface.PixelAt(1, 0), 0x00345678u);
    EXPECT_EQ(surface.ColorAt(1, 0), Rgb(0x34, 0x56, 0x78));
}

TEST(DisplaySurfaceConversion, PointsOutsideReadAsInvalid) {
    Surface surface(4, 3, kRgb565);
    // Right and bottom edges are exclusive, so x = 4 and y = 3 on a 4 x 3 surface are already
    // outside.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}}) {
        // 0xFFFFFFFF is the reading for a point off the surface, both as a raw pixel and as a
        // colour.
        EXPECT_EQ(surface.PixelAt(x, y), 0xFFFFFFFFu);
        EXPECT_EQ(surface.ColorAt(x, y), 0xFFFFFFFFu);
    }
}

TEST(DisplaySurfaceConversion, BrokenPictureGivesEmptySurface) {
    // A 10 x 10 picture needs 100 pixels; with only 20, the conversion gives up and returns a
    // surface of width 0.
    platform::Picture broken{10, 10, std::vector<uint32_t>(20)}; // fewer pixels than its size says
    EXPECT_EQ(Surface::FromPicture(broken, kXrgb8888).Width(), 0);
}

// ---------------------------------------------------------------------------------------------
// Blits

// A source whose every pixel is different, so a pixel in the destination tells where it came from.
Surface NumberedSurface(int width, int height, const PixelMasks &masks, uint32_t base = 1) {
    Surface surface(width, height, masks);
    // The values are kept within 16 bits for 5-6-5 and within 24 bits for 32-bit layouts, so no
    // value spills into alpha or past the pixel's width.
    const uint32_t limit = masks.bitsPerPixel == 16 ? 0xFFFF : 0xFFFFFF;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface.SetPixel(x, y, (base + y * width + x) % limit + 1);
    return surface;
}

// What a blit must leave in dst, worked out pixel by pixel from the definition.
void ExpectBlitResult(const Surface &before, const Surface &after, int x, int y, const Surface &src,
                      const Rect &srcRect, bool keyed) {
    for (int py = 0; py < before.Height(); ++py)
        for (int px = 0; px < before.Width(); ++px) {
            // Maps a destination point back into the source: with x = 5 and srcRect.left = 2,
            // destination column 5 reads source column 2.
            const int sx = px - x + srcRect.left, sy = py - y + srcRect.top;
            uint32_t expected = before.PixelAt(px, py);
            const bool inRect =
                sx >= srcRect.left && sx < srcRect.right && sy >= srcRect.top && sy < srcRect.bottom;
            // A pixel changes only where the source point lies both inside srcRect and on the
            // sheet itself; this is how clipped source rectangles are checked.
            if (inRect && sx >= 0 && sy >= 0 && sx < src.Width() && sy < src.Height()) {
                const uint32_t s = src.PixelAt(sx, sy);
                // In a keyed blit, a source pixel equal to the key leaves the destination as it
                // was.
                if (!(keyed && src.ColorKey() == s)) expected = s;
            }
            ASSERT_EQ(after.PixelAt(px, py), expected) << "at " << px << "," << py;
        }
}

// One placement of a source rectangle on the 40 x 20 destination; rectangles are left, top, right,
// bottom with right and bottom exclusive.
struct ClipCase {
    const char *name;
    int x, y;
    Rect srcRect;
    // The destination rectangle the blit reports as drawn; {} when nothing lands.
    Rect drawn;
};

void PrintTo(const ClipCase &c, std::ostream *os) {
    *os << c.name;
}

class DisplayBlitClipping : public testing::TestWithParam<std::tuple<ClipCase, PixelMasks>> {};

// Every pixel of the destination is checked, not only the reported rectangle, so a write outside
// the visible part also fails.
TEST_P(DisplayBlitClipping, DrawsExactlyTheVisiblePart) {
    const auto &[c, masks] = GetParam();
    // A 40 x 20 destination stands in for the screen; the source is a 64 x 32 sheet.
    Surface dst = NumberedSurface(40, 20, masks, 50000);
    const Surface before = dst;
    const Surface src = NumberedSurface(64, 32, masks);
    // Opaque, so the result depends only on clipping, never on a key.
    const Rect drawn = Blit(dst, c.x, c.y, src, c.srcRect, Keying::Opaque);
    EXPECT_EQ(drawn, c.drawn);
    ExpectBlitResult(before, dst, c.x, c.y, src, c.srcRect, false);
}

// Worked clips: "left" covers -3 to 5 and keeps 0 to 5; "top" covers -4 to 2 and keeps 0 to 2. In
// "source_rect_before_sheet", the part of the source before the sheet is cut away (4 columns, 2
// rows), so drawing starts at 14, 12 and ends at 10 + 10 = 20 and 10 + 5 = 15.
INSTANTIATE_TEST_SUITE_P(
    Sides, DisplayBlitClipping,
    testing::Combine(
        testing::Values(ClipCase{"inside", 5, 4, {2, 1, 10, 7}, {5, 4, 13, 10}},
                        ClipCase{"left", -3, 4, {2, 1, 10, 7}, {0, 4, 5, 10}},
                        ClipCase{"right", 36, 4, {2, 1, 10, 7}, {36, 4, 40, 10}},
                        ClipCase{"top", 5, -4, {2, 1, 10, 7}, {5, 0, 13, 2}},
                        ClipCase{"bottom", 5, 17, {2, 1, 10, 7}, {5, 17, 13, 20}},
                        ClipCase{"all_four", -5, -5, {0, 0, 64, 32}, {0, 0, 40, 20}},
                        ClipCase{"far_top_left", -100, -100, {0, 0, 64, 32}, {}},
                        ClipCase{"outside_left", -8, 4, {2, 1, 10, 7}, {}},
                        ClipCase{"outside_right", 40, 4, {2, 1, 10, 7}, {}},
                        ClipCase{"outside_top", 5, -6, {2, 1, 10, 7}, {}},
                        ClipCase{"outside_bottom", 5, 20, {2, 1, 10, 7}, {}},
                        ClipCase{"far_away", 2000000000, -2000000000, {0, 0, 64, 32}, {}},
                        ClipCase{"source_rect_past_sheet", 0, 0, {60, 28, 80, 48}, {0, 0, 4, 4}},
                        ClipCase{"source_rect_before_sheet", 10, 10, {-4, -2, 6, 3}, {14, 12, 20, 15}},
                        ClipCase{"source_rect_off_sheet", 0, 0, {70, 0, 80, 5}, {}},
                        ClipCase{"inverted_source_rect", 0, 0, {8, 8, 2, 2}, {}}),
        testing::Values(kXrgb8888, kRgb565)),
    [](const auto &info) {
        // The layout's depth becomes a suffix, so each clip case shows once for 32 bits and once
        // for 16.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param).bitsPerPixel == 16 ? "_16" : "_32");
    });

TEST(DisplayBlitClipping, FrameAtScreenEdgesTakesTheMatchingSourceColumns) {
    // A 40 x 20 frame at x 790 shows its first 10 columns at 790 to 800; at -10 columns 10 to 40 at 0 to 30.
    Surface screen(800, 600, kXrgb8888);
    const Surface sheet = NumberedSurface(40, 20, kXrgb8888);
    // The sheet has no colour key, so SourceKey copies every pixel here.
    EXPECT_EQ(Blit(screen, 790, 100, sheet, sheet.Bounds(), Keying::SourceKey), (Rect{790, 100, 800, 120}));
    EXPECT_EQ(screen.PixelAt(790, 100), sheet.PixelAt(0, 0));
    EXPECT_EQ(screen.PixelAt(799, 119), sheet.PixelAt(9, 19));
    EXPECT_EQ(Blit(screen, -10, 300, sheet, sheet.Bounds(), Keying::SourceKey), (Rect{0, 300, 30, 320}));
    EXPECT_EQ(screen.PixelAt(0, 300), sheet.PixelAt(10, 0));
    EXPECT_EQ(screen.PixelAt(29, 319), sheet.PixelAt(39, 19));
    // Column 30 lies just past the drawn part and keeps the 0 of a new surface.
    EXPECT_EQ(screen.PixelAt(30, 300), 0u);
}

class DisplayBlitColorKey : public testing::TestWithParam<PixelMasks> {};

TEST_P(DisplayBlitColorKey, SkipsKeyedPixelsOnlyWhenAsked) {
    const PixelMasks masks = GetParam();
    const PixelFormatScales scales = ReadPixelFormat(masks);
    // The key is the transparent colour in this layout, the value that pixels read as RGB(200,
    // 200, 200) convert to.
    const uint32_t key = ColorToPixel(scales, kTransparentColor);
    // Every third pixel transparent, over rows long enough for the vector loop and its tail.
    platform::Picture picture = MakePicture(37, 5, [](int x, int y) {
        // Where (x + y) is a multiple of 3 the pixel is the transparent colour; elsewhere red
        // grows with x (up to 216) and blue with y (up to 160), so no other pixel matches the key.
        return (x + y) % 3 == 0 ? 0xFFC8C8C8u : 0xFF000000u | static_cast<uint32_t>(x * 6) << 16 | y * 40;
    });
    Surface sprite = Surface::FromPicture(picture, masks);
    sprite.SetColorKey(key);
    // The background values start at 9000, away from the sprite's colours, so skipped and copied
    // pixels look different.
    Surface back = NumberedSurface(50, 10, masks, 9000);

    Surface keyed = back;
    Blit(keyed, 3, 2, sprite, sprite.Bounds(), Keying::SourceKey);
    ExpectBlitResult(back, keyed, 3, 2, sprite, sprite.Bounds(), true);
    // Destination 3, 2 receives sprite pixel 0, 0, and (0 + 0) % 3 == 0 makes that pixel
    // transparent.
    EXPECT_EQ(keyed.PixelAt(3, 2), back.PixelAt(3, 2)) << "a transparent pixel leaves the background";

    Surface opaque = back;
    Blit(opaque, 3, 2, sprite, sprite.Bounds(), Keying::Opaque);
    // Opaque ignores the key and writes the key's value into the destination.
    EXPECT_EQ(opaque.PixelAt(3, 2), key) << "a plain copy copies the transparent colour too";

    sprite.SetColorKey(std::nullopt);
    Surface unkeyed = back;
    Blit(unkeyed, 3, 2, sprite, sprite.Bounds(), Keying::SourceKey);
    // Once the key is cleared, SourceKey has nothing to skip.
    EXPECT_EQ(unkeyed.PixelAt(3, 2), key) << "a source without a key is copied whole";
}

INSTANTIATE_TEST_SUITE_P(Masks, DisplayBlitColorKey, testing::Values(kXrgb8888, kRgb565, kRgb555));

TEST(DisplayBlitColorKey, NearColoursBecomeTransparentOnSixteenBits) {
    // RGB(205, 202, 206) differs from the transparent colour only in bits that 5-6-5 drops.
    platform::Picture picture = MakePicture(1, 1, [](int, int) { return 0xFFCDCACEu; });
    // True means the near colour is expected to vanish: 205 / 8 = 25, 202 / 4 = 50 and 206 / 8 =
    // 25 match the key in 5-6-5, while in 8-8-8-8 0xCDCACE differs from 0xC8C8C8.
    for (const auto &[masks, transparent] : {std::pair{kRgb565, true}, std::pair{kXrgb8888, false}}) {
        Surface sprite = Surface::FromPicture(picture, masks);
        sprite.SetColorKey(sprite.ToPixel(kTransparentColor));
        Surface back(2, 2, masks);
        Blit(back, 0, 0, sprite, sprite.Bounds(), Keying::SourceKey);
        // A skipped pixel leaves the 0 of the new background.
        EXPECT_EQ(back.PixelAt(0, 0) == 0, transparent) << masks.bitsPerPixel;
    }
}

TEST(DisplayBlitColorKey, DifferentLayoutsDrawNothing) {
    Surface back(4, 4, kXrgb8888);
    const Surface sprite = NumberedSurface(2, 2, kRgb565);
    // A 5-6-5 source on a 32-bit destination is refused: the returned rectangle is empty and the
    // destination is untouched.
    EXPECT_TRUE(Blit(back, 0, 0, sprite, sprite.Bounds(), Keying::Opaque).IsEmpty());
    EXPECT_EQ(back.PixelAt(0, 0), 0u);
}

TEST(DisplayBlitOverlap, SurfaceOntoItselfReadsTheOldPixels) {
    Surface surface = NumberedSurface(20, 6, kRgb565);
    const Surface before = surface;
    // The copy moves right and down over its own source, so a plain forward copy would read pixels
    // it had already written; the result must match one worked out from the untouched copy.
    Blit(surface, 3, 1, surface, Rect{0, 0, 15, 5}, Keying::Opaque);
    ExpectBlitResult(before, surface, 3, 1, before, Rect{0, 0, 15, 5}, false);
}

// One destination rectangle for a one-pixel stretch, and the part of it expected to be drawn after
// clipping to the 30 x 20 background.
struct StretchCase {
    const char *name;
    Rect dstRect;
    Rect drawn;
};

void PrintTo(const StretchCase &c, std::ostream *os) {
    *os << c.name;
}

class DisplayStretchedPixel : public testing::TestWithParam<StretchCase> {};

TEST_P(DisplayStretchedPixel, CoversTheClippedRectangleWithOnePixel) {
    const StretchCase &c = GetParam();
    Surface sheet = NumberedSurface(4, 4, kXrgb8888);
    // The sheet's pixel 0, 0 holds 2 (base 1, index 0), not the key, so the stretch draws it over
    // the whole clipped rectangle.
    sheet.SetColorKey(0x00C8C8C8u);
    Surface back = NumberedSurface(30, 20, kXrgb8888, 7000);
    const Surface before = back;
    EXPECT_EQ(StretchPixel(back, c.dstRect, sheet, 0, 0, Keying::SourceKey), c.drawn);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside =
                x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
            // Inside the drawn rectangle every pixel must be the sheet's pixel 0, 0; outside, the
            // background must be unchanged.
            ASSERT_EQ(back.PixelAt(x, y), inside ? sheet.PixelAt(0, 0) : before.PixelAt(x, y))
                << x << "," << y;
        }
}

// "cut_left_top" runs from -5 to 4 and keeps 0 to 4; "outside" starts at x 30, which equals the
// width; "empty" has zero width (left and right both 5).
INSTANTIATE_TEST_SUITE_P(Rects, DisplayStretchedPixel,
                         testing::Values(StretchCase{"inside", {2, 3, 12, 9}, {2, 3, 12, 9}},
                                         StretchCase{"cut_left_top", {-5, -5, 4, 2}, {0, 0, 4, 2}},
                                         StretchCase{"cut_right_bottom", {25, 15, 60, 90}, {25, 15, 30, 20}},
                                         StretchCase{"outside", {30, 0, 40, 10}, {}},
                                         StretchCase{"empty", {5, 5, 5, 9}, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

// A sheet that is all key: a keyed stretch draws nothing and reports an empty rectangle, a plain
// one fills the area with the key, and a source pixel past the 2 x 2 sheet draws nothing even when
// plain.
TEST(DisplayStretchedPixel, TransparentPixelDrawsNothingUnlessCopiedPlainly) {
    Surface sheet(2, 2, kRgb565);
    const uint32_t key = sheet.ToPixel(kTransparentColor);
    sheet.Fill(sheet.Bounds(), key);
    sheet.SetColorKey(key);
    Surface back(10, 10, kRgb565);
    EXPECT_TRUE(StretchPixel(back, Rect{0, 0, 10, 10}, sheet, 0, 0, Keying::SourceKey).IsEmpty());
    EXPECT_EQ(back.PixelAt(5, 5), 0u);
    EXPECT_FALSE(StretchPixel(back, Rect{0, 0, 10, 10}, sheet, 0, 0, Keying::Opaque).IsEmpty());
    EXPECT_EQ(back.PixelAt(5, 5), key);
    EXPECT_TRUE(StretchPixel(back, Rect{0, 0, 10, 10}, sheet, 2, 0, Keying::Opaque).IsEmpty())
        << "a source pixel outside the sheet";
}

// ---------------------------------------------------------------------------------------------
// Display set-up

struct SetupCase {
    const char *name;
    int colorDepth;
    // Run on the device before the Display is built, to make it refuse some steps; nullptr means
    // it refuses nothing.
    std::function<void(platform::HeadlessDisplay &)> refuse;
    DisplayPath path;
    PixelMasks masks;
    uint32_t colorKey;
    // The device's log of calls in order, with " refused" added where it said no; the fallback
    // order is checked against this.
    std::vector<std::string> calls;
    // The texts of the message boxes shown, in order; each box is also checked for its title and
    // its single Ok button.
    std::vector<std::string> messages;
};

void PrintTo(const SetupCase &c, std::ostream *os) {
    *os << c.name;
}

const std::string kWarning =
    "Warning: Could not initialize DirectX. Trying to initialize in normal window mode. "
    "Contact help@example.org if it does not work properly.";
const std::string kNoGraphics = "Could not initialize graphics. E-mail help@example.org for help.";

// platform_ is declared before device_, so it is built first and torn down last; its message
// record is where the shown boxes are read.
class DisplaySetup : public testing::TestWithParam<SetupCase> {
protected:
    platform::HeadlessPlatform platform_;
    platform::HeadlessDisplay device_;
};

TEST_P(DisplaySetup, TakesThePathAndTransparentColourOfTheModesOnOffer) {
    const SetupCase &c = GetParam();
    if (c.refuse) c.refuse(device_);
    Display display(device_);
    // Set-up succeeds on every path but None; a fallback to a window still counts as success.
    EXPECT_EQ(display.InitDirectDraw(c.colorDepth, "help@example.org"), c.path != DisplayPath::None);
    EXPECT_EQ(display.Path(), c.path);
    EXPECT_EQ(display.FullScreenMode(), c.path == DisplayPath::FullScreen);
    EXPECT_EQ(device_.calls, c.calls);
    std::vector<std::string> texts;
    for (const auto &shown : platform_.messages.shown) {
        EXPECT_EQ(shown.title, "Critterbet");
        EXPECT_EQ(shown.buttons, platform::Buttons::Ok);
        texts.push_back(shown.text);
    }
    EXPECT_EQ(texts, c.messages);
    // With no path there are no masks, key or back surface to check.
    if (c.path == DisplayPath::None) return;
    EXPECT_EQ(display.Masks(), c.masks);
    EXPECT_EQ(display.ColorKey(), c.colorKey);
    // The back surface is 800 x 600 on every path, whatever the device gave.
    EXPECT_EQ(display.BackSurface().Width(), 800);
    EXPECT_EQ(display.BackSurface().Height(), 600);
}

// fullScreen: depths refused as a full-screen mode; take: refuse taking the whole screen; window:
// depths refused in the window test; open: refuse opening the device at all. The sets are captured
// by value, so the returned function still holds them after this returns.
auto Refuse(std::set<int> fullScreen, bool take = false, std::set<int> window = {}, bool open = false) {
    return [=](platform::HeadlessDisplay &device) {
        device.refusedFullScreenDepths = fullScreen;
        device.refuseTakeFullScreen = take;
        device.refusedWindowDepths = window;
        device.refuseOpen = open;
    };
}

// The transparent colour RGB(200, 200, 200) in 5-6-5 fields: 25, 50, 25; kKey555 is the same in
// 5-5-5 fields, 25 each.
constexpr uint32_t kKey565 = 25u << 11 | 50u << 5 | 25u;
constexpr uint32_t kKey555 = 25u << 10 | 25u << 5 | 25u;
// The window path expects the key in this plain colour form even when its masks are 5-6-5
// ("window_at_16"), since it compares colours read with ColorAt, as a test below shows.
constexpr uint32_t kPlainKey = 0x00C8C8C8u;

// Read from the cases: a refused 32-bit mode falls back to 16 full screen with no warning, while a
// refused 16 goes straight to a window, trying 32 and then 16. Refusing the screen itself keeps
// full screen at 32 but not at 16. The device refuses a depth of 24 with no refusal set, and no 16
// is tried after it.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisplaySetup,
    testing::Values(
        SetupCase{"full_32",
                  32,
                  nullptr,
                  DisplayPath::FullScreen,
                  kXrgb8888,
                  0x00C8C8C8u,
                  {"open", "mode 32", "fullscreen"},
                  {}},
        SetupCase{"full_16",
                  16,
                  nullptr,
                  DisplayPath::FullScreen,
                  kRgb565,
                  kKey565,
                  {"open", "mode 16", "fullscreen"},
                  {}},
        SetupCase{"32_refused_runs_at_16",
                  32,
                  Refuse({32}),
                  DisplayPath::FullScreen,
                  kRgb565,
                  kKey565,
                  {"open", "mode 32 refused", "mode 16", "fullscreen"},
                  {}},
        SetupCase{"32_refused_555_device",
                  32,
                  [](platform::HeadlessDisplay &d) {
                      d.refusedFullScreenDepths = {32};
                      // The device offers 5-5-5 for its 16-bit mode, so the key takes that
                      // layout's fields.
                      d.masks16 = kRgb555;
                  },
                  DisplayPath::FullScreen,
                  kRgb555,
                  kKey555,
                  {"open", "mode 32 refused", "mode 16", "fullscreen"},
                  {}},
        SetupCase{"16_refused_goes_to_window",
                  16,
                  Refuse({16}),
                  DisplayPath::Window,
                  kXrgb8888,
                  kPlainKey,
                  {"open", "mode 16 refused", "test 32", "window 32"},
                  {kWarning}},
        SetupCase{"both_refused",
                  32,
                  Refuse({32, 16}),
                  DisplayPath::Window,
                  kXrgb8888,
                  kPlainKey,
                  {"open", "mode 32 refused", "mode 16 refused", "test 32", "window 32"},
                  {kWarning}},
        SetupCase{"screen_refused_at_32_goes_on",
                  32,
                  Refuse({}, true),
                  DisplayPath::FullScreen,
                  kXrgb8888,
                  0x00C8C8C8u,
                  {"open", "mode 32", "fullscreen refused"},
                  {}},
        SetupCase{"screen_refused_at_16",
                  16,
                  Refuse({}, true),
                  DisplayPath::Window,
                  kXrgb8888,
                  kPlainKey,
                  {"open", "mode 16", "fullscreen refused", "test 32", "window 32"},
                  {kWarning}},
        SetupCase{"screen_refused_after_fall_to_16",
                  32,
                  Refuse({32}, true),
                  DisplayPath::Window,
                  kXrgb8888,
                  kPlainKey,
                  {"open", "mode 32 refused", "mode 16", "fullscreen refused", "test 32", "window 32"},
                  {kWarning}},
        SetupCase{"no_device",
                  32,
                  Refuse({}, false, {}, true),
                  DisplayPath::Window,
                  kXrgb8888,
                  kPlainKey,
                  {"open refused", "test 32", "window 32"},
                  {kWarning}},
        SetupCase{"window_at_16",
                  16,
                  Refuse({16}, false, {32}),
                  DisplayPath::Window,
                  kRgb565,
                  kPlainKey,
                  {"open", "mode 16 refused", "test 32 refused", "test 16", "window 16"},
                  {kWarning}},
        SetupCase{"nothing_at_all",
                  32,
                  Refuse({32, 16}, false, {32, 16}),
                  DisplayPath::None,
                  {},
                  0,
                  {"open", "mode 32 refused", "mode 16 refused", "test 32 refused", "test 16 refused"},
                  {kWarning, kNoGraphics}},
        SetupCase{"unknown_depth",
                  24,
                  nullptr,
                  DisplayPath::Window,
                  kXrgb8888,
                  kPlainKey,
                  {"open", "mode 24 refused", "test 32", "window 32"},
                  {kWarning}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Presentation

class DisplayFrames : public testing::Test {
protected:
    void SetUp() override {
        // A random suffix keeps test runs in parallel from sharing the folder.
        dir_ =
            std::filesystem::temp_directory_path() / ("cb_display_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string WriteBmp(const std::string &name, const platform::Picture &picture) {
        const std::string path = (dir_ / name).string();
        // EXPECT rather than ASSERT: gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(platform::Pictures().SaveBmp(picture, path));
        return path;
    }

    platform::HeadlessPlatform platform_;
    platform::HeadlessDisplay device_;
    std::filesystem::path dir_;
};

TEST_F(DisplayFrames, SmallSceneArrivesOnTheDevicePixelForPixel) {
    for (int depth : {32, 16}) {
        // A fresh device for each depth, so its call log and count of presented frames start over.
        device_ = platform::HeadlessDisplay();
        Display display(device_);
        ASSERT_TRUE(display.InitDirectDraw(depth, "help@example.org"));
        // A 4 x 3 sprite with a transparent middle column, and a single-pixel sheet for a stretched fill.
        const std::string sprite = WriteBmp(
            "sprite.bmp", MakePicture(3, 2, [](int x, int) { return x == 1 ? 0xFFC8C8C8u : 0xFFFF0000u; }));
        const std::string dot = WriteBmp("dot.bmp", MakePicture(1, 1, [](int, int) { return 0xFF0000FFu; }));
        std::shared_ptr<Surface> spriteSurface = display.LoadPictureSurface(sprite);
        std::shared_ptr<Surface> dotSurface = display.LoadPictureSurface(dot);
        ASSERT_TRUE(spriteSurface && dotSurface);
        // A picture loaded on the full-screen path is given the display's key, so the sprite's
        // middle column is skipped below.
        EXPECT_EQ(spriteSurface->ColorKey(), display.ColorKey());

        Surface &back = display.BackSurface();
        back.Fill(back.Bounds(), display.ColorToPixel(Rgb(0, 255, 0)));
        // Only the sprite's first two columns of its top row land: 798, 599 gets red, and 799, 599
        // gets the transparent middle column and stays green.
        Blit(back, 798, 599, *spriteSurface, spriteSurface->Bounds(),
             Keying::SourceKey); // cut right and bottom
        // Columns 10 and 12 of rows 10 and 11 turn red; column 11 is the transparent column and
        // stays green.
        Blit(back, 10, 10, *spriteSurface, spriteSurface->Bounds(), Keying::SourceKey);
        StretchPixel(back, Rect{100, 200, 104, 203}, *dotSurface, 0, 0, Keying::SourceKey);
        display.Present();

        // Pure 0 and 255 channels survive 5-6-5 and come back as 0 and 255, so the same expected
        // frame holds at both depths.
        platform::Picture expected = MakePicture(800, 600, [](int, int) { return 0xFF00FF00u; });
        auto put = [&](int x, int y, uint32_t argb) {
            expected.pixels[static_cast<size_t>(y) * 800 + x] = argb;
        };
        put(798, 599, 0xFFFF0000u);
        put(10, 10, 0xFFFF0000u);
        put(12, 10, 0xFFFF0000u);
        put(10, 11, 0xFFFF0000u);
        put(12, 11, 0xFFFF0000u);
        for (int y = 200; y < 203; ++y)
            for (int x = 100; x < 104; ++x)
                put(x, y, 0xFF0000FFu);

        const platform::Picture frame = device_.LastFrame();
        ASSERT_EQ(frame.width, 800);
        ASSERT_EQ(frame.height, 600);
        // The frame is compared pixel by pixel; a failure reports the depth and the x, y of the
        // first difference.
        for (size_t i = 0; i < expected.pixels.size(); ++i)
            ASSERT_EQ(frame.pixels[i], expected.pixels[i])
                << depth << " bits, pixel " << i % 800 << "," << i / 800;
        EXPECT_EQ(device_.PresentedFrames(), 1);
    }
}

TEST_F(DisplayFrames, WindowPathPicturesHaveNoKeyAndReadBackThePlainColour) {
    // Full screen refused at both depths and the window at 32, so set-up ends on the window path
    // at 16.
    device_.refusedFullScreenDepths = {32, 16};
    device_.refusedWindowDepths = {32};
    Display display(device_);
    ASSERT_TRUE(display.InitDirectDraw(32, "help@example.org"));
    ASSERT_EQ(display.Path(), DisplayPath::Window);
    std::shared_ptr<Surface> sprite = display.LoadPictureSurface(
        WriteBmp("s.bmp", MakePicture(2, 1, [](int, int) { return 0xFFC8C8C8u; })));
    ASSERT_TRUE(sprite);
    // No key is set on the window path; transparency is found by comparing colours instead.
    EXPECT_FALSE(sprite->ColorKey().has_value());
    EXPECT_EQ(sprite->BytesPerPixel(), 2);
    // 0xC8C8C8 stored in 5-6-5 reads back as exactly the display's plain key, because the low bits
    // are taken as zero.
    EXPECT_EQ(sprite->ColorAt(0, 0), display.ColorKey()) << "what the window path's hit test compares";
}

TEST_F(DisplayFrames, UnreadablePictureGivesNoSurface) {
    Display display(device_);
    ASSERT_TRUE(display.InitDirectDraw(32, "x"));
    // A file that starts like a BMP but has no valid body; it and a missing file must both give
    // nullptr, not a partial surface.
    std::ofstream((dir_ / "broken.bmp").string()) << "BM not really";
    EXPECT_EQ(display.LoadPictureSurface((dir_ / "broken.bmp").string()), nullptr);
    EXPECT_EQ(display.LoadPictureSurface((dir_ / "missing.bmp").string()), nullptr);
}

TEST_F(DisplayFrames, ShutdownClosesOnceAndStopsPresenting) {
    Display display(device_);
    ASSERT_TRUE(display.InitDirectDraw(32, "x"));
    display.Present();
    display.Shutdown();
    display.Present();
    display.Shutdown();
    // The second Present and Shutdown leave no trace in the log: one present and one close only.
    EXPECT_EQ(device_.calls, (std::vector<std::string>{"open", "mode 32", "fullscreen", "present", "close"}));
    EXPECT_FALSE(device_.IsOpen());
}

TEST_F(DisplayFrames, SavedPngReadsBackAsTheFrame) {
    Display display(device_);
    ASSERT_TRUE(display.InitDirectDraw(16, "x"));
    // With no frame presented yet there is nothing to save, and the call returns false.
    EXPECT_FALSE(device_.SaveLastFramePng((dir_ / "none.png").string())) << "nothing presented yet";
    Surface &back = display.BackSurface();
    back.Fill(Rect{0, 0, 400, 600}, display.ColorToPixel(Rgb(255, 255, 255)));
    // The top right is RGB(200, 100, 50) and the bottom right is never filled, so it reads black
    // at 799, 599.
    back.Fill(Rect{400, 0, 800, 300}, display.ColorToPixel(Rgb(200, 100, 50)));
    display.Present();
    const std::string path = (dir_ / "frame.png").string();
    ASSERT_TRUE(device_.SaveLastFramePng(path));
    std::optional<platform::Picture> read = platform::Pictures().Load(path);
    ASSERT_TRUE(read);
    const platform::Picture frame = device_.LastFrame();
    ASSERT_EQ(read->width, 800);
    ASSERT_EQ(read->height, 600);
    // The saved PNG must read back to exactly the presented frame, every pixel.
    EXPECT_EQ(read->pixels, frame.pixels);
    EXPECT_EQ(frame.At(0, 0), 0xFFFFFFFFu) << "5-6-5 white is shown as full white";
    EXPECT_EQ(frame.At(799, 599), 0xFF000000u);
}

TEST_F(DisplayFrames, InputReachesTheHandlersSetOnTheDevice) {
    std::vector<std::string> seen;
    platform::DisplayInput input;
    input.mouseMove = [&](int x, int y) {
        seen.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    input.keyPress = [&](int code) { seen.push_back("key " + std::to_string(code)); };
    // Sent before any handler is set, so it is dropped and must not show up in seen.
    device_.MoveMouse(3, 4);
    device_.SetInput(input);
    device_.MoveMouse(5, 6);
    device_.PressMouse(7, 8); // no handler for presses: skipped
    device_.PressKey(27);
    // No handler is set for a close request, so it adds nothing to seen.
    device_.RequestClose();
    EXPECT_EQ(seen, (std::vector<std::string>{"move 5,6", "key 27"}));
}

// ---------------------------------------------------------------------------------------------
// Window positions into the picture

TEST(DisplayFrameFitting, KeepsTheAspectWithCentredBars) {
    // The 800 x 600 picture is fitted at 4:3 and centred: at 1920 x 1080 its height 1080 gives
    // width 1440 and bars of (1920 - 1440) / 2 = 240; at 1366 x 768 the width is 1024 and the bars
    // (1366 - 1024) / 2 = 171; a zero width gives an all-zero viewport.
    struct Case {
        int width, height;
        platform::FrameViewport viewport;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},     {1600, 1200, {0, 0, 1600, 1200}},
        {1280, 1024, {0, 32, 1280, 960}}, {1920, 1080, {240, 0, 1440, 1080}},
        {1366, 768, {171, 0, 1024, 768}}, {640, 600, {0, 60, 640, 480}},
        {0, 600, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const platform::FrameViewport v = platform::FitFrame(c.width, c.height);
        EXPECT_EQ(std::tie(v.left, v.top, v.width, v.height),
                  std::tie(c.viewport.left, c.viewport.top, c.viewport.width, c.viewport.height))
            << c.width << "x" << c.height;
    }
}

// A window point is moved by the viewport's left and top, divided by the scale (1.8 for the wide
// viewport, 1.6 for the tall one), cut to an integer and clamped to 0 to 799 and 0 to 599. So 249,
// 9 gives 9 / 1.8 = 5, 5; 500 / 1.8 = 277.7 gives 277; and 7.99, 39.99 gives 4.99, which is cut to
// 4.
TEST(DisplayFrameFitting, WindowPositionsMapIntoThePictureAndClampAtItsEdges) {
    using platform::FramePoint;
    const platform::FrameViewport wide = platform::FitFrame(1920, 1080); // 240-pixel bars left and right
    const platform::FrameViewport tall = platform::FitFrame(1280, 1024); // 32-pixel bars above and below
    struct Case {
        platform::FrameViewport viewport;
        double x, y;
        FramePoint expected;
    } cases[] = {
        {wide, 240, 0, {0, 0}},
        {wide, 1679.9, 1079.9, {799, 599}},
        {wide, 960, 540, {400, 300}},
        {wide, 100, 500, {0, 277}},
        {wide, 1800, 500, {799, 277}},
        {wide, 249, 9, {5, 5}},
        {wide, -50, -50, {0, 0}},
        {wide, 5000, 5000, {799, 599}},
        {tall, 640, 10, {400, 0}},
        {tall, 640, 1010, {400, 599}},
        {tall, 8, 40, {5, 5}},
        {tall, 7.99, 39.99, {4, 4}},
        {platform::FitFrame(800, 600), 799.99, 0.5, {799, 0}},
    };
    // A failure prints the window point that was mapped.
    for (const Case &c : cases)
        EXPECT_EQ(platform::WindowToFrame(c.x, c.y, c.viewport), c.expected) << c.x << "," << c.y;
}

} // namespace
} // namespace cb
