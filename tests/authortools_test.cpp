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

    void Launch() {
        GamePath = dir.path();
        ReadMakerSettings();
        ReadSettings();
        LaunchHooks hooks;
        hooks.author = true;
        hooks.checkScreen = checker::ScreenErrors;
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
    EXPECT_EQ(Pixel(320, 220), kLampLit); // nothing is read before the reload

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
    const uint32_t before = Pixel(605, 405);
    for (int key = 1; key <= 12; ++key)
        Key(key);
    EXPECT_EQ(Screen(), "room1");
    EXPECT_EQ(Pixel(605, 405), before);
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

} // namespace
} // namespace cb
