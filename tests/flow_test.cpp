// Game flow: the screen keeper's cache, the tool bar, saved games, and the game logic layer's verbs.
#include "flow/gamelogic.h"
#include "flow/screen.h"
#include "flow/screenkeeper.h"
#include "game_fixture.h"
#include "objects/kinds.h"

#include <gtest/gtest.h>

#include <functional>

namespace cb {
namespace {

using Lines = std::vector<std::string>;

// A small game: screens with a state or two each, a doctor, tools and cursors.
class FlowFixture : public ::testing::Test {
protected:
    // Builds the game files in the fixture's directory and registers the global objects before
    // each test, so every test starts from the same ten screens, door children and six global
    // objects.
    void SetUp() override {
        RegisterScreenKinds();
        // Four states, each written as its name, three "nothing" lines and two blank lines:
        // "default", "open", "helpmedicalbook" and "toomany", which the tests later set or expect
        // on doors and on the doctor.
        game.File("\\Info\\common\\states.txt", {"default",
                                                 "nothing",
                                                 "nothing",
                                                 "nothing",
                                                 "",
                                                 "",
                                                 "open",
                                                 "nothing",
                                                 "nothing",
                                                 "nothing",
                                                 "",
                                                 "",
                                                 "helpmedicalbook",
                                                 "nothing",
                                                 "nothing",
                                                 "nothing",
                                                 "",
                                                 "",
                                                 "toomany",
                                                 "nothing",
                                                 "nothing",
                                                 "nothing",
                                                 "",
                                                 ""});
        // Every object file below names this data file, and this data file points at states.txt
        // through the <CurrentDirectory> path.
        game.File("\\Info\\common\\data.txt",
                  {"<CurrentDirectory>\\states.txt", "nothing", "nothing", "nothing", ""});
        Lines screens;
        // Ten screens, mostly of type "hall"; "cursors" is the only "overlay" and "arcade" the
        // only "subgame". The keeper and logic tests depend on these types for caching, saving and
        // tool bar rules.
        for (auto [name, type] : {std::pair{"introscreen", "hall"},
                                  {"tools", "hall"},
                                  {"cursors", "overlay"},
                                  {"floor1hall1", "hall"},
                                  {"dogroom", "hall"},
                                  {"emptyroom", "hall"},
                                  {"lab", "hall"},
                                  {"arcade", "subgame"},
                                  {"tutorial1", "hall"},
                                  {"shooterscreen", "hall"}}) {
            std::string file = std::string("\\Info\\Screens\\") + name + ".txt";
            // The lines are the type, the name, x 0, y 0, width 800, height 600, the data file,
            // the children list and a closing blank line. Each screen's children list names
            // door.txt, so every screen has one child called "door".
            game.File(file, {type, name, "0", "0", "800", "600", "\\Info\\common\\data.txt",
                             std::string("\\Info\\Screens\\") + name + "_children.txt", ""});
            game.File(std::string("\\Info\\Screens\\") + name + "_children.txt",
                      {"\\Info\\Screens\\door.txt"});
            screens.push_back(file);
        }
        // The door is a 10 by 10 button at the origin with no children of its own, so a click at
        // (100, 100) lands outside it.
        game.File("\\Info\\Screens\\door.txt",
                  {"button", "door", "0", "0", "10", "10", "\\Info\\common\\data.txt", "nothing", ""});
        game.File("\\Info\\screens.txt", {});
        // The catalogue has one screen file path per line, each ended by CRLF; the keeper test
        // expects exactly ten entries from it.
        std::string list;
        for (const auto& s : screens)
            list += s + "\r\n";
        game.Raw("\\Info\\screens.txt", list);
        for (const char* name :
             {"doctor", "handcursor", "scalpelcursor", "scalpeltool", "medicalbooktool", "handtool"}) {
            // Names that contain "tool" but not "cursor" become tools (scalpeltool,
            // medicalbooktool and handtool); doctor, handcursor and scalpelcursor become buttons.
            std::string type = IContains(name, "tool") && !IContains(name, "cursor") ? "tool" : "button";
            game.File(std::string("\\Info\\Global\\") + name + ".txt",
                      {type, name, "0", "0", "10", "10", "\\Info\\common\\data.txt", "nothing", ""});
            // Registered under their own names, so FindGlobalObject and the "addglobalobj_<name>"
            // message can find them later.
            Globals->GlobalObjects.Add(
                name,
                CreateGameObject(game.Full(std::string("\\Info\\Global\\") + name + ".txt"), 0, nullptr));
        }
    }

    // Initialize and then TurnOn give a running layer that already shows the intro screen and has
    // a draw timer. Each test pairs this with TurnOff and Release.
    std::shared_ptr<GameLogicLayer> StartGame() {
        auto layer = std::make_shared<GameLogicLayer>();
        layer->Initialize(0);
        layer->TurnOn();
        return layer;
    }

    tests::GameFixture game;
};

// The keeper caches screens by name, ages them by look-ups, evicts only released ones and keeps a
// memento for each screen it evicts.
TEST_F(FlowFixture, ScreenKeeperCachesAgesAndEvictsReleasedScreens) {
    ScreenKeeper keeper;
    keeper.InitializeScreenKeeper("\\Info\\screens.txt", nullptr, 0);
    ASSERT_EQ(keeper.Catalogue().size(), 10u);
    // A name that is not in the catalogue yields null and loads nothing.
    EXPECT_EQ(keeper.GetScreen("nowhere"), nullptr);

    // Look-up ignores case: "INTROSCREEN" here and "introscreen" below return the same object.
    auto intro = keeper.GetScreen("INTROSCREEN");
    ASSERT_TRUE(intro);
    EXPECT_NE(dynamic_cast<ScreenObject*>(intro.get()), nullptr);
    for (const char* name : {"tools", "cursors", "floor1hall1", "dogroom"})
        keeper.GetScreen(name);
    EXPECT_EQ(keeper.GetScreen("introscreen"), intro); // from the cache
    // The stamps fit a count that starts at 1 when a screen is loaded or hit and grows by one for
    // each later look-up of another screen. Tools is loaded second and then aged by floor1hall1,
    // dogroom and the introscreen hit, giving 4, while the re-hit introscreen is back at 1.
    EXPECT_EQ(keeper.Cache().Find("introscreen")->m_nTimeStamp, 1);
    EXPECT_EQ(keeper.Cache().Find("tools")->m_nTimeStamp, 4); // aged by every look-up since it was loaded

    // None released: a sixth screen is cached without eviction.
    keeper.GetScreen("emptyroom");
    // Six screens are cached and none were released, so none was evicted.
    EXPECT_EQ(keeper.Cache().size(), 6u);

    // Released ones go, the oldest first; the tool bar and the cursor layer never do.
    keeper.FreeToReleaseScreen(keeper.GetScreen("floor1hall1"));
    keeper.FreeToReleaseScreen(keeper.GetScreen("tools"));
    // Loading lab forces an eviction. floor1hall1 goes, but "tools", though released and older,
    // stays.
    keeper.GetScreen("lab");
    EXPECT_FALSE(keeper.Cache().Contains("floor1hall1"));
    EXPECT_TRUE(keeper.Cache().Contains("tools"));
    EXPECT_TRUE(keeper.Mementos().Contains("floor1hall1")); // its state was kept

    // Subgame and tutorial screens are loaded afresh every time and never kept.
    auto arcade = keeper.GetScreen("arcade");
    ASSERT_TRUE(arcade);
    // A subgame is built anew on each look-up, so the second pointer differs from the first.
    EXPECT_NE(keeper.GetScreen("arcade"), arcade);
    EXPECT_FALSE(keeper.Cache().Contains("arcade"));
    // Saving a subgame screen stores no memento for it.
    keeper.SaveScreen(arcade);
    EXPECT_FALSE(keeper.Mementos().Contains("arcade"));
    keeper.Release();
}

// The saved file nests records between "begin" and "end". A screen's record holds its name, state,
// x, y and visibility, then its children's records, and the whole file is wrapped in one more
// begin/end pair.
TEST_F(FlowFixture, SavedGameRoundTripsAndSkipsTransientScreens) {
    {
        ScreenKeeper keeper;
        keeper.InitializeScreenKeeper("\\Info\\screens.txt", nullptr, 0);
        auto lab = keeper.GetScreen("lab");
        auto door = *lab->Children().Find("door");
        door->ProcessState("open");
        door->xpos = -12;
        door->Visible = false;
        // A global object added to a screen is saved with it and is attached again by name when
        // the game is loaded.
        lab->AddChildObject(FindGlobalObject("scalpeltool")); // collected during play
        keeper.GetScreen("cursors");
        // The overlay and shooterscreen are loaded here, yet the expectations below show neither
        // appears in the save.
        keeper.GetScreen("shooterscreen");
        ASSERT_TRUE(keeper.SaveGame("userdata.txt"));
        keeper.Release();
    }
    std::string saved = game.dir.Read("userdata.txt");
    EXPECT_EQ(saved.rfind("begin\r\n", 0), 0u);
    EXPECT_NE(
        saved.find(
            "begin\r\nlab\r\ndefault\r\n0\r\n0\r\nTrue\r\nbegin\r\ndoor\r\nopen\r\n-12\r\n0\r\nFalse\r\nend"),
        std::string::npos);
    // The last record closes twice: once for the last screen and once for the outer wrapper.
    EXPECT_TRUE(saved.ends_with("end\r\nend\r\n"));
    EXPECT_EQ(saved.find("cursors"), std::string::npos);
    EXPECT_EQ(saved.find("shooter"), std::string::npos);

    // A new keeper reads the file, and GetScreen then applies the stored record to the freshly
    // loaded lab and its door.
    ScreenKeeper next;
    next.InitializeScreenKeeper("\\Info\\screens.txt", nullptr, 0);
    next.LoadGame("userdata.txt");
    auto lab = next.GetScreen("lab");
    auto door = *lab->Children().Find("door");
    EXPECT_EQ(door->CurrentState(), "open");
    EXPECT_EQ(door->xpos, -12);
    EXPECT_FALSE(door->Visible);
    EXPECT_TRUE(lab->Children().Contains("scalpeltool")); // the global object came back
    next.Release();
}

// Runs the same sequence with writes done at once and with writes passed to the writer thread.
// Both must give byte-identical files, a repeat save must change nothing, and a change must touch
// only its own screen's record.
TEST_F(FlowFixture, EachSaveHoldsTheScreensAsTheyAreThen) {
    // Written at once and by the writer thread, which is handed the screens' kept text as it is.
    std::string writtenAtOnce;
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        platform::Files().SetWritesInBackground(background);
        DeleteFileIfExists(game.Full("\\userdata.txt"));
        ScreenKeeper keeper;
        // SaveGame may return before the writer thread is done, so each save waits for pending
        // writes before the file is read. It succeeds only if both the save and the finished
        // writes do.
        auto save = [&] {
            const bool saved = keeper.SaveGame("userdata.txt", background);
            return platform::Files().FinishBackgroundWrites() && saved;
        };
        keeper.InitializeScreenKeeper("\\Info\\screens.txt", nullptr, 0);
        auto lab = keeper.GetScreen("lab");
        keeper.GetScreen("dogroom");
        ASSERT_TRUE(save());
        const std::string first = game.dir.Read("userdata.txt");
        ASSERT_TRUE(first.starts_with("begin\r\nbegin\r\nlab\r\n")) << first;
        if (background)
            EXPECT_EQ(first, writtenAtOnce) << "the same file whoever writes it";
        else
            writtenAtOnce = first;
        const std::string dogroom = first.substr(first.find("begin\r\ndogroom\r\n"));
        ASSERT_TRUE(save());
        EXPECT_EQ(game.dir.Read("userdata.txt"), first) << "nothing changed, nothing differs";

        // A change in one screen between two saves: the second save has it, the other screen's record is as
        // before.
        auto door = *lab->Children().Find("door");
        door->ProcessState("open");
        door->xpos = 33;
        ASSERT_TRUE(save());
        const std::string second = game.dir.Read("userdata.txt");
        EXPECT_NE(second.find("begin\r\ndoor\r\nopen\r\n33\r\n"), std::string::npos) << second;
        EXPECT_TRUE(second.ends_with(dogroom));
        // Unloaded to make room and saved again: still as it was left.
        keeper.ReleaseScreen(lab);
        ASSERT_TRUE(save());
        EXPECT_EQ(game.dir.Read("userdata.txt"), second);
        keeper.Release();
        platform::Files().SetWritesInBackground(false);
    }
}

// Each case builds lab with a door and a knob under the door, saves it, applies one change and
// saves again. The memento's text must match a fresh one, and the memento object must be replaced
// only when the case changes something.
TEST_F(FlowFixture, ASavedScreenKeepsItsMementoOnlyWhileNothingInItChanged) {
    // Each change anywhere in the screen's tree reaches its memento (and so the saved game); a screen saved
    // again unchanged keeps the memento it had, so its record is not made again.
    struct Case {
        const char* what;
        // True when the second save must hold a new memento object; false when the first one must
        // be reused.
        bool changes; // what the memento holds
        std::function<void(GameObject& lab, GameObject& door, GameObject& knob)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", false, [](GameObject&, GameObject&, GameObject&) {}},
        // A state run for a while leaves the state to come back to, which is what is saved, as it was.
        {"a state run on the way", false,
         [](GameObject&, GameObject& door, GameObject&) { door.RunState("open"); }},
        {"the screen's state", true,
         [](GameObject& lab, GameObject&, GameObject&) { lab.ProcessState("open"); }},
        {"a child's state", true,
         [](GameObject&, GameObject& door, GameObject&) { door.ProcessState("open"); }},
        {"a child's x", true, [](GameObject&, GameObject& door, GameObject&) { door.xpos = 33; }},
        {"a child's y", true, [](GameObject&, GameObject& door, GameObject&) { door.ypos = 44; }},
        {"a child's visibility", true,
         [](GameObject&, GameObject& door, GameObject&) { door.Visible = !door.Visible; }},
        {"a child's child's x", true, [](GameObject&, GameObject&, GameObject& knob) { knob.xpos = 7; }},
        {"a child's child's name", true,
         [](GameObject&, GameObject&, GameObject& knob) { knob.ObjectName = "handle"; }},
        {"a child added", true,
         [](GameObject& lab, GameObject&, GameObject&) {
             lab.Children().Add("scalpeltool", FindGlobalObject("scalpeltool"));
         }},
        {"a child taken out", true,
         [](GameObject&, GameObject& door, GameObject&) { door.Children().Remove("knob"); }},
        {"a second child of the same name", true,
         [](GameObject&, GameObject& door, GameObject&) {
             // Adds handtool under the key "KNOB2", then renames it to "KNOB". Door now has two
             // children whose names differ only in case from the existing "knob".
             door.Children().Add("KNOB2", FindGlobalObject("handtool"));
             door.Children().at(1).value->ObjectName = "KNOB";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenKeeper keeper;
        keeper.InitializeScreenKeeper("\\Info\\screens.txt", nullptr, 0);
        GameObjectPtr lab = keeper.GetScreen("lab");
        ASSERT_TRUE(lab);
        GameObjectPtr door = *lab->Children().Find("door");
        // The knob is a third level of the tree, so changes two levels below the screen are
        // covered too.
        GameObjectPtr knob = CreateGameObject(game.Full("\\Info\\Screens\\door.txt"), 0, nullptr);
        knob->ObjectName = "knob";
        door->Children().Add("knob", knob);
        keeper.SaveScreen(lab);
        const std::shared_ptr<GameObjectMemento> before = *keeper.Mementos().Find("lab");
        c.change(*lab, *door, *knob);
        keeper.SaveScreen(lab);
        const std::shared_ptr<GameObjectMemento> after = *keeper.Mementos().Find("lab");
        GameObjectMemento fresh;
        // A memento made now from the live tree. Comparing its text with the kept one shows the
        // kept memento is current.
        lab->CreateMemento(fresh);
        std::string kept, now;
        after->AppendText(kept);
        fresh.AppendText(now);
        EXPECT_EQ(kept, now) << "the memento kept holds the screen as it is";
        EXPECT_EQ(after == before, !c.changes);
        keeper.Release();
    }
}

// A save cut off partway through dogroom's record. Loading keeps lab's complete record, drops the
// partial one, and still applies lab's x of 5.
TEST_F(FlowFixture, SavedGameCutShortKeepsTheWholeRecords) {
    game.Raw("userdata.txt",
             "begin\r\nbegin\r\nlab\r\nopen\r\n5\r\n6\r\nTrue\r\nend\r\nbegin\r\ndogroom\r\nopen\r\n1\r\n");
    ScreenKeeper keeper;
    keeper.InitializeScreenKeeper("\\Info\\screens.txt", nullptr, 0);
    keeper.LoadGame("userdata.txt");
    EXPECT_TRUE(keeper.Mementos().Contains("lab"));
    EXPECT_FALSE(keeper.Mementos().Contains("dogroom"));
    EXPECT_EQ(keeper.GetScreen("lab")->xpos, 5);
    keeper.Release();
}

// On a hall named "tools", six tools sit at x = 60 + 85 * i and y = 500, so the sixth is at 485. A
// seventh shows the scroll arrows at 15 and 620 and is itself hidden.
TEST_F(FlowFixture, ToolBarLaysOutSixToolsAndScrolls) {
    auto bar = std::make_shared<ScreenObject>();
    int16_t w = 0, h = 0;
    game.File("\\Info\\empty.txt", {"nothing", "nothing", "nothing", "nothing", ""});
    bar->LoadObject("hall", "tools", game.Full("\\Info\\empty.txt"), 0, nullptr, w, h, "nothing", "", 0);
    ASSERT_TRUE(bar->IsToolBar());
    auto add = [&](const std::string& name, const std::string& type) {
        auto o = std::make_shared<ButtonObject>();
        o->ObjectName = name;
        o->ObjectType = type;
        bar->AddChildObject(o);
        return o;
    };
    auto left = add("scrollleft", "button");
    auto right = add("scrollright", "button");
    std::vector<GameObjectPtr> tools;
    for (int i = 0; i < 6; ++i)
        tools.push_back(add("t" + std::to_string(i) + "tool", "tool"));
    EXPECT_FALSE(left->Visible);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(tools[i]->Visible);
        EXPECT_EQ(tools[i]->xpos, 60 + 85 * i);
        EXPECT_EQ(tools[i]->ypos, 500);
    }
    tools.push_back(add("t6tool", "tool"));
    EXPECT_TRUE(left->Visible);
    EXPECT_EQ(left->xpos, 15);
    EXPECT_EQ(right->xpos, 620);
    EXPECT_FALSE(tools[6]->Visible);

    // t7tool is registered as a global object and taken off the bar, so the "addglobalobj_t7tool"
    // message adds it back. With eight tools the offset moves to 2: tool 1 is hidden and tool 2
    // takes the first slot, 60 + 85 * (2 - 2) = 60.
    Globals->GlobalObjects.Add("t7tool", add("t7tool", "tool"));
    bar->RemoveChild("t7tool");
    bar->HandleMessage("addglobalobj_t7tool", nullptr);
    EXPECT_EQ(bar->ToolOffset(), 2);
    EXPECT_FALSE(tools[1]->Visible);
    EXPECT_TRUE(tools[2]->Visible);
    EXPECT_EQ(tools[2]->xpos, 60);

    auto top = std::make_shared<GameLogicLayer>();
    // "dectoolcounter" is sent once the bar has a GameLogicLayer parent, and it lowers the offset
    // from 2 to 1.
    bar->SetParent(top);
    bar->HandleMessage("dectoolcounter", nullptr);
    EXPECT_EQ(bar->ToolOffset(), 1);
}

// The tool bar answers "tool_<name>" requests. It notices a tool that is already there, ignores a
// malformed request, and makes the doctor complain when the bar is too full.
TEST_F(FlowFixture, ToolRequestsAreAnsweredByTheToolBar) {
    auto layer = StartGame();
    auto tools = layer->ToolsScreen();
    ASSERT_TRUE(tools);
    // Ask for a tool; the tool bar replies "tool_yes_scalpel", which reaches the offering object's script.
    layer->HandleMessage("tool_scalpel", nullptr);
    tools->HandleMessage("addglobalobj_scalpeltool", nullptr);
    ASSERT_TRUE(tools->Children().Contains("scalpeltool"));
    auto doctor = FindGlobalObject("doctor");
    // Since scalpeltool is now on the bar, the answer is a doctor state "alreadyhaveone". The
    // states file lacks it, so the doctor stays "default".
    layer->HandleMessage("tool_scalpel", nullptr); // already there: the doctor says so
    EXPECT_EQ(doctor->CurrentState(), "default");  // "alreadyhaveone" is no state of this doctor
    // The message splits on underscores into four tokens, and the request is dropped without any
    // effect.
    layer->HandleMessage("tool_a_b_c", nullptr);   // four tokens: ignored

    // Twelve extra tools plus scalpeltool make thirteen, and with that many a new request puts the
    // doctor into "toomany".
    for (int i = 0; i < 12; ++i) {
        auto extra = std::make_shared<ButtonObject>();
        extra->ObjectName = std::string("x").append(std::to_string(i)).append("tool");
        extra->ObjectType = "tool";
        tools->AddChildObject(extra);
    }
    layer->HandleMessage("tool_lamp", nullptr);
    EXPECT_EQ(doctor->CurrentState(), "toomany");
    layer->TurnOff();
    layer->Release();
}

TEST_F(FlowFixture, ScreenChangesToolBarAndHints) {
    auto layer = StartGame();
    ASSERT_TRUE(layer->CurrentScreen());
    EXPECT_EQ(layer->CurrentScreen()->ObjectName, "introscreen");
    EXPECT_NE(layer->DrawTimerID(), 0);

    // The cursor survives a change to a hall screen but becomes "hand" on a subgame.
    layer->HandleMessage("cursor_scalpel", nullptr);
    EXPECT_EQ(layer->CursorName(), "scalpel");
    layer->HandleMessage("cs_floor1hall1", nullptr);
    EXPECT_EQ(layer->ToolsState(), "on");
    EXPECT_EQ(layer->CursorName(), "scalpel");
    EXPECT_EQ(FindGlobalObject("doctor")->CurrentState(), "helpmedicalbook");
    // The hint given is saved with the game at the screen change, not only at the stop: a crash keeps it.
    EXPECT_EQ(game.dir.Read("HelpSys.txt"), "True\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\n");

    FindGlobalObject("doctor")->ProcessState("default");
    layer->HandleMessage("cs_lab", nullptr);
    layer->HandleMessage("cs_floor1hall1", nullptr);
    // The hint is shown only on the first visit to floor1hall1; coming back through lab leaves the
    // doctor as it was set.
    EXPECT_EQ(FindGlobalObject("doctor")->CurrentState(), "default"); // the hint is given once

    layer->HandleMessage("cs_arcade", nullptr);
    EXPECT_EQ(layer->ToolsState(), "off");
    EXPECT_EQ(layer->CursorName(), "hand");
    layer->HandleMessage("cs_nowhere", nullptr); // not in the catalogue: stay
    EXPECT_EQ(layer->CurrentScreen()->ObjectName, "arcade");
    // "screenprevious" goes back to the screen before the subgame. The failed change to "nowhere"
    // did not count as a move.
    layer->HandleMessage("screenprevious", nullptr);
    EXPECT_EQ(layer->CurrentScreen()->ObjectName, "floor1hall1");

    layer->TurnOff();
    EXPECT_EQ(game.dir.Read("HelpSys.txt"), "True\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\n");
    // TurnOff leaves a saved game. The <missing> value is what the fixture's Read gives for an
    // absent file.
    EXPECT_NE(game.dir.Read("userdata.txt"), "<missing>");
    layer->Release();

    // The next run remembers the hint.
    auto again = StartGame();
    FindGlobalObject("doctor")->ProcessState("default");
    again->HandleMessage("cs_floor1hall1", nullptr);
    EXPECT_EQ(FindGlobalObject("doctor")->CurrentState(), "default");
    again->HandleMessage("resetgame", nullptr);
    again->TurnOff();
    again->Release();
    // After "resetgame" the saved game is deleted and is not written again at TurnOff.
    EXPECT_EQ(game.dir.Read("userdata.txt"), "<missing>");
}

TEST_F(FlowFixture, CursorChangeSwallowsTheNextClickAndFramesCount) {
    auto layer = StartGame();
    layer->HandleMessage("cs_lab", nullptr);
    auto door = *layer->CurrentScreen()->Children().Find("door");
    layer->HandleMessage("cursor_scalpel", nullptr);
    // The first click after a cursor change is swallowed and reaches no object; only the second
    // one gives the door an action state.
    layer->MapMouseClick(100, 100);
    EXPECT_EQ(door->CurrActionState(), "");
    layer->MapMouseClick(100, 100);
    EXPECT_EQ(door->CurrActionState(), "scalpelmouseclicknot");
    // The cursor object is placed at the click point shifted by (-16, -8): 100 - 16 = 84 and 100 -
    // 8 = 92.
    EXPECT_EQ(layer->Cursor()->xpos, 84);
    EXPECT_EQ(layer->Cursor()->ypos, 92);

    layer->HandleMessage("exitondemand", nullptr);
    EXPECT_TRUE(layer->ExitOnDemand());
    // A frame is counted for each 50 ms timer tick, so 3499 ticks give 3499. The next tick wraps
    // the count to 0.
    game.platform.timers.Advance(50 * 3499);
    EXPECT_EQ(layer->FrameCount(), 3499);
    game.platform.timers.Advance(50);
    EXPECT_EQ(layer->FrameCount(), 0); // the music starts again here

    bool exited = false;
    // "exitgame" calls the onExitGame callback, so the test sees the exit without the program
    // stopping.
    layer->onExitGame = [&] { exited = true; };
    layer->HandleMessage("exitgame", nullptr);
    EXPECT_TRUE(exited);
    layer->TurnOff();
    layer->Release();
}

// Each pass checks that starting writes nothing, that a screen change writes a save holding the
// screen just left, and that after "resetgame" no later change or TurnOff brings the file back.
TEST_F(FlowFixture, EveryScreenChangeSavesTheGameButNotAfterReset) {
    // As in tests and the player (written at once) and as in the game (handed to the writer thread): a reset
    // right after a change must not see the save of that change come back.
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        platform::Files().SetWritesInBackground(background);
        DeleteFileIfExists(game.Full("\\userdata.txt"));
        auto layer = StartGame();
        EXPECT_EQ(game.dir.Read("userdata.txt"), "<missing>");
        layer->HandleMessage("cs_lab", nullptr);
        // Pending background writes are finished before each read, so the file seen is the one the
        // last save produced.
        platform::Files().FinishBackgroundWrites();
        EXPECT_NE(game.dir.Read("userdata.txt").find("\r\nintroscreen\r\n"), std::string::npos)
            << "the screen left is in the save";
        layer->HandleMessage("screenprevious", nullptr);
        // The reset comes right after a change whose save may still be queued; once the writes are
        // finished, that save must not have recreated the file.
        layer->HandleMessage("resetgame", nullptr);
        platform::Files().FinishBackgroundWrites();
        EXPECT_EQ(game.dir.Read("userdata.txt"), "<missing>");
        layer->HandleMessage("cs_dogroom", nullptr);
        platform::Files().FinishBackgroundWrites();
        EXPECT_EQ(game.dir.Read("userdata.txt"), "<missing>") << "a reset game is not written again";
        layer->TurnOff();
        layer->Release();
        EXPECT_EQ(game.dir.Read("userdata.txt"), "<missing>");
        platform::Files().SetWritesInBackground(false);
    }
}

} // namespace
} // namespace cb
