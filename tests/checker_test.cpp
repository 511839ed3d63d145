// The content checker: a clean game passes, and each kind of fault in it is reported at its file and line.
#include "checker.h"
#include "picture_fixtures.h"
#include "small_game.h"

#include "platform/files.h"
#include "platform/headless/headless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <sstream>

namespace cb::checker {
namespace {

using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

// Each test gets a fresh temporary folder with the small game written into it. Members are built
// in declaration order, so dir exists before game{dir} writes into it, and game is destroyed
// before the folder goes away.
class CheckerFixture : public ::testing::Test {
protected:
    // Runs the whole-game check on the fixture's folder and turns each problem into its one-line
    // text form, so tests compare plain strings. The order is the order CheckGame returns, and the
    // ElementsAre assertions below depend on it.
    Lines Problems() {
        Lines lines;
        for (const Problem& problem : CheckGame(dir.path()))
            lines.push_back(Format(problem));
        return lines;
    }

    platform::HeadlessPlatform platform; // the sound fixtures' encoder and nothing more
    tests::TempDir dir;
    tests::SmallGame game{dir};
};

// The clean small game must give no problems, whether it is checked directly or through the
// command line. On the command line it may be named by its "Info" subfolder or by the game folder
// with a trailing slash.
TEST_F(CheckerFixture, CleanGamePassesFromTheGameFolderOrItsInfoFolder) {
    EXPECT_THAT(Problems(), ::testing::IsEmpty());
    // Both calls share the same streams, so only the first call's standard output is checked to be
    // empty.
    std::ostringstream out, err;
    // CheckerMain takes the arguments without a program name, since an empty list is misuse (see
    // the misuse test). It returns 0 when there are no errors.
    EXPECT_EQ(CheckerMain({dir.path() + "/Info"}, out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(CheckerMain({dir.path() + "/"}, out, err), 0);
}

// One row of a fault table: a game file replaced wholesale by the given lines, and one formatted
// problem line that must appear among those the checker then reports.
struct Fault {
    // Streamed after a failing expectation, so the report names the row that failed.
    const char* what;
    const char* file; // a game path, rewritten with lines
    Lines lines;
    const char* expected; // one whole problem line
};

// Each fault is applied to a fresh copy of the small game, so faults never combine. Contains is
// used rather than ElementsAre because one fault can give several problems. The two "buton" rows
// write the same file and each expect a different one of the two problems it causes.
TEST_F(CheckerFixture, EachFaultIsReportedWhereItIs) {

    const Fault faults[] = {
        {"missing file",
         "\\Info\\Screens\\introscreen\\door_data.txt",
         {"<CurrentDirectory>\\door_states.txt", "<CurrentDirectory>\\door_anim2.txt",
          "<CurrentDirectory>\\door_sounds.txt", "<CurrentDirectory>\\door_scripts.txt", ""},
         "Info/Screens/introscreen/door_data.txt:2: missing file "
         "\\Info\\Screens\\introscreen\\door_anim2.txt"},
        {"frame record cut short",
         "\\Info\\Screens\\introscreen\\door_frames.txt",
         {"f1", "nothing", "stable", "stable", "0"},
         "Info/Screens/introscreen/door_frames.txt:1: record cut short: a frame record has 9 lines, the file "
         "ends "
         "after 5"},
        {"number",
         "\\Info\\Screens\\introscreen\\door_frames.txt",
         {"f1", "nothing", "stable", "stable", "0", "0", "1o0", "100", ""},
         "Info/Screens/introscreen/door_frames.txt:7: the width '1o0' is not a whole number"},
        {"placement",
         "\\Info\\Screens\\introscreen\\door_frames.txt",
         {"f1", "nothing", "stable+0", "left", "0", "0", "100", "100", ""},
         "Info/Screens/introscreen/door_frames.txt:3: the X placement 'stable+0' cannot be used: write "
         "'stable' "
         "for the object's own position"},
        {"state names a missing animation",
         "\\Info\\Screens\\introscreen\\door_states.txt",
         {"default", "nothing", "opening", "click", "", ""},
         "Info/Screens/introscreen/door_states.txt:3: state 'default' names the animation state 'opening', "
         "which "
         "the object does not have"},
        {"state names a missing sound and script",
         "\\Info\\Screens\\introscreen\\door_states.txt",
         {"default", "creak", "unchanged", "clack", "", ""},
         "Info/Screens/introscreen/door_states.txt:4: state 'default' names the script 'clack', which the "
         "object "
         "does not have"},
        {"track names a missing frame",
         "\\Info\\Screens\\introscreen\\door_anim.txt",
         {"<CurrentDirectory>\\door.bmp", "<CurrentDirectory>\\door_frames.txt", "still", "100", "loop",
          "nothing", "f1 f9", "statedone"},
         "Info/Screens/introscreen/door_anim.txt:7: the track names the frame 'f9', which the frame file "
         "does not "
         "define"},
        {"animation without statedone",
         "\\Info\\Screens\\introscreen\\door_anim.txt",
         {"<CurrentDirectory>\\door.bmp", "<CurrentDirectory>\\door_frames.txt", "still", "100", "loop",
          "nothing", "f1"},
         "Info/Screens/introscreen/door_anim.txt:3: record cut short: animation state 'still' has no "
         "'statedone' "
         "line"},
        {"duplicate state",
         "\\Info\\Screens\\introscreen\\door_states.txt",
         {"default", "nothing", "still", "click", "", "", "DEFAULT", "nothing", "still", "click", "", ""},
         "Info/Screens/introscreen/door_states.txt:7: duplicate name: state 'DEFAULT'"},
        {"state record cut short",
         "\\Info\\Screens\\introscreen\\door_states.txt",
         {"default", "nothing", "still", "click", "", "", "open"},
         "Info/Screens/introscreen/door_states.txt:7: record cut short: a state record has 6 lines, the file "
         "ends "
         "after 1"},
        {"unknown type word",
         "\\Info\\Screens\\introscreen\\door.txt",
         {"buton", "door", "0", "0", "100", "100", "<CurrentDirectory>\\door_data.txt", "nothing", ""},
         "Info/Screens/introscreen/door.txt:1: unknown type word 'buton'"},
        {"child of an unknown kind",
         "\\Info\\Screens\\introscreen\\door.txt",
         {"buton", "door", "0", "0", "100", "100", "<CurrentDirectory>\\door_data.txt", "nothing", ""},
         "Info/Screens/introscreen/introscreen_children.txt:1: children line makes nothing: "
         "\\Info\\Screens\\introscreen\\door.txt has no known type word"},
        {"object number",
         "\\Info\\Screens\\introscreen\\door.txt",
         {"button", "door", "deep", "0", "100", "100", "<CurrentDirectory>\\door_data.txt", "nothing", ""},
         "Info/Screens/introscreen/door.txt:3: 'deep' is not a number from -32768 to 32767"},
        {"children line that makes nothing",
         "\\Info\\Screens\\introscreen\\introscreen_children.txt",
         {"<CurrentDirectory>\\door.txt xpos_100 ypos_100", "GlobalObject_nobody visible_off"},
         "Info/Screens/introscreen/introscreen_children.txt:2: children line makes nothing: "
         "GlobalObject_nobody is "
         "not a registered global object"},
        {"child with a missing object file",
         "\\Info\\Screens\\introscreen\\introscreen_children.txt",
         {"<CurrentDirectory>\\window.txt"},
         "Info/Screens/introscreen/introscreen_children.txt:1: missing file "
         "\\Info\\Screens\\introscreen\\window.txt"},
        {"preferences",
         "\\Info\\Screens\\introscreen\\introscreen_children.txt",
         {"<CurrentDirectory>\\door.txt xpos_1oo state_ajar"},
         "Info/Screens/introscreen/introscreen_children.txt:1: 'state_ajar' names the state 'ajar', which "
         "the "
         "object 'door' does not have"},
        {"object that holds itself",
         "\\Info\\Screens\\introscreen\\introscreen_children.txt",
         {"<CurrentDirectory>\\introscreen.txt"},
         "Info/Screens/introscreen/introscreen_children.txt:1: the object "
         "\\Info\\Screens\\introscreen\\introscreen.txt "
         "holds itself: loading it never ends"},
        {"cs_ target",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "if action = *mouseclick", "mtp cs_attic", "endif", "end"},
         "Info/Screens/introscreen/door_click.txt:3: 'cs_attic' names the screen 'attic', which is not in "
         "the "
         "catalogue"},
        {"toscreen_ target",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp toscreen_tools_showobj_x", "mtp toscreen_cellar_showobj_x", "end"},
         "Info/Screens/introscreen/door_click.txt:3: 'toscreen_cellar_showobj_x' names the screen 'cellar', "
         "which "
         "is not in the catalogue"},
        {"misspelt statement",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "if action = *mouseclick", "runsound knock", "chnage open", "endif", "end"},
         "Info/Screens/introscreen/door_click.txt:4: 'chnage' is not a statement (mtp, change, runsound, "
         "runstate): the line does nothing"},
        {"unclosed block",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "if action = *mouseclick", "mtp cs_room1", "endif"},
         "Info/Screens/introscreen/door_click.txt:1: the script ends before this block or 'if' is closed"},
        {"unclosed if",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "if action = *mouseclick", "mtp cs_room1"},
         "Info/Screens/introscreen/door_click.txt:2: the script ends before this block or 'if' is closed"},
        {"lines after the end",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "change default", "end", "begin", "change default", "end"},
         "Info/Screens/introscreen/door_click.txt:4: this line comes after the end of the script and never "
         "runs"},
        {"subscript",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "subscript <CurrentDirectory>\\more.txt", "end"},
         "Info/Screens/introscreen/door_click.txt:2: missing file \\Info\\Screens\\introscreen\\more.txt"},
        {"a path through a child that is not there",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp toobj_dor_runstate_default", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'toobj_dor_runstate_default': 'toobj_dor' names no "
         "object: 'introscreen' has no child 'dor'"},
        {"a path followed into another screen",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp toscreen_room1_toobj_back_toobj_knob_runstate_default", "end"},
         "Info/Screens/introscreen/door_click.txt:2: "
         "'toscreen_room1_toobj_back_toobj_knob_runstate_default': 'toobj_knob' names no object: 'back' has "
         "no child 'knob'"},
        {"a global object that is not registered",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp toscreen_tools_addglobalobj_hammertool", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'toscreen_tools_addglobalobj_hammertool': "
         "'addglobalobj_hammertool' names no registered global object 'hammertool'"},
        {"a subgame screen that is no subgame",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp subgame_room1", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'subgame_room1' names the screen 'room1', which is not "
         "a subgame screen (its type word is 'hall', not 'subgame')"},
        {"a subgame screen not in the catalogue",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp subgame_arcade", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'subgame_arcade' names the screen 'arcade', which is "
         "not in the catalogue"},
        {"a type no object has",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp totype_robot_runstate_default", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'totype_robot_runstate_default': 'totype_robot' reaches "
         "no object: no child of 'introscreen' is of the type 'robot'"},
        {"a state the object lacks",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "change ajar", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'change ajar': 'door' has no state 'ajar'"},
        {"a state another object lacks",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp toobj_door_runstate_ajar", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'toobj_door_runstate_ajar': 'door' has no state 'ajar'"},
        {"a sound the object lacks",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "runsound bang", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'runsound bang': 'door' has no sound 'bang'"},
        {"showing no object",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp showobj_window", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'showobj_window' names no object: 'introscreen' has no "
         "child 'window'"},
        {"hiding no object",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp hideobj_window", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'hideobj_window' names no object: nothing on its way up "
         "has a child 'window'"},
        {"a cursor that is not registered",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp cursor_hammer", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'cursor_hammer' names no cursor: there is no global "
         "object 'hammercursor'"},
        {"a script the object lacks",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp toobj_door_runscript_wave", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'toobj_door_runscript_wave': 'door' has no script "
         "'wave'"},
        {"a tool won without the script the game runs",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp tool_door", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'tool_door', answered with "
         "'toobj_door_runscript_toolwon': 'door' has no script 'toolwon'"},
        {"a verb no one knows",
         "\\Info\\Screens\\introscreen\\door_click.txt",
         {"begin", "mtp exitgaem", "end"},
         "Info/Screens/introscreen/door_click.txt:2: 'exitgaem' reaches the game, which has no verb "
         "'exitgaem': the message does nothing"},
        {"an empty data file",
         "\\Info\\Screens\\introscreen\\door_data.txt",
         {"", ""},
         "Info/Screens/introscreen/door_data.txt:0: the data file is empty: the object 'door' has no states, "
         "pictures, sounds or scripts, so the game never shows it"},
        {"an empty children file of a screen",
         "\\Info\\Screens\\room1\\room1_children.txt",
         {"", " "},
         "Info/Screens/room1/room1_children.txt:0: the children file of the screen 'room1' is empty: the "
         "screen "
         "shows no objects, not even a way out"},
        {"a sound that cannot be played",
         "\\Info\\Screens\\introscreen\\knock.wma",
         {"not a sound"},
         "Info/Screens/introscreen/door_sounds.txt:2: the sound \\Info\\Screens\\introscreen\\knock.wma "
         "cannot be "
         "played: Invalid data found when processing input"},
        {"globalsound_",
         "\\Info\\Screens\\introscreen\\door_sounds.txt",
         {"knock", "globalsound_bang", "noloop", ""},
         "Info/Screens/introscreen/door_sounds.txt:2: globalsound_bang is not a registered global sound"},
        {"missing sound",
         "\\Info\\Screens\\introscreen\\door_sounds.txt",
         {"knock", "<CurrentDirectory>\\bang.wav", "noloop", ""},
         "Info/Screens/introscreen/door_sounds.txt:2: missing file \\Info\\Screens\\introscreen\\bang.wma"},
        {"globalscript_",
         "\\Info\\Screens\\introscreen\\door_scripts.txt",
         {"click", "<CurrentDirectory>\\door_click.txt", "", "globalscript_wave", "", ""},
         "Info/Screens/introscreen/door_scripts.txt:4: globalscript_wave is not a registered global script"},
        {"globalpicture_",
         "\\Info\\Screens\\introscreen\\door_anim.txt",
         {"globalpicture_doorpic", "<CurrentDirectory>\\door_frames.txt", "still", "100", "loop", "nothing",
          "f1", "statedone"},
         "Info/Screens/introscreen/door_anim.txt:1: globalpicture_doorpic is not a registered global "
         "picture"},
        {"picture that is no picture",
         "\\Info\\Screens\\introscreen\\door.bmp",
         {"not a picture"},
         "Info/Screens/introscreen/door_anim.txt:1: the picture \\Info\\Screens\\introscreen\\door.bmp is "
         "not a "
         "BMP, JPEG or GIF file"},
        {"duplicate screen",
         "\\Info\\screens.txt",
         {"\\Info\\Screens\\introscreen\\introscreen.txt", "\\Info\\Screens\\tools\\tools.txt",
          "\\Info\\Screens\\cursors\\cursors.txt", "\\Info\\Screens\\room1\\room1.txt",
          "\\Info\\Screens\\room1\\room1.txt"},
         "Info/screens.txt:5: duplicate name: the screen 'room1' is already in the catalogue"},
        {"catalogue without the tool bar",
         "\\Info\\screens.txt",
         {"\\Info\\Screens\\introscreen\\introscreen.txt", "\\Info\\Screens\\cursors\\cursors.txt",
          "\\Info\\Screens\\room1\\room1.txt"},
         "Info/screens.txt:0: the catalogue has no screen 'tools', which the game needs"},
        {"duplicate global object",
         "\\Info\\globalgameobjects.txt",
         {"\\Info\\GlobalReferences\\handcursor\\handcursor.txt",
          "\\Info\\GlobalReferences\\handcursor\\handcursor.txt"},
         "Info/globalgameobjects.txt:2: duplicate name: global object 'handcursor'"},
        {"global sound file",
         "\\Info\\globalsoundstates.txt",
         {"click", "<GlobalDirectory>\\click.wav", "noloop", ""},
         "Info/globalsoundstates.txt:2: missing file \\Info\\GlobalReferences\\click.wma"},
        {"global record cut short",
         "\\Info\\globalpictures.txt",
         {"doorpic"},
         "Info/globalpictures.txt:1: record cut short: a global picture record has 3 lines, the file ends "
         "after 1"},
    };
    // Worked cases in the table above: a sound named as .wav is looked for as .wma ("bang.wav" is
    // reported as a missing "bang.wma", and the same holds for the global click). "DEFAULT" after
    // "default" is a duplicate, so state names are compared without regard to case. A sound file
    // that is not valid audio is reported at the sounds file line that names it, not at the sound
    // itself.
    for (const Fault& fault : faults) {
        // A new temporary folder for each row, removed when the iteration ends, so no row sees
        // another's change.
        tests::TempDir faulty;
        tests::SmallGame broken{faulty};
        // Overwrites the one game path of this row on top of the clean game just written.
        broken.File(fault.file, fault.lines);
        Lines problems;
        for (const Problem& problem : CheckGame(faulty.path()))
            problems.push_back(Format(problem));
        // The expected text is made a std::string so that Contains compares contents and not
        // pointers.
        EXPECT_THAT(problems, ::testing::Contains(std::string(fault.expected))) << fault.what;
    }
}

// Pictures are decoded as the game decodes them, and their frames laid on them: each fault is reported
// where the picture or the frame is named.
TEST_F(CheckerFixture, PicturesAreReadAsTheGameReadsThem) {
    // Colours are 0xRRGGBB: this all-red picture is reported below as RGB(255, 0, 0).
    const auto red = [](int, int) { return 0xff0000u; };
    // A 100 x 100 BMP, the size of the door's frame f1, so the unchanged frame file fits it
    // exactly.
    const std::string door = tests::Bmp24(100, 100, red);
    // A PNG whose pixel data is damaged: the decoder refuses it.
    std::string damaged = tests::QtWritten(
        100, 100, [](int x, int y) { return uint32_t(x * y); }, "PNG");
    // XOR with a nonzero constant changes every one of the 40 bytes from the middle of the file.
    // The header stays intact, so the expected report is that the picture cannot be decoded whole,
    // not that it is no picture at all.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 40; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    // The frame cases rewrite the door's frame file with a single frame f1. Its second line is the
    // region word, its fifth the x and its seventh the width, which are the line numbers the
    // reports below point at.
    const std::string frames = "\\Info\\Screens\\introscreen\\door_frames.txt";
    auto frame = [&](const char* regions, const char* x, const char* width) {
        return std::pair{frames, Lines{"f1", regions, "stable", "stable", x, "0", width, "100", ""}};
    };
    // A one-line "file" that holds a picture's raw bytes; the loop below writes such entries with
    // Raw instead of File.
    auto bytes = [](const std::string& gamePath, std::string content) {
        return std::pair{gamePath, Lines{std::move(content)}};
    };
    const std::string picture = "\\Info\\Screens\\introscreen\\door.bmp";
    // Worked case "slightly off": every pixel with x below 50 is RGB(201, 200, 200). That gives 50
    // columns times 100 rows = 5000 near-transparent pixels, the first at 0, 0. No pixel is
    // exactly RGB(200, 200, 200), so the transparent colour is judged slightly off.
    const struct {
        const char* what;
        // The line count decides how the loop writes the file.
        std::pair<std::string, Lines> file; // a file with its lines; one line: the bytes of a picture
        const char* expected;
    } cases[] = {
        {"a picture cut short", bytes(picture, door.substr(0, 300)),
         "Info/Screens/introscreen/door_anim.txt:1: the picture \\Info\\Screens\\introscreen\\door.bmp is "
         "cut "
         "short: the file ends before its pixels do"},
        {"a damaged picture", bytes(picture, damaged),
         "Info/Screens/introscreen/door_anim.txt:1: the picture \\Info\\Screens\\introscreen\\door.bmp is "
         "damaged: it cannot be decoded whole"},
        {"a frame partly outside its picture", frame("nothing", "0", "150"),
         "Info/Screens/introscreen/door_frames.txt:7: the frame 'f1' takes x 0 to 150, y 0 to 100 of "
         "\\Info\\Screens\\introscreen\\door.bmp, which is 100 x 100: it lies partly outside the picture"},
        {"a frame wholly outside its picture", frame("nothing", "200", "100"),
         "Info/Screens/introscreen/door_frames.txt:5: the frame 'f1' takes x 200 to 300, y 0 to 100 of "
         "\\Info\\Screens\\introscreen\\door.bmp, which is 100 x 100: it lies wholly outside the picture"},
        {"a virtual frame of a picture that starts opaque", frame("virtual", "0", "100"),
         "Info/Screens/introscreen/door_frames.txt:2: the frame 'f1' is virtual: it fills its rectangle with "
         "the top-left pixel of \\Info\\Screens\\introscreen\\door.bmp, RGB(255, 0, 0), which is not the "
         "transparent colour RGB(200, 200, 200), so it covers what lies under it"},
        {"a transparent colour slightly off",
         bytes(picture, tests::Bmp24(100, 100, [](int x, int) { return x < 50 ? 0xc9c8c8u : 0xff0000u; })),
         "Info/Screens/introscreen/door_anim.txt:1: the picture \\Info\\Screens\\introscreen\\door.bmp has "
         "no "
         "pixel of the transparent colour RGB(200, 200, 200) but 5000 pixels a few steps from it, the first "
         "at "
         "0, 0 (RGB(201, 200, 200)): the transparent colour is slightly off, so they are drawn as a grey "
         "area"},
        {"a grey fringe around transparent pixels",
         bytes(picture, tests::Bmp24(100, 100,
                                     [](int x, int y) {
                                         // d is the larger of the horizontal and vertical distance
                                         // from 50, 50, so each value of d is a square ring. d
                                         // below 20 is the transparent square from 31 to 69, and d
                                         // of 20 or 21 is near-grey. Only the d = 20 ring touches
                                         // transparent pixels: 41 squared minus 39 squared gives
                                         // 160 pixels, the first in scan order at 30, 30. The d =
                                         // 21 ring, 168 more, is not counted.
                                         const int d = std::max(std::abs(x - 50), std::abs(y - 50));
                                         return d < 20 ? 0xc8c8c8u : d < 22 ? 0xc4c4c4u : 0xff0000u;
                                     })),
         "Info/Screens/introscreen/door_anim.txt:1: the picture \\Info\\Screens\\introscreen\\door.bmp has "
         "160 "
         "pixels a few steps from the transparent colour RGB(200, 200, 200) beside transparent ones, the "
         "first "
         "at 30, 30 (RGB(196, 196, 196)): they are drawn, a grey fringe around what is left out"},
    };
    // ElementsAre is used here, not Contains, so each case must give exactly one problem, and the
    // rest of the small game must stay clean.
    for (const auto& c : cases) {
        tests::TempDir faulty;
        tests::SmallGame broken{faulty};
        // Only one-line entries for .bmp paths are picture bytes, written with Raw so that they do
        // not pass through File's line handling. The frame cases have nine lines and go through
        // File.
        if (c.file.second.size() == 1 && c.file.first.ends_with(".bmp"))
            broken.Raw(c.file.first, c.file.second[0]);
        else
            broken.File(c.file.first, c.file.second);
        Lines problems;
        for (const Problem& problem : CheckGame(faulty.path()))
            problems.push_back(Format(problem));
        // Exactly this one formatted line, and nothing else, for each case.
        EXPECT_THAT(problems, ::testing::ElementsAre(std::string(c.expected))) << c.what;
    }
}

// A screen's own frames are drawn over the whole 800 x 600 picture; one that leaves part of it uncovered
// leaves what the screen before drew there.
TEST_F(CheckerFixture, AScreenThatDoesNotCoverThePictureIsWarnedOf) {
    // Replaces room1 with an 800 x 600 "hall" whose only child is back.txt at 600, 400. It is
    // first checked as written and must be clean, so the warning below comes from the frame file
    // alone.
    game.Object({"\\Info\\Screens\\room1",
                 "hall",
                 "room1",
                 800,
                 600,
                 0x203040,
                 {},
                 false,
                 {"<CurrentDirectory>\\back.txt xpos_600 ypos_400"},
                 ""});
    EXPECT_THAT(Problems(), ::testing::IsEmpty());
    game.File("\\Info\\Screens\\room1\\room1_frames.txt",
              {"f1", "nothing", "stable", "100", "0", "0", "800", "500", ""});
    EXPECT_THAT(Problems(), ::testing::ElementsAre(
                                "Info/Screens/room1/room1_frames.txt:1: the screen 'room1' shows the frame "
                                "'f1' over x 0 to 800, y 100 to 600: it does not cover the 800 x 600 "
                                "picture, so what the screen before it drew stays in the rest"));
}

// A file that goes away while the game runs is missing, whatever the file layer remembers of it.
TEST_F(CheckerFixture, APictureRemovedSinceTheLastCheckIsMissing) {
    // A first full check, so the file layer has already met door.bmp before it is deleted.
    EXPECT_THAT(Problems(), ::testing::IsEmpty());
    // The picture is removed from disk only after the check above.
    std::filesystem::remove(dir.path() + "/Info/Screens/introscreen/door.bmp");
    // CheckScreen reads the global GamePath instead of taking a folder, so the test points it at
    // this game and restores it afterwards. Later tests then do not see this folder.
    const std::string saved = GamePath;
    GamePath = dir.path();
    Lines problems;
    // Checks the one screen named from the catalogue; the removed picture must now be missing at
    // the animation line that names it.
    for (const Problem& problem : CheckScreen("introscreen"))
        problems.push_back(Format(problem));
    GamePath = saved;
    EXPECT_THAT(problems, ::testing::ElementsAre("Info/Screens/introscreen/door_anim.txt:1: missing file "
                                                 "\\Info\\Screens\\introscreen\\door.bmp"));
}

// A tally counts what "addpoints_<class>_<amount>" and "removepoints_..." give it, pair by pair.
TEST_F(CheckerFixture, PointsThatCountNothingAreReported) {
    // Adds a "pointsystem" object named tally to introscreen, and lists it as a child so that
    // "toobj_tally" reaches it.
    game.Object({"\\Info\\Screens\\introscreen", "pointsystem", "tally", 0, 0, 0, {}, false, {}, ""});
    game.File("\\Info\\Screens\\introscreen\\introscreen_children.txt",
              {"<CurrentDirectory>\\door.txt xpos_100 ypos_100", "<CurrentDirectory>\\tally.txt"});
    game.File("\\Info\\Screens\\introscreen\\door_click.txt",
              {"begin", "mtp toobj_tally_addpoints_stars_2_moons_1", "mtp toobj_tally_addpoints_stars_two",
               "mtp toobj_tally_removepoints_stars_1_moons", "end"});
    // The two reports come in line order, and each names the whole word it came from.
    EXPECT_THAT(Problems(),
                ::testing::ElementsAre(
                    "Info/Screens/introscreen/door_click.txt:3: 'toobj_tally_addpoints_stars_two': "
                    "the amount 'two' of 'stars' is not a whole number from -32768 to 32767, so "
                    "it counts nothing",
                    "Info/Screens/introscreen/door_click.txt:4: 'toobj_tally_removepoints_stars_1_"
                    "moons': the class 'moons' has no amount after it, so it counts nothing"));
}

// A statement's problem points at the word it sends, in the text and in JSON alike.
TEST_F(CheckerFixture, MessageProblemsPointAtTheirWord) {
    // The indentation fixes the columns. "mtp" at column 5 puts "toobj_dor..." at column 9, and
    // "change" at column 3 puts "ajar" at column 10, so the column points at the word at fault
    // rather than at the statement.
    game.File("\\Info\\Screens\\introscreen\\door_click.txt",
              {"begin", "if action = *mouseclick", "    mtp toobj_dor_runstate_default", "  change ajar",
               "endif", "end"});
    std::ostringstream out, err;
    // Errors make the command line return 1.
    EXPECT_EQ(CheckerMain({dir.path()}, out, err), 1);
    EXPECT_THAT(out.str(),
                HasSubstr("Info/Screens/introscreen/door_click.txt:3:9: error: 'toobj_dor_runstate_"));
    EXPECT_THAT(out.str(), HasSubstr("Info/Screens/introscreen/door_click.txt:4:10: error: 'change ajar'"));
    // With "--format json" the output is one JSON array with one object per problem, holding file,
    // line, column, severity and message. The message carries no file or line prefix.
    std::ostringstream json;
    CheckerMain({"--format", "json", dir.path()}, json, err);
    const QJsonArray problems = QJsonDocument::fromJson(QByteArray::fromStdString(json.str())).array();
    // ASSERT stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(problems.size(), 2) << json.str();
    EXPECT_EQ(problems[0].toObject()["line"].toInt(), 3);
    EXPECT_EQ(problems[0].toObject()["column"].toInt(), 9);
    EXPECT_EQ(problems[0].toObject()["severity"].toString(), "error");
    EXPECT_EQ(problems[1].toObject()["message"].toString(), "'change ajar': 'door' has no state 'ajar'");
}

TEST_F(CheckerFixture, MissingFilesOfTheGameItselfAreNamed) {
    std::filesystem::remove(dir.path() + "/Info/globalscriptstates.txt");
    std::filesystem::remove(dir.path() + "/Info/doodle.wma");
    EXPECT_THAT(Problems(), ::testing::ElementsAre("Info/doodle.wma:0: missing file \\Info\\doodle.wma",
                                                   "Info/globalscriptstates.txt:0: missing file "
                                                   "\\Info\\globalscriptstates.txt"));
}

// room1 names door.txt by its full path under introscreen, so the door and its broken frame file
// are reached from two screens. The width error must still appear only once.
TEST_F(CheckerFixture, TheSameFaultMetTwiceIsReportedOnce) {
    // Two screens share one broken object file.
    game.File("\\Info\\Screens\\room1\\room1_children.txt",
              {"<CurrentDirectory>\\back.txt xpos_600 ypos_400", "\\Info\\Screens\\introscreen\\door.txt"});
    game.File("\\Info\\Screens\\introscreen\\door_frames.txt",
              {"f1", "nothing", "stable", "stable", "0", "0", "wide", "100", ""});
    EXPECT_THAT(Problems(),
                ::testing::ElementsAre(
                    "Info/Screens/introscreen/door_frames.txt:7: the width 'wide' is not a whole number"));
}

// Exit codes: 0 when there are no errors, 1 when there are errors, and 2 for misuse.
TEST_F(CheckerFixture, CommandLineExitsNonZeroOnlyForProblemsOrMisuse) {
    // "buton" causes two errors, the unknown type word and the children line that makes nothing
    // (both are in the first fault table), hence "2 errors, 0 warnings".
    game.File("\\Info\\Screens\\introscreen\\door.txt",
              {"buton", "door", "0", "0", "100", "100", "<CurrentDirectory>\\door_data.txt", "nothing", ""});
    std::ostringstream out, err;
    EXPECT_EQ(CheckerMain({dir.path()}, out, err), 1);
    // The text form is "file:line:column: error: message"; column 1 because "buton" starts its
    // line.
    EXPECT_THAT(out.str(),
                HasSubstr("Info/Screens/introscreen/door.txt:1:1: error: unknown type word 'buton'\n"));
    // The count summary goes to the error stream, not to the output.
    EXPECT_THAT(err.str(), HasSubstr("2 errors, 0 warnings"));
    // Each is misuse: no arguments, a folder that does not exist, an unknown option, an unknown
    // format, "--format" with no value, and two folders. The streams are reused without clearing,
    // since only the return value is checked.
    for (const Lines& misuse : std::vector<Lines>{{},
                                                  {dir.path() + "/nowhere"},
                                                  {"--verbose"},
                                                  {"--format", "xml", dir.path()},
                                                  {"--format"},
                                                  {dir.path(), dir.path()}})
        EXPECT_EQ(CheckerMain(misuse, out, err), 2) << ::testing::PrintToString(misuse);
}

TEST_F(CheckerFixture, AScreenWhoseFileIsMissingIsNamedAsSuchWhereItIsCalled) {
    // The catalogue still names room1 at its fourth line, so the screen file is missing there. The
    // script that calls the screen gets the note in parentheses, which tells a missing screen file
    // apart from a screen the catalogue never named.
    std::filesystem::remove(dir.path() + "/Info/Screens/room1/room1.txt");
    EXPECT_THAT(
        Problems(),
        ::testing::ElementsAre(
            "Info/screens.txt:4: missing file \\Info\\Screens\\room1\\room1.txt",
            "Info/Screens/introscreen/door_click.txt:4: 'cs_room1' names the screen 'room1', which is not in "
            "the catalogue (or is in a screen file the catalogue names but that is missing)"));
}

// Editors and CI read "<file>:<line>:<column>: error|warning: <problem>": the column is the quoted word's,
// a whole file has no line, and warnings alone do not fail the run.
TEST_F(CheckerFixture, ProblemsReadAsACompilerPrintsThem) {
    // In "xpos_6o0" the letter o makes the position no number. "<CurrentDirectory>" has 18
    // characters and "\back.txt" 9 more, so after the space the word starts at column 29.
    game.File("\\Info\\Screens\\room1\\room1_children.txt",
              {"<CurrentDirectory>\\back.txt xpos_6o0 ypos_400", "\\Info\\Screens\\introscreen\\door.txt"});
    game.File("\\Info\\Screens\\introscreen\\door_frames.txt",
              {"f1", "nothing", "stable", "stable", "0", "0", "100", "100", "0", "", ""});
    game.File("\\Info\\Screens\\introscreen\\door_click.txt",
              {"begin", "if action = *mouseclick", "    mtp cs_attic", "endif", "end"});
    // A missing TimeToLoad.txt is a warning about the whole file, printed with no line or column.
    std::filesystem::remove(dir.path() + "/Info/TimeToLoad.txt");
    std::ostringstream out, err;
    EXPECT_EQ(CheckerMain({dir.path()}, out, err), 1);
    EXPECT_THAT(out.str(), HasSubstr("Info/Screens/introscreen/door_click.txt:3:9: error: 'cs_attic' names"));
    EXPECT_THAT(out.str(), HasSubstr("Info/TimeToLoad.txt: warning: missing file \\Info\\TimeToLoad.txt\n"));
    EXPECT_THAT(out.str(), HasSubstr("Info/Screens/room1/room1_children.txt:1:29: error: 'xpos_6o0': the "
                                     "position '6o0' is not a whole number\n"));
    EXPECT_THAT(out.str(),
                HasSubstr("Info/Screens/introscreen/door_frames.txt:10:1: warning: record cut short"));
    // Errors for cs_attic and xpos_6o0, and warnings for TimeToLoad.txt and the cut-short record.
    EXPECT_THAT(err.str(), HasSubstr("2 errors, 2 warnings"));

    // The same problems for tools, in UTF-8.
    game.File("\\Info\\Screens\\room1\\room1_children.txt",
              {"<CurrentDirectory>\\back.txt xpos_\xE9t\xE9 ypos_400"});
    std::ostringstream json;
    // The door's frame and click faults are still in place, so the array holds other problems too.
    // The loop checks only the entries for room1's children file.
    CheckerMain({"--format", "json", dir.path()}, json, err);
    const QJsonArray problems = QJsonDocument::fromJson(QByteArray::fromStdString(json.str())).array();
    ASSERT_FALSE(problems.isEmpty()) << json.str();
    // Shows that the filter below matched at least one entry, so the checks inside it really ran.
    bool sawPosition = false;
    for (const QJsonValue& value : problems) {
        const QJsonObject problem = value.toObject();
        EXPECT_TRUE(problem["severity"] == "error" || problem["severity"] == "warning");
        if (problem["file"] != "Info/Screens/room1/room1_children.txt") continue;
        sawPosition = true;
        EXPECT_EQ(problem["line"].toInt(), 1);
        EXPECT_EQ(problem["column"].toInt(), 29);
        EXPECT_EQ(
            problem["message"].toString(),
            QString::fromUtf8("'xpos_\u00e9t\u00e9': the position '\u00e9t\u00e9' is not a whole number"));
    }
    EXPECT_TRUE(sawPosition) << json.str();

    // Warnings alone pass.
    game.File("\\Info\\Screens\\room1\\room1_children.txt",
              {"<CurrentDirectory>\\back.txt xpos_600 ypos_400", "\\Info\\Screens\\introscreen\\door.txt"});
    game.File("\\Info\\Screens\\introscreen\\door_click.txt",
              {"begin", "if action = *mouseclick", "mtp cs_room1", "endif", "end"});
    std::ostringstream warned;
    EXPECT_EQ(CheckerMain({dir.path()}, warned, err), 0) << warned.str();
    EXPECT_THAT(warned.str(), HasSubstr(": warning: "));
}

// ---- subgames and puzzles ----

// An arcade screen beside the small game's: a bobbler, a blinker and a shooter play area and a puzzle, with
// the cells the play areas read from "\info\arcade\", the shooter's cell list and formations, the piece
// object and the puzzle file in both trees.
void AddArcade(const tests::SmallGame& game) {
    // The small game's four screens in their usual order, as the duplicate-screen row shows, plus
    // arcade as the fifth.
    game.File("\\Info\\screens.txt",
              {"\\Info\\Screens\\introscreen\\introscreen.txt", "\\Info\\Screens\\tools\\tools.txt",
               "\\Info\\Screens\\cursors\\cursors.txt", "\\Info\\Screens\\room1\\room1.txt",
               "\\Info\\Screens\\arcade\\arcade.txt"});
    const std::string screen = "\\Info\\Screens\\arcade";
    // The arcade hall holds three play areas, the puzzle, and three hidden children (visible_off)
    // that the play areas and the puzzle show when needed.
    game.Object(
        {screen,
         "hall",
         "arcade",
         0,
         0,
         0,
         {},
         false,
         {"<CurrentDirectory>\\germs.txt", "<CurrentDirectory>\\bricks.txt", "<CurrentDirectory>\\fleet.txt",
          "<CurrentDirectory>\\Puzzle1.txt", "<CurrentDirectory>\\Play1.txt visible_off",
          "<CurrentDirectory>\\replay.txt visible_off", "<CurrentDirectory>\\invention1.txt visible_off"},
         ""});
    // What the play areas and the puzzle show beside themselves.
    for (const char* shown : {"Play1", "replay", "invention1"})
        game.Object({screen, "button", shown, 0, 0, 0, {}, false, {}, ""});
    // Each play area kind is chosen by its type word; the checker's rules for cells and shown
    // objects differ per kind.
    game.Object({screen, "playareabobbler", "germs", 0, 0, 0, {}, false, {}, ""});
    game.Object({screen, "playareablinker", "bricks", 0, 0, 0, {}, false, {}, ""});
    game.Object({screen, "playareashooter", "fleet", 0, 0, 0, {}, false, {}, ""});
    // The sixth line of a shooter's data file names its play-area data file; without it the
    // shooter has no cell list, as the first subgame fault shows.
    game.File(screen + "\\fleet_data.txt", {"<CurrentDirectory>\\fleet_states.txt", "nothing", "nothing",
                                            "nothing", "", "<CurrentDirectory>\\fleet_area.txt"});
    // The fourth line names the shooter's cell list, the line that the "cut short" fault says is
    // missing.
    game.File(screen + "\\fleet_area.txt",
              {"Zapper", "2", "1", "\\Info\\arcade\\shooter_cells.txt", "nothing", "nothing"});
    // At least three cell files, in the order ship, enemy and shot.
    game.File(
        "\\Info\\arcade\\shooter_cells.txt",
        {"\\Info\\arcade\\shipdata.txt", "\\Info\\arcade\\enemydata.txt", "\\Info\\arcade\\shotdata.txt"});
    game.File("\\Info\\shooterdata.txt", {"100 50 200 50 *", "150 100", "*"});

    // Every cell shares one look and every sound the rules play.
    for (const char* cell : {"gooddata", "cell1data", "cell2data", "cell3data", "cell4data", "cell5data",
                             "cell6data", "balldata", "paddledata", "shipdata", "enemydata", "shotdata"})
        game.File(std::string("\\Info\\arcade\\") + cell + ".txt",
                  {"<CurrentDirectory>\\cell_states.txt", "<CurrentDirectory>\\cell_anim.txt",
                   "<CurrentDirectory>\\cell_sounds.txt", "nothing", ""});
    // Two states, default and bad, both showing the animation state fly; a blinker brick needs the
    // state "bad".
    game.File("\\Info\\arcade\\cell_states.txt",
              {"default", "nothing", "fly", "nothing", "", "", "bad", "nothing", "fly", "nothing", "", ""});
    // One looping animation state "fly" that shows frame c1, the only frame in cell_frames.txt.
    game.File("\\Info\\arcade\\cell_anim.txt",
              {"<CurrentDirectory>\\cells.bmp", "<CurrentDirectory>\\cell_frames.txt", "fly", "100", "loop",
               "nothing", "c1", "statedone"});
    // c1 is 16 x 16 at 0, 0, which fits exactly in the 16 x 16 cells.bmp below, so no frame lies
    // outside its picture.
    game.File("\\Info\\arcade\\cell_frames.txt",
              {"c1", "nothing", "stable", "stable", "0", "0", "16", "16", ""});
    game.Raw("\\Info\\arcade\\cells.bmp", tests::BmpBytes(16, 16, 0x00ff00));
    Lines sounds;
    // Four-line sound records (name, .wav path, "once", blank). The file written is the .wma,
    // since a named .wav is looked for as .wma.
    for (const std::string sound : {"owww", "hit", "bounce", "fire"}) {
        sounds.insert(sounds.end(), {sound, "<CurrentDirectory>\\" + sound + ".wav", "once", ""});
        game.Sound("\\Info\\arcade\\" + sound + ".wma");
    }
    game.File("\\Info\\arcade\\cell_sounds.txt", sounds);

    // The number in "Puzzle1" is what links the puzzle to the child "invention1" it shows when
    // solved.
    game.Object({screen, "puzzle", "Puzzle1", 0, 0, 0, {}, false, {}, ""});
    // The sixth line names the puzzle file. "<objectname>" becomes the object's name, so this is
    // Puzzle1_board.txt under \Info. The same path under \InfoEasy is read as well when that tree
    // exists.
    game.File(screen + "\\Puzzle1_data.txt",
              {"<CurrentDirectory>\\Puzzle1_states.txt", "nothing", "<CurrentDirectory>\\Puzzle1_sounds.txt",
               "nothing", "", "\\Info\\Screens\\arcade\\<objectname>_board.txt"});
    // "highlight2" is the sound state the puzzle needs; it plays whenever a piece acts on a flow.
    game.File(screen + "\\Puzzle1_sounds.txt", {"highlight2", "<CurrentDirectory>\\chime.wav", "once", ""});
    game.Sound(screen + "\\chime.wma");
    const std::string pieces = "\\Info\\GlobalReferences\\PuzzlePieces";
    game.File(pieces + "\\piecedata.txt", {"<CurrentDirectory>\\piece_states.txt",
                                           "<CurrentDirectory>\\piece_anim.txt", "nothing", "nothing", ""});
    // The state names match the piece types "light" and "goal" used in the puzzle file, since each
    // piece type needs a piece state of that name.
    game.File(pieces + "\\piece_states.txt",
              {"light", "nothing", "light", "nothing", "", "", "goal", "nothing", "goal", "nothing", "", ""});
    game.File(pieces + "\\piece_anim.txt",
              {"<CurrentDirectory>\\pieces.bmp", "<CurrentDirectory>\\piece_frames.txt", "light", "100",
               "once", "nothing", "p1", "statedone", "goal", "100", "once", "nothing", "p2", "statedone"});
    // p1 and p2 sit side by side, x 0 to 48 and 48 to 96, in the 96 x 48 picture below.
    game.File(pieces + "\\piece_frames.txt",
              {"p1", "nothing", "stable", "stable", "0", "0", "48", "48", "", "p2", "nothing", "stable",
               "stable", "48", "0", "48", "48", ""});
    game.Raw(pieces + "\\pieces.bmp", tests::BmpBytes(96, 48, 0x0000ff));
}

// One piece of a puzzle file: its type line, 18 field lines, its layers and "endlayers", two lines more.
Lines Piece(const std::string& type, const std::string& movable = "False", const std::string& gridX = "1",
            const std::string& gridY = "1", const std::string& velocityX = "10") {
    return {type,     velocityX, "0",    "0", "0", "1",    movable, "48",   "48",        gridX, gridY, "20",
            "bright", "True",    "none", "-", "-", "beam", "-",     "star", "endlayers", "-",   "-"};
}

// The piece up to its last layer: the file ends where "endlayers" should come.
Lines WithoutEnd(Lines piece) {
    // Keeps the 19 lines before the layers and the one layer, and drops "endlayers" and the two
    // lines after it.
    piece.resize(20);
    return piece;
}

Lines PuzzleFile(const std::vector<Lines>& pieces, bool closed = true) {
    Lines lines = {"Puzzle1", "Light lab", "Lead the light to the goal", "12", "8", "none", "-"};
    for (const Lines& piece : pieces)
        lines.insert(lines.end(), piece.begin(), piece.end());
    if (closed) lines.push_back("endobjectdefinitions");
    return lines;
}

// A light at column 1, row 1 with velocity x 10, and a goal at column 10, row 5 with velocity x 0,
// both fixed, so every grid value lies within 12 x 8.
const Lines kGoodPuzzle = PuzzleFile({Piece("light"), Piece("goal", "False", "10", "5", "0")});

class CheckerSubgameFixture : public CheckerFixture {
protected:
    // Adds the arcade to the fixture's game after construction, and writes the good puzzle into
    // both trees, since the board file is read from \Info and from \InfoEasy.
    void SetUp() override {
        AddArcade(game);
        game.File("\\Info\\Screens\\arcade\\Puzzle1_board.txt", kGoodPuzzle);
        game.File("\\InfoEasy\\Screens\\arcade\\Puzzle1_board.txt", kGoodPuzzle);
    }
};

// The whole arcade as written must check clean, so each fault below is the only change.
TEST_F(CheckerSubgameFixture, CleanPlayAreasAndPuzzlePass) { EXPECT_THAT(Problems(), ::testing::IsEmpty()); }

// The same pattern as the first fault table. Each case rebuilds the small game with the arcade and
// both good boards, then overwrites one file.
TEST_F(CheckerSubgameFixture, EachSubgameAndPuzzleFaultIsReportedWhereItIs) {
    // Some faults are reported where the rule is met, not where the fault lies. Dropping "bad"
    // from the shared state file is reported at cell2data.txt, a blinker brick's cell file, and a
    // missing "owww" at gooddata.txt. In the cell list, the empty second line names nothing, so
    // only 2 cell files count.
    const Fault faults[] = {
        // play areas and their cells
        {"shooter without a play-area data file",
         "\\Info\\Screens\\arcade\\fleet_data.txt",
         {"<CurrentDirectory>\\fleet_states.txt", "nothing", "nothing", "nothing", ""},
         "Info/Screens/arcade/fleet_data.txt:6: line 6 names no play-area data file: the shooter has no cell "
         "list "
         "and cannot start"},
        {"missing play-area data file",
         "\\Info\\Screens\\arcade\\germs_data.txt",
         {"<CurrentDirectory>\\germs_states.txt", "nothing", "nothing", "nothing", "",
          "<CurrentDirectory>\\area.txt"},
         "Info/Screens/arcade/germs_data.txt:6: missing file \\Info\\Screens\\arcade\\area.txt"},
        {"play-area data file cut short",
         "\\Info\\Screens\\arcade\\fleet_area.txt",
         {"Zapper", "2", "1"},
         "Info/Screens/arcade/fleet_area.txt:3: the file ends before line 4, which names the shooter's cell "
         "list"},
        {"missing cell list",
         "\\Info\\Screens\\arcade\\fleet_area.txt",
         {"Zapper", "2", "1", "<CurrentDirectory>\\cells.txt", "", ""},
         "Info/Screens/arcade/fleet_area.txt:4: missing file \\Info\\Screens\\arcade\\cells.txt"},
        {"cell list too short",
         "\\Info\\arcade\\shooter_cells.txt",
         {"\\Info\\arcade\\shipdata.txt", "", "\\Info\\arcade\\shotdata.txt"},
         "Info/arcade/shooter_cells.txt:1: the cell list names 2 cell files; the shooter needs at least 3: "
         "its "
         "ship, an enemy and the shot"},
        {"cell list names a missing file",
         "\\Info\\arcade\\shooter_cells.txt",
         {"\\Info\\arcade\\shipdata.txt", "<PreviousDirectory>\\enemy9data.txt",
          "\\Info\\arcade\\shotdata.txt"},
         "Info/arcade/shooter_cells.txt:2: missing file \\Info\\Screens\\enemy9data.txt"},
        {"cell without the state the rules enter",
         "\\Info\\arcade\\cell_states.txt",
         {"default", "nothing", "fly", "nothing", "", ""},
         "Info/arcade/cell2data.txt:1: a blinker brick needs the state 'bad'"},
        {"cell without a sound the rules play",
         "\\Info\\arcade\\cell_sounds.txt",
         {"hit", "<CurrentDirectory>\\hit.wav", "once", "", "fire", "<CurrentDirectory>\\fire.wav", "once",
          ""},
         "Info/arcade/gooddata.txt:3: a bobbler good cell needs the sound state 'owww' (runsound owww)"},
        {"cell that shows nothing",
         "\\Info\\arcade\\cell_states.txt",
         {"default", "nothing", "nothing", "nothing", "", "", "bad", "nothing", "fly", "nothing", "", ""},
         "Info/arcade/cell_states.txt:3: state 'default' shows no frame, so the blinker paddle is never seen "
         "or "
         "hit"},
        // formations
        {"formation value that is no number",
         "\\Info\\shooterdata.txt",
         {"100 50 2OO 50 *"},
         "Info/shooterdata.txt:1: '2OO' is not a whole number from -32768 to 32767"},
        {"formation value without a partner",
         "\\Info\\shooterdata.txt",
         {"100 50 200 *"},
         "Info/shooterdata.txt:1: the value '200' has no partner after it and makes no point"},
        {"formation not closed",
         "\\Info\\shooterdata.txt",
         {"100 50 *", "150 100 200 100"},
         "Info/shooterdata.txt:2: these points are not closed by '*': the formation they start is never "
         "used"},
        {"empty formation",
         "\\Info\\shooterdata.txt",
         {"100 50 *", "*"},
         "Info/shooterdata.txt:2: a formation with no points: a game that picks it has no enemies and is won "
         "at "
         "once"},
        {"no formation at all",
         "\\Info\\shooterdata.txt",
         {"100 50 200 50"},
         "Info/shooterdata.txt:1: no formation is closed by '*': the shooter cannot start"},
        // puzzles
        {"missing puzzle file",
         "\\Info\\Screens\\arcade\\Puzzle1_data.txt",
         {"<CurrentDirectory>\\Puzzle1_states.txt", "nothing", "<CurrentDirectory>\\Puzzle1_sounds.txt",
          "nothing", "", "<CurrentDirectory>\\<objectname>b.txt"},
         "Info/Screens/arcade/Puzzle1_data.txt:6: missing file \\Info\\Screens\\arcade\\Puzzle1b.txt"},
        {"puzzle without its celebration sound",
         "\\Info\\Screens\\arcade\\Puzzle1_sounds.txt",
         {"chime", "<CurrentDirectory>\\chime.wav", "once", ""},
         "Info/Screens/arcade/Puzzle1_data.txt:3: the puzzle needs the sound state 'highlight2', which it "
         "plays "
         "whenever a piece acts on a flow"},
        {"puzzle name without its number",
         "\\Info\\Screens\\arcade\\Puzzle1.txt",
         {"puzzle", "Puzzle", "0", "0", "0", "0", "<CurrentDirectory>\\Puzzle1_data.txt", "nothing", ""},
         "Info/Screens/arcade/Puzzle1.txt:2: the puzzle's name 'Puzzle' has no number after 'Puzzle', so "
         "solving "
         "it shows no invention"},
        {"piece number that is no number", "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light", "False", "1", "1", "fast"), Piece("goal")}),
         "Info/Screens/arcade/Puzzle1_board.txt:9: the velocity x 'fast' is not a number from -32768 to "
         "32767"},
        {"piece flag that is no flag", "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light"), Piece("goal", "no")}),
         "Info/Screens/arcade/Puzzle1_board.txt:37: the movable flag 'no' is not True, False or a number"},
        {"piece right of the board", "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light"), Piece("goal", "False", "12")}),
         "Info/Screens/arcade/Puzzle1_board.txt:40: the grid x '12' lies outside the board, whose columns "
         "are 0 to 11"},
        {"piece above the board", "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light", "False", "1", "-1"), Piece("goal")}),
         "Info/Screens/arcade/Puzzle1_board.txt:18: the grid y '-1' lies outside the board, whose rows are 0 "
         "to 7"},
        {"unknown piece type", "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light"), Piece("gaol")}),
         "Info/Screens/arcade/Puzzle1_board.txt:31: unknown piece type 'gaol': the flow rules do not know it "
         "and the "
         "piece object has no state of that name"},
        {"piece type without a state", "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light"), Piece("lpipe"), Piece("goal")}),
         "Info/Screens/arcade/Puzzle1_board.txt:31: the piece object has no state 'lpipe' for this piece "
         "type"},
        {"movable flow piece", "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light", "True"), Piece("goal")}),
         "Info/Screens/arcade/Puzzle1_board.txt:14: a flow piece that is movable never meets the pieces in "
         "its way"},
        {"flow piece that shows nothing",
         "\\Info\\GlobalReferences\\PuzzlePieces\\piece_states.txt",
         {"light", "nothing", "unchanged", "nothing", "", "", "goal", "nothing", "goal", "nothing", "", ""},
         "Info/GlobalReferences/PuzzlePieces/piece_states.txt:3: state 'light' shows no frame, so a flow "
         "piece of "
         "this type never meets another piece"},
        {"piece cut short",
         "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         {"Puzzle1", "Light lab", "-", "12", "8", "none", "-", "light", "10", "0", "0"},
         "Info/Screens/arcade/Puzzle1_board.txt:8: record cut short: a piece has 19 lines before its layers, "
         "the file "
         "ends after 4"},
        {"piece without endlayers", "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light"), WithoutEnd(Piece("goal"))}, false),
         "Info/Screens/arcade/Puzzle1_board.txt:31: record cut short: the piece 'goal' has no 'endlayers' "
         "line"},
        {"puzzle file without its end", "\\Info\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light"), Piece("goal")}, false),
         "Info/Screens/arcade/Puzzle1_board.txt:53: the puzzle file ends before 'endobjectdefinitions'"},
        {"easy puzzle file", "\\InfoEasy\\Screens\\arcade\\Puzzle1_board.txt",
         PuzzleFile({Piece("light"), Piece("goal", "False", "10", "8")}),
         "InfoEasy/Screens/arcade/Puzzle1_board.txt:41: the grid y '8' lies outside the board, whose rows "
         "are 0 to 7"},
    };
    // Rebuilt from scratch for every case, so the arcade faults never combine.
    for (const Fault& fault : faults) {
        tests::TempDir faulty;
        tests::SmallGame broken{faulty};
        AddArcade(broken);
        broken.File("\\Info\\Screens\\arcade\\Puzzle1_board.txt", kGoodPuzzle);
        broken.File("\\InfoEasy\\Screens\\arcade\\Puzzle1_board.txt", kGoodPuzzle);
        // Written last, after both good board files, so an InfoEasy or Info board fault replaces
        // the good copy.
        broken.File(fault.file, fault.lines);
        Lines problems;
        for (const Problem& problem : CheckGame(faulty.path()))
            problems.push_back(Format(problem));
        EXPECT_THAT(problems, ::testing::Contains(std::string(fault.expected))) << fault.what;
    }
}

// A play area shows "Play1" (and the Blinker "replay") beside itself, and a solved puzzle its invention: a
// screen without them leaves the child no way to start, or nothing to see.
TEST_F(CheckerSubgameFixture, WhatThePlayAreasAndThePuzzleShowMustBeThere) {
    // Only the two play areas and the puzzle remain, with none of the children they show. The
    // bobbler needs "Play1", the blinker needs "Play1" and "replay", and the puzzle needs
    // "invention1". This gives four problems, each at the line of the child that needs it. The
    // shooter is no longer listed, so it adds none.
    game.File("\\Info\\Screens\\arcade\\arcade_children.txt",
              {"<CurrentDirectory>\\germs.txt", "<CurrentDirectory>\\bricks.txt",
               "<CurrentDirectory>\\Puzzle1.txt"});
    EXPECT_THAT(Problems(), ::testing::ElementsAre(
                                "Info/Screens/arcade/arcade_children.txt:1: the play area 'germs' shows "
                                "'Play1' when a game can be started, but 'arcade' has no child 'Play1'",
                                "Info/Screens/arcade/arcade_children.txt:2: the play area 'bricks' shows "
                                "'Play1' when a game can be started, but 'arcade' has no child 'Play1'",
                                "Info/Screens/arcade/arcade_children.txt:2: the play area 'bricks' shows "
                                "'replay' when the ball is lost, but 'arcade' has no child 'replay'",
                                "Info/Screens/arcade/arcade_children.txt:3: the puzzle 'Puzzle1' shows "
                                "'invention1' when it is solved, but 'arcade' has no child 'invention1'"));
}

// Files the engine opens by fixed names are reported under the engine's lowercase "\info"
// spelling. A missing cell file is reported at the play area that needs it: cell6data at the
// bobbler and paddledata at the blinker. The easy board is reported at the data line that names
// the board file.
TEST_F(CheckerSubgameFixture, FilesTheEngineNamesItselfAreMissedWhereTheyAreNamed) {
    const struct {
        const char* removed; // relative to the game folder
        const char* expected;
    } cases[] = {
        {"Info/arcade/cell6data.txt",
         "Info/Screens/arcade/germs.txt:1: missing file \\info\\arcade\\cell6data.txt, "
         "a cell file of this play area under 'arcade'"},
        {"Info/arcade/paddledata.txt",
         "Info/Screens/arcade/bricks.txt:1: missing file "
         "\\info\\arcade\\paddledata.txt, a cell file of this play area under 'arcade'"},
        {"Info/shooterdata.txt", "info/shooterdata.txt:0: missing file \\info\\shooterdata.txt"},
        {"Info/GlobalReferences/PuzzlePieces/piecedata.txt",
         "info/globalreferences/puzzlepieces/piecedata.txt:0: missing file "
         "\\info\\globalreferences\\puzzlepieces\\piecedata.txt"},
        {"InfoEasy/Screens/arcade/Puzzle1_board.txt", "Info/Screens/arcade/Puzzle1_data.txt:6: missing file "
                                                      "\\InfoEasy\\Screens\\arcade\\Puzzle1_board.txt"},
    };
    // ElementsAre: removing any one of these files must give exactly the one problem listed.
    for (const auto& c : cases) {
        tests::TempDir faulty;
        tests::SmallGame broken{faulty};
        AddArcade(broken);
        broken.File("\\Info\\Screens\\arcade\\Puzzle1_board.txt", kGoodPuzzle);
        broken.File("\\InfoEasy\\Screens\\arcade\\Puzzle1_board.txt", kGoodPuzzle);
        std::filesystem::remove(faulty.path() + "/" + c.removed);
        Lines problems;
        for (const Problem& problem : CheckGame(faulty.path()))
            problems.push_back(Format(problem));
        EXPECT_THAT(problems, ::testing::ElementsAre(std::string(c.expected))) << c.removed;
    }
}

// Removing the whole InfoEasy tree is not a fault: the easy board is then not looked for.
TEST_F(CheckerSubgameFixture, WithoutAnEasyTreeOnlyThePuzzleFileInInfoIsRead) {
    std::filesystem::remove_all(dir.path() + "/InfoEasy");
    EXPECT_THAT(Problems(), ::testing::IsEmpty());
}

// A blinker registered as the global object pond, shown on room1 with its Play1 and replay. Its
// cells are read from "\info\<screen>\" for each screen that shows it, here room1.
TEST_F(CheckerSubgameFixture, GlobalPlayAreaReadsItsCellsBesideEachScreenThatShowsIt) {
    game.File("\\Info\\globalgameobjects.txt", {"\\Info\\GlobalReferences\\handcursor\\handcursor.txt",
                                                "\\Info\\GlobalReferences\\pond\\pond.txt"});
    game.Object({"\\Info\\GlobalReferences\\pond", "playareablinker", "pond", 0, 0, 0, {}, false, {}, ""});
    for (const char* shown : {"Play1", "replay"})
        game.Object({"\\Info\\Screens\\room1", "button", shown, 0, 0, 0, {}, false, {}, ""});
    game.File("\\Info\\Screens\\room1\\room1_children.txt",
              {"<CurrentDirectory>\\back.txt xpos_600 ypos_400", "GlobalObject_pond",
               "<CurrentDirectory>\\Play1.txt visible_off", "<CurrentDirectory>\\replay.txt visible_off"});
    std::filesystem::create_directories(dir.path() + "/Info/room1");
    // Copies every file of the arcade cell folder into Info/room1, including the state, animation,
    // sound and picture files that the cell files name through "<CurrentDirectory>".
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/Info/arcade"))
        std::filesystem::copy(entry.path(), dir.path() + "/Info/room1");
    // With one cell file gone, the single problem is reported at the global object's own file,
    // naming the screen whose folder lacked it.
    std::filesystem::remove(dir.path() + "/Info/room1/balldata.txt");
    EXPECT_THAT(Problems(),
                ::testing::ElementsAre("Info/GlobalReferences/pond/pond.txt:1: missing file "
                                       "\\info\\room1\\balldata.txt, a cell file of this play area "
                                       "under 'room1'"));
}

} // namespace
} // namespace cb::checker
