// Loading game objects from their definition files: macros, placement lines, the factory, children and
// preferences lines.
#include "game_fixture.h"
#include "objects/factory.h"
#include "objects/kinds.h"
#include "objects/loader_detail.h"
#include "script/scriptstate.h"
#include "sound/dshowobj.h"
#include "sound/soundstate.h"
#include "text/eventlog.h"

#include <gmock/gmock.h>

#include <gtest/gtest.h>

namespace cb {
namespace {

using tests::GameFixture;

// The object file lives in Hall1, so every macro below expands against "\Info\Screens\Hall1\". Its
// data file holds only "nothing" lines, so loading finds no states, animation, sounds or scripts.
TEST(PathMacros, ExpandAgainstTheObjectsFolder) {
    tests::GameFixture game;
    game.File("\\Info\\Screens\\Hall1\\object.txt",
              {"button", "scalpeltool", "0", "0", "10", "10", "<CurrentDirectory>\\data.txt", "nothing", ""});
    game.File("\\Info\\Screens\\Hall1\\data.txt", {"nothing", "nothing", "nothing", "nothing", ""});
    auto object = CreateGameObject(game.Full("\\Info\\Screens\\Hall1\\object.txt"), 0, nullptr);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->ObjectDirectory(), "\\Info\\Screens\\Hall1\\");

    // Worked cases. <PreviousDirectory> steps one folder up from Hall1, so "\common\x.txt" lands
    // in "\Info\Screens\common". <GlobalDirectory> is "\Info\GlobalReferences", and
    // <RootObjectName> of "scalpeltool" is "scalpel". The lower-case "<currentdirectory>" still
    // expands and <ObjectName> gives "scalpeltool", but "<ObjectType>" is left as written. A path
    // without macros comes back unchanged.
    struct Case {
        const char *name;
        const char *expanded;
    } cases[] = {
        {"<CurrentDirectory>\\anim.txt", "\\Info\\Screens\\Hall1\\anim.txt"},
        {"<PreviousDirectory>\\common\\x.txt", "\\Info\\Screens\\common\\x.txt"},
        {"<GlobalDirectory>\\scripts\\a.txt", "\\Info\\GlobalReferences\\scripts\\a.txt"},
        {"<GlobalDirectory>\\tools\\<RootObjectName>\\frames.txt",
         "\\Info\\GlobalReferences\\tools\\scalpel\\frames.txt"},
        {"<currentdirectory>\\<ObjectName>_<ObjectType>.txt",
         "\\Info\\Screens\\Hall1\\scalpeltool_<ObjectType>.txt"},
        {"\\Info\\plain.txt", "\\Info\\plain.txt"},
    };
    // Each failure message carries the unexpanded name, so a broken case can be told apart from
    // the others.
    for (const auto &c : cases)
        EXPECT_EQ(object->LoadCurrentDirectory(c.name), c.expanded) << c.name;
}

// GetObjectDirectory takes a full path under GamePath and returns the folder relative to the game,
// keeping its trailing backslash. PreviousDirectory drops the last folder of such a path.
TEST(PathMacros, ObjectDirectoryAndRootNames) {
    tests::GameFixture game;
    EXPECT_EQ(GetObjectDirectory(GamePath + "\\Info\\Screens\\Hall1\\object.txt"),
              "\\Info\\Screens\\Hall1\\");
    EXPECT_EQ(PreviousDirectory("\\Info\\Screens\\Hall1\\"), "\\Info\\Screens\\");
    // A default-constructed object with only ObjectName set is enough for these root-name checks.
    GameObject object;
    // "scalpeltoolobject" loses "toolobject" to give "scalpel", and "handcursor" loses "cursor" to
    // give "hand". "doctor", with neither ending, stays whole.
    for (auto [name, root] :
         {std::pair{"scalpeltoolobject", "scalpel"}, {"handcursor", "hand"}, {"doctor", "doctor"}}) {
        object.ObjectName = name;
        EXPECT_EQ(object.GetRootObjectName(), root) << name;
    }
}

// A placement line becomes one code. A plain number is an absolute position, "stable" is -1,
// "stable+N" is -N, "100+20" sums to 120, and "-5" reads like "stable+5". A "/N" or "\N" suffix
// gives the frame set size, otherwise 0. Spaces around "+" are allowed, and "junk" yields 0 yet
// still succeeds. "stable+0" is rejected only on an X line, where the code falls back to -1; on a
// Y line it gives 0.
TEST(FramePlacement, LinesGiveCodesAndFrameSetSizes) {
    struct Case {
        const char *line;
        bool isX;
        int32_t code;
        int32_t setSize;
        bool ok;
    } cases[] = {
        {"120", true, 120, 0, true},         {"stable", true, -1, 0, true},
        {"stable+7", true, -7, 0, true},     {"100+20", true, 120, 0, true},
        {"stable/300", true, -1, 300, true}, {"15\\300", true, 15, 300, true},
        {"stable + 5", true, -5, 0, true},   {"-5", true, -5, 0, true},
        {"stable+0", false, 0, 0, true},     {"stable+0", true, -1, 0, false},
        {"stable+1", true, -1, 0, true},     {"junk", true, 0, 0, true},
    };
    for (const auto &c : cases) {
        // The code starts at 99, so every case, "junk" included, shows the parser wrote a code of
        // its own.
        int32_t code = 99, setSize = 0;
        EXPECT_EQ(ParsePlacement(c.line, c.isX, code, setSize), c.ok) << c.line;
        EXPECT_EQ(code, c.code) << c.line;
        EXPECT_EQ(setSize, c.setSize) << c.line;
    }
}

// ResolvePlacement turns a code into a screen position. -1 keeps the position (100 stays 100), and
// other negative codes add their magnitude (-5 on 100 gives 105, -2 on 40 gives 42). 0 or a
// positive code is the absolute position. Since "stable+1" parses to -1, it resolves the same as
// "stable".
TEST(FramePlacement, ResolvesAgainstThePosition) {
    EXPECT_EQ(ResolvePlacement(-1, 100), 100);
    EXPECT_EQ(ResolvePlacement(-5, 100), 105);
    EXPECT_EQ(ResolvePlacement(0, 100), 0);
    EXPECT_EQ(ResolvePlacement(30, 100), 30);
    EXPECT_EQ(ResolvePlacement(-2, 40), 42);
    // Region "r" spans 10 to 20 on both axes. The left and top edges count as inside, while x=20
    // and y=20 on the right and bottom edges do not.
    Region region{"r", 10, 10, 20, 20};
    EXPECT_TRUE(region.AreWeInRegion(10, 10));
    EXPECT_FALSE(region.AreWeInRegion(20, 15));
    EXPECT_FALSE(region.AreWeInRegion(15, 20));
}

// A lamp with two states, one looping animation of two frames, regions on its first frame, a sound, a
// script with an included sub-script, and two children.
class LampFixture : public ::testing::Test {
protected:
    // The lamp's record reads: type "button", name "lamp", depth "3.7", four numbers, the data
    // file, the children file and the preferences "xpos_5 state_on". The data file in turn names
    // the states, animation, sounds and scripts files, all in the lamp's folder.
    void SetUp() override {
        game.File("\\Info\\Room\\lamp\\object.txt",
                  {"button", "lamp", "3.7", "0", "10", "10", "<CurrentDirectory>\\data.txt",
                   "<CurrentDirectory>\\children.txt", "xpos_5 state_on"});
        game.File("\\Info\\Room\\lamp\\data.txt",
                  {"<CurrentDirectory>\\states.txt", "<CurrentDirectory>\\anim.txt",
                   "<CurrentDirectory>\\sounds.txt", "<CurrentDirectory>\\scripts.txt", ""});
        // Each state takes six lines: its name, three names ("hum", "glow" and "lampscript" for
        // "on") and two blank lines. "default" and "on" are the two states counted later.
        game.File("\\Info\\Room\\lamp\\states.txt", {"default", "nothing", "dark", "lampscript", "", "", "on",
                                                     "hum", "glow", "lampscript", "", ""});
        // After the picture and the frame file come animation records: name, interval, "once" or
        // "loop", a file never written here, then one line of frame names per track, up to
        // "statedone". "glow" has two track lines, "lamp1 lamp2" and "shade", hence a TrackCount
        // of 2.
        game.File("\\Info\\Room\\lamp\\anim.txt",
                  {"<CurrentDirectory>\\lamp.bmp", "<CurrentDirectory>\\frames.txt", "dark", "100", "once",
                   "<CurrentDirectory>\\none.txt", "lamp1", "statedone", "glow", "50", "loop",
                   "<CurrentDirectory>\\none.txt", "lamp1 lamp2", "shade", "statedone"});
        // Each frame record holds a name (" lamp1 " is trimmed), a region file or "nothing", X and
        // Y placement lines, four numbers and a blank line. "stable/64" and "stable/48" give lamp1
        // a 64 by 48 frame set, and "stable+4" gives lamp2 ScreenX -4. The "virtual" line marks
        // shade as virtual.
        game.File("\\Info\\Room\\lamp\\frames.txt", {" lamp1 ",   "<CurrentDirectory>\\regions.txt",
                                                     "stable/64", "stable/48",
                                                     "0",         "0",
                                                     "32",        "48",
                                                     "",          "lamp2",
                                                     "nothing",   "stable+4",
                                                     "10",        "32",
                                                     "0",         "32",
                                                     "48",        "",
                                                     "shade",     "virtual",
                                                     "0",         "0",
                                                     "0",         "0",
                                                     "5",         "5",
                                                     ""});
        // Two regions, each a name and four numbers, are kept under the frame name "lamp1"; the
        // second ends at Y2 40.
        game.File("\\Info\\Room\\lamp\\regions.txt",
                  {"switch", "0", "0", "10", "10", "bulb", "5", "5", "30", "40"});
        // "hum" loops, and its Sound() comes back as HUM.wma under GamePath. "click" uses
        // "globalsound_" to share the global sound state registered below instead of a file of its
        // own.
        game.File("\\Info\\Room\\lamp\\sounds.txt", {"hum", "<CurrentDirectory>\\HUM.WAV", "loop", "load_now",
                                                     "click", "globalsound_click", "", ""});
        // The lower-case "<objectname>" expands to "lamp", giving lamp_lamp.txt.
        // "globalscript_shared" names the global script state "shared" registered below.
        game.File(
            "\\Info\\Room\\lamp\\scripts.txt",
            {"lampscript", "<CurrentDirectory>\\lamp_<objectname>.txt", "", "globalscript_shared", "", ""});
        // The subscript line is replaced by the lines of sub.txt, so the script's root ends with
        // two commands: "mtp hello", then "change on".
        game.File("\\Info\\Room\\lamp\\lamp_lamp.txt",
                  {"begin", "subscript <CurrentDirectory>\\sub.txt", "change on", "end"});
        game.File("\\Info\\Room\\lamp\\sub.txt", {"mtp hello"});
        // Child lines are trimmed and blank ones skipped, and words after a path are preferences
        // laid over the child's own. "GlobalObject_" takes an object from the global list;
        // "missing" names none there, so that line adds no child.
        game.File("\\Info\\Room\\lamp\\children.txt",
                  {"  <CurrentDirectory>\\bulb.txt visible_off state_lit  ", "",
                   "GlobalObject_handcursor ypos_7", "GlobalObject_missing"});
        // The bulb's own preferences set off, x 3 and visible. The children line's "visible_off
        // state_lit" wins over them, while x 3 is kept.
        game.File("\\Info\\Room\\lamp\\bulb.txt",
                  {"button", "bulb", "0", "0", "0", "0", "<CurrentDirectory>\\bulbdata.txt", "nothing",
                   "state_off xpos_3 visible_on"});
        game.File("\\Info\\Room\\lamp\\bulbdata.txt",
                  {"<CurrentDirectory>\\bulbstates.txt", "nothing", "nothing", "nothing", ""});
        // Three states, so that "lit" exists for the children line to select.
        game.File("\\Info\\Room\\lamp\\bulbstates.txt",
                  {"default", "nothing", "nothing", "nothing", "", "", "off", "nothing", "nothing", "nothing",
                   "", "", "lit", "nothing", "nothing", "nothing", "", ""});

        // The globals are registered before the lamp is created, since loading resolves the
        // "globalscript_", "globalsound_" and "GlobalObject_" names while it reads the files.
        auto shared = std::make_shared<ScriptState>();
        shared->Name = "shared";
        Globals->GlobalScriptStates.Add("shared", shared);
        auto click = std::make_shared<SoundState>();
        click->SetName("click");
        Globals->GlobalSoundStates.Add("click", click);
        auto hand = std::make_shared<ButtonObject>();
        hand->ObjectName = "handcursor";
        Globals->GlobalObjects.Add("handcursor", hand);

        lamp = CreateGameObject(game.Full("\\Info\\Room\\lamp\\object.txt"), 0, nullptr);
        ASSERT_TRUE(lamp);
    }

    GameFixture game;
    GameObjectPtr lamp;
};

TEST_F(LampFixture, ReadsEveryDefinitionFile) {
    EXPECT_EQ(lamp->ObjectType, "button");
    // The depth "3.7" is read as 3.
    EXPECT_EQ(lamp->Depth(), 3);
    EXPECT_NE(dynamic_cast<ButtonObject *>(lamp.get()), nullptr);
    // The picture path has its macro expanded but, unlike the sound's, no GamePath in front.
    EXPECT_EQ(lamp->PictureName, "\\Info\\Room\\lamp\\lamp.bmp");
    EXPECT_EQ(lamp->ObjStates().size(), 2u);
    // State lookup ignores case: "ON" finds "on".
    EXPECT_EQ(lamp->QueryObjState("ON")->AnimationState, "glow");

    ASSERT_EQ(lamp->AnimationFrames().size(), 3u);
    auto lamp1 = lamp->QueryFrameState("lamp1");
    ASSERT_TRUE(lamp1);
    // A frame with a region file takes its own name as RegionName, while lamp2's "nothing" is kept
    // as written.
    EXPECT_EQ(lamp1->RegionName, "lamp1");
    EXPECT_EQ(lamp1->FrameSetWidth, 64);
    EXPECT_EQ(lamp->QueryFrameState("lamp2")->ScreenX, -4);
    EXPECT_EQ(lamp->QueryFrameState("lamp2")->RegionName, "nothing");
    EXPECT_TRUE(lamp->QueryFrameState("shade")->IsVirt);
    ASSERT_TRUE(lamp->RegionLists().Find("lamp1"));
    ASSERT_EQ(lamp->RegionLists().Find("lamp1")->size(), 2u);
    // Index 1 is the "bulb" region, which ends at Y2 40.
    EXPECT_EQ(lamp->RegionLists().Find("lamp1")->at(1).Y2, 40);

    // The size is the first frame's frame set.
    EXPECT_EQ(lamp->width, 64);
    EXPECT_EQ(lamp->height, 48);

    AnimationState *glow = lamp->QueryAnimationState("glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->Interval, 50);
    // "loop" makes GetLoopState true, and "once" makes it false.
    EXPECT_TRUE(glow->GetLoopState());
    EXPECT_EQ(glow->TrackCount(), 2u);
    EXPECT_FALSE(lamp->QueryAnimationState("dark")->GetLoopState());
}

TEST_F(LampFixture, SoundsAndScriptsIncludingGlobalOnes) {
    auto hum = lamp->QuerySoundState("hum");
    ASSERT_TRUE(hum);
    // The sound file is given GamePath in front and ".wma" in place of ".WAV".
    EXPECT_EQ(hum->Sound(), GamePath + "\\Info\\Room\\lamp\\HUM.wma");
    EXPECT_TRUE(hum->DoWeLoop());
    // The lamp holds the very sound state object kept in the global list.
    EXPECT_EQ(lamp->QuerySoundState("click"), Globals->GlobalSoundStates.Find("click")[0]);
    EXPECT_NE(lamp->GetDShowObj(), nullptr);

    ASSERT_TRUE(lamp->ScriptStates().Find("shared"));
    // Equal shared pointers show that the lamp and the global list hold one script state.
    EXPECT_EQ(*lamp->ScriptStates().Find("shared"), *Globals->GlobalScriptStates.Find("shared"));
    const auto *own = lamp->ScriptStates().Find("lampscript");
    ASSERT_TRUE(own);
    const Command &root = *(*own)->m_ptrRoot;
    // Only the commands between begin and end become children, with the sub-script's line placed
    // where the subscript line stood.
    ASSERT_EQ(root.m_cChildren.size(), 2u);
    EXPECT_EQ(root.m_cChildren[0]->m_strText, "mtp hello"); // the sub-script's line, in place
}

TEST_F(LampFixture, PreferencesAndChildren) {
    // "state_on" and "xpos_5" take effect, yet loading leaves the object off.
    EXPECT_EQ(lamp->CurrentState(), "on");
    EXPECT_EQ(lamp->xpos, 5);
    EXPECT_FALSE(lamp->ObjectOn);

    ASSERT_EQ(lamp->Children().size(), 2u); // the missing global object is skipped
    GameObjectPtr bulb = *lamp->Children().Find("bulb");
    EXPECT_EQ(bulb->CurrentState(), "lit"); // the children line decides the state
    EXPECT_FALSE(bulb->Visible);
    EXPECT_EQ(bulb->xpos, 3); // a position of its own line stays
    EXPECT_EQ(bulb->Parent().get(), lamp.get());

    // Child lookup ignores case. The shared global hand cursor takes "ypos_7" from the children
    // line and stays visible.
    GameObjectPtr hand = *lamp->Children().Find("HandCursor");
    EXPECT_EQ(hand->ypos, 7);
    EXPECT_TRUE(hand->Visible);
}

TEST(ObjectFactory, TypeWordsChooseTheKind) {
    GameFixture game;
    // An event log at warning level writing general.txt lets the test see which type words get
    // reported.
    EventLog = std::make_unique<TestingObject>();
    EventLog->Initialize("general", "general.txt", nullptr, kWarning);
    game.File("\\Info\\data.txt", {"nothing", "nothing", "nothing", "nothing", ""});
    struct Case {
        const char *word;
        bool created;
    } cases[] = {{"Dialog", true},          {"KEY", true},      {"patient", true}, {"menu", true},
                 {"playareasquare", false}, {"wardrobe", false}};
    for (const auto &c : cases) {
        // The same file is rewritten for each case, with only the type word changed.
        game.File("\\Info\\obj.txt",
                  {c.word, "thing", "0", "0", "0", "0", "\\Info\\data.txt", "nothing", ""});
        auto object = CreateGameObject(game.Full("\\Info\\obj.txt"), 0, nullptr);
        EXPECT_EQ(object != nullptr, c.created) << c.word;
        if (object) {
            EXPECT_EQ(object->ObjectType, c.word);
            // No animation file: the whole screen, no frames, and no picture.
            EXPECT_EQ(object->width, 800);
            EXPECT_EQ(object->height, 600);
        }
    }
    // "playareasquare" makes no object by design: only the unknown word is worth a line in the log.
    EXPECT_THAT(game.dir.Read("general.txt"), ::testing::HasSubstr("wardrobe"));
    EXPECT_THAT(game.dir.Read("general.txt"), ::testing::Not(::testing::HasSubstr("playareasquare")));
    EventLog.reset();
    // KindFor takes a type word in any capitals and returns a maker; calling the maker yields an
    // object of the matching class.
    EXPECT_NE(dynamic_cast<MenuObject *>(KindFor("Menu")().get()), nullptr);
    EXPECT_NE(dynamic_cast<SubgameObject *>(KindFor("SUBGAME")().get()), nullptr);
}

TEST(ObjectFactory, MissingAndMalformedFilesLoadWhatThereIs) {
    GameFixture game;
    // The record has depth "x", blank numbers, missing data and children files, and no preferences
    // line. The object is still made with its name, and the missing data file is the first message
    // shown.
    game.File("\\Info\\obj.txt",
              {"button", "ghost", "x", "", "", "", "\\Info\\nodata.txt", "\\Info\\nokids.txt"});
    auto object = CreateGameObject(game.Full("\\Info\\obj.txt"), 0, nullptr);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->ObjectName, "ghost");
    EXPECT_TRUE(object->Children().empty());
    ASSERT_GE(game.platform.messages.shown.size(), 1u);
    EXPECT_EQ(game.platform.messages.shown[0].text, "File " + GamePath + "\\Info\\nodata.txt not found");

    // A picture without a frame file, a record cut short and a state file that is just "nothing".
    game.File("\\Info\\d.txt", {"\\Info\\s.txt", "\\Info\\a.txt", "nothing", "nothing"});
    game.File("\\Info\\s.txt", {"nothing"});
    game.File("\\Info\\a.txt", {"nothing"});
    game.File("\\Info\\o2.txt", {"button", "bare", "0", "0", "0", "0", "\\Info\\d.txt", "nothing", ""});
    auto bare = CreateGameObject(game.Full("\\Info\\o2.txt"), 0, nullptr);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->ObjStates().empty());
    EXPECT_TRUE(bare->NoPicture());
    EXPECT_TRUE(bare->AnimationFrames().empty());
}

TEST(ObjectFactory, StableZeroOnAnXLineIsReportedAndTheGameGoesOn) {
    GameFixture game;
    game.File("\\Info\\d.txt", {"nothing", "\\Info\\a.txt", "nothing", "nothing", ""});
    game.File("\\Info\\a.txt", {"\\Info\\p.bmp", "\\Info\\f.txt"});
    // Both placement lines read "stable+0", but only the X one is an error. It is shown as a
    // message and loading goes on, leaving ScreenX at -1 (stable) and ScreenY at 0.
    game.File("\\Info\\f.txt", {"f", "nothing", "stable+0", "stable+0", "0", "0", "4", "4", ""});
    game.File("\\Info\\o.txt", {"button", "b", "0", "0", "0", "0", "\\Info\\d.txt", "nothing", ""});
    auto object = CreateGameObject(game.Full("\\Info\\o.txt"), 0, nullptr);
    ASSERT_TRUE(object);
    bool reported = false;
    for (const auto &m : game.platform.messages.shown)
        reported |= m.text == "Error: Cannot have the line 'stable+0'";
    EXPECT_TRUE(reported);
    EXPECT_EQ(object->QueryFrameState("f")->ScreenX, -1);
    EXPECT_EQ(object->QueryFrameState("f")->ScreenY, 0);
}

// A children file that names its own object, directly or through another object in any capitals, loads
// each object once there and says so; a long chain of distinct objects stops at the nesting limit.
TEST(ObjectChildren, AnObjectAmongItsOwnChildrenIsLeftOutThere) {
    GameFixture game;
    game.File("\\Info\\d.txt", {"nothing", "nothing", "nothing", "nothing", ""});
    // a's children name b's file as "\Info\B\O.TXT", and b's children name a's as "\info\A\o.txt".
    // Both are recognised, so b loads once under a, its line back to a is dropped with one
    // message, and b ends with no children.
    game.File("\\Info\\a\\o.txt", {"button", "a", "0", "0", "0", "0", "\\Info\\d.txt", "\\Info\\a\\kids.txt", ""});
    game.File("\\Info\\a\\kids.txt", {"\\Info\\B\\O.TXT"});
    game.File("\\Info\\b\\o.txt", {"button", "b", "0", "0", "0", "0", "\\Info\\d.txt", "\\Info\\b\\kids.txt", ""});
    game.File("\\Info\\b\\kids.txt", {"\\info\\A\\o.txt xpos_5"});
    auto a = CreateGameObject(game.Full("\\Info\\a\\o.txt"), 0, nullptr);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->Children().size(), 1u);
    const auto& b = a->Children().at(0).value;
    EXPECT_EQ(b->ObjectName, "b");
    EXPECT_TRUE(b->Children().empty());
    size_t told = 0;
    for (const auto& m : game.platform.messages.shown)
        told += m.text.find("is named among its own children") != std::string::npos;
    EXPECT_EQ(told, 1u);

    // Seventy objects, each the child of the one before.
    for (int i = 0; i < 70; ++i) {
        // Object i names object i+1 as its only child. 70.txt is never written, so without a limit
        // the chain would hold 70 objects.
        std::string n = std::to_string(i), next = std::to_string(i + 1);
        game.File("\\Info\\c\\" + n + ".txt",
                  {"button", "c" + n, "0", "0", "0", "0", "\\Info\\d.txt", "\\Info\\c\\k" + n + ".txt", ""});
        game.File("\\Info\\c\\k" + n + ".txt", {"\\Info\\c\\" + next + ".txt"});
    }
    auto chain = CreateGameObject(game.Full("\\Info\\c\\0.txt"), 0, nullptr);
    ASSERT_TRUE(chain);
    int depth = 1;
    // Counting the root as 1 and following first children, the walk stops at 64 objects.
    for (GameObjectPtr at = chain; !at->Children().empty(); at = at->Children().at(0).value) ++depth;
    EXPECT_EQ(depth, 64);
}

// Shared global objects make the children a graph: an object never goes inside itself, however far down.
TEST(ObjectChildren, AnObjectIsNeverAddedInsideItself) {
    GameFixture game;
    auto a = std::make_shared<GameObject>(), b = std::make_shared<GameObject>(), c = std::make_shared<GameObject>();
    a->ObjectName = "a";
    b->ObjectName = "b";
    c->ObjectName = "c";
    // With a→b→c in place, adding a into a, a into c or b into c would each close a cycle, and
    // each is refused. A fresh object has no such link and is accepted.
    a->AddChildObject(b);
    b->AddChildObject(c);
    a->AddChildObject(a);
    c->AddChildObject(a);
    c->AddChildObject(b);
    EXPECT_EQ(a->Children().size(), 1u);
    EXPECT_TRUE(c->Children().empty());
    c->AddChildObject(std::make_shared<GameObject>());
    EXPECT_EQ(c->Children().size(), 1u);
    a->TurnOn(); // ends
}

TEST(ObjectChildren, AddRemoveAndMenus) {
    GameFixture game;
    auto parent = std::make_shared<GameObject>();
    auto lamp = std::make_shared<GameObject>();
    lamp->ObjectName = "lamp";
    auto second = std::make_shared<GameObject>();
    // "Lamp" differs from "lamp" only in capitals, so it counts as a duplicate and is refused.
    second->ObjectName = "Lamp";
    parent->AddChildObject(lamp);
    // The parent is turned on between the two adds, so the refused duplicate shows it was not
    // turned on either.
    parent->ObjectOn = true;
    parent->AddChildObject(second);
    ASSERT_EQ(parent->Children().size(), 1u);
    EXPECT_EQ(*parent->Children().Find("LAMP"), lamp);
    EXPECT_FALSE(second->ObjectOn);

    auto late = std::make_shared<GameObject>();
    late->ObjectName = "late";
    parent->AddChildObject(late);
    EXPECT_TRUE(late->ObjectOn); // added to a parent that is on: turned on at once

    // Removal by name ignores case and turns the removed child off.
    parent->RemoveChild("LATE");
    EXPECT_FALSE(late->ObjectOn);
    EXPECT_EQ(parent->Children().size(), 1u);

    // A menu object takes no children.
    MenuObject menu;
    menu.AddChildObject(lamp);
    EXPECT_TRUE(menu.Children().empty());
}

TEST(ObjectChildren, ReleaseKeepsGlobalObjectsUntilTheStop) {
    GameFixture game;
    auto screen = std::make_shared<GameObject>();
    auto hand = std::make_shared<GameObject>();
    hand->ObjectName = "handcursor";
    auto child = std::make_shared<GameObject>();
    child->ObjectName = "handchild";
    hand->AddChildObject(child);
    Globals->GlobalObjects.Add("handcursor", hand);
    // The global hand is a child of the screen and owns a child of its own.
    screen->AddChildObject(hand);

    // Releasing the screen with false empties the screen's children but leaves the global hand's
    // own child in place.
    screen->Release(false);
    EXPECT_TRUE(screen->Children().empty());
    EXPECT_EQ(hand->Children().size(), 1u); // the global object survives the screen

    // With ReleasingGlobals set, Release(true) empties the global object too. The flag is cleared
    // right after, so it does not stay set.
    ReleasingGlobals = true;
    hand->Release(true);
    ReleasingGlobals = false;
    EXPECT_TRUE(hand->Children().empty());
}

} // namespace
} // namespace cb
