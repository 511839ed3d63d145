// The content checker: a clean game passes, and each kind of fault in it is reported at its file and line.
#include "checker.h"
#include "small_game.h"

#include "platform/headless/headless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace cb::checker {
namespace {

using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

class CheckerFixture : public ::testing::Test {
protected:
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

TEST_F(CheckerFixture, CleanGamePassesFromTheGameFolderOrItsInfoFolder) {
    EXPECT_THAT(Problems(), ::testing::IsEmpty());
    std::ostringstream out, err;
    EXPECT_EQ(CheckerMain({dir.path() + "/Info"}, out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(CheckerMain({dir.path() + "/"}, out, err), 0);
}

struct Fault {
    const char* what;
    const char* file; // a game path, rewritten with lines
    Lines lines;
    const char* expected; // one whole problem line
};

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
    for (const Fault& fault : faults) {
        tests::TempDir faulty;
        tests::SmallGame broken{faulty};
        broken.File(fault.file, fault.lines);
        Lines problems;
        for (const Problem& problem : CheckGame(faulty.path()))
            problems.push_back(Format(problem));
        EXPECT_THAT(problems, ::testing::Contains(std::string(fault.expected))) << fault.what;
    }
}

TEST_F(CheckerFixture, MissingFilesOfTheGameItselfAreNamed) {
    std::filesystem::remove(dir.path() + "/Info/globalscriptstates.txt");
    std::filesystem::remove(dir.path() + "/Info/doodle.wma");
    EXPECT_THAT(Problems(), ::testing::ElementsAre("Info/doodle.wma:0: missing file \\Info\\doodle.wma",
                                                   "Info/globalscriptstates.txt:0: missing file "
                                                   "\\Info\\globalscriptstates.txt"));
}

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

TEST_F(CheckerFixture, CommandLineExitsNonZeroOnlyForProblemsOrMisuse) {
    game.File("\\Info\\Screens\\introscreen\\door.txt",
              {"buton", "door", "0", "0", "100", "100", "<CurrentDirectory>\\door_data.txt", "nothing", ""});
    std::ostringstream out, err;
    EXPECT_EQ(CheckerMain({dir.path()}, out, err), 1);
    EXPECT_THAT(out.str(), HasSubstr("Info/Screens/introscreen/door.txt:1: unknown type word 'buton'\n"));
    EXPECT_THAT(err.str(), HasSubstr("problem"));
    EXPECT_EQ(CheckerMain({}, out, err), 2);
    EXPECT_EQ(CheckerMain({dir.path() + "/nowhere"}, out, err), 2);
    EXPECT_EQ(CheckerMain({"--verbose"}, out, err), 2);
}

} // namespace
} // namespace cb::checker
