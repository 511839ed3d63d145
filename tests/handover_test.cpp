// Small games played through the headless player where one part of the engine hands over to another: a
// click shared by the tool bar and the screen, screen changes and the screen cache, the way back from a
// subgame, and names compared across the game's files.
#include "player.h"
#include "small_game.h"

#include "platform/headless/headless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace cb::player {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The small game with a tool bar (hand and scalpel), a room whose floor mat reports every click it gets,
// a lamp that lights up and asks for its own screen again, a subgame room, two more rooms to fill the
// screen cache, and an object whose name has accented letters.
tests::SmallObject Obj(const std::string& folder, const std::string& type, const std::string& name,
                       int width = 0, int height = 0, uint32_t colour = 0,
                       std::vector<std::string> script = {}, std::vector<std::string> children = {}) {
    return tests::SmallObject{
        folder, type, name, width, height, colour, std::move(script), false, std::move(children), ""};
}

class HandoverFixture : public ::testing::Test {
protected:
    HandoverFixture() {
        game.File("\\Info\\screens.txt",
                  {"\\Info\\Screens\\introscreen\\introscreen.txt", "\\Info\\Screens\\tools\\tools.txt",
                   "\\Info\\Screens\\cursors\\cursors.txt", "\\Info\\Screens\\room1\\room1.txt",
                   "\\Info\\Screens\\gameroom\\gameroom.txt", "\\Info\\Screens\\room2\\room2.txt",
                   "\\Info\\Screens\\room3\\room3.txt"});
        game.File("\\Info\\globalgameobjects.txt",
                  {"\\Info\\GlobalReferences\\handcursor\\handcursor.txt",
                   "\\Info\\GlobalReferences\\scalpelcursor\\scalpelcursor.txt",
                   "\\Info\\GlobalReferences\\handtool\\handtool.txt",
                   "\\Info\\GlobalReferences\\scalpeltool\\scalpeltool.txt"});
        game.Object(
            Obj("\\Info\\GlobalReferences\\scalpelcursor", "button", "scalpelcursor", 16, 16, 0xc0c0c0));
        for (const char* tool : {"hand", "scalpel"})
            game.Object(
                Obj(std::string("\\Info\\GlobalReferences\\") + tool + "tool", "tool",
                    std::string(tool) + "tool", 60, 60, 0xffff00,
                    {"begin", "if action = *mouseclick", std::string("mtp cursor_") + tool, "endif", "end"}));
        game.Object(Obj("\\Info\\Screens\\tools", "hall", "tools", 0, 0, 0, {},
                        {"GlobalObject_handtool", "GlobalObject_scalpeltool"}));

        game.Object(
            Obj("\\Info\\Screens\\introscreen", "hall", "introscreen", 0, 0, 0, {},
                {"<CurrentDirectory>\\door.txt xpos_100 ypos_100",
                 "<CurrentDirectory>\\arcade.txt xpos_300 ypos_100",
                 "<CurrentDirectory>\\loader.txt xpos_500 ypos_100",
                 "<CurrentDirectory>\\caller.txt xpos_100 ypos_300", "<CurrentDirectory>\\\xE9lan.txt"}));
        Button("\\Info\\Screens\\introscreen", "arcade", {"mtp subgame_gameroom"});
        Button("\\Info\\Screens\\introscreen", "loader",
               {"mtp toscreen_room2_hideobj_x", "mtp toscreen_room3_hideobj_x"});
        Button("\\Info\\Screens\\introscreen", "caller", {"mtp toobj_\xC9LAN_runscript_click"});
        // Answers only a run by name ("runscript"), not the pointer.
        game.Object(Obj("\\Info\\Screens\\introscreen", "button", "\xE9lan", 0, 0, 0,
                        {"begin", "if action = nothing", "mtp heard_\xE9lan", "endif", "end"}));

        game.Object(Obj("\\Info\\Screens\\room1", "hall", "room1", 0, 0, 0, {},
                        {"<CurrentDirectory>\\mat.txt", "<CurrentDirectory>\\lamp.txt xpos_300 ypos_100",
                         "<CurrentDirectory>\\back.txt xpos_600 ypos_400"}));
        game.Object(
            Obj("\\Info\\Screens\\room1", "button", "mat", 800, 600, 0x808080,
                {"begin", "if action = *mouseclick", "mtp clicked_<curractionstate>", "endif", "end"}));
        game.Lamp("\\Info\\Screens\\room1", "cs_room1");

        // A subgame screen: winning and leaving by its Back button, and a gift that offers a tool.
        game.Object(Obj("\\Info\\Screens\\gameroom", "subgame", "gameroom", 0, 0, 0, {},
                        {"<CurrentDirectory>\\win.txt xpos_350 ypos_250",
                         "<CurrentDirectory>\\back.txt xpos_20 ypos_20",
                         "<CurrentDirectory>\\gift.txt xpos_600 ypos_100"}));
        Button("\\Info\\Screens\\gameroom", "win", {"mtp subgame_won"});
        Button("\\Info\\Screens\\gameroom", "back", {"mtp subgamedone"});
        Button("\\Info\\Screens\\gameroom", "gift", {"mtp tool_gift"});
        game.File("\\Info\\Screens\\gameroom\\gift_scripts.txt",
                  {"click", "<CurrentDirectory>\\gift_click.txt", "", "toolwon",
                   "<CurrentDirectory>\\gift_won.txt", ""});
        game.File("\\Info\\Screens\\gameroom\\gift_won.txt", {"begin", "mtp thanks_for_<objectname>", "end"});
        for (const char* room : {"room2", "room3"})
            game.Object(Obj(std::string("\\Info\\Screens\\") + room, "hall", room, 0, 0, 0));
    }

    // A 100 x 100 green button whose click runs statements.
    void Button(const std::string& folder, const std::string& name, std::vector<std::string> statements) {
        std::vector<std::string> script = {"begin", "if action = *mouseclick"};
        script.insert(script.end(), statements.begin(), statements.end());
        script.insert(script.end(), {"endif", "end"});
        game.Object(Obj(folder, "button", name, 100, 100, 0x00ff00, script));
    }

    std::string Play(const std::string& script) {
        std::string error;
        auto steps = ParseScript(script, error);
        EXPECT_TRUE(steps) << error;
        Options options;
        options.gameDir = dir.path();
        options.shotsDir = shots.path();
        std::ostringstream out, err;
        Outcome outcome = player::Play(options, steps ? *steps : std::vector<Step>{}, out, err);
        EXPECT_EQ(outcome.exitCode, 0) << err.str();
        return out.str();
    }
    uint32_t PixelOf(const std::string& png, int x, int y) {
        auto picture = platform::Pictures().Load(shots.path() + "/" + png);
        return picture ? picture->At(x, y) & 0xffffff : 0xdeadbeef;
    }
    // The trace from the first line that starts with "<ms> " on.
    static std::string From(const std::string& trace, int ms) {
        std::string line = "\n";
        line.append(std::to_string(ms)).append(" ");
        size_t at = trace.find(line);
        return at == std::string::npos ? std::string() : trace.substr(at + 1);
    }

    tests::TempDir dir;
    tests::SmallGame game{dir};
    tests::TempDir shots;
    platform::HeadlessPlatform outer;
};

TEST_F(HandoverFixture, AClickThatPicksAToolDoesNotAlsoClickTheScreen) {
    std::string trace = Play("click 150 150\nwait 100\n"   // into room1
                             "click 160 530\nwait 100\n"   // the scalpel on the bar, over the mat
                             "click 400 300\nwait 100\n"); // then the mat
    EXPECT_THAT(trace, HasSubstr("100 cursor scalpel")) << trace;
    EXPECT_THAT(trace, Not(HasSubstr("clicked_handmouseclick"))) << trace;
    EXPECT_THAT(From(trace, 200), HasSubstr("200 message clicked_scalpelmouseclick")) << trace;
}

TEST_F(HandoverFixture, ANewCursorComesUpUnderThePointer) {
    // The scalpel cursor was never shown before: without a move it must still be where the click was.
    Play("click 150 150\nwait 100\n"
         "click 160 530\nwait 100\n"
         "shot picked.png\n");
    EXPECT_EQ(PixelOf("picked.png", 150, 530), 0xc0c0c0u);
}

TEST_F(HandoverFixture, ChangingToTheScreenShownKeepsWhatJustHappenedThere) {
    std::string trace = Play("click 150 150\nwait 100\n" // room1, the lamp dark
                             "click 640 440\nwait 100\n" // back: room1's dark lamp is saved
                             "click 150 150\nwait 100\n" // room1 again
                             "click 320 120\nwait 200\n" // light the lamp: it asks for room1 again
                             "shot lit.png\n");
    EXPECT_THAT(From(trace, 300), HasSubstr("300 screen room1")) << trace;
    EXPECT_EQ(PixelOf("lit.png", 320, 120), 0xffff00u) << trace;
    EXPECT_THAT(dir.Read("userdata.txt"), HasSubstr("lamp\r\non\r\n"));
}

TEST_F(HandoverFixture, TheScreenGoneBackToIsNeverUnloadedWhileShown) {
    // The intro, room1 and back: then two rooms are fetched by name while the intro is shown. The cache
    // must make room elsewhere, and the intro's door still works.
    std::string trace = Play("click 150 150\nwait 100\n"
                             "click 640 440\nwait 100\n"
                             "click 550 150\nwait 100\n"
                             "click 150 150\nwait 100\n"
                             "shot room.png\n");
    EXPECT_THAT(From(trace, 300), HasSubstr("300 screen room1")) << trace;
    EXPECT_EQ(PixelOf("room.png", 50, 50), 0x808080u); // the mat, drawn afresh
}

TEST_F(HandoverFixture, BackFromASubgameTheCursorIsTheOneBeforeTheWayBack) {
    // A tool is held in room1; the intro (no tool bar) puts the hand back; a subgame room started from
    // there shows the bar. Won, the game returns to the intro, where only the hand makes sense.
    std::string trace = Play("click 150 150\nwait 100\n"
                             "click 160 530\nwait 100\n"   // the scalpel
                             "click 640 440\nwait 100\n"   // the intro: hand
                             "click 350 150\nwait 100\n"   // the subgame room
                             "click 400 300\nwait 100\n"); // won
    std::string back = From(trace, 400);
    EXPECT_THAT(back, HasSubstr("screen introscreen")) << trace;
    EXPECT_THAT(back, HasSubstr("tools off")) << trace;
    EXPECT_THAT(back, Not(HasSubstr("cursor scalpel"))) << trace;
    EXPECT_EQ(back.substr(back.rfind(" cursor ") + 8, 5), "hand\n") << trace;
}

TEST_F(HandoverFixture, AccentedNamesMatchInAnyCapitals) {
    // "toobj_ÉLAN_..." reaches the object whose file calls it "élan".
    std::string trace = Play("click 150 350\nwait 100\n");
    EXPECT_THAT(trace, HasSubstr("message heard_\xE9lan")) << trace;
}

TEST_F(HandoverFixture, AToolOfferedOnASubgameScreenIsGivenOnce) {
    // The tool bar's yes comes back as "toobj_gift_runscript_toolwon", which a subgame screen passes up for
    // its "won": it must reach the gift once, not bounce between the screen and the game for ever.
    std::string trace = Play("click 350 150\nwait 100\n"   // the subgame room
                             "click 650 150\nwait 100\n"); // the gift
    EXPECT_THAT(trace, HasSubstr("100 message tool_yes_gift")) << trace;
    EXPECT_THAT(trace, HasSubstr("100 message thanks_for_gift")) << trace;
    EXPECT_LT(trace.size(), 4000u) << trace;
}

TEST_F(HandoverFixture, LeavingASubgameByItsBackButtonBringsThePhotoCursorBack) {
    game.File("\\Personalize.txt", {"On"});
    game.File("\\Info\\globalgameobjects.txt",
              {"\\Info\\GlobalReferences\\handcursor\\handcursor.txt",
               "\\Info\\GlobalReferences\\personcursor\\personcursor.txt",
               "\\Info\\GlobalReferences\\handtool\\handtool.txt",
               "\\Info\\GlobalReferences\\scalpeltool\\scalpeltool.txt",
               "\\Info\\GlobalReferences\\scalpelcursor\\scalpelcursor.txt"});
    game.Object(Obj("\\Info\\GlobalReferences\\personcursor", "button", "personcursor", 40, 40, 0x00ffff));
    std::string trace = Play("click 350 150\nwait 100\n" // the subgame room: the photo goes
                             "click 70 70\nwait 100\n"   // Back
                             "move 300 300\nwait 100\nshot back.png\n");
    EXPECT_THAT(trace, HasSubstr("0 message toscreen_cursors_hideobj_personcursor")) << trace;
    EXPECT_THAT(From(trace, 100), HasSubstr("100 message toscreen_cursors_showobj_personcursor")) << trace;
    EXPECT_EQ(PixelOf("back.png", 300 - 82 + 20, 300 - 50 + 20), 0x00ffffu)
        << "the photo follows the mouse again";
}

} // namespace
} // namespace cb::player
