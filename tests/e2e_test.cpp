// End to end on the demo content: the checker finds nothing, a scripted play-through visits every screen and
// quits through the dialog, the next start finds the progress it saved, the monkey plays at random, and the
// light board shows the child where its mirrors are and where the puzzle's light goes.
#include "checker.h"
#include "demo_content.h"
#include "player.h"
#include "temp_dir.h"

#include "display/display.h"
#include "flow/gamestart.h"
#include "objects/drawing.h"
#include "objects/factory.h"
#include "objects/globalloaders.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"
#include "puzzles/puzzle.h"
#include "text/strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace cb {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kContent = std::string(CB_GAME_DIR) + "/Info";
// The play-through of the demo content: a player script whose "# expect <kind> <text>" comments name trace
// events that must come, in that order.
const std::string kPlayThrough = std::string(CB_SOURCE_DIR) + "/tests/e2e_playthrough.txt";

std::string ReadText(const std::string& path) { return tests::ReadBytes(path).value_or(""); }

using tests::SplitLines;

// A copy of the demo game, so that the runs write their files into a folder of their own.
class DemoGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(kContent))
            CB_MISSING_CONTENT("no demo content at " << kContent << " (build it first)");
        CopyDemoGame(dir.path());
    }

    // The game's data folders (Info, and the pictures beside it); not the programs, nor any settings or saved
    // game a developer's own play left there.
    static void CopyDemoGame(const std::string& to) {
        for (const auto& entry : fs::directory_iterator(fs::path(kContent).parent_path()))
            if (entry.is_directory())
                fs::copy(entry.path(), fs::path(to) / entry.path().filename(), fs::copy_options::recursive);
    }

    player::Outcome Play(const std::string& script, uint32_t seed = 1) {
        std::string error;
        auto steps = player::ParseScript(script, error);
        EXPECT_TRUE(steps) << error;
        player::Options options;
        options.gameDir = dir.path();
        options.shotsDir = shots.path();
        options.seed = seed;
        std::ostringstream out, err;
        auto outcome = player::Play(options, steps ? *steps : std::vector<player::Step>{}, out, err);
        trace = out.str();
        errors = err.str();
        return outcome;
    }

    // The screen names a player can be shown: the catalogue's, less the tool bar and the cursor layer (always
    // there, never "the current screen").
    Lines PlayableScreens() const {
        Lines names;
        for (const std::string& name : Catalogue())
            if (name != "tools" && name != "cursors") names.push_back(name);
        return names;
    }

    // The screens a trace shows, in lower case.
    static std::set<std::string> ShownScreens(const std::string& trace) {
        std::set<std::string> shown;
        for (const std::string& event : SplitLines(trace)) {
            auto words = SplitNonEmpty(event, " ");
            if (words.size() == 3 && words[1] == "screen") shown.insert(ToLower(words[2]));
        }
        return shown;
    }

    // The screen names of the catalogue, from line 2 of each screen file.
    Lines Catalogue() const {
        Lines names;
        for (const std::string& path : SplitLines(ReadText(dir.path() + "/Info/screens.txt"))) {
            std::string relative = path;
            for (char& c : relative)
                if (c == '\\') c = '/';
            // The catalogue names files in any capitals; find each as the game does.
            fs::path real = dir.path();
            for (const std::string& part : SplitNonEmpty(relative, "/")) {
                fs::path next = real / part;
                if (!fs::exists(next))
                    for (const auto& entry : fs::directory_iterator(real))
                        if (IEquals(entry.path().filename().string(), part)) next = entry.path();
                real = next;
            }
            Lines lines = SplitLines(ReadText(real.string()));
            if (lines.size() > 1) names.push_back(ToLower(lines[1]));
        }
        return names;
    }

    tests::TempDir dir;
    tests::TempDir shots;
    std::string trace;
    std::string errors;
};

TEST_F(DemoGame, CheckerFindsNothing) {
    Lines problems;
    for (const auto& problem : checker::CheckGame(dir.path()))
        problems.push_back(checker::Format(problem));
    EXPECT_THAT(problems, ::testing::IsEmpty());
}

TEST_F(DemoGame, PlayThroughVisitsEveryScreenQuitsAndIsRememberedAtTheNextStart) {
    if (!fs::exists(kPlayThrough))
        CB_MISSING_CONTENT("the demo content has no play-through (" << kPlayThrough << ")");
    const std::string script = ReadText(kPlayThrough);
    auto outcome = Play(script);
    EXPECT_EQ(outcome.exitCode, 0) << errors;
    EXPECT_EQ(outcome.endReason, "exitgame") << "the play-through ends with Escape and the dialog";
    Lines events = SplitLines(trace);

    // Every expected event, in order; the game time at the start of each trace line is left out.
    size_t at = 0;
    for (const std::string& line : SplitLines(script)) {
        std::string comment =
            Trim(line.substr(line.find('#') == std::string::npos ? line.size() : line.find('#')));
        if (!comment.starts_with("# expect ")) continue;
        std::string wanted = Trim(comment.substr(9));
        bool found = false;
        for (; at < events.size() && !found; ++at) {
            std::string event = events[at].substr(events[at].find(' ') + 1);
            found = IEquals(event, wanted);
        }
        EXPECT_TRUE(found) << "expected '" << wanted << "' in order in the trace:\n" << trace;
    }

    // Every screen of the catalogue was shown.
    const std::set<std::string> shown = ShownScreens(trace);
    for (const std::string& name : PlayableScreens())
        EXPECT_THAT(shown, ::testing::Contains(name)) << "the play-through never shows " << name;
    EXPECT_THAT(events, ::testing::Contains(::testing::EndsWith(" write userdata.txt")));
    EXPECT_THAT(events, ::testing::Contains(::testing::EndsWith(" write HelpSys.txt")));
    const std::string saved = ReadText(dir.path() + "/userdata.txt");
    const std::string hints = ReadText(dir.path() + "/HelpSys.txt");
    ASSERT_FALSE(saved.empty());
    EXPECT_THAT(saved, ::testing::HasSubstr("bandagetool")) << "the tools collected are part of the progress";
    EXPECT_THAT(hints, ::testing::HasSubstr("True")) << "some help was given on the way";
    EXPECT_EQ(ReadText(dir.path() + "/general.txt"), "") << "a correct game logs nothing in normal play";

    // The next start restores the progress: nothing done, and the same progress is saved again.
    auto again = Play("wait 500\nquit\n");
    EXPECT_EQ(again.endReason, "quit");
    EXPECT_EQ(ReadText(dir.path() + "/userdata.txt"), saved);
    EXPECT_EQ(ReadText(dir.path() + "/HelpSys.txt"), hints);
}

TEST_F(DemoGame, StartsDrawsAndStopsCleanly) {
    auto outcome = Play("wait 200\nshot start.png\n");
    EXPECT_EQ(outcome.exitCode, 0) << errors;
    EXPECT_EQ(outcome.endReason, "script");
    EXPECT_THAT(SplitLines(trace), ::testing::Contains("0 screen introscreen"));
    EXPECT_THAT(trace, ::testing::Not(::testing::HasSubstr(" msgbox "))) << "the content is complete";
    EXPECT_TRUE(fs::exists(shots.path() + "/start.png"));
    EXPECT_EQ(ReadText(dir.path() + "/GameRunning.txt"), "Off\r\n");
}

// Random moves, clicks and Escapes over the demo game for a few minutes of game time per seed, with the
// player's invariants checked after every step and frame. The monkey must get around: more than half of the
// screens, no message box (the content is complete), and the same trace again from the same seed on a fresh
// copy of the game. The full hour is a separate command (see the README); this keeps the test run short.
TEST_F(DemoGame, MonkeyPlaysMinutesVisitsMostScreensAndRepeatsItself) {
    const Lines playable = PlayableScreens();
    ASSERT_FALSE(playable.empty());
    auto monkey = [](const std::string& gameDir, uint32_t seed, std::string& trace) {
        player::Options options;
        options.gameDir = gameDir;
        options.seed = seed;
        options.monkeyMs = 3 * 60 * 1000;
        options.checkInvariants = true; // a broken one ends the run with exit code 1, end "invariant"
        std::ostringstream out, err;
        auto outcome = player::Play(options, {}, out, err);
        trace = out.str();
        EXPECT_EQ(outcome.exitCode, 0) << err.str();
        EXPECT_EQ(outcome.endReason, "monkey") << err.str();
        EXPECT_GE(outcome.gameMs, options.monkeyMs);
        EXPECT_LT(outcome.heapPeak, outcome.heapAfterWarmUp + 64u * 1024 * 1024) << err.str();
    };
    std::string firstTrace;
    for (uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::string trace;
        monkey(dir.path(), seed, trace);
        if (seed == 1) firstTrace = trace;

        const std::set<std::string> shown = ShownScreens(trace);
        Lines missed;
        for (const std::string& name : playable)
            if (!shown.count(name)) missed.push_back(name);
        EXPECT_GT(playable.size() - missed.size(), playable.size() / 2)
            << "the monkey saw " << playable.size() - missed.size() << " of " << playable.size()
            << " screens; never " << ::testing::PrintToString(missed);
        Lines boxes;
        for (const std::string& event : SplitLines(trace))
            if (event.find(" msgbox ") != std::string::npos) boxes.push_back(event);
        EXPECT_THAT(boxes, ::testing::IsEmpty());
    }

    tests::TempDir fresh;
    CopyDemoGame(fresh.path());
    std::string again;
    monkey(fresh.path(), 1, again);
    ASSERT_FALSE(firstTrace.empty());
    if (again != firstTrace) {
        // The first line that differs says more than two traces of hundreds of lines.
        const Lines a = SplitLines(firstTrace), b = SplitLines(again);
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        ADD_FAILURE() << "the same seed gave another trace from line " << i + 1 << ": '"
                      << (i < a.size() ? a[i] : "<end>") << "', then '" << (i < b.size() ? b[i] : "<end>")
                      << "'";
    }
}

// The light board of the demo lab, loaded on its own below a stand-in for the game logic layer, with the
// pointer and the clock driven by hand. The puzzle draws nothing: the child sees the spots and the beam, so
// what they show must be what the puzzle does.
class LightBoard : public ::testing::Test {
protected:
    // Takes what climbs out of the screen; sends "toscreen_currentscreen_..." back down as the game does.
    class Top : public MessageTarget {
    public:
        void HandleMessage(const std::string& message, GameObject*) override {
            received.push_back(message);
            const std::string route = "toscreen_currentscreen_";
            if (screen && message.starts_with(route))
                screen->HandleMessage(message.substr(route.size()), nullptr);
        }
        bool IsGameLogicLayer() const override { return true; }
        GameObject* screen = nullptr;
        Lines received;
    };

    void SetUp() override {
        if (!fs::is_directory(kContent))
            CB_MISSING_CONTENT("no demo content at " << kContent << " (build it first)");
        for (const char* tree : {"Info", "InfoEasy"})
            if (fs::is_directory(fs::path(kContent).parent_path() / tree))
                fs::copy(fs::path(kContent).parent_path() / tree, fs::path(dir.path()) / tree,
                         fs::copy_options::recursive);
        savedGamePath_ = GamePath;
        GamePath = dir.path();
        savedGlobals_ = std::move(Globals);
        Globals = std::make_unique<GlobalRegistries>();
        installed_ = true;
        ASSERT_TRUE(display.InitDirectDraw(32, ""));
        ActiveDisplay = &display;
        RegisterEngineKinds();
        LoadGlobalSoundStates();
        LoadGlobalScriptStates();
        LoadGlobalPictures();
        LoadGlobalGameObjects(0, top);
        ASSERT_NO_FATAL_FAILURE(LoadBoard());
    }
    void TearDown() override {
        Unload();
        if (!installed_) return;
        ReleasingGlobals = true;
        for (const GameObjectPtr& object : Globals->GlobalObjects.Values()) {
            object->TurnOff();
            object->Release(true);
        }
        ReleasingGlobals = false;
        AnimationTimers().clear();
        Globals = std::move(savedGlobals_);
        GamePath = savedGamePath_;
        ActiveDisplay = nullptr;
    }

    // A fresh board, as every visit of the light board gets one.
    void LoadBoard() {
        Unload();
        top->received.clear();
        screen = CreateGameObject(GamePath + "\\Info\\Screens\\LightRoom\\Object.txt", 0, top);
        ASSERT_TRUE(screen);
        top->screen = screen.get();
        screen->TurnOn();
        puzzle = std::dynamic_pointer_cast<PuzzleObject>(Child("puzzle1"));
        ASSERT_TRUE(puzzle);
        ASSERT_FALSE(puzzle->Pieces().empty());
        light = puzzle->Pieces()[0];
        ASSERT_EQ(light->ObjectType, "light");
    }
    void Unload() {
        top->screen = nullptr;
        light.reset();
        puzzle.reset();
        if (!screen) return;
        screen->TurnOff();
        screen->Release(true);
        screen.reset();
    }

    GameObjectPtr Child(const std::string& name) const {
        const GameObjectPtr* found = screen->Children().Find(name);
        return found ? *found : nullptr;
    }
    // The pointer passes over a spot and the button goes down there, with the tool of that name.
    void Click(int16_t x, int16_t y, const std::string& tool) {
        screen->UpdateGameObject(x, y, tool + "mouseover");
        screen->UpdateGameObject(x, y, tool + "mouseclick");
    }
    void PressGo() { Click(80, 133, "hand"); }
    void PressReset() { Click(80, 208, "hand"); }
    std::vector<std::shared_ptr<MasterPuzzlePiece>> Placed() const {
        std::vector<std::shared_ptr<MasterPuzzlePiece>> placed;
        for (const auto& piece : puzzle->Pieces())
            if (piece->PuzzlePieceInfo() && piece->PuzzlePieceInfo()->m_bMovable) placed.push_back(piece);
        return placed;
    }
    size_t Received(const std::string& message) const {
        return static_cast<size_t>(std::count(top->received.begin(), top->received.end(), message));
    }
    // Every spot that shows a mirror has the puzzle's piece of that mirror on its square, and the puzzle has
    // no piece that no spot shows.
    void ExpectSpotsAgreeWithThePuzzle() const {
        size_t shown = 0;
        for (auto [name, mirror] : {std::pair{"spot1", "rightmirror"}, {"spot2", "leftmirror"}}) {
            GameObjectPtr spot = Child(name);
            ASSERT_TRUE(spot);
            if (spot->CurrentState() != "holding" && spot->CurrentState() != "heldno") continue;
            ++shown;
            bool found = false;
            for (const auto& piece : Placed())
                found |=
                    piece->xpos == spot->xpos && piece->ypos == spot->ypos && piece->ObjectType == mirror;
            EXPECT_TRUE(found) << name << " shows the " << mirror << " the puzzle does not have there";
        }
        EXPECT_EQ(Placed().size(), shown) << "the puzzle holds a mirror that no spot shows";
    }

    // Runs the light from Go! until it stops; the beam must finish its drawing in the same moment, with its
    // last piece over the square where the light came to rest.
    void RunTheLight(const std::string& path) {
        PressGo();
        GameObjectPtr beam = Child("beam");
        ASSERT_TRUE(beam);
        EXPECT_EQ(beam->CurrentState(), path);
        int lightStopped = -1, beamDone = -1;
        for (int ms = 50; ms <= 8000 && (lightStopped < 0 || beamDone < 0); ms += 50) {
            game.timers.Advance(50);
            if (lightStopped < 0 && puzzle->PuzzleUpdateTimerID() == 0) lightStopped = ms;
            if (beamDone < 0 && beam->TimerID == 0) beamDone = ms;
        }
        ASSERT_GT(lightStopped, 0) << "the light never stopped";
        EXPECT_EQ(beamDone, lightStopped)
            << "the beam is drawn out at " << beamDone << " ms, the light stops at " << lightStopped << " ms";
        ASSERT_FALSE(beam->CurrentFrames().empty());
        const AnimationFrame& end = *beam->CurrentFrames().back();
        const int cx = light->xpos + 24, cy = light->ypos + 24;
        EXPECT_TRUE(end.ScreenX <= cx && cx < end.ScreenX + end.width && end.ScreenY <= cy &&
                    cy < end.ScreenY + end.height)
            << "the light rests at " << cx << "," << cy << ", the beam ends with '" << end.Name << "'";
    }

    tests::TempDir dir;
    platform::HeadlessPlatform game;
    platform::HeadlessDisplay device;
    Display display{device};
    std::shared_ptr<Top> top = std::make_shared<Top>();
    GameObjectPtr screen;
    std::shared_ptr<PuzzleObject> puzzle;
    std::shared_ptr<MasterPuzzlePiece> light;

private:
    bool installed_ = false;
    std::string savedGamePath_;
    std::unique_ptr<GlobalRegistries> savedGlobals_;
};

TEST_F(LightBoard, EveryWayTheMirrorsStandTheBeamShowsWhereTheLightGoes) {
    struct Mirror {
        const char* tool;
        int16_t x, y;
    };
    struct Case {
        const char* name;
        std::vector<Mirror> mirrors;
        const char* path; // the beam's state
        bool solved;
    };
    const Mirror first{"rightmirror", 483, 162}, second{"leftmirror", 483, 354};
    const Case cases[] = {{"no mirror: into the first rock", {}, "straight", false},
                          {"the first mirror: down into the second rock", {first}, "down", false},
                          {"the second mirror alone is never reached", {second}, "straight", false},
                          {"both mirrors: into the machine", {first, second}, "win", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadBoard());
        for (const Mirror& m : c.mirrors)
            Click(m.x, m.y, m.tool);
        EXPECT_EQ(Received("removeobj_currenttool"), c.mirrors.size()) << "each mirror placed uses its tool";
        ExpectSpotsAgreeWithThePuzzle();
        RunTheLight(c.path);
        EXPECT_EQ(Child("invention1")->Visible, c.solved);
        EXPECT_EQ(Child("start")->Visible, !c.solved)
            << "the buttons go once it is solved: the invention leads back";
    }
}

TEST_F(LightBoard, AMirrorWhereItDoesNotBelongIsRefusedAndNotUsedUp) {
    struct Case {
        const char* name;
        const char* tool;
        int16_t x, y;
        const char* refuser; // the object that shakes its head
        bool pastItsSpot;    // the pointer crossed the mirror's own spot on the way
    };
    const Case cases[] = {{"on an empty square", "leftmirror", 300, 300, "board", false},
                          {"on an empty square, past its spot", "rightmirror", 300, 300, "board", true},
                          {"on the lamp", "rightmirror", 195, 162, "board", false},
                          {"on a rock, past its spot", "leftmirror", 580, 162, "board", true},
                          {"the left mirror on the first spot", "leftmirror", 483, 162, "spot1", false},
                          {"the right mirror on the second spot", "rightmirror", 483, 354, "spot2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadBoard());
        const bool right = std::string(c.tool) == "rightmirror";
        const int16_t spotY = right ? 162 : 354;
        if (c.pastItsSpot) screen->UpdateGameObject(483, spotY, std::string(c.tool) + "mouseover");
        Click(c.x, c.y, c.tool);
        EXPECT_TRUE(Placed().empty());
        EXPECT_EQ(Received("removeobj_currenttool"), 0u);
        EXPECT_EQ(Child(c.refuser)->CurrentState(), "no");
        EXPECT_EQ(Child("doctor")->CurrentState(), "tryagain");
        ExpectSpotsAgreeWithThePuzzle();
        // The same mirror, not used up, still goes where it belongs, however soon the child tries.
        Click(483, spotY, c.tool);
        EXPECT_EQ(Placed().size(), 1u);
        ExpectSpotsAgreeWithThePuzzle();
    }
}

TEST_F(LightBoard, ASpotTakesOneMirrorOnly) {
    Click(483, 162, "rightmirror");
    Click(483, 162, "rightmirror");
    Click(483, 162, "leftmirror");
    EXPECT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Child("spot1")->CurrentState(), "heldno");
    EXPECT_EQ(Received("removeobj_currenttool"), 1u);
    ExpectSpotsAgreeWithThePuzzle();
}

TEST_F(LightBoard, ResetPutsTheLightBackAndKeepsTheMirrorsSoTheBoardCanStillBeSolved) {
    Click(483, 162, "rightmirror");
    PressGo();
    game.timers.Advance(3000);
    PressReset();
    EXPECT_EQ(puzzle->PuzzleUpdateTimerID(), 0);
    EXPECT_EQ(light->xpos, 171);
    EXPECT_EQ(light->ypos, 138);
    EXPECT_EQ(Child("beam")->CurrentState(), "off");
    ExpectSpotsAgreeWithThePuzzle();
    Click(483, 354, "leftmirror");
    ExpectSpotsAgreeWithThePuzzle();
    RunTheLight("win");
    EXPECT_TRUE(Child("invention1")->Visible);
    Click(315, 330, "hand");
    EXPECT_EQ(Received("subgame_won"), 1u);
}

} // namespace
} // namespace cb
