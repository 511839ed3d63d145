// Drawing object trees onto the back surface, and hit testing points against frames and regions.
#include "display/display.h"
#include "game_fixture.h"
#include "objects/drawing.h"
#include "platform/headless/display_headless.h"
#include "text/eventlog.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

using Lines = std::vector<std::string>;
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kGreen = Rgb(0, 255, 0);

// Objects whose picture is a 40 x 20 sheet: columns 0-9 red, 10-39 green, pixels (0, 0) and (15, 12)
// transparent.
class DrawingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.InitDirectDraw(32, ""));
        ActiveDisplay = &display;
        game.File("\\Info\\o\\states.txt", {"default", "nothing", "a", "nothing", "", ""});
        game.File("\\Info\\o\\regions.txt", {"lid", "0", "0", "10", "10", "knob", "5", "5", "20", "15"});
        platform::Picture sheet{40, 20, std::vector<uint32_t>(40 * 20)};
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) sheet.pixels[y * 40 + x] = x < 10 ? 0xFFFF0000u : 0xFF00FF00u;
        sheet.pixels[0] = 0xFFC8C8C8u;
        sheet.pixels[12 * 40 + 15] = 0xFFC8C8C8u;
        ASSERT_TRUE(platform::Pictures().SaveBmp(sheet, game.dir.path() + "/Info/o/sheet.bmp"));
    }
    void TearDown() override { ActiveDisplay = nullptr; }

    // An object showing one frame: placement lines x, y; the whole 40 x 20 sheet, or a virtual frame.
    GameObjectPtr Make(const std::string& name, const std::string& x, const std::string& y,
                       bool virtualFrame = false, bool regions = false) {
        std::string dir = "\\Info\\o\\" + name;
        game.File(dir + "obj.txt", {"button", name, "0", "0", "0", "0", dir + "data.txt", "nothing", ""});
        game.File(dir + "data.txt", {"\\Info\\o\\states.txt", dir + "anim.txt", "nothing", "nothing", ""});
        game.File(dir + "anim.txt", {"\\Info\\o\\sheet.bmp", dir + "frames.txt", "a", "100", "once",
                                     "nothing", "f", "statedone"});
        std::string regionLine = virtualFrame ? "virtual" : regions ? "\\Info\\o\\regions.txt" : "nothing";
        game.File(dir + "frames.txt", {"f", regionLine, x, y, "0", "0", "40", "20", ""});
        auto object = CreateGameObject(game.Full(dir + "obj.txt"), 0, nullptr);
        object->TurnOn();
        return object;
    }

    Color At(int x, int y) { return display.BackSurface().ColorAt(x, y); }
    void Clear() { display.BackSurface().Fill(display.BackSurface().Bounds(), 0); }

    tests::GameFixture game;
    platform::HeadlessDisplay device;
    Display display{device};
};

TEST_F(DrawingFixture, FramesAreClippedToTheScreen) {
    auto right = Make("right", "stable", "stable");
    right->xpos = 790;
    Clear();
    right->RefreshDirectXDD(display.BackSurface(), 0, 0);
    EXPECT_EQ(At(790, 5), kRed); // the first source columns
    EXPECT_EQ(At(799, 5), kRed);

    auto left = Make("left", "stable", "stable");
    left->xpos = -10;
    Clear();
    left->RefreshDirectXDD(display.BackSurface(), 0, 0);
    EXPECT_EQ(At(0, 5), kGreen); // source column 10 on
    EXPECT_EQ(At(29, 5), kGreen);
    EXPECT_EQ(At(30, 5), Rgb(0, 0, 0));
    EXPECT_EQ(At(0, 0), kGreen); // source (10, 0), not the transparent corner
}

TEST_F(DrawingFixture, ChildrenAreOffsetByTheirParentOnlyAndHiddenWithIt) {
    auto parent = Make("parent", "stable", "stable");
    auto child = Make("child", "100", "stable");
    auto grandchild = Make("grand", "stable", "stable");
    parent->xpos = 50;
    parent->ypos = 300;
    child->xpos = 7;
    child->ypos = 200;
    grandchild->xpos = 3;
    grandchild->ypos = 100;
    child->AddChildObject(grandchild);
    parent->AddChildObject(child);
    Clear();
    parent->RefreshDirectXDD(display.BackSurface(), 0, 0);
    EXPECT_EQ(At(150, 505), kRed); // absolute 100 plus the parent's 50; its own 200 plus 300
    EXPECT_EQ(At(10, 305), kRed);  // the child's position (7, 200) plus the grandchild's own (3, 100)

    child->Visible = false;
    Clear();
    parent->RefreshDirectXDD(display.BackSurface(), 0, 0);
    EXPECT_EQ(At(150, 505), Rgb(0, 0, 0));
    EXPECT_EQ(At(10, 305), Rgb(0, 0, 0));
    EXPECT_EQ(At(55, 305), kRed); // the parent itself still draws
}

TEST_F(DrawingFixture, TransparentPixelsAreSkippedAndVirtualFramesStretchTheCorner) {
    auto plain = Make("plain", "stable", "stable");
    plain->xpos = 100;
    plain->ypos = 100;
    display.BackSurface().Fill(display.BackSurface().Bounds(), display.ColorToPixel(Rgb(1, 2, 3)));
    plain->RefreshDirectXDD(display.BackSurface(), 0, 0);
    EXPECT_EQ(At(100, 100), Rgb(1, 2, 3)); // the transparent corner left the background
    EXPECT_EQ(At(101, 100), kRed);

    auto ghost = Make("ghost", "stable", "stable", true);
    ghost->xpos = 300;
    ghost->ypos = 300;
    ghost->RefreshDirectXDD(display.BackSurface(), 0, 0);
    EXPECT_EQ(At(320, 310), Rgb(1, 2, 3));          // drawn from the transparent pixel: nothing shows
    EXPECT_TRUE(ghost->AreWeOnTheObject(320, 310)); // but it can be clicked
}

TEST_F(DrawingFixture, HitTestsAndRegions) {
    auto lid = Make("lid", "stable", "stable", false, true);
    lid->xpos = 100;
    lid->ypos = 50;
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {{100, 55, false}, {101, 55, true}, {139, 69, true},  {140, 60, false}, {101, 50, false},
                 {100, -1, true},  {139, -1, true}, {140, -1, false}, {99, -1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(lid->AreWeOnTheObject(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)), c.hit)
            << c.x << "," << c.y;

    // Regions: inclusive edges, the later of two wins, outside every region keeps the last one.
    EXPECT_EQ(lid->GetRegionAt(100, 50), "lid"); // the frame's own edge counts here
    EXPECT_EQ(lid->GetRegionAt(107, 57), "knob");
    EXPECT_EQ(lid->GetRegionAt(130, 66), "");
    EXPECT_EQ(lid->CurrentRegion(), "knob");
    EXPECT_EQ(lid->GetRegionAt(300, 300), "");
    EXPECT_EQ(lid->CurrentRegion(), "");
    EXPECT_EQ(lid->PeekCurrentState(103, 53, "handmouseclick"), "lidhandmouseclick");
    EXPECT_EQ(lid->PeekCurrentState(300, 300, "handmouseclick"), "nothing");

    lid->UpdateGameObject(103, 53, "handmouseclick");
    EXPECT_EQ(lid->CurrActionState(), "lidhandmouseclick");
}

TEST_F(DrawingFixture, TransparentPixelsAreHitOnlyOnTheFullScreenPath) {
    // The full-screen path decides by frame rectangles; the window path, whose pictures are copied without
    // their colour key, leaves a transparent pixel out of the object, for the hit test and the region alike.
    platform::HeadlessDisplay windowDevice;
    windowDevice.refuseOpen = true; // the set-up falls back to the window path
    Display windowDisplay{windowDevice};
    ASSERT_TRUE(windowDisplay.InitDirectDraw(32, ""));
    ASSERT_EQ(windowDisplay.Path(), DisplayPath::Window);
    struct Case {
        Display* path;
        const char* name;
        bool hit;
        const char* region;
    } cases[] = {{&display, "full", true, "knob"}, {&windowDisplay, "window", false, ""}};
    for (const Case& c : cases) {
        ActiveDisplay = c.path;
        auto lid = Make(c.name, "stable", "stable", false, true);
        lid->xpos = 100;
        lid->ypos = 50;
        EXPECT_EQ(lid->AreWeOnTheObject(115, 62), c.hit) << c.name; // sheet pixel (15, 12)
        EXPECT_TRUE(lid->AreWeOnTheObject(116, 62)) << c.name;      // its opaque neighbour
        EXPECT_EQ(lid->GetRegionAt(115, 62), c.region) << c.name;
        EXPECT_EQ(lid->GetRegionAt(116, 62), "knob") << c.name;
    }
}

// A picture file cut short (a copy that stopped, a save that did not finish) is a missing picture: the
// object draws nothing and is never hit, and the log says what is wrong with the file.
TEST_F(DrawingFixture, APictureCutShortIsAMissingOne) {
    EventLog = std::make_unique<TestingObject>();
    EventLog->Initialize("general", "general.txt", nullptr, kWarning);
    const std::string sheet = game.dir.Read("Info/o/sheet.bmp");
    ASSERT_GT(sheet.size(), 300u);
    const struct {
        size_t length;
        const char* says;
    } cuts[] = {{0, "is missing"},
                {20, "is cut short"},
                {300, "is cut short"},
                {sheet.size() / 2, "is cut short"},
                {sheet.size() - 1, "is cut short"}};
    for (const auto& cut : cuts) {
        const std::string name = "cut" + std::to_string(cut.length);
        if (cut.length > 0)
            game.Raw("\\Info\\o\\" + name + ".bmp", std::string_view(sheet).substr(0, cut.length));
        const std::string dir = "\\Info\\o\\" + name;
        game.File(dir + "obj.txt", {"button", name, "0", "0", "0", "0", dir + "data.txt", "nothing", ""});
        game.File(dir + "data.txt", {"\\Info\\o\\states.txt", dir + "anim.txt", "nothing", "nothing", ""});
        game.File(dir + "anim.txt",
                  {dir + ".bmp", dir + "frames.txt", "a", "100", "once", "nothing", "f", "statedone"});
        game.File(dir + "frames.txt", {"f", "nothing", "stable", "stable", "0", "0", "40", "20", ""});
        auto object = CreateGameObject(game.Full(dir + "obj.txt"), 0, nullptr);
        ASSERT_TRUE(object) << name;
        object->TurnOn();
        EXPECT_EQ(object->PictureSurface(), nullptr) << name;
        EXPECT_FALSE(object->AreWeOnTheObject(5, 5)) << name;
        Clear();
        object->RefreshDirectXDD(display.BackSurface(), 0, 0);
        for (auto [x, y] : {std::pair{0, 0}, {5, 5}, {39, 19}})
            EXPECT_EQ(At(x, y), Rgb(0, 0, 0)) << name << " drew at " << x << "," << y;
        EXPECT_NE(
            game.dir.Read("general.txt").find("Picture " + dir + ".bmp of object " + name + " " + cut.says),
            std::string::npos)
            << game.dir.Read("general.txt");
    }
    EventLog.reset();
}

TEST_F(DrawingFixture, AnObjectWithoutAPictureIsNeverHit) {
    game.File("\\Info\\o\\bare.txt",
              {"button", "bare", "0", "0", "0", "0", "\\Info\\o\\baredata.txt", "nothing", ""});
    game.File("\\Info\\o\\baredata.txt", {"\\Info\\o\\states.txt", "nothing", "nothing", "nothing", ""});
    auto bare = CreateGameObject(game.Full("\\Info\\o\\bare.txt"), 0, nullptr);
    EXPECT_FALSE(bare->AreWeOnTheObject(400, 300));
    EXPECT_FALSE(bare->AreWeOnTheObject(400, -1));
}

} // namespace
} // namespace cb
