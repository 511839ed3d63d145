// The author tools over a running small game: the outlines and boxes drawn over the frame, and reloading
// the screen shown from its files, with its state kept, or kept as it was when its files have problems.
#include "checker.h"
#include "player.h"
#include "small_game.h"

#include "flow/authortools.h"
#include "flow/gamelogic.h"
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace cb {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr uint32_t kLampDark = 0x000080;
constexpr uint32_t kLampLit = 0xffff00;
constexpr uint32_t kOutlineInk = 0xffdc00;
constexpr uint32_t kRegionInk = 0x00e6ff;

// The small game with a lamp in its room (dark until clicked, then lit), the lamp's frame with two regions.
class AuthorToolsFixture : public ::testing::Test {
protected:
    AuthorToolsFixture() : saved_(GamePath) {
        game.File("\\Info\\Screens\\room1\\room1_children.txt",
                  {"<CurrentDirectory>\\lamp.txt xpos_300 ypos_200",
                   "<CurrentDirectory>\\back.txt xpos_600 ypos_400"});
        game.Lamp("\\Info\\Screens\\room1");
        game.File("\\Info\\Screens\\room1\\lamp_frames.txt",
                  {"off", "<CurrentDirectory>\\lamp_regions.txt", "stable", "stable", "0", "0", "50", "50",
                   "", "on", "<CurrentDirectory>\\lamp_regions.txt", "stable", "stable", "50", "0", "50",
                   "50", ""});
        game.File("\\Info\\Screens\\room1\\lamp_regions.txt",
                  {"shade", "0", "0", "50", "20", "foot", "10", "30", "40", "50"});
    }
    ~AuthorToolsFixture() override {
        ShutDownGame();
        GamePath = saved_;
    }

    void Launch(bool checked = true) {
        GamePath = dir.path();
        ReadMakerSettings();
        ReadSettings();
        LaunchHooks hooks;
        hooks.author = true;
        if (checked) hooks.checkScreen = checker::ScreenErrors;
        ASSERT_TRUE(LaunchGame(
            display, nullptr, [this] { running = false; }, hooks));
        running = true;
        Wait(100);
    }
    void Wait(int64_t ms) { platform.timers.Advance(ms); }
    void Click(int x, int y) {
        display.MoveMouse(x, y);
        display.PressMouse(x, y);
        Wait(100);
    }
    void Key(int number) {
        display.PressFunctionKey(number);
        Wait(100);
    }
    uint32_t Pixel(int x, int y) const { return display.LastFrame().At(x, y) & 0xffffff; }
    std::string Screen() const {
        return TheGameLogicLayer && TheGameLogicLayer->CurrentScreen()
                   ? TheGameLogicLayer->CurrentScreen()->ObjectName
                   : "";
    }
    // Into the room, the lamp lit.
    void LightTheLamp() {
        Launch();
        Click(150, 150);
        ASSERT_EQ(Screen(), "room1");
        Click(320, 220);
        ASSERT_EQ(Pixel(320, 220), kLampLit);
    }

    tests::TempDir dir;
    tests::SmallGame game{dir};
    platform::HeadlessPlatform platform;
    platform::HeadlessDisplay display;
    bool running = false;

private:
    std::string saved_;
};

TEST_F(AuthorToolsFixture, OutlinesAndTheObjectUnderThePointerAreDrawnOverTheFrame) {
    LightTheLamp();
    const uint32_t floor = Pixel(200, 300);
    const uint32_t corner = Pixel(2, 2);
    // Off, nothing is drawn over the game.
    display.MoveMouse(200, 300);
    Wait(100);
    EXPECT_EQ(Pixel(300, 200), kLampLit);

    Key(AuthorTools::kOutlinesKey);
    EXPECT_EQ(Pixel(300, 240), kOutlineInk); // the frame's edges
    EXPECT_EQ(Pixel(349, 249), kOutlineInk);
    EXPECT_EQ(Pixel(320, 219), kRegionInk); // the bottom edge of "shade", inside the frame
    EXPECT_EQ(Pixel(325, 225), kLampLit);
    EXPECT_THAT(TheAuthorTools->ObjectLines(), ElementsAre("(200,300) no object"));
    // The box of the object under the pointer sits below it and right of it, and covers the floor there.
    EXPECT_NE(Pixel(216, 330), floor);

    display.MoveMouse(305, 205);
    Wait(100);
    EXPECT_THAT(TheAuthorTools->ObjectLines(),
                ElementsAre("room1/lamp", "type button  state on  animation lit  frame on",
                            "position 300,200  size 50x50  frame at 300,200  region shade"));
    display.MoveMouse(320, 240);
    Wait(100);
    EXPECT_THAT(TheAuthorTools->ObjectLines()[2], HasSubstr("region foot"));

    // The screen box: name, cache, cursor, tool bar, frames a second.
    Key(AuthorTools::kScreenKey);
    Wait(1000);
    const auto lines = TheAuthorTools->ScreenLines(platform.timers.NowMs());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr("screen room1  cached introscreen"));
    EXPECT_THAT(lines[1], HasSubstr("cursor hand  tools on  20 frames a second"));

    // Both off: the game's own picture again, and the game never saw the keys.
    Key(AuthorTools::kOutlinesKey);
    Key(AuthorTools::kScreenKey);
    EXPECT_EQ(Pixel(300, 200), kLampLit);
    EXPECT_EQ(Pixel(2, 2), corner);
    EXPECT_EQ(Screen(), "room1");
}

TEST_F(AuthorToolsFixture, ReloadShowsTheChangedFilesAndKeepsTheScreensState) {
    LightTheLamp();
    // The lit half of the picture turns red, the room gets a new object.
    std::string bmp = tests::BmpBytes(100, 50, 0xff0000);
    game.Raw("\\Info\\Screens\\room1\\lamp.bmp", bmp);
    game.Object(
        tests::SmallObject{"\\Info\\Screens\\room1", "button", "rug", 60, 30, 0x00ffff, {}, false, {}, ""});
    game.File("\\Info\\Screens\\room1\\room1_children.txt",
              {"<CurrentDirectory>\\lamp.txt xpos_300 ypos_200",
               "<CurrentDirectory>\\back.txt xpos_600 ypos_400",
               "<CurrentDirectory>\\rug.txt xpos_100 ypos_500"});
    Wait(100);
    EXPECT_EQ(Pixel(320, 220), kLampLit); // frames go on, and nothing is read before the reload

    Key(AuthorTools::kReloadKey);
    EXPECT_THAT(TheAuthorTools->Problems(), IsEmpty());
    EXPECT_EQ(Screen(), "room1");
    EXPECT_EQ(Pixel(320, 220), 0xff0000u); // still lit: the state was kept, the picture is new
    EXPECT_EQ(Pixel(110, 510), 0x00ffffu);
    // The reloaded screen plays on: its back button leads out, and the way back finds it as it was.
    Click(640, 440);
    EXPECT_EQ(Screen(), "introscreen");
    Click(150, 150);
    EXPECT_EQ(Screen(), "room1");
    EXPECT_EQ(Pixel(320, 220), 0xff0000u);
}

TEST_F(AuthorToolsFixture, AReloadWithProblemsKeepsTheOldScreenAndShowsThem) {
    LightTheLamp();
    game.File("\\Info\\Screens\\room1\\back.txt",
              {"buton", "back", "0", "0", "80", "80", "<CurrentDirectory>\\back_data.txt", "nothing", ""});
    game.Raw("\\Info\\Screens\\room1\\lamp.bmp", tests::BmpBytes(100, 50, 0xff0000));
    Key(AuthorTools::kReloadKey);
    EXPECT_THAT(TheAuthorTools->Problems(),
                ElementsAre("Info/Screens/room1/back.txt:1: unknown type word 'buton'",
                            "Info/Screens/room1/room1_children.txt:2: children line makes nothing: "
                            "\\Info\\Screens\\room1\\back.txt has no known type word"));
    EXPECT_EQ(Pixel(320, 220), kLampLit);      // the old screen, with its old picture
    EXPECT_NE(Pixel(10, 590), Pixel(10, 300)); // the problems' box at the bottom

    // Fixed, the next reload takes the files and the box goes.
    game.File("\\Info\\Screens\\room1\\back.txt",
              {"button", "back", "0", "0", "80", "80", "<CurrentDirectory>\\back_data.txt", "nothing", ""});
    Key(AuthorTools::kReloadKey);
    EXPECT_THAT(TheAuthorTools->Problems(), IsEmpty());
    EXPECT_EQ(Pixel(320, 220), 0xff0000u);
    EXPECT_EQ(Pixel(10, 590), Pixel(10, 300));
    Click(640, 440);
    EXPECT_EQ(Screen(), "introscreen");
}

TEST_F(AuthorToolsFixture, WithoutTheAuthorsStartTheKeysDoNothing) {
    GamePath = dir.path();
    ReadMakerSettings();
    ReadSettings();
    ASSERT_TRUE(LaunchGame(display, nullptr, [this] { running = false; }));
    Wait(100);
    EXPECT_EQ(TheAuthorTools, nullptr);
    Click(150, 150);
    const platform::Picture before = display.LastFrame();
    ASSERT_EQ(before.pixels.size(), 800u * 600u);
    for (int key = 1; key <= 12; ++key)
        Key(key);
    // The edit keys and a button let go do nothing either.
    for (auto key : {platform::EditKey::Right, platform::EditKey::Undo, platform::EditKey::Redo})
        display.PressEditKey(key);
    display.ReleaseMouse(330, 230);
    Wait(100);
    EXPECT_EQ(Screen(), "room1");
    // Every pixel as it was: no outline (the back button's edge at x 600), no box, no banner.
    EXPECT_EQ(display.LastFrame().pixels, before.pixels);
    EXPECT_EQ(Pixel(600, 405), before.At(600, 405) & 0xffffff);
}

// The player's "reload" line: a reload in a script, its problems in the trace.
TEST_F(AuthorToolsFixture, ThePlayerReloadsAndTracesTheProblems) {
    game.File("\\Info\\Screens\\room1\\room1_children.txt",
              {"<CurrentDirectory>\\lamp.txt xpos_300 ypos_200",
               "<CurrentDirectory>\\back.txt xpos_600 ypos_400", "<CurrentDirectory>\\nowhere.txt"});
    std::string error;
    auto steps =
        player::ParseScript("wait 100\nclick 150 150\nwait 100\nreload\nkey f2\nwait 50\nquit\n", error);
    ASSERT_TRUE(steps) << error;
    player::Options options;
    options.gameDir = dir.path();
    std::ostringstream trace, errors;
    player::Outcome outcome = player::Play(options, *steps, trace, errors);
    EXPECT_EQ(outcome.exitCode, 0) << errors.str();
    EXPECT_THAT(trace.str(), HasSubstr("200 problem Info/Screens/room1/room1_children.txt:3: missing file "
                                       "\\Info\\Screens\\room1\\nowhere.txt\n"));

    game.File(
        "\\Info\\Screens\\room1\\room1_children.txt",
        {"<CurrentDirectory>\\lamp.txt xpos_300 ypos_200", "<CurrentDirectory>\\back.txt xpos_600 ypos_400"});
    std::ostringstream again;
    player::Play(options, *steps, again, errors);
    EXPECT_THAT(again.str(), HasSubstr("200 reload room1\n"));
    EXPECT_THAT(again.str(), ::testing::Not(HasSubstr("problem")));
}

// ---- The edit mode ----

const std::string kChildren = "\\Info\\Screens\\room1\\room1_children.txt";
const std::string kRegions = "\\Info\\Screens\\room1\\lamp_regions.txt";
const std::string kIntroChildren = "\\Info\\Screens\\introscreen\\introscreen_children.txt";
constexpr uint32_t kBadge = 0xff00ff;

// The small game of the tools' tests, in the edit mode, with what an author's hands and eyes do.
class EditFixture : public AuthorToolsFixture {
protected:
    // Into the room (the lamp dark), the edit mode on.
    void EditTheRoom() {
        Launch();
        Click(150, 150);
        ASSERT_EQ(Screen(), "room1");
        Key(AuthorTools::kEditKey);
        ASSERT_TRUE(TheAuthorTools->Editing());
    }
    // Pressed, moved on the way, let go; then a frame or two.
    void Drag(int x1, int y1, int x2, int y2) {
        display.MoveMouse(x1, y1);
        display.PressMouse(x1, y1);
        display.MoveMouse((x1 + x2) / 2, (y1 + y2) / 2);
        display.MoveMouse(x2, y2);
        display.ReleaseMouse(x2, y2);
        Wait(100);
    }
    void EditKey(platform::EditKey key, bool shift = false) {
        display.PressEditKey(key, shift);
        Wait(100);
    }
    std::string Bytes(const std::string& gamePath) const {
        return tests::ReadBytes(dir.path() + "/" + tests::SmallGame::Relative(gamePath))
            .value_or("<missing>");
    }
    GameObjectPtr Lamp() const {
        const GameObjectPtr* lamp = TheGameLogicLayer->CurrentScreen()->Children().Find("lamp");
        return lamp ? *lamp : nullptr;
    }
    // The position the saved game keeps for an object (the first of that name, in the record of the screen
    // named when one is), as "x,y".
    std::string SavedPosition(const std::string& name, const std::string& screen = "") const {
        const auto lines = tests::SplitLines(Bytes("\\userdata.txt"));
        size_t from = 0;
        if (!screen.empty()) {
            while (from + 1 < lines.size() && !(lines[from] == "begin" && lines[from + 1] == screen))
                ++from;
        }
        for (size_t i = from; i + 4 < lines.size(); ++i)
            if (lines[i] == "begin" && lines[i + 1] == name) return lines[i + 3] + "," + lines[i + 4];
        return "";
    }
    // A shared object "badge", 40 x 40 in magenta, placed by its own file at 500,100, shown on both screens.
    void AddTheBadge(const std::string& roomLine = "GlobalObject_badge") {
        game.File("\\Info\\globalgameobjects.txt", {"\\Info\\GlobalReferences\\handcursor\\handcursor.txt",
                                                    "\\Info\\GlobalReferences\\badge\\badge.txt"});
        game.Object({"\\Info\\GlobalReferences\\badge",
                     "button",
                     "badge",
                     40,
                     40,
                     kBadge,
                     {},
                     false,
                     {},
                     "state_default xpos_500 ypos_100"});
        game.File(kChildren, {"<CurrentDirectory>\\lamp.txt xpos_300 ypos_200",
                              "<CurrentDirectory>\\back.txt xpos_600 ypos_400", roomLine});
        game.File(kIntroChildren, {"<CurrentDirectory>\\door.txt xpos_100 ypos_100", "GlobalObject_badge"});
        // A second room that shows it too, which the saved game of an earlier run remembers with the badge.
        game.File("\\Info\\screens.txt",
                  {"\\Info\\Screens\\introscreen\\introscreen.txt", "\\Info\\Screens\\tools\\tools.txt",
                   "\\Info\\Screens\\cursors\\cursors.txt", "\\Info\\Screens\\room1\\room1.txt",
                   "\\Info\\Screens\\room2\\room2.txt"});
        game.Object(
            {"\\Info\\Screens\\room2", "hall", "room2", 0, 0, 0, {}, false, {"GlobalObject_badge"}, ""});
        game.File("\\userdata.txt", {"begin", "begin", "room2", "default", "0", "0", "True", "begin", "badge",
                                     "default", "500", "100", "True", "end", "end", "end"});
    }
};

TEST_F(EditFixture, ADragMovesTheObjectInItsLineAndNoActionReachesTheGame) {
    EditTheRoom();
    // A press and a let-go on the way out, and on the dark lamp: while editing they are not clicks.
    display.PressMouse(640, 440);
    display.ReleaseMouse(640, 440);
    Drag(345, 225, 385, 245);
    ASSERT_EQ(Screen(), "room1");
    EXPECT_EQ(Lamp()->CurrentState(), "default");
    EXPECT_EQ(Bytes(kChildren), "<CurrentDirectory>\\lamp.txt xpos_340 ypos_220\r\n"
                                "<CurrentDirectory>\\back.txt xpos_600 ypos_400\r\n");
    EXPECT_EQ(TheAuthorTools->Notice(), "moved room1/lamp from 300,200 to 340,220  "
                                        "(Info/Screens/room1/room1_children.txt line 1)");
    EXPECT_EQ(Lamp()->xpos, 340);
    EXPECT_EQ(Lamp()->ypos, 220);
    EXPECT_EQ(Pixel(385, 245), kLampDark); // drawn where it was dropped
    EXPECT_EQ(SavedPosition("lamp"), "340,220");

    // Leaving the edit mode gives the game back: a click lights the lamp where it stands now.
    Key(AuthorTools::kEditKey);
    Click(385, 245);
    EXPECT_EQ(Lamp()->CurrentState(), "on");
    // Nudged, lit: the state is kept, the file's place wins over the place the state remembered.
    Key(AuthorTools::kEditKey);
    display.MoveMouse(385, 245);
    EditKey(platform::EditKey::Right, true);
    EditKey(platform::EditKey::Up);
    EXPECT_EQ(Lamp()->CurrentState(), "on");
    EXPECT_EQ(Lamp()->xpos, 350);
    EXPECT_EQ(Lamp()->ypos, 219);
    EXPECT_EQ(Bytes(kChildren), "<CurrentDirectory>\\lamp.txt xpos_350 ypos_219\r\n"
                                "<CurrentDirectory>\\back.txt xpos_600 ypos_400\r\n");
    EXPECT_EQ(Pixel(395, 245), kLampLit);
}

TEST_F(EditFixture, TheDragIsDrawnBeforeTheButtonIsLetGoAndSaysWhatItWrites) {
    EditTheRoom();
    display.MoveMouse(345, 225);
    Wait(100);
    EXPECT_THAT(TheAuthorTools->EditLines(),
                ElementsAre("room1/lamp", "drag: move lamp (Info/Screens/room1/room1_children.txt line 1)"));
    display.PressMouse(345, 225);
    display.MoveMouse(445, 325);
    Wait(100);
    EXPECT_THAT(TheAuthorTools->EditLines(),
                ElementsAre("room1/lamp", "to 400,300 (+100,+100)",
                            "writes Info/Screens/room1/room1_children.txt line 1"));
    EXPECT_EQ(Pixel(420, 320), kLampDark); // the lamp where it goes, drawn over the frame
    EXPECT_EQ(Pixel(320, 220), kLampDark); // and the lamp itself still where it stands
    EXPECT_EQ(Bytes(kChildren).find("xpos_400"), std::string::npos) << "nothing written before the let-go";
    display.ReleaseMouse(445, 325);
    Wait(100);
    EXPECT_EQ(Lamp()->xpos, 400);
}

struct LineCase {
    const char* name;
    std::string children;    // the room's children file as the author wrote it
    std::string lampOwnLine; // the lamp's own preferences line
    std::string after;       // the children file after the lamp is dragged 40 right and 20 down
    friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

class EditLines : public EditFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(EditLines, OnlyTheNumbersOfTheLampsLineChange) {
    const LineCase& c = GetParam();
    game.Raw(kChildren, c.children);
    game.File("\\Info\\Screens\\room1\\lamp.txt",
              {"button", "lamp", "0", "0", "50", "50", "<CurrentDirectory>\\lamp_data.txt", "nothing",
               c.lampOwnLine});
    EditTheRoom();
    ASSERT_EQ(Lamp()->xpos, 300);
    const std::string lampFile = Bytes("\\Info\\Screens\\room1\\lamp.txt");
    Drag(345, 225, 385, 245);
    EXPECT_EQ(Bytes(kChildren), c.after);
    EXPECT_EQ(Bytes("\\Info\\Screens\\room1\\lamp.txt"), lampFile);
    EXPECT_EQ(Lamp()->xpos, 340);
    EXPECT_EQ(Lamp()->ypos, 220);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EditLines,
    ::testing::Values(
        LineCase{"CarriageReturnsOddCapitalsOtherWords",
                 "<CurrentDirectory>\\lamp.txt visible_ON XPos_300 state_default YPOS_200 \r\n\r\n"
                 "<CurrentDirectory>\\back.txt xpos_600 ypos_400\r\n",
                 "",
                 "<CurrentDirectory>\\lamp.txt visible_ON XPos_340 state_default YPOS_220 \r\n\r\n"
                 "<CurrentDirectory>\\back.txt xpos_600 ypos_400\r\n"},
        LineCase{
            "LineFeedsAndNoLastBreak",
            "<CurrentDirectory>\\back.txt xpos_600 ypos_400\n<CurrentDirectory>\\lamp.txt xpos_300 ypos_200",
            "",
            "<CurrentDirectory>\\back.txt xpos_600 ypos_400\n<CurrentDirectory>\\lamp.txt xpos_340 ypos_220"},
        LineCase{"WordsAddedToALineWithout",
                 "<CurrentDirectory>\\lamp.txt\n<CurrentDirectory>\\back.txt xpos_600 ypos_400\n",
                 "state_default xpos_300 ypos_200",
                 "<CurrentDirectory>\\lamp.txt xpos_340 ypos_220\n<CurrentDirectory>\\back.txt xpos_600 "
                 "ypos_400\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditFixture, ARegionsEdgeResizesItAndItsInsideMovesIt) {
    EditTheRoom();
    const std::string lineBreaks = "\r\n";
    // The bottom edge of "shade" (50 x 20 at the lamp's top), 10 pixels down.
    display.MoveMouse(325, 219);
    Wait(100);
    EXPECT_THAT(
        TheAuthorTools->EditLines()[1],
        HasSubstr("drag: the bottom edge of the region 'shade' of lamp (Info/Screens/room1/lamp_regions.txt "
                  "line 1)"));
    Drag(325, 219, 325, 229);
    EXPECT_EQ(Bytes(kRegions), "shade\r\n0\r\n0\r\n50\r\n30\r\nfoot\r\n10\r\n30\r\n40\r\n50\r\n");
    // Inside "foot": the whole region moves.
    Drag(325, 242, 330, 239);
    EXPECT_EQ(Bytes(kRegions), "shade\r\n0\r\n0\r\n50\r\n30\r\nfoot\r\n15\r\n27\r\n45\r\n47\r\n");
    // The lamp answers by the new regions at once.
    Key(AuthorTools::kEditKey);
    Key(AuthorTools::kOutlinesKey);
    display.MoveMouse(347, 227);
    Wait(100);
    EXPECT_THAT(TheAuthorTools->ObjectLines()[2], HasSubstr("region shade"));
}

TEST_F(EditFixture, ASharedObjectsOwnLineMovesItOnEveryScreen) {
    AddTheBadge();
    Launch();
    EXPECT_EQ(Pixel(505, 105), kBadge);
    Click(150, 150);
    Key(AuthorTools::kEditKey);
    const std::string room = Bytes(kChildren);
    // Before the mouse is let go, the tools say whose file it is and who else sees it.
    display.MoveMouse(520, 120);
    display.PressMouse(520, 120);
    display.MoveMouse(540, 140);
    Wait(100);
    EXPECT_THAT(TheAuthorTools->EditLines(),
                ElementsAre("room1/badge", "to 520,120 (+20,+20)",
                            "writes Info/GlobalReferences/badge/badge.txt line 9",
                            "badge is a shared object: its own file places it on every screen that does not "
                            "place it itself"));
    display.MoveMouse(560, 150);
    display.ReleaseMouse(560, 150);
    Wait(100);
    EXPECT_EQ(tests::SplitLines(Bytes("\\Info\\GlobalReferences\\badge\\badge.txt"))[8],
              "state_default xpos_540 ypos_130");
    EXPECT_EQ(Bytes(kChildren), room);
    EXPECT_EQ(Pixel(575, 165), kBadge);
    // The intro, saved with the badge where it stood, shows it where its file now puts it.
    Key(AuthorTools::kEditKey);
    Click(640, 440);
    ASSERT_EQ(Screen(), "introscreen");
    EXPECT_EQ(FindGlobalObject("badge")->xpos, 540);
    EXPECT_EQ(FindGlobalObject("badge")->ypos, 130);
    EXPECT_EQ(Pixel(575, 165), kBadge);
    // So does the room known only from the saved game, never loaded in this run: the saved game written at
    // the change of screen already keeps it there, and so does the room when shown.
    EXPECT_EQ(SavedPosition("badge", "room2"), "540,130");
    ASSERT_FALSE(TheGameLogicLayer->Keeper()->Cache().Contains("room2"));
    TheGameLogicLayer->HandleMessage("cs_room2", nullptr);
    ASSERT_EQ(Screen(), "room2");
    EXPECT_EQ(FindGlobalObject("badge")->xpos, 540);
    EXPECT_EQ(FindGlobalObject("badge")->ypos, 130);
}

TEST_F(EditFixture, ASharedObjectPlacedByItsLineMovesOnThatScreenOnly) {
    AddTheBadge("GlobalObject_badge xpos_50 ypos_50");
    EditTheRoom();
    display.MoveMouse(60, 60);
    Wait(100);
    EXPECT_THAT(TheAuthorTools->EditLines(),
                ElementsAre("room1/badge", "drag: move badge (Info/Screens/room1/room1_children.txt line 3)",
                            "badge is a shared object: this line places it on this screen only"));
    const std::string own = Bytes("\\Info\\GlobalReferences\\badge\\badge.txt");
    Drag(60, 60, 70, 80);
    EXPECT_EQ(tests::SplitLines(Bytes(kChildren))[2], "GlobalObject_badge xpos_60 ypos_70");
    EXPECT_EQ(Bytes("\\Info\\GlobalReferences\\badge\\badge.txt"), own);
    EXPECT_EQ(Pixel(90, 75), kBadge);
}

// What the game places itself, and what is no object on a line, is not moved: the tools say why.
struct RefusedCase {
    const char* name;
    std::function<void(tests::SmallGame&)> make;
    std::function<void()> then; // after entering the room
    std::pair<int, int> at;
    const char* why;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

class EditRefusals : public EditFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(EditRefusals, LeaveEveryFileAsItWas) {
    const RefusedCase& c = GetParam();
    c.make(game);
    EditTheRoom();
    if (c.then) c.then();
    Wait(100);
    const std::vector<std::string> files = {kChildren, kRegions, "\\Info\\Screens\\room1\\lamp_frames.txt",
                                            "\\Info\\Screens\\room1\\menu_children.txt"};
    std::vector<std::string> before;
    for (const std::string& file : files)
        before.push_back(Bytes(file));
    Drag(c.at.first, c.at.second, c.at.first + 30, c.at.second + 30);
    EXPECT_THAT(TheAuthorTools->Notice(), HasSubstr(c.why));
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(Bytes(files[i]), before[i]) << files[i];
    EXPECT_EQ(TheAuthorTools->UndoCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, EditRefusals,
    ::testing::Values(
        RefusedCase{
            "APieMenusChoice",
            [](tests::SmallGame& game) {
                game.File(kChildren, {"<CurrentDirectory>\\menu.txt xpos_150 ypos_300"});
                game.Object({"\\Info\\Screens\\room1",
                             "piemenu",
                             "menu",
                             0,
                             0,
                             0,
                             {},
                             false,
                             {"<CurrentDirectory>\\choice.txt xpos_10 ypos_10"},
                             ""});
                game.Object(
                    {"\\Info\\Screens\\room1", "button", "choice", 30, 30, 0x00ffff, {}, false, {}, ""});
            },
            {},
            {150 + 75 + 5, 300 + 5},
            "the pie menu places its choices on a circle itself"},
        RefusedCase{"AFramePlacedByNumber",
                    [](tests::SmallGame& game) {
                        game.File("\\Info\\Screens\\room1\\lamp_frames.txt",
                                  {"off", "nothing", "300", "200", "0", "0", "50", "50", ""});
                    },
                    {},
                    {320, 220},
                    "its frame 'off' places it by number in its frame file"},
        RefusedCase{"AnObjectAddedDuringPlay",
                    [](tests::SmallGame& game) {
                        game.File("\\Info\\globalgameobjects.txt",
                                  {"\\Info\\GlobalReferences\\handcursor\\handcursor.txt",
                                   "\\Info\\GlobalReferences\\badge\\badge.txt"});
                        game.Object({"\\Info\\GlobalReferences\\badge",
                                     "button",
                                     "badge",
                                     40,
                                     40,
                                     kBadge,
                                     {},
                                     false,
                                     {},
                                     "state_default xpos_500 ypos_100"});
                    },
                    [] { TheGameLogicLayer->HandleMessage("toscreen_room1_addglobalobj_badge", nullptr); },
                    {520, 120},
                    "no children file places it"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditFixture, AFileChangedOnDiskIsNotOverwritten) {
    EditTheRoom();
    const std::string theAuthors = "<CurrentDirectory>\\lamp.txt ypos_200 xpos_310\r\n"
                                   "<CurrentDirectory>\\back.txt xpos_600 ypos_400\r\n";
    game.Raw(kChildren, theAuthors);
    Drag(345, 225, 385, 245);
    EXPECT_EQ(Bytes(kChildren), theAuthors);
    EXPECT_THAT(
        TheAuthorTools->Notice(),
        HasSubstr("Info/Screens/room1/room1_children.txt changed on disk since the screen was loaded"));
    // Loaded again, the lamp stands where the author put it, and the drag writes.
    Key(AuthorTools::kReloadKey);
    EXPECT_EQ(Lamp()->xpos, 310);
    Drag(355, 225, 395, 245);
    EXPECT_EQ(Bytes(kChildren), "<CurrentDirectory>\\lamp.txt ypos_220 xpos_350\r\n"
                                "<CurrentDirectory>\\back.txt xpos_600 ypos_400\r\n");
}

TEST_F(EditFixture, AnEditThatWouldNotCheckCleanIsTakenBack) {
    EditTheRoom();
    const std::string room = Bytes(kChildren);
    game.File("\\Info\\Screens\\room1\\back.txt",
              {"buton", "back", "0", "0", "80", "80", "<CurrentDirectory>\\back_data.txt", "nothing", ""});
    Drag(345, 225, 385, 245);
    EXPECT_EQ(Bytes(kChildren), room);
    EXPECT_THAT(TheAuthorTools->Notice(), HasSubstr("would not check clean"));
    EXPECT_THAT(TheAuthorTools->Problems(), ::testing::Contains(HasSubstr("unknown type word 'buton'")));
    EXPECT_EQ(Lamp()->xpos, 300);
    EXPECT_EQ(TheAuthorTools->UndoCount(), 0u);
}

TEST_F(EditFixture, UndoAndRedoRestoreEveryFileAcrossScreens) {
    const std::string room = Bytes(kChildren), regions = Bytes(kRegions), intro = Bytes(kIntroChildren);
    EditTheRoom();
    Drag(345, 225, 385, 245); // the lamp
    Drag(325, 219, 325, 229); // the lamp's shade, after it moved: its bottom edge is at 239 now
    EXPECT_EQ(Bytes(kRegions), regions) << "the shade's edge was not at 219 any more";
    Drag(365, 239, 365, 249);
    const std::string roomEdited = Bytes(kChildren), regionsEdited = Bytes(kRegions);
    ASSERT_NE(roomEdited, room);
    ASSERT_NE(regionsEdited, regions);
    // Out, and the door of the intro moved too.
    Key(AuthorTools::kEditKey);
    Click(640, 440);
    ASSERT_EQ(Screen(), "introscreen");
    Key(AuthorTools::kEditKey);
    Drag(150, 150, 180, 150);
    const std::string introEdited = Bytes(kIntroChildren);
    ASSERT_EQ(TheAuthorTools->UndoCount(), 3u);

    for (int i = 0; i < 3; ++i)
        EditKey(platform::EditKey::Undo);
    EXPECT_EQ(Bytes(kChildren), room);
    EXPECT_EQ(Bytes(kRegions), regions);
    EXPECT_EQ(Bytes(kIntroChildren), intro);
    EXPECT_EQ(Pixel(105, 105), 0xff0000u); // the door back in its place
    EditKey(platform::EditKey::Undo);
    EXPECT_EQ(TheAuthorTools->Notice(), "nothing to undo");
    // The room, kept loaded, shows the lamp where its file puts it again.
    Key(AuthorTools::kEditKey);
    Click(150, 150);
    ASSERT_EQ(Screen(), "room1");
    EXPECT_EQ(Lamp()->xpos, 300);
    EXPECT_EQ(Pixel(305, 205), kLampDark);

    Key(AuthorTools::kEditKey);
    for (int i = 0; i < 3; ++i)
        EditKey(platform::EditKey::Redo, i == 2); // Ctrl+Y, Ctrl+Y, Ctrl+Shift+Z
    EXPECT_EQ(Bytes(kChildren), roomEdited);
    EXPECT_EQ(Bytes(kRegions), regionsEdited);
    EXPECT_EQ(Bytes(kIntroChildren), introEdited);
    EXPECT_EQ(Lamp()->xpos, 340);
    EXPECT_EQ(SavedPosition("door"), "130,100");

    // A file changed by hand since stops the undo, and the list is kept for when it is put back.
    game.Raw(kIntroChildren, "<CurrentDirectory>\\door.txt xpos_1 ypos_1\r\n");
    EditKey(platform::EditKey::Undo);
    EXPECT_THAT(TheAuthorTools->Notice(),
                HasSubstr("Info/Screens/introscreen/introscreen_children.txt changed since the edit"));
    EXPECT_EQ(Bytes(kIntroChildren), "<CurrentDirectory>\\door.txt xpos_1 ypos_1\r\n");
    EXPECT_EQ(TheAuthorTools->UndoCount(), 3u);
}

// A reload never stops the author with a box, lists every problem over the picture, and shows the newest
// reload's result only.
struct ReloadProblemCase {
    const char* name;
    std::function<void(const std::string& game)> breakIt;
    std::function<void(const std::string& game)> mendIt;
    const char* problem;
    friend void PrintTo(const ReloadProblemCase& c, std::ostream* out) { *out << c.name; }
};

class ReloadProblems : public AuthorToolsFixture, public ::testing::WithParamInterface<ReloadProblemCase> {};

TEST_P(ReloadProblems, AreListedOverThePictureAndGoWithTheNextReload) {
    const ReloadProblemCase& c = GetParam();
    LightTheLamp();
    const uint32_t bottom = Pixel(10, 590);
    c.breakIt(dir.path());
    Key(AuthorTools::kReloadKey);
    EXPECT_THAT(TheAuthorTools->Problems(), ::testing::Contains(std::string(c.problem)));
    EXPECT_THAT(platform.messages.shown, IsEmpty()) << platform.messages.shown.front().text;
    EXPECT_EQ(Screen(), "room1");
    EXPECT_EQ(Pixel(320, 220), kLampLit); // the old screen, still playing
    EXPECT_NE(Pixel(10, 590), bottom);    // the list, at the bottom

    // Mended, the next reload of what changed (the watcher's, a moment after the file came back) takes it,
    // even when the file came back as it was.
    c.mendIt(dir.path());
    EXPECT_TRUE(TheAuthorTools->ReloadChanged());
    Wait(100);
    EXPECT_THAT(TheAuthorTools->Problems(), IsEmpty());
    EXPECT_EQ(Pixel(10, 590), bottom);
    EXPECT_EQ(Pixel(320, 220), kLampLit);
}

// Without the checker's look first, what the load itself meets is listed instead of shown in a box.
TEST_F(AuthorToolsFixture, AFileTheLoadCannotFindIsListedNotShownInABox) {
    Launch(false);
    Click(150, 150);
    ASSERT_EQ(Screen(), "room1");
    std::filesystem::remove(dir.path() + "/Info/Screens/room1/back.txt");
    Key(AuthorTools::kReloadKey);
    EXPECT_THAT(platform.messages.shown, IsEmpty());
    EXPECT_THAT(TheAuthorTools->Problems(), ElementsAre("Info/Screens/room1/back.txt: missing file"));
}

namespace fs = std::filesystem;

INSTANTIATE_TEST_SUITE_P(
    Reloads, ReloadProblems,
    ::testing::Values(
        ReloadProblemCase{
            "TheScreensFileDeleted",
            [](const std::string& game) {
                fs::rename(game + "/Info/Screens/room1/room1.txt", game + "/room1.txt.away");
            },
            [](const std::string& game) {
                fs::rename(game + "/room1.txt.away", game + "/Info/Screens/room1/room1.txt");
            },
            "Info/Screens/room1/room1.txt: the file of the screen 'room1' is gone (deleted, or its "
            "folder renamed)"},
        ReloadProblemCase{
            "TheScreensFolderRenamed",
            [](const std::string& game) {
                fs::rename(game + "/Info/Screens/room1", game + "/Info/Screens/room1.old");
            },
            [](const std::string& game) {
                fs::rename(game + "/Info/Screens/room1.old", game + "/Info/Screens/room1");
            },
            "Info/Screens/room1/room1.txt: the file of the screen 'room1' is gone (deleted, or its "
            "folder renamed)"},
        ReloadProblemCase{
            "APictureDeleted",
            [](const std::string& game) {
                fs::rename(game + "/Info/Screens/room1/lamp.bmp", game + "/lamp.bmp.away");
            },
            [](const std::string& game) {
                fs::rename(game + "/lamp.bmp.away", game + "/Info/Screens/room1/lamp.bmp");
            },
            "Info/Screens/room1/lamp_anim.txt:1: missing file \\Info\\Screens\\room1\\lamp.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditFixture, SharedObjectsAndTheCursorLayerReloadWhenTheirFilesChange) {
    AddTheBadge();
    Launch();
    Click(150, 150);
    // Nothing changed: nothing is loaded again.
    EXPECT_TRUE(TheAuthorTools->ReloadChanged());
    EXPECT_THAT(TheAuthorTools->Reloaded(), IsEmpty());

    game.Raw("\\Info\\GlobalReferences\\badge\\badge.bmp", tests::BmpBytes(40, 40, 0x00ff80));
    game.Raw("\\Info\\Screens\\cursors\\quityes.bmp", tests::BmpBytes(100, 50, 0x804000));
    EXPECT_TRUE(TheAuthorTools->ReloadChanged());
    EXPECT_THAT(TheAuthorTools->Reloaded(), ::testing::UnorderedElementsAre("badge", "cursors"));
    Wait(100);
    EXPECT_EQ(Pixel(505, 105), 0x00ff80u);
    // Every screen that shows the shared object shows the new one.
    Click(640, 440);
    ASSERT_EQ(Screen(), "introscreen");
    EXPECT_EQ(Pixel(505, 105), 0x00ff80u);
    // The cursor layer's dialog, and the game plays on with it.
    display.PressKey(27);
    Wait(100);
    EXPECT_EQ(Pixel(360, 285), 0x804000u);
    Click(360, 285);
    EXPECT_FALSE(running);
}

// The player's edit lines: the edit key, a drag and the undo keys, and what they did in the trace.
TEST_F(AuthorToolsFixture, ThePlayerDragsAndUndoes) {
    const std::string room = tests::ReadBytes(dir.path() + "/Info/Screens/room1/room1_children.txt").value();
    std::string error;
    auto steps = player::ParseScript("wait 100\nclick 150 150\nwait 100\nkey f4\ndrag 345 225 385 245\nkey "
                                     "ctrl+z\nkey ctrl+y\nkey ctrl+z\n"
                                     "key f4\nquit\n",
                                     error);
    ASSERT_TRUE(steps) << error;
    player::Options options;
    options.gameDir = dir.path();
    std::ostringstream trace, errors;
    EXPECT_EQ(player::Play(options, *steps, trace, errors).exitCode, 0) << errors.str();
    EXPECT_THAT(trace.str(), HasSubstr("200 write Info/Screens/room1/room1_children.txt\n"
                                       "200 edit moved room1/lamp from 300,200 to 340,220  "
                                       "(Info/Screens/room1/room1_children.txt line 1)\n"
                                       "200 reload room1\n"));
    EXPECT_THAT(trace.str(), HasSubstr("200 edit undone: moved room1/lamp from 300,200 to 340,220\n"));
    EXPECT_THAT(trace.str(), HasSubstr("200 edit redone: moved room1/lamp from 300,200 to 340,220\n"));
    EXPECT_EQ(tests::ReadBytes(dir.path() + "/Info/Screens/room1/room1_children.txt").value(), room);
}

} // namespace
} // namespace cb
