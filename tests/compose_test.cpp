// Frames drawn only where they changed: the composer against drawing every command again, the rectangle a
// device is told changed, and the demo game played with much movement, every frame drawn both ways.
#include "demo_content.h"
#include "demo_replay.h"
#include "temp_dir.h"

#include "display/compose.h"
#include "display/display.h"
#include "flow/gamelogic.h"
#include "flow/gamestart.h"
#include "objects/drawing.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace cb {
namespace {

namespace fs = std::filesystem;

constexpr Rect kFrame{0, 0, 800, 600};

// The first pixel where two surfaces of the same size differ, as "x,y"; "" when they are the same.
std::string FirstDifference(const Surface& a, const Surface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
    const size_t row = static_cast<size_t>(a.Width()) * static_cast<size_t>(a.BytesPerPixel());
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), row) != 0)
            for (int x = 0; x < a.Width(); ++x)
                if (a.PixelAt(x, y) != b.PixelAt(x, y)) return std::to_string(x) + "," + std::to_string(y);
    return "";
}

// Whether every pixel that differs between two surfaces lies inside area.
bool DifferencesInside(const Surface& a, const Surface& b, const Rect& area) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelAt(x, y) != b.PixelAt(x, y) &&
                (x < area.left || x >= area.right || y < area.top || y >= area.bottom))
                return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The composer against drawing the whole list again

// One drawer of a frame: a picture's frame at a place, or (fill) an area covered with a picture's pixel.
struct Drawer {
    int picture; // 0: the backdrop, 1: the two-frame sprite sheet, 2: its copy in another surface, 3: a wide
                 // bar, 4: a 560 x 300 part of the backdrop, frame 1 lying 200 pixels right of frame 0
    int x, y;
    int frame = 0; // the sprite's frame: 0 or 1
    uint64_t key = 0;
    bool fill = false;
};
using Frame = std::vector<Drawer>;

struct ComposeCase {
    const char* name;
    std::vector<Frame> frames;
    Rect lastChanged;       // what the last frame is said to change
    bool lastWhole = false; // the last frame is drawn whole
    Rect leftAlone{};       // a part the last frame does not draw again, changes below it notwithstanding
};

void PrintTo(const ComposeCase& c, std::ostream* out) { *out << c.name; }

// A backdrop, a sheet of two sprite frames and a copy of the sheet in a surface of its own.
class Composing : public testing::Test {
protected:
    Composing() {
        platform::Picture back{800, 600, std::vector<uint32_t>(800 * 600)};
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                back.pixels[static_cast<size_t>(y) * 800 + x] =
                    0xFF000000u | (x & 255) << 16 | (y & 255) << 8;
        // Two 40 x 30 frames with a transparent ring and a transparent hole, in different colours.
        platform::Picture sheet{80, 30, std::vector<uint32_t>(80 * 30)};
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x) {
                const int lx = x % 40 - 20, ly = y - 15;
                const bool keyed = lx * lx + ly * ly > 15 * 15 || (lx == 2 && ly == 3);
                sheet.pixels[static_cast<size_t>(y) * 80 + x] =
                    keyed ? 0xFFC8C8C8u : (x < 40 ? 0xFFE02020u : 0xFF2020E0u) + static_cast<uint32_t>(x + y);
            }
        pictures_.push_back(std::make_shared<Surface>(Surface::FromPicture(back, platform::kXrgb8888)));
        for (int copy = 0; copy < 2; ++copy) {
            auto sprite = std::make_shared<Surface>(Surface::FromPicture(sheet, platform::kXrgb8888));
            sprite->SetColorKey(sprite->ToPixel(kTransparentColor));
            pictures_.push_back(sprite);
        }
        // A 400 x 60 bar, solid but for a transparent notch at its top left and a transparent last row: it
        // covers what lies under most of it.
        platform::Picture bar{400, 60, std::vector<uint32_t>(400 * 60)};
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 400; ++x)
                bar.pixels[static_cast<size_t>(y) * 400 + x] =
                    (x < 20 && y < 10) || y == 59 ? 0xFFC8C8C8u : 0xFF30C030u + static_cast<uint32_t>(x % 7);
        auto wide = std::make_shared<Surface>(Surface::FromPicture(bar, platform::kXrgb8888));
        wide->SetColorKey(wide->ToPixel(kTransparentColor));
        pictures_.push_back(wide);
    }

    DrawList Commands(const Frame& frame) const {
        DrawList list;
        for (const Drawer& d : frame) {
            const auto& picture = pictures_[d.picture == 4 ? 0 : static_cast<size_t>(d.picture)];
            if (d.picture == 4)
                AddBlit(list, picture, d.x, d.y, Rect{d.frame * 200, 0, d.frame * 200 + 560, 300},
                        Keying::Opaque, kFrame, d.key);
            else if (d.fill)
                AddStretchedPixel(list, picture, 10 + d.frame * 40, 10, Rect{d.x, d.y, d.x + 25, d.y + 20},
                                  Keying::SourceKey, kFrame, d.key);
            else if (d.picture == 0 || d.picture == 3)
                AddBlit(list, picture, d.x, d.y, picture->Bounds(),
                        d.picture == 0 ? Keying::Opaque : Keying::SourceKey, kFrame, d.key);
            else
                AddBlit(list, picture, d.x, d.y, Rect{d.frame * 40, 0, d.frame * 40 + 40, 30},
                        Keying::SourceKey, kFrame, d.key);
        }
        return list;
    }

    std::vector<std::shared_ptr<Surface>> pictures_;
};

class ComposingFrames : public Composing, public testing::WithParamInterface<ComposeCase> {};

// Every frame comes out as drawing every command again over the last frame gives it, the rectangle said to
// have changed holds every pixel that did, and a frame like the last draws nothing.
TEST_P(ComposingFrames, GivesWhatDrawingEverythingGivesAndSaysWhereItChanged) {
    const ComposeCase& c = GetParam();
    Surface dirty(800, 600, platform::kXrgb8888), whole(800, 600, platform::kXrgb8888);
    Surface before(800, 600, platform::kXrgb8888);
    FrameComposer composer;
    Rect changed;
    for (size_t f = 0; f < c.frames.size(); ++f) {
        before = dirty;
        DrawList next = Commands(c.frames[f]);
        changed = composer.Compose(next, dirty);
        EXPECT_TRUE(next.empty()) << "the composer keeps the list";
        DrawAll(Commands(c.frames[f]), whole);
        ASSERT_EQ(FirstDifference(dirty, whole), "") << "frame " << f;
        EXPECT_TRUE(DifferencesInside(before, dirty, changed)) << "frame " << f;
        for (size_t a = 0; a < composer.Redrawn().size(); ++a)
            for (size_t b = a + 1; b < composer.Redrawn().size(); ++b)
                EXPECT_TRUE(Intersect(composer.Redrawn()[a], composer.Redrawn()[b]).IsEmpty())
                    << "frame " << f << ": pixels drawn twice";
    }
    EXPECT_EQ(changed, c.lastChanged);
    EXPECT_EQ(composer.Redrawn() == std::vector<Rect>{kFrame}, c.lastWhole);
    for (const Rect& part : composer.Redrawn())
        EXPECT_TRUE(Intersect(part, c.leftAlone).IsEmpty()) << "drawn again under an unchanged cover";

    // The same frame once more: nothing to draw.
    DrawList again = Commands(c.frames.back());
    EXPECT_TRUE(composer.Compose(again, dirty).IsEmpty());
    EXPECT_TRUE(composer.Redrawn().empty());
    ASSERT_EQ(FirstDifference(dirty, whole), "");
}

Frame MovingRow(int shift) {
    Frame frame{{0, 0, 0, 0, 1}};
    for (int i = 0; i < 40; ++i)
        frame.push_back(
            {1, (i % 10) * 70 + shift, (i / 10) * 140 + 20, i % 2, static_cast<uint64_t>(10 + i)});
    return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ComposingFrames,
    testing::Values(
        ComposeCase{"SpriteStepsAsideOverTheBackdrop",
                    {{{0, 0, 0, 0, 1}, {1, 100, 100, 0, 2}},
                     {{0, 0, 0, 0, 1}, {1, 101, 100, 0, 2}},
                     {{0, 0, 0, 0, 1}, {1, 140, 130, 0, 2}}},
                    Rect{101, 100, 180, 160}},
        ComposeCase{"SpriteOverNothingLeavesItsTrail",
                    {{{1, 10, 10, 0, 2}}, {{1, 30, 10, 0, 2}}, {{1, 50, 12, 0, 2}}},
                    Rect{30, 10, 90, 42}},
        ComposeCase{"SpriteShowsItsOtherFrame",
                    {{{0, 0, 0, 0, 1}, {1, 300, 200, 0, 2}}, {{0, 0, 0, 0, 1}, {1, 300, 200, 1, 2}}},
                    Rect{300, 200, 340, 230}},
        ComposeCase{"SpriteHiddenAndShownAgain",
                    {{{0, 0, 0, 0, 1}, {1, 100, 100, 0, 2}, {1, 120, 110, 1, 3}},
                     {{0, 0, 0, 0, 1}, {1, 120, 110, 1, 3}},
                     {{0, 0, 0, 0, 1}, {1, 100, 100, 0, 2}, {1, 120, 110, 1, 3}}},
                    Rect{100, 100, 140, 130}},
        ComposeCase{"OverlappingSpritesChangeOrder",
                    {{{0, 0, 0, 0, 1}, {1, 100, 100, 0, 2}, {1, 115, 105, 1, 3}},
                     {{0, 0, 0, 0, 1}, {1, 115, 105, 1, 3}, {1, 100, 100, 0, 2}}},
                    Rect{100, 100, 155, 135}},
        ComposeCase{"NewDrawerBeforeTheOthers",
                    {{{1, 100, 100, 0, 2}, {1, 400, 300, 1, 3}},
                     {{1, 90, 95, 1, 4}, {1, 100, 100, 0, 2}, {1, 400, 300, 1, 3}}},
                    Rect{90, 95, 130, 125}},
        ComposeCase{"FillAppearsAndChangesColour",
                    {{{0, 0, 0, 0, 1}},
                     {{0, 0, 0, 0, 1}, {1, 500, 400, 0, 2, true}},
                     {{0, 0, 0, 0, 1}, {1, 500, 400, 1, 2, true}}},
                    Rect{500, 400, 525, 420}},
        ComposeCase{"SpriteCutByTheFrameEdges",
                    {{{0, 0, 0, 0, 1}, {1, -20, -10, 0, 2}, {1, 790, 590, 1, 3}},
                     {{0, 0, 0, 0, 1}, {1, -25, -12, 0, 2}, {1, 785, 588, 1, 3}}},
                    Rect{0, 0, 800, 600}},
        ComposeCase{"PictureReplacedInTheSamePlace",
                    {{{0, 0, 0, 0, 1}, {1, 200, 200, 0, 2}}, {{0, 0, 0, 0, 1}, {2, 200, 200, 0, 2}}},
                    Rect{200, 200, 240, 230}},
        // Over a third of the frame changes: drawn again once, not as two areas of that size.
        ComposeCase{"LargePictureShowsItsOtherFrameInPlace",
                    {{{4, 100, 100, 0, 2}}, {{4, 100, 100, 1, 2}}},
                    Rect{100, 100, 660, 400}},
        ComposeCase{"LargePictureStepsAside",
                    {{{4, 100, 100, 0, 2}}, {{4, 104, 102, 0, 2}}},
                    Rect{100, 100, 664, 402}},
        ComposeCase{"ManySpritesMove", {MovingRow(0), MovingRow(3)}, Rect{0, 20, 673, 470}},
        ComposeCase{"SpriteMovesUnderAWideBar",
                    {{{0, 0, 0, 0, 1}, {1, 150, 110, 0, 2}, {3, 100, 100, 0, 3}},
                     {{0, 0, 0, 0, 1}, {1, 160, 112, 1, 2}, {3, 100, 100, 0, 3}},
                     {{0, 0, 0, 0, 1}, {1, 95, 95, 0, 2}, {3, 100, 100, 0, 3}}},
                    Rect{95, 95, 200, 142}},
        ComposeCase{"WideBarMovesOverSprites",
                    {{{0, 0, 0, 0, 1}, {1, 150, 110, 0, 2}, {1, 480, 120, 1, 4}, {3, 100, 100, 0, 3}},
                     {{0, 0, 0, 0, 1}, {1, 150, 110, 0, 2}, {1, 480, 120, 1, 4}, {3, 105, 103, 0, 3}}},
                    Rect{100, 100, 505, 163}},
        ComposeCase{"BackdropMovesSoAllOfTheFrameIsDrawn",
                    {{{0, 0, 0, 0, 1}, {1, 100, 100, 0, 2}}, {{0, 1, 0, 0, 1}, {1, 100, 100, 0, 2}}},
                    kFrame,
                    true},
        // The bar's solid part (all but its notched first tile column and its last row) holds the bar.
        ComposeCase{"BackdropChangesUnderAnUnchangedBar",
                    {{{0, 0, 0, 0, 1}, {3, 100, 100, 0, 3}}, {{0, 1, 0, 0, 1}, {3, 100, 100, 0, 3}}},
                    kFrame,
                    false,
                    Rect{132, 100, 500, 159}},
        // Where the sprite above the bar was and is, the bar is drawn again; beside it, not.
        ComposeCase{"SpriteCrossesAnUnchangedBarAsTheBackdropChanges",
                    {{{0, 0, 0, 0, 1}, {3, 100, 100, 0, 3}, {1, 150, 110, 0, 2}},
                     {{0, 1, 0, 0, 1}, {3, 100, 100, 0, 3}, {1, 160, 112, 1, 2}}},
                    kFrame,
                    false,
                    Rect{300, 120, 500, 140}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Composing, DrawsWholeTheFirstFrameAndAfterForgetting) {
    Surface target(800, 600, platform::kXrgb8888);
    FrameComposer composer;
    const Frame frame{{1, 100, 100, 0, 2}};
    DrawList list = Commands(frame);
    EXPECT_EQ(composer.Compose(list, target), kFrame);
    ASSERT_EQ(composer.Redrawn(), std::vector<Rect>{kFrame});
    list = Commands(frame);
    EXPECT_TRUE(composer.Compose(list, target).IsEmpty());
    composer.Forget();
    list = Commands(frame);
    EXPECT_EQ(composer.Compose(list, target), kFrame);
    EXPECT_EQ(composer.Redrawn(), std::vector<Rect>{kFrame});
}

TEST_F(Composing, ManySmallChangesAreDrawnInFewRectangles) {
    Surface dirty(800, 600, platform::kXrgb8888), whole(800, 600, platform::kXrgb8888);
    FrameComposer composer;
    // 60 sprites far apart, each showing its other frame: more changed places than rectangles drawn.
    auto frame = [](int shown) {
        Frame f{{0, 0, 0, 0, 1}};
        for (int i = 0; i < 60; ++i)
            f.push_back({1, (i % 12) * 66, (i / 12) * 120, shown, static_cast<uint64_t>(10 + i)});
        return f;
    };
    for (int shown : {0, 1}) {
        DrawList list = Commands(frame(shown));
        composer.Compose(list, dirty);
        DrawAll(Commands(frame(shown)), whole);
    }
    EXPECT_LE(composer.Redrawn().size(), 32u);
    EXPECT_GT(composer.Redrawn().size(), 0u);
    EXPECT_EQ(FirstDifference(dirty, whole), "");
}

// ---------------------------------------------------------------------------------------------
// Keyed copies by runs: skipped where all key, copied plainly where free of it, compared where they alternate

// A 300 x 70 picture with a block of key, a solid block, scattered keyed pixels, a row of every other pixel
// keyed and rows holding only a short stretch free of the key, in the given layout with its key set.
Surface TiledPicture(const platform::PixelMasks& masks) {
    constexpr int kWidth = 300, kHeight = 70;
    platform::Picture picture{kWidth, kHeight, std::vector<uint32_t>(kWidth * kHeight)};
    uint32_t noise = 7;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const bool keyed = (x < 40 && y < 30) || (x >= 96 && x < 200 && (noise >> 16) % 9 == 0) ||
                               (y == 50 && x % 2 == 0) || (y >= 60 && (x < 33 || (x >= 51 && x < 230)));
            picture.pixels[static_cast<size_t>(y) * kWidth + x] =
                keyed ? 0xFFC8C8C8u : 0xFF000000u | (noise >> 8 & 0xFFFFFF);
        }
    Surface surface = Surface::FromPicture(picture, masks);
    surface.SetColorKey(surface.ToPixel(kTransparentColor));
    return surface;
}

// What a keyed copy must give: every pixel of the part that lands, unless it is the key.
void KeyedByHand(Surface& dst, int x, int y, const Surface& src, const Rect& part) {
    for (int sy = part.top; sy < part.bottom; ++sy)
        for (int sx = part.left; sx < part.right; ++sx) {
            const uint32_t p = src.PixelAt(sx, sy);
            if (p != 0xFFFFFFFFu && p != *src.ColorKey())
                dst.SetPixel(x + sx - part.left, y + sy - part.top, p);
        }
}

class KeyedTiles : public testing::TestWithParam<platform::PixelMasks> {};

TEST_P(KeyedTiles, CopyWhatComparingEveryPixelCopies) {
    Surface picture = TiledPicture(GetParam());
    ASSERT_NE(picture.KeyTileRuns().runs, nullptr);
    auto check = [&](const char* when) {
        uint32_t noise = 99;
        int narrow = 0, wide = 0; // copies compared whole, and walked run by run
        for (int round = 0; round < 300; ++round) {
            auto next = [&](int n) {
                noise = noise * 1103515245u + 12345u;
                return static_cast<int>((noise >> 16) % static_cast<uint32_t>(n));
            };
            const Rect part{next(300) - 10, next(70) - 5, 0, 0};
            const Rect source{part.left, part.top, part.left + next(320), part.top + next(80)};
            const int x = next(400) - 40, y = next(160) - 40;
            Surface fast(360, 120, GetParam()), slow(360, 120, GetParam());
            fast.Fill(fast.Bounds(), fast.ToPixel(Rgb(1, 2, 3)));
            slow.Fill(slow.Bounds(), slow.ToPixel(Rgb(1, 2, 3)));
            const Rect drawn = Blit(fast, x, y, picture, source, Keying::SourceKey);
            const Rect on = Intersect(source, picture.Bounds());
            KeyedByHand(slow, x + on.left - source.left, y + on.top - source.top, picture, on);
            ASSERT_EQ(FirstDifference(fast, slow), "") << when << ", round " << round;
            if (!drawn.IsEmpty()) ++(drawn.Width() > Surface::kComparedWhole ? wide : narrow);
        }
        EXPECT_GT(narrow, 20) << when;
        EXPECT_GT(wide, 20) << when;
    };
    check("tiles as found with the key");
    // Pixels written after the key was set: the tiles found then no longer tell.
    picture.Fill(Rect{100, 0, 150, 20}, *picture.ColorKey());
    picture.Fill(Rect{0, 0, 30, 10}, picture.ToPixel(Rgb(9, 9, 9)));
    EXPECT_EQ(picture.KeyTileRuns().runs, nullptr);
    check("after pixels changed");
    picture.SetColorKey(picture.ColorKey());
    check("tiles found again");
}

INSTANTIATE_TEST_SUITE_P(Masks, KeyedTiles,
                         testing::Values(platform::kXrgb8888, platform::kRgb565, platform::kRgb555));

TEST(KeyedTiles, SolidPartHoldsNoKeyAndIsTheLargestBlockOfWholeTiles) {
    platform::Picture picture{200, 100, std::vector<uint32_t>(200 * 100, 0xFF102030u)};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 10; ++x)
            picture.pixels[static_cast<size_t>(y) * 200 + x] = 0xFFC8C8C8u;
    picture.pixels[40 * 200 + 70] = 0xFFC8C8C8u;
    Surface surface = Surface::FromPicture(picture, platform::kXrgb8888);
    surface.SetColorKey(surface.ToPixel(kTransparentColor));
    struct Case {
        Rect asked, solid;
    } cases[] = {
        {Rect{0, 0, 200, 100}, Rect{96, 0, 200, 100}}, // right of the tile with the lone keyed pixel
        {Rect{0, 0, 200, 40}, Rect{32, 0, 200, 40}},   // above it: every tile but the keyed first column
        {Rect{100, 0, 200, 50},
         Rect{128, 0, 200, 50}},       // whole tiles only; the last one ends with the picture
        {Rect{0, 0, 30, 100}, Rect{}}, // no whole tile free of the key
    };
    for (const Case& c : cases) {
        EXPECT_EQ(surface.SolidPart(c.asked), c.solid) << c.asked.left << "," << c.asked.top;
        EXPECT_EQ(surface.SolidPart(c.asked), c.solid) << "asked again";
    }
    surface.Fill(Rect{150, 50, 151, 51}, *surface.ColorKey());
    EXPECT_EQ(surface.SolidPart(Rect{0, 0, 200, 100}), Rect{}) << "not known after the pixels changed";
}

TEST(KeyedTiles, APictureHoldingNoKeyIsCopiedPlainlyUntilAKeyPixelIsWritten) {
    // A backdrop is keyed like every picture; with no pixel of the key it is copied and covers like an
    // unkeyed one. A pixel of the key written into it afterwards must show what lies below again.
    auto backdrop = std::make_shared<Surface>(Surface::FromPicture(
        platform::Picture{800, 600, std::vector<uint32_t>(800 * 600, 0xFF102030u)}, platform::kXrgb8888));
    backdrop->SetColorKey(backdrop->ToPixel(kTransparentColor));
    EXPECT_FALSE(backdrop->MayHoldKey());
    Surface frame(800, 600, platform::kXrgb8888);
    DrawList list;
    AddBlit(list, backdrop, 0, 0, Rect{0, 0, 800, 600}, Keying::SourceKey, frame.Bounds(), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Covers(list[0], frame), frame.Bounds());

    backdrop->Fill(Rect{400, 300, 401, 301}, *backdrop->ColorKey());
    EXPECT_TRUE(backdrop->MayHoldKey());
    frame.Fill(frame.Bounds(), frame.ToPixel(Rgb(1, 2, 3)));
    Draw(list[0], frame, frame.Bounds());
    EXPECT_EQ(frame.ColorAt(400, 300), Rgb(1, 2, 3)) << "the key pixel lets the frame below show";
    EXPECT_EQ(frame.ColorAt(401, 300), Rgb(0x10, 0x20, 0x30));
    backdrop->SetColorKey(backdrop->ColorKey());
    EXPECT_TRUE(backdrop->MayHoldKey());
    EXPECT_NE(Covers(list[0], frame), frame.Bounds());
}

TEST(SurfaceMemory, FramesStartHalfAPageFromPicturesAndCopiesKeepTheirPlace) {
    // A frame row and a picture row of the same width keep the same distance within a page on every row; half
    // a page keeps the copies between them clear of 4 KiB aliasing.
    auto inPage = [](const Surface& s) { return reinterpret_cast<uintptr_t>(s.Row(0)) % PixelMemory::kPage; };
    const Surface picture(800, 600, platform::kXrgb8888);
    Surface frame(800, 600, platform::kXrgb8888, Surface::Placement::Frame);
    EXPECT_EQ(inPage(picture), 0u);
    EXPECT_EQ(inPage(frame), PixelMemory::kPage / 2);
    frame.SetPixel(3, 4, 0x123456u);
    const Surface copy = frame;
    EXPECT_EQ(inPage(copy), PixelMemory::kPage / 2);
    EXPECT_EQ(copy.PixelAt(3, 4), 0x123456u);
    Surface moved = std::move(frame);
    EXPECT_EQ(inPage(moved), PixelMemory::kPage / 2);
    EXPECT_EQ(moved.PixelAt(3, 4), 0x123456u);
    const Surface small(3, 3, platform::kXrgb8888);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small.Row(0)) % 64, 0u);
    EXPECT_EQ(small.PixelAt(2, 2), 0u) << "new pixels are black";
}

// ---------------------------------------------------------------------------------------------
// The rectangle the device is told

class Indicator : public Overlay {
public:
    Rect area;
    Rect Area(int64_t) const override { return area; }
    void Draw(Surface& surface, int64_t) const override { surface.Fill(area, surface.ToPixel(Rgb(9, 9, 9))); }
};

class ChangeTellingDevice : public platform::HeadlessDisplay {
public:
    std::vector<platform::FrameView> shown;
    void Present(const platform::FrameView& frame) override {
        shown.push_back(frame);
        HeadlessDisplay::Present(frame);
    }
};

TEST(FrameChanges, DeviceIsToldWhereTheGameAndTheOverlaysChangedTheFrame) {
    platform::HeadlessPlatform platform;
    ChangeTellingDevice device;
    Display display(device);
    ASSERT_TRUE(display.InitDirectDraw(32, ""));
    Indicator indicator;
    display.AddOverlay(&indicator);
    using Area = platform::FrameArea;
    struct Step {
        Rect game;      // what the game drew
        Rect indicator; // what the overlay covers
        Area told;
        bool unchanged;
    } steps[] = {
        {kFrame, {}, {0, 0, 800, 600}, false},
        {Rect{10, 20, 30, 40}, {}, {10, 20, 30, 40}, false},
        {{}, {}, {}, true},
        {{}, Rect{600, 20, 700, 60}, {600, 20, 700, 60}, false},
        {Rect{10, 20, 30, 40}, Rect{600, 20, 700, 60}, {10, 20, 700, 60}, false},
        {{}, {}, {600, 20, 700, 60}, false}, // the overlay went: its place is shown again
        {{}, {}, {}, true},
    };
    for (const Step& step : steps) {
        indicator.area = step.indicator;
        display.Present(step.game);
        ASSERT_FALSE(device.shown.empty());
        EXPECT_EQ(device.shown.back().changed, step.told);
        EXPECT_EQ(device.shown.back().unchanged, step.unchanged);
    }
    display.RemoveOverlay(&indicator);
}

// ---------------------------------------------------------------------------------------------
// The demo game played with much movement, every frame drawn both ways

// A device that checks every frame it is shown against the one before: outside the rectangle it is told
// changed, no pixel may differ.
class CheckingDevice : public platform::HeadlessDisplay {
public:
    int64_t frames = 0;
    int64_t partial = 0; // frames told that only part of them changed
    int64_t untrue = 0;  // frames with a change outside what they were told
    void Present(const platform::FrameView& frame) override {
        const size_t row =
            static_cast<size_t>(frame.width) * static_cast<size_t>(frame.masks.bitsPerPixel / 8);
        const platform::FrameArea c = frame.unchanged ? platform::FrameArea{} : frame.changed;
        if (!last_.empty() && last_.size() == row * static_cast<size_t>(frame.height)) {
            const size_t bytes = static_cast<size_t>(frame.masks.bitsPerPixel / 8);
            for (int y = 0; y < frame.height; ++y) {
                const std::byte* now = frame.pixels + static_cast<size_t>(y) * frame.pitch;
                const std::byte* was = last_.data() + static_cast<size_t>(y) * row;
                if (y < c.top || y >= c.bottom) {
                    untrue += std::memcmp(now, was, row) != 0;
                } else {
                    untrue += std::memcmp(now, was, static_cast<size_t>(c.left) * bytes) != 0;
                    untrue += std::memcmp(now + static_cast<size_t>(c.right) * bytes,
                                          was + static_cast<size_t>(c.right) * bytes,
                                          row - static_cast<size_t>(c.right) * bytes) != 0;
                }
            }
        }
        last_.resize(row * static_cast<size_t>(frame.height));
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(last_.data() + static_cast<size_t>(y) * row,
                        frame.pixels + static_cast<size_t>(y) * frame.pitch, row);
        ++frames;
        const bool whole = c.left == 0 && c.top == 0 && c.right == frame.width && c.bottom == frame.height;
        partial += !frame.unchanged && !whole;
        HeadlessDisplay::Present(frame);
    }

private:
    std::vector<std::byte> last_;
};

struct PathCase {
    const char* name;
    std::set<int> refusedFullScreenDepths;
    bool refuseOpen;
    DisplayPath path;
    int bits;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class DemoFrames : public testing::TestWithParam<PathCase> {};

TEST_P(DemoFrames, DrawnWhereChangedAreTheFramesDrawnWhole) {
    const std::string content = std::string(CB_GAME_DIR) + "/Info";
    const std::string playThrough = std::string(CB_SOURCE_DIR) + "/tests/e2e_playthrough.txt";
    if (!fs::is_directory(content) || !fs::exists(playThrough))
        CB_MISSING_CONTENT("no demo content or play-through at " << content);
    tests::TempDir dir;
    for (const auto& entry : fs::directory_iterator(fs::path(content).parent_path()))
        if (entry.is_directory())
            fs::copy(entry.path(), fs::path(dir.path()) / entry.path().filename(),
                     fs::copy_options::recursive);
    std::string error;
    auto steps = player::ParseScript(tests::ReadBytes(playThrough).value_or(""), error);
    ASSERT_TRUE(steps) << error;

    const PathCase& path = GetParam();
    CheckingDevice device;
    device.refusedFullScreenDepths = path.refusedFullScreenDepths;
    device.refuseOpen = path.refuseOpen;
    tests::DemoReplay replay(dir.path(), device);
    ASSERT_TRUE(replay.Launch());
    ASSERT_EQ(TheDisplay->Path(), path.path);
    ASSERT_EQ(TheDisplay->Masks().bitsPerPixel, path.bits);

    // The old way beside the new: every frame's commands drawn whole over the last frame drawn whole.
    const Display& display = *TheDisplay;
    Surface whole(800, 600, display.Masks());
    int64_t different = 0;
    std::string first;
    const int64_t frames = replay.Play(*steps, [&] {
        TheGameLogicLayer->draw();
        DrawAll(display.Composer().Last(), whole);
        const std::string at = FirstDifference(display.BackSurface(), whole);
        if (at.empty()) return;
        if (different++ == 0)
            first = "frame " + std::to_string(device.frames) + " on " +
                    TheGameLogicLayer->CurrentScreen()->ObjectName + " at " + at;
    });
    EXPECT_EQ(different, 0) << "first: " << first;
    EXPECT_EQ(device.untrue, 0) << "frames changed outside the rectangle the device was told";
    // The play went through the game, drawing many frames in part.
    EXPECT_TRUE(replay.Ended()) << "the play-through ends the game";
    std::string seen;
    for (const std::string& screen : replay.Screens())
        seen += screen + " ";
    EXPECT_GE(replay.Screens().size(), 14u) << "every screen of the demo, not only " << seen;
    EXPECT_GT(frames, 400);
    EXPECT_EQ(device.frames, frames);
    EXPECT_GT(device.partial, frames / 2);
}

INSTANTIATE_TEST_SUITE_P(Paths, DemoFrames,
                         testing::Values(PathCase{"FullScreen32", {}, false, DisplayPath::FullScreen, 32},
                                         PathCase{"FullScreen16", {32}, false, DisplayPath::FullScreen, 16},
                                         PathCase{"Window", {}, true, DisplayPath::Window, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cb
