// The photo wizard: the clicked outline and its limits, the scroll ranges, the winding-rule cut, the
// bilinear shrink, the saved face and cursor pictures, bad photo files, and the four windows driven by mouse.
#include "personalize/facecut.h"
#include "personalize/wizard.h"
#include "qt_application.h"

#include "objects/globals.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cb {
namespace {

// A picture whose every pixel is different, so a pixel read from the wrong place shows.
Picture Pattern(int width, int height) {
    // Each channel comes from x and y with its own factor, masked to 0..255, and alpha is always
    // 0xFF. For example, pixel (1,0) gets red 1*7+3 = 10, green 0*5+1 = 1 and blue 1+0 = 1, so it
    // is 0xFF0A0101.
    Picture p;
    p.width = width;
    p.height = height;
    // The cast makes the product a size_t, so width * height is not worked out in int.
    p.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels[static_cast<size_t>(y) * width + x] =
                0xFF000000u | static_cast<uint32_t>((x * 7 + 3) & 255) << 16 |
                static_cast<uint32_t>((y * 5 + 1) & 255) << 8 | static_cast<uint32_t>((x + y * 3) & 255);
    return p;
}

// A picture of one colour throughout, used where the tests need a plain face, suit or background.
Picture Filled(int width, int height, uint32_t pixel) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<size_t>(width) * height, pixel);
    return p;
}

// Clicks at whole pixels relative to the photo.
FaceOutline OutlineOf(const std::vector<PixelPoint>& points) {
    // The positions are multiplied by 15 before AddPoint, as the limit test below does, so each
    // click lands on a whole photo pixel. A refused point fails the calling test here rather than
    // being dropped without notice.
    FaceOutline outline;
    for (const PixelPoint& p : points)
        EXPECT_TRUE(outline.AddPoint(p.x * 15.0, p.y * 15.0));
    return outline;
}

// Each stored line's first end is the new point rounded to the nearest whole number: 150.4 gives
// 150 and 300.6 gives 301. Its second end is the point before. The first line has no earlier
// point, so both of its ends are the same point.
TEST(PersonalizeOutline, EachPointRemembersThePreviousOne) {
    FaceOutline outline;
    ASSERT_TRUE(outline.AddPoint(150.4, 300.6));
    ASSERT_TRUE(outline.AddPoint(450, 600));
    const auto& lines = outline.Lines();
    EXPECT_EQ(lines[0].m_nTrueX1, 150);
    EXPECT_EQ(lines[0].m_nTrueY1, 301);
    EXPECT_EQ(lines[0].m_nTrueX2, 150);
    EXPECT_EQ(lines[0].m_nTrueY2, 301);
    EXPECT_EQ(lines[1].m_nTrueX2, 150);
    EXPECT_EQ(lines[1].m_nTrueY2, 301);
}

// 2184 * 15 = 32760 fits in a signed 16-bit value, but 2185 * 15 = 32775 does not, on either axis.
// Refused points are not counted. After 98 more points the count reaches 99, and the hundredth
// point is refused.
TEST(PersonalizeOutline, AtMost99PointsAndOnlyWithin16BitTwips) {
    FaceOutline outline;
    EXPECT_TRUE(outline.AddPoint(2184 * 15, 2184 * 15));
    EXPECT_FALSE(outline.AddPoint(2185 * 15, 10));
    EXPECT_FALSE(outline.AddPoint(10, 2185 * 15));
    EXPECT_EQ(outline.Count(), 1);
    for (int i = 1; i < 99; ++i)
        EXPECT_TRUE(outline.AddPoint(i * 15, i * 15));
    EXPECT_FALSE(outline.AddPoint(15, 15));
    EXPECT_EQ(outline.Count(), 99);
}

// With one or two points, UndoLine clears the outline completely. With three or more it removes
// only the last point. Point i has x = 15i, so from 5 points the last one left is point 3, at x =
// 45.
TEST(PersonalizeOutline, UndoLineRules) {
    struct Case {
        int before;
        int after;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {5, 4}};
    for (const Case& c : cases) {
        FaceOutline outline;
        for (int i = 0; i < c.before; ++i)
            outline.AddPoint(15 * i, 30 * i);
        outline.UndoLine();
        EXPECT_EQ(outline.Count(), c.after) << "from " << c.before;
        if (c.after > 0) {
            EXPECT_EQ(outline.Lines().back().m_nTrueX1, 15 * (c.after - 1));
        }
    }
}

// Across the cases, the area that fits without scrolling is 778 by 472 within the 795 by 620
// window, whose header is 131 pixels. Each maximum is close to the overflow divided by 20. For
// 1024 by 768, 246 gives 12 and 296 gives 15, and a height of 2000 gives 1528, which gives 76.
TEST(PersonalizeScroll, RangesOfTheOutlineWindow) {
    struct Case {
        int width, height;
        ScrollRanges expected;
    } cases[] = {
        {1024, 768, {true, 12, true, 15}},
        {778, 472, {false, 0, false, 0}}, // fits exactly beside the bars and below the header
        {779, 473, {true, 0, true, 0}},   // one pixel more: scrolling on, half a step rounds to 0
        {100, 2000, {false, 0, true, 76}},
    };
    for (const Case& c : cases) {
        ScrollRanges r = ComputeScrollRanges(c.width, c.height, 795, 620, 131);
        EXPECT_EQ(r.horizontal, c.expected.horizontal) << c.width;
        EXPECT_EQ(r.horizontalMax, c.expected.horizontalMax) << c.width;
        EXPECT_EQ(r.vertical, c.expected.vertical) << c.height;
        EXPECT_EQ(r.verticalMax, c.expected.verticalMax) << c.height;
    }
}

// The table fixes the rounding. Whole odd numbers drop to the even number below (3 gives 2), while
// 1.5 gives 1, and 2.4 and 2.6 both give 2.
TEST(PersonalizeResize, FloorRoundsHalvesToEven) {
    struct Case {
        double v;
        int expected;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {1.5, 1}, {2.4, 2}, {2.6, 2}, {4.75, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(FloorHalf(c.v), c.expected) << c.v;
}

// Pattern makes neighbouring source pixels differ, so any blend or off-by-one step in Resize would
// fail the exact comparison with source pixel (scale*i, scale*j).
TEST(PersonalizeResize, WholeScalesSampleExactSourcePixels) {
    // At scale 2 the weights are 0; at scale 3 the odd positions give weight 1 on the next pixel.
    for (int scale : {2, 3}) {
        Picture source = Pattern(32 * scale, 32 * scale);
        Picture result = Resize(source, 32, 32);
        ASSERT_EQ(result.width, 32);
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ(result.At(i, j), source.At(scale * i, scale * j)) << scale << ": " << i << "," << j;
    }
}

TEST(PersonalizeResize, BlendsRoundHalvesToEven) {
    // 3 -> 2 pixels: target 1 lies half way between source 1 and 2.
    Picture source = Filled(3, 1, 0);
    source.pixels = {0xFF000000u, 0xFF0A0A0Au, 0xFF151513u}; // 10 and 21 (blue 19)
    // Target 0 maps exactly onto source 0, so it stays black. Only target 1 needs a blend.
    Picture result = Resize(source, 2, 1);
    EXPECT_EQ(result.At(0, 0), 0xFF000000u);
    // (10 + 21) / 2 = 15.5 -> 16; (10 + 19) / 2 = 14.5 -> 14.
    EXPECT_EQ(result.At(1, 0), 0xFF10100Eu);
}

// An empty picture with no pixels still gives a full 32 by 32 result. Only the colour bits are
// checked, so its alpha may be anything.
TEST(PersonalizeResize, NothingToReadGivesBlack) {
    Picture result = Resize(Picture{}, 32, 32);
    ASSERT_EQ(result.pixels.size(), 32u * 32u);
    for (uint32_t p : result.pixels)
        ASSERT_EQ(p & 0xFFFFFFu, 0u);
}

// The corners span 74 − 10 = 64 pixels each way, so the cut is 64 by 64. Halving it to 32 reads
// every other pixel, so face (i,j) is photo pixel (10+2i, 20+2j).
TEST(PersonalizeCut, SquareOutlineOf64KeepsEveryOtherPixel) {
    Picture photo = Pattern(200, 150);
    FaceOutline outline = OutlineOf({{10, 20}, {74, 20}, {74, 84}, {10, 84}});
    Picture cut = CutFace(photo, outline.Lines());
    ASSERT_EQ(cut.width, 64);
    ASSERT_EQ(cut.height, 64);
    Picture face = MakeFace(photo, outline.Lines());
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ(face.At(i, j), photo.At(10 + 2 * i, 20 + 2 * j)) << i << "," << j;
}

// The triangle's long edge runs along x + y = 40. Points (2,2) and (30,5) have sums below 40 and
// stay photo pixels. Points (38,38) and (5,36) have sums of 76 and 41, so they become the key
// pixel.
TEST(PersonalizeCut, OutsideTheOutlineIsTheKeyColour) {
    Picture photo = Pattern(100, 100);
    FaceOutline outline = OutlineOf({{0, 0}, {40, 0}, {0, 40}}); // a triangle over the top-left corner
    Picture cut = CutFace(photo, outline.Lines());
    ASSERT_EQ(cut.width, 40);
    EXPECT_EQ(cut.At(2, 2), photo.At(2, 2));
    EXPECT_EQ(cut.At(38, 38), kKeyPixel);
    EXPECT_EQ(cut.At(30, 5), photo.At(30, 5));
    EXPECT_EQ(cut.At(5, 36), kKeyPixel);
}

// The same five points clockwise and anticlockwise must give identical faces. The centre (16,16)
// falls inside the outline and the bottom-left corner (0,31) falls outside.
TEST(PersonalizeCut, DirectionOfTheOutlineDoesNotMatter) {
    Picture photo = Pattern(120, 120);
    std::vector<PixelPoint> points = {{30, 10}, {90, 25}, {100, 80}, {55, 110}, {12, 70}};
    std::vector<PixelPoint> reversed(points.rbegin(), points.rend());
    Picture a = MakeFace(photo, OutlineOf(points).Lines());
    Picture b = MakeFace(photo, OutlineOf(reversed).Lines());
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_NE(a.At(16, 16), kKeyPixel);
    EXPECT_EQ(a.At(0, 31), kKeyPixel);
}

// The mask is indexed y * width + x, with 1 meaning inside. Point (50,50) is the star's centre,
// (5,5) is a corner outside every point, and (50,95) lies below, between the two lower tips.
TEST(PersonalizeCut, WindingRuleKeepsTheMiddleOfAStar) {
    // A five-pointed star drawn in one stroke: its middle is wound twice, so it stays inside.
    std::vector<PixelPoint> star = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    std::vector<uint8_t> mask = PolygonMask(star, 100, 100);
    EXPECT_EQ(mask[50 * 100 + 50], 1);
    EXPECT_EQ(mask[5 * 100 + 5], 0);
    EXPECT_EQ(mask[95 * 100 + 50], 0);
}

// Resizing the two points leaves 0, 1 or 2 of them. Whatever the alpha, each face pixel may only
// be 0xC8C8C8 or black, so no photo colour gets through.
TEST(PersonalizeCut, FewerThanThreePointsCutNoPhotoPixels) {
    Picture photo = Pattern(100, 100);
    for (int count : {0, 1, 2}) {
        std::vector<PixelPoint> points = {{10, 10}, {60, 50}};
        points.resize(static_cast<size_t>(count));
        Picture face = MakeFace(photo, OutlineOf(points).Lines());
        for (uint32_t p : face.pixels) {
            uint32_t rgb = p & 0xFFFFFFu;
            ASSERT_TRUE(rgb == 0xC8C8C8u || rgb == 0u) << count;
        }
    }
}

// Three points on one line enclose no area, so every cut pixel, alpha included, is the key pixel.
TEST(PersonalizeCut, CollinearPointsCutNothing) {
    Picture photo = Pattern(100, 100);
    Picture cut = CutFace(photo, OutlineOf({{10, 10}, {30, 30}, {60, 60}}).Lines());
    for (uint32_t p : cut.pixels)
        ASSERT_EQ(p, kKeyPixel);
}

// GamePath is saved before the body points it at the temporary folder. The destructor body
// restores it before the members are destroyed, so it never names a folder that is being removed.
class PersonalizeFiles : public ::testing::Test {
protected:
    PersonalizeFiles() : saved_(GamePath) { GamePath = dir.path(); }
    ~PersonalizeFiles() override { GamePath = saved_; }
    std::string saved_;
    tests::TempDir dir;
    platform::HeadlessPlatform platform;
};

// The load must give back the face's pixels exactly, including the key pixel at (31,31), which
// lies outside the triangle. The file must then exist under the temporary folder.
TEST_F(PersonalizeFiles, FaceIsSavedWithTheKeyColourExact) {
    Picture face = MakeFace(Pattern(100, 100), OutlineOf({{0, 0}, {40, 0}, {0, 40}}).Lines());
    ASSERT_TRUE(SavePersonPicture(face, kFaceFile)); // the folder does not exist yet
    auto back = platform::Pictures().Load(PersonPicturePath(kFaceFile));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 32);
    EXPECT_EQ(back->pixels, face.pixels);
    EXPECT_EQ(back->At(31, 31), kKeyPixel);
    EXPECT_NE(dir.Read("Info/GlobalReferences/images/person/face.bmp"), "<missing>");
}

// The canvas is 64 by 128. The top 32 rows are background, with the suit drawn from row 32 and cut
// to 64 columns. The head's left edge is 16 + dx, so dx −4 puts it at 12 and dx 3 at 19. Face
// pixels equal to the key show the background.
TEST(PersonalizeComposite, HeadOverTheSuit) {
    Picture face = Filled(32, 32, 0xFF102030u);
    face.pixels[0] = kKeyPixel;      // a see-through corner
    face.pixels[1] = 0xFFC9C8C8u;    // one step from the key: drawn
    Picture suit = Pattern(70, 100); // bigger than the block used
    struct Case {
        int dx;
        int headLeft;
    } cases[] = {{0, 16}, {-4, 12}, {3, 19}};
    for (const Case& c : cases) {
        Picture canvas = CompositeCursor(&face, &suit, c.dx, 0);
        ASSERT_EQ(canvas.width, 64);
        ASSERT_EQ(canvas.height, 128);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 64; ++x) {
                uint32_t expected = y >= 32 ? suit.At(x, y - 32) : kKeyPixel;
                if (y < 32 && x >= c.headLeft && x < c.headLeft + 32) {
                    int fx = x - c.headLeft;
                    expected = face.At(fx, y) == kKeyPixel ? kKeyPixel : face.At(fx, y);
                }
                ASSERT_EQ(canvas.At(x, y), expected) << c.dx << ": " << x << "," << y;
            }
        }
    }
}

// With dy 10 the head covers rows 10 to 41, so row 35 lies in both head and suit, and the head
// wins. With dx −20 its left edge is at −4, so columns 0 to 27 show face and its first four
// columns fall off the canvas.
TEST(PersonalizeComposite, NudgedHeadOverlapsTheSuitAndIsCutAtTheEdges) {
    Picture face = Filled(32, 32, 0xFF102030u);
    Picture suit = Filled(64, 96, 0xFF0000FFu);
    Picture canvas = CompositeCursor(&face, &suit, -20, 10);
    EXPECT_EQ(canvas.At(0, 35), 0xFF102030u);  // face over the suit
    EXPECT_EQ(canvas.At(27, 35), 0xFF102030u); // last face column: 16 - 20 + 31
    EXPECT_EQ(canvas.At(28, 35), 0xFF0000FFu);
    EXPECT_EQ(canvas.At(0, 5), kKeyPixel);
}

// The 10 by 10 suit covers only columns 0 to 9 of rows 32 to 41, so (20,37) stays key. With no
// face the head rows stay key, and with neither picture the whole canvas is the key pixel.
TEST(PersonalizeComposite, MissingPicturesLeaveTheBackground) {
    Picture suit = Filled(10, 10, 0xFF0000FFu); // smaller than the block used
    Picture canvas = CompositeCursor(nullptr, &suit, 0, 0);
    EXPECT_EQ(canvas.At(5, 37), 0xFF0000FFu);
    EXPECT_EQ(canvas.At(20, 37), kKeyPixel);
    EXPECT_EQ(canvas.At(20, 10), kKeyPixel);
    Picture empty = CompositeCursor(nullptr, nullptr, 0, 0);
    for (uint32_t p : empty.pixels)
        ASSERT_EQ(p, kKeyPixel);
}

using tests::EnsureApplication;

// A folder with a photo and the suit, and the wizard over it.
class PersonalizeWizard : public ::testing::Test {
protected:
    // The photo is 1024 by 768 so the outline window scrolls. The suit is saved into a folder that
    // is created first. The prompt callback counts how often it runs, and askForFile reads chosen
    // at the moment the button is pressed.
    PersonalizeWizard() : saved_(GamePath) {
        EnsureApplication();
        GamePath = dir.path();
        PersonalizeOn = false;
        photoPicture = Pattern(1024, 768);
        photo = dir.path() + "/photo.bmp";
        EXPECT_TRUE(platform::Pictures().SaveBmp(photoPicture, photo));
        suit = Filled(64, 96, 0xFF2040A0u);
        std::filesystem::create_directories(dir.path() + "/Info/GlobalReferences/images/person");
        EXPECT_TRUE(platform::Pictures().SaveBmp(suit, PersonPicturePath(kSuitFile)));
        wizard = std::make_unique<PhotoWizard>([this] { ++promptShown; });
        wizard->stage1().askForFile = [this] { return chosen; };
    }
    ~PersonalizeWizard() override {
        // The wizard and its windows go before GamePath is restored and the folder is removed.
        wizard.reset();
        GamePath = saved_;
        PersonalizeOn = false;
    }

    // Clicks the outline window where a photo pixel shows, through whatever control is on top there.
    void ClickPhotoAt(int x, int y) {
        frmPartitionPicture& stage2 = wizard->stage2();
        // The photo-local point is mapped into the window and checked against the topmost child
        // there. A click that a scroll bar or button would catch fails the test instead of being
        // sent to the photo directly.
        QPoint at = stage2.Image1->mapTo(&stage2, QPoint(x, y));
        QWidget* target = stage2.childAt(at);
        ASSERT_EQ(target, stage2.Image1) << "photo pixel " << x << "," << y << " is covered";
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&stage2, at));
    }

    // Stage 1 with the photo chosen, then stage 2.
    void OpenOutline() {
        // chosen must be set before button 5, which asks for the file. Button 3 then moves on to
        // the outline window.
        wizard->Start();
        chosen = QString::fromStdString(photo);
        wizard->stage1().PressButton(5);
        wizard->stage1().PressButton(3);
    }

    // The result is empty when the file is missing, which the close test relies on.
    std::optional<Picture> Saved(const char* name) {
        return platform::Pictures().Load(PersonPicturePath(name));
    }

    std::string saved_;
    tests::TempDir dir;
    platform::HeadlessPlatform platform;
    Picture photoPicture;
    Picture suit;
    std::string photo;
    QString chosen;
    int promptShown = 0;
    std::unique_ptr<PhotoWizard> wizard;
};

TEST_F(PersonalizeWizard, WholeWayToTheCursorPicture) {
    OpenOutline();
    EXPECT_FALSE(wizard->stage1().isVisible());
    ASSERT_TRUE(wizard->stage2().isVisible());
    // 12 and 15 are the maxima ComputeScrollRanges gives for 1024 by 768.
    EXPECT_EQ(wizard->stage2().Image1->Photo().width(), 1024);
    EXPECT_EQ(wizard->stage2().HScroll1->maximum(), 12);
    EXPECT_EQ(wizard->stage2().VScroll1->maximum(), 15);
    for (PixelPoint p : std::vector<PixelPoint>{{100, 50}, {164, 50}, {164, 114}, {100, 114}})
        ClickPhotoAt(p.x, p.y);
    ASSERT_EQ(wizard->stage2().Outline().Count(), 4);
    wizard->stage2().PressButton(3); // Next
    EXPECT_FALSE(wizard->stage2().isVisible());
    auto face = Saved(kFaceFile);
    ASSERT_TRUE(face);
    // The 64-pixel square starts at (100,50), so face (5,7) reads photo (100 + 2*5, 50 + 2*7).
    EXPECT_EQ(face->At(5, 7), photoPicture.At(100 + 10, 50 + 14));

    frmEditDoctorCursor& stage3 = wizard->stage3();
    ASSERT_TRUE(stage3.isVisible());
    // Four presses left give dx −4, so the head starts at column 12. Column 44 = 12 + 32 is the
    // first column past the head and stays key.
    for (int i = 0; i < 4; ++i)
        stage3.PressButton(13); // left
    stage3.PressButton(3);      // done
    auto cursor = Saved(kCursorFile);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->pixels, CompositeCursor(&*face, &suit, -4, 0).pixels);
    EXPECT_EQ(cursor->At(12, 0), face->At(0, 0));
    EXPECT_EQ(cursor->At(44, 0), kKeyPixel);

    ASSERT_TRUE(wizard->stage4().isVisible());
    EXPECT_FALSE(PersonalizeOn);
    // Only finishing sets PersonalizeOn, and the prompt runs once.
    wizard->stage4().PressButton(7); // the close button finishes as well
    EXPECT_TRUE(PersonalizeOn);
    EXPECT_EQ(promptShown, 1);
}

TEST_F(PersonalizeWizard, FaceDoesNotDependOnTheScrollPosition) {
    OpenOutline();
    std::vector<PixelPoint> points = {{300, 320}, {480, 330}, {470, 440}, {310, 430}}; // on screen both ways
    std::vector<Picture> faces;
    for (int scroll : {0, 1}) {
        // Scroll value 15 moves the photo up 15 * 20 = 300 pixels, which the y check confirms. The
        // points were chosen to stay visible either way, so equal faces show that clicks are
        // stored in photo coordinates.
        wizard->stage2().HScroll1->setValue(scroll ? 12 : 0);
        wizard->stage2().VScroll1->setValue(scroll ? 15 : 0);
        for (PixelPoint p : points)
            ClickPhotoAt(p.x, p.y);
        EXPECT_EQ(wizard->stage2().Image1->y(), 131 - (scroll ? 300 : 0));
        wizard->stage2().PressButton(3);
        auto face = Saved(kFaceFile);
        ASSERT_TRUE(face);
        faces.push_back(*face);
        // Button 1 on the cursor window returns to the outline window with the outline cleared, so
        // the second pass starts from no points.
        wizard->stage3().PressButton(1); // back: the photo stays, the outline goes
        ASSERT_TRUE(wizard->stage2().isVisible());
        EXPECT_EQ(wizard->stage2().Outline().Count(), 0);
        EXPECT_EQ(wizard->stage2().Image1->Photo().width(), 1024);
    }
    EXPECT_EQ(faces[0].pixels, faces[1].pixels);
}

TEST_F(PersonalizeWizard, NextNeedsThreePointsAndCloseSavesNothing) {
    OpenOutline();
    ClickPhotoAt(10, 10);
    ClickPhotoAt(50, 10);
    // With only two points, Next shows a single message and the outline window stays open.
    wizard->stage2().PressButton(3);
    EXPECT_TRUE(wizard->stage2().isVisible());
    ASSERT_EQ(platform.messages.shown.size(), 1u);
    wizard->stage2().PressButton(5); // UndoLine with two points: none left
    EXPECT_EQ(wizard->stage2().Outline().Count(), 0);
    // Button 11 closes without saving. The prompt still runs once and PersonalizeOn stays false.
    wizard->stage2().PressButton(11); // close
    EXPECT_FALSE(wizard->stage2().isVisible());
    EXPECT_EQ(promptShown, 1);
    EXPECT_FALSE(Saved(kFaceFile));
    EXPECT_FALSE(PersonalizeOn);
}

TEST_F(PersonalizeWizard, BadPhotoFilesGetAMessageAndLeaveThePreview) {
    wizard->Start();
    chosen = QString::fromStdString(photo);
    // A good photo is chosen first, so each bad file must leave both the preview and its path
    // unchanged.
    wizard->stage1().PressButton(5);
    ASSERT_FALSE(wizard->stage1().Image1->pixmap().isNull());
    QImage good(64, 48, QImage::Format_RGB32);
    good.fill(Qt::darkCyan);
    ASSERT_TRUE(good.save(QString::fromStdString(dir.path() + "/good.jpg"), "JPEG"));
    std::string jpeg = dir.Read("good.jpg");
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"notes.jpg", "this is not a picture"},
        {"empty.bmp", ""},
        {"header.jpg", jpeg.substr(0, 20)},
        {"huge.bmp", std::string("BM") + std::string(16, '\0') + std::string("\x10\x27\0\0\x10\x27\0\0", 8)},
    };
    for (const Case& c : cases) {
        // Messages are cleared for each case, so exactly one message must come from each bad file.
        platform.messages.shown.clear();
        chosen = QString::fromStdString(dir.Write(c.name, c.bytes));
        wizard->stage1().PressButton(5);
        ASSERT_EQ(platform.messages.shown.size(), 1u) << c.name;
        EXPECT_NE(platform.messages.shown[0].text.find("could not be read as a picture"), std::string::npos);
        EXPECT_EQ(wizard->stage1().ChosenPath().toStdString(), photo) << c.name;
    }
    // An empty choice counts as cancel, and the path stays the same.
    chosen.clear(); // cancel
    wizard->stage1().PressButton(5);
    EXPECT_EQ(wizard->stage1().ChosenPath().toStdString(), photo);
}

TEST_F(PersonalizeWizard, OddPhotosStillLoad) {
    // A one-pixel photo; a photo cut short is refused like one that is no picture, whatever its kind.
    Picture dot = Filled(1, 1, 0xFF123456u);
    ASSERT_TRUE(platform::Pictures().SaveBmp(dot, dir.path() + "/dot.bmp"));
    // A one-pixel photo is at the smallest size and still loads at 1 by 1.
    PhotoLoad one = LoadPhoto(dir.path() + "/dot.bmp");
    ASSERT_FALSE(one.image.isNull());
    EXPECT_EQ(one.image.size(), QSize(1, 1));
    QImage big(400, 300, QImage::Format_RGB32);
    big.fill(Qt::darkRed);
    for (const char* kind : {"jpg", "bmp"}) {
        const std::string name = std::string("big.") + kind;
        ASSERT_TRUE(
            big.save(QString::fromStdString(dir.path() + "/" + name), kind[0] == 'j' ? "JPEG" : "BMP"));
        const std::string whole = dir.Read(name);
        // Half of a file written by Qt, as JPEG and as BMP, must give a null image and the same
        // message as a file that is not a picture at all.
        PhotoLoad truncated =
            LoadPhoto(dir.Write(std::string("cut.") + kind, whole.substr(0, whole.size() / 2)));
        EXPECT_TRUE(truncated.image.isNull()) << kind;
        EXPECT_NE(truncated.message.find("could not be read as a picture"), std::string::npos) << kind;
    }
}

TEST_F(PersonalizeWizard, HugePhotoIsScaledDownWithAMessage) {
    QImage huge(10000, 10000, QImage::Format_Grayscale8);
    huge.fill(128);
    // Quality 10 keeps the file small. The image is then released so the full 10000 by 10000 copy
    // is not held while LoadPhoto runs.
    ASSERT_TRUE(huge.save(QString::fromStdString(dir.path() + "/huge.jpg"), "JPEG", 10));
    huge = QImage();
    PhotoLoad load = LoadPhoto(dir.path() + "/huge.jpg");
    ASSERT_FALSE(load.image.isNull());
    // The photo must be scaled so both sides fit within kLargestPhotoSide, and the message must
    // mention that it was made smaller.
    EXPECT_LE(load.image.width(), kLargestPhotoSide);
    EXPECT_LE(load.image.height(), kLargestPhotoSide);
    EXPECT_NE(load.message.find("smaller"), std::string::npos);
}

} // namespace
} // namespace cb
