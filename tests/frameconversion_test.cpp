// Tests of the conversion of frames into a screen's pixels: every layout the engine composes in, into the
// desktop's and the canvas's pixel order, rows with padding, and the skip of frames that change nothing.
#include "platform/frameconversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace cb::platform {
namespace {

// A frame of the given pixels in one row after another, each row followed by padding bytes of 0xAB.
struct Frame {
    std::vector<std::byte> bytes;
    FrameView view;

    Frame(const PixelMasks& masks, int width, const std::vector<uint32_t>& pixels, size_t padding = 0) {
        const size_t bpp = static_cast<size_t>(masks.bitsPerPixel / 8);
        const int height = static_cast<int>(pixels.size()) / width;
        const size_t pitch = static_cast<size_t>(width) * bpp + padding;
        bytes.assign(pitch * static_cast<size_t>(height), std::byte{0xAB});
        for (size_t i = 0; i < pixels.size(); ++i) {
            const size_t row = i / static_cast<size_t>(width), column = i % static_cast<size_t>(width);
            std::memcpy(bytes.data() + row * pitch + column * bpp, &pixels[i],
                        bpp); // little-endian: low bytes
        }
        view = FrameView{bytes.data(), width, height, pitch, masks};
    }
};

TEST(FrameConversion, EachLayoutBecomesTheScreensPixels) {
    constexpr PixelMasks kXbgr8888{0x000000FFu, 0x0000FF00u, 0x00FF0000u, 32};
    constexpr PixelMasks kXrgb2101010{0x3FF00000u, 0x000FFC00u, 0x000003FFu, 32};
    struct Case {
        const char* name;
        PixelMasks masks;
        std::vector<uint32_t> pixels; // orange-ish, white, black, blue
        bool canvas;                  // the canvas's order, else the desktop's
        std::vector<uint32_t> shown;
    } cases[] = {
        {"XRGB on the desktop",
         kXrgb8888,
         {0x00FF8040u, 0x00FFFFFFu, 0, 0x000000FFu},
         false,
         {0xFFFF8040u, 0xFFFFFFFFu, 0xFF000000u, 0xFF0000FFu}},
        {"XRGB on a canvas",
         kXrgb8888,
         {0x00FF8040u, 0x00FFFFFFu, 0, 0x000000FFu},
         true,
         {0xFF4080FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u}},
        {"XBGR on the desktop",
         kXbgr8888,
         {0x004080FFu, 0x00FFFFFFu, 0, 0x00FF0000u},
         false,
         {0xFFFF8040u, 0xFFFFFFFFu, 0xFF000000u, 0xFF0000FFu}},
        // Full intensity stays full when a channel is widened: the low bits repeat the top ones.
        {"RGB565 on the desktop",
         kRgb565,
         {0xFC08u, 0xFFFFu, 0, 0x001Fu},
         false,
         {0xFFFF8242u, 0xFFFFFFFFu, 0xFF000000u, 0xFF0000FFu}},
        {"RGB565 on a canvas",
         kRgb565,
         {0xFC08u, 0xFFFFu, 0, 0x001Fu},
         true,
         {0xFF4282FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u}},
        {"RGB555 on the desktop",
         kRgb555,
         {0x7E08u, 0x7FFFu, 0, 0x001Fu},
         false,
         {0xFFFF8442u, 0xFFFFFFFFu, 0xFF000000u, 0xFF0000FFu}},
        {"10-bit channels on the desktop",
         kXrgb2101010,
         {0x3FF80100u, 0x3FFFFFFFu, 0, 0x000003FFu},
         false,
         {0xFFFF8040u, 0xFFFFFFFFu, 0xFF000000u, 0xFF0000FFu}},
    };
    // One conversion for each screen, as a window keeps its own, whatever layouts come one after another.
    FrameConversion desktop(kScreenArgb), canvas(kScreenRgbaBytes);
    for (const Case& c : cases) {
        // Two rows of two, with padding between the rows that must not show.
        Frame frame(c.masks, 2, c.pixels, 6);
        FrameConversion& conversion = c.canvas ? canvas : desktop;
        ASSERT_TRUE(FrameConversion::Presentable(frame.view)) << c.name;
        std::vector<uint32_t> out(6, 0x12345678u); // rows of three: the third pixel is left alone
        conversion.Convert(frame.view, out.data(), 3);
        EXPECT_EQ(out, (std::vector<uint32_t>{c.shown[0], c.shown[1], 0x12345678u, c.shown[2], c.shown[3],
                                              0x12345678u}))
            << c.name;
    }
}

TEST(FrameConversion, OnlyFramesThatChangeThePictureCount) {
    FrameConversion conversion(kScreenArgb);
    const std::vector<uint32_t> allRed(4, 0xFF0000u);
    Frame red(kXrgb8888, 2, allRed, 4);
    Frame redAgain(kXrgb8888, 2, allRed, 8); // more padding: the same picture all the same
    Frame oneBlue(kXrgb8888, 2, {0xFF0000u, 0xFF0000u, 0xFF0000u, 0x0000FFu});
    Frame row(kXrgb8888, 4, allRed); // the same bytes as one row of four
    // 16-bit pixels, and the same bytes in another 16-bit layout.
    const std::vector<uint32_t> narrowPixels = {0x0000u, 0x00FFu, 0x0000u, 0x00FFu};
    Frame narrow(kRgb565, 2, narrowPixels), narrowOtherLayout(kRgb555, 2, narrowPixels);
    FrameView claimedStill = red.view;
    claimedStill.unchanged = true; // the engine vouches that nothing changed: believed without a look
    struct Step {
        const char* name;
        const FrameView* frame;
        bool changed;
    } steps[] = {
        {"the first frame", &red.view, true},
        {"the same pixels", &redAgain.view, false},
        {"one pixel other", &oneBlue.view, true},
        {"marked unchanged", &claimedStill, false},
        {"the same bytes in another shape", &row.view, true},
        {"16-bit pixels", &narrow.view, true},
        {"the same bytes in another layout", &narrowOtherLayout.view, true},
        {"the same bytes in that layout again", &narrowOtherLayout.view, false},
    };
    for (const Step& step : steps)
        EXPECT_EQ(conversion.Changed(*step.frame), step.changed) << step.name;
    conversion.Forget();
    EXPECT_TRUE(conversion.Changed(claimedStill)) << "the first frame after the screen went away";
}

TEST(FrameConversion, WhereTheEngineSaysAFrameChangedOnlyThatPartIsComparedAndConverted) {
    FrameConversion conversion(kScreenArgb);
    // 4 x 3 frames: the first all red; the next with a blue pixel at (2, 1) and a green one at (0, 0).
    const std::vector<uint32_t> allRed(12, 0xFF0000u);
    std::vector<uint32_t> changed = allRed;
    changed[1 * 4 + 2] = 0x0000FFu;
    changed[0] = 0x00FF00u;
    Frame red(kXrgb8888, 4, allRed, 4), next(kXrgb8888, 4, changed, 4);
    ASSERT_TRUE(conversion.Changed(red.view));
    EXPECT_EQ(conversion.Area(), (FrameArea{0, 0, 4, 3})) << "the first frame is new all over";

    // The engine says only (2, 1) to (4, 3) may differ: the green pixel outside is not looked at.
    next.view.changed = FrameArea{2, 1, 6, 9}; // reaching past the frame: cut to it
    ASSERT_TRUE(conversion.Changed(next.view));
    EXPECT_EQ(conversion.Area(), (FrameArea{2, 1, 4, 3}));
    std::vector<uint32_t> out(12, 0xDEADBEEFu);
    conversion.Convert(next.view, out.data(), 4, conversion.Area());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t pixel = out[static_cast<size_t>(y * 4 + x)];
            if (x >= 2 && y >= 1)
                EXPECT_EQ(pixel, 0xFF000000u | changed[static_cast<size_t>(y * 4 + x)]) << x << ", " << y;
            else
                EXPECT_EQ(pixel, 0xDEADBEEFu) << "written outside the area at " << x << ", " << y;
        }
    // The same part again: nothing changed there. A part outside the frame is nothing either.
    EXPECT_FALSE(conversion.Changed(next.view));
    next.view.changed = FrameArea{5, 5, 9, 9};
    EXPECT_FALSE(conversion.Changed(next.view));
    // Without the engine's word the whole frame is compared: the green pixel is found.
    next.view.changed = FrameArea{};
    ASSERT_TRUE(conversion.Changed(next.view));
    EXPECT_EQ(conversion.Area(), (FrameArea{0, 0, 4, 3}));
}

TEST(FrameConversion, FramesThatCannotBeShownAreRefused) {
    Frame good(kXrgb8888, 2, {0, 0, 0, 0});
    auto with = [&](auto change) {
        FrameView view = good.view;
        change(view);
        return FrameConversion::Presentable(view);
    };
    EXPECT_TRUE(with([](FrameView&) {}));
    EXPECT_FALSE(with([](FrameView& v) { v.pixels = nullptr; }));
    EXPECT_FALSE(with([](FrameView& v) { v.width = 0; }));
    EXPECT_FALSE(with([](FrameView& v) { v.height = -1; }));
    EXPECT_FALSE(with([](FrameView& v) { v.masks.bitsPerPixel = 24; }));
    EXPECT_FALSE(with([](FrameView& v) { v.pitch = 4; })) << "rows shorter than their pixels";
}

} // namespace
} // namespace cb::platform
