// Pictures are decoded whole or not at all: a file cut short at any length, or one the decoder leaves
// pixels of unwritten, is refused as a missing picture is, and never gives pixels its file did not hold.
#include "picture_fixtures.h"
#include "temp_dir.h"

#include "platform/picturefile.h"
#include "platform/qt/images_qt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace cb {
namespace {

using platform::PictureFault;

// Colours that differ from pixel to pixel, so a row read from the wrong place shows.
uint32_t Pattern(int x, int y) {
    return static_cast<uint32_t>((x * 37 + y * 11) & 0xff) << 16 |
           static_cast<uint32_t>((x * 5) & 0xff) << 8 | static_cast<uint32_t>((y * 9 + 40) & 0xff);
}

// Flat blocks of colour: what survives JPEG's compression close enough to compare.
uint32_t Blocks(int x, int y) { return (x / 16 + y / 16) % 2 ? 0x2040c0 : 0xe0c020; }

struct Format {
    const char* name;
    std::string (*make)();
    PictureFault cutFault; // why a cut in the middle is refused
};

const Format kFormats[] = {
    {"bmp24", [] { return tests::Bmp24(61, 40, Pattern); }, PictureFault::CutShort},
    {"bmp32", [] { return tests::Bmp32(33, 20, Pattern); }, PictureFault::CutShort},
    {"bmp16", [] { return tests::Bmp16(35, 20, Pattern); }, PictureFault::CutShort},
    {"bmp8", [] { return tests::QtWritten(40, 30, Pattern, "BMP", QImage::Format_Indexed8); },
     PictureFault::CutShort},
    {"bmp1", [] { return tests::QtWritten(45, 30, Blocks, "BMP", QImage::Format_Mono); },
     PictureFault::CutShort},
    // Run-length pictures end with their end-of-bitmap code.
    {"bmp_rle8", [] { return tests::BmpRle8(50, 30); }, PictureFault::CutShort},
    {"jpeg", [] { return tests::QtWritten(64, 48, Blocks, "JPEG"); }, PictureFault::CutShort},
    {"jpeg_grey", [] { return tests::QtWritten(64, 48, Blocks, "JPEG", QImage::Format_Grayscale8); },
     PictureFault::CutShort},
    {"gif",
     [] {
         return tests::Gif(40, 30, {0x000000, 0xff0000, 0x00ff00, 0x0000ff, 0xc8c8c8},
                           [](int x, int y) { return static_cast<uint8_t>((x + y) % 5); });
     },
     PictureFault::CutShort},
    // A frame with colours of its own, on a screen larger than itself.
    {"gif_own_colours",
     [] {
         return tests::Gif(20, 10, {0x000000}, [](int x, int y) { return static_cast<uint8_t>((x + y) % 3); },
                           {.screenWidth = 30,
                            .screenHeight = 16,
                            .left = 4,
                            .top = 3,
                            .framePalette = {0x00ff00, 0xff0000, 0x0000ff},
                            .background = 1});
     },
     PictureFault::CutShort},
    {"png", [] { return tests::QtWritten(50, 40, Pattern, "PNG"); }, PictureFault::Damaged},
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class CutPictures : public ::testing::TestWithParam<Format> {};

TEST_P(CutPictures, EveryCutIsRefusedOrGivesTheWholePicture) {
    const std::string whole = GetParam().make();
    ASSERT_GT(whole.size(), 100u);
    platform::QtImages images;
    PictureFault fault = PictureFault::Damaged;
    const auto full = images.LoadFromMemory(whole, &fault);
    ASSERT_TRUE(full) << "the whole file does not load";
    EXPECT_EQ(fault, PictureFault::None);

    // Every length up to the whole: a cut that is not refused must hold every pixel (only the bytes after
    // the pixels, such as PNG's end chunk or GIF's last byte, can be missing from it).
    size_t refused = 0;
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("cut to " + std::to_string(length) + " of " + std::to_string(whole.size()) + " bytes");
        PictureFault why = PictureFault::None;
        const auto cut = images.LoadFromMemory(std::string_view(whole).substr(0, length), &why);
        if (!cut) {
            ++refused;
            EXPECT_NE(why, PictureFault::None);
            continue;
        }
        ASSERT_LE(length + 16, whole.size() + 16);
        EXPECT_GE(length + 16, whole.size()) << "a picture cut well inside its pixels was shown";
        EXPECT_EQ(cut->width, full->width);
        EXPECT_EQ(cut->height, full->height);
        EXPECT_TRUE(cut->pixels == full->pixels) << "pixels the cut file did not hold";
    }
    EXPECT_GE(refused, whole.size() - 16);

    PictureFault why = PictureFault::None;
    EXPECT_FALSE(images.LoadFromMemory(std::string_view(whole).substr(0, whole.size() / 2), &why));
    EXPECT_EQ(why, GetParam().cutFault);
}

INSTANTIATE_TEST_SUITE_P(Formats, CutPictures, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pictures, WholeFilesGiveTheirPixels) {
    platform::QtImages images;
    for (const auto& [name, bytes] :
         {std::pair{"bmp24", tests::Bmp24(7, 5, Pattern)}, {"bmp32", tests::Bmp32(7, 5, Pattern)}}) {
        const auto picture = images.LoadFromMemory(bytes);
        ASSERT_TRUE(picture) << name;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(picture->At(x, y) & 0xffffff, Pattern(x, y)) << name << " at " << x << "," << y;
    }
    const auto gif = images.LoadFromMemory(tests::Gif(
        3, 2, {0x102030, 0xc8c8c8}, [](int x, int y) { return static_cast<uint8_t>((x + y) % 2); }));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->At(0, 0) & 0xffffff, 0x102030u);
    EXPECT_EQ(gif->At(1, 0) & 0xffffff, 0xc8c8c8u);
}

// Around a first frame smaller than its screen a GIF shows its background colour, taken from the table the
// frame brings of its own when it has one: never what memory held before, such as the table of the GIF
// read just before it.
TEST(Pictures, AGifFrameWithItsOwnColoursShowsItsBackgroundAroundIt) {
    platform::QtImages images;
    const auto index = [](int x, int y) { return static_cast<uint8_t>(1 + (x + y) % 2); };
    const std::vector<uint32_t> fileColours = {0x777777, 0x101010, 0x202020};
    for (const uint32_t background : {0xff0000u, 0x0000ffu, 0x00c0c0u}) {
        SCOPED_TRACE("background " + std::to_string(background));
        const tests::GifLayout own = {.screenWidth = 6,
                                      .screenHeight = 4,
                                      .left = 2,
                                      .top = 1,
                                      .framePalette = {background, 0x00ff00, 0xffff00},
                                      .background = 0};
        PictureFault fault = PictureFault::Damaged;
        const auto gif = images.LoadFromMemory(tests::Gif(2, 2, fileColours, index, own), &fault);
        ASSERT_TRUE(gif) << platform::DescribePictureFault(fault);
        ASSERT_EQ(gif->width, 6);
        ASSERT_EQ(gif->height, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inFrame = x >= 2 && x < 4 && y >= 1 && y < 3;
                EXPECT_EQ(gif->At(x, y) & 0xffffff,
                          inFrame ? own.framePalette[index(x - 2, y - 1)] : background)
                    << "at " << x << "," << y;
            }
    }
}

TEST(Pictures, FaultsSayWhyAPictureIsMissing) {
    tests::TempDir dir;
    platform::QtImages images;
    const struct {
        std::string bytes;
        PictureFault fault;
    } cases[] = {
        {"not a picture at all", PictureFault::Unknown},
        {std::string("BM") + std::string(10, '\0'), PictureFault::CutShort},
        // 20000 pixels wide: more than any picture the game shows.
        {tests::BmpHeader(20000, 1, 24, 0, 60000) + std::string(60000, '\0'), PictureFault::TooLarge},
    };
    for (const auto& c : cases) {
        PictureFault fault = PictureFault::None;
        EXPECT_FALSE(images.LoadFromMemory(c.bytes, &fault));
        EXPECT_EQ(fault, c.fault) << platform::DescribePictureFault(c.fault);
    }
    PictureFault fault = PictureFault::None;
    EXPECT_FALSE(images.Load(dir.path() + "/nowhere.bmp", &fault));
    EXPECT_EQ(fault, PictureFault::Missing);
    EXPECT_EQ("the picture x " + platform::DescribePictureFault(fault), "the picture x is missing");
}

// The photo a parent picks is read the same way.
TEST(Pictures, APhotoIsReadWholeOrNotAtAll) {
    const std::string photo = tests::QtWritten(300, 200, Blocks, "JPEG");
    PictureFault fault = PictureFault::None;
    EXPECT_TRUE(
        platform::DecodeWholeImage(std::string_view(photo).substr(0, photo.size() - 40), &fault).isNull());
    EXPECT_EQ(fault, PictureFault::CutShort);
    const QImage smaller = platform::DecodeWholeImage(photo, &fault, QSize(150, 100));
    EXPECT_EQ(smaller.size(), QSize(150, 100));
    const std::string bmp = tests::Bmp24(300, 200, Pattern);
    EXPECT_EQ(platform::DecodeWholeImage(bmp, &fault, QSize(150, 100)).size(), QSize(150, 100));
    EXPECT_TRUE(
        platform::DecodeWholeImage(std::string_view(bmp).substr(0, 300), &fault, QSize(150, 100)).isNull());
}

} // namespace
} // namespace cb
