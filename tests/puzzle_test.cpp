// The puzzle board: its file, placing and dragging pieces, and the flow rules tick by tick.
#include "display/display.h"
#include "game_fixture.h"
#include "objects/drawing.h"
#include "platform/headless/display_headless.h"
#include "puzzles/puzzle.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

using Lines = std::vector<std::string>;

// Test double that stores every message it is sent in received, in arrival order. It stands in for
// the global "doctor" object so the medical-book test can check which runstate messages the puzzle
// sends it.
class RecordingObject : public GameObject {
public:
    void HandleMessage(const std::string& message, GameObject*) override { received.push_back(message); }
    Lines received;
};

// Parent passed to every puzzle by Load. Each message the puzzle sends upward lands in received,
// and the tests compare that list with the messages they expect.
class RecordingTop : public MessageTarget {
public:
    void HandleMessage(const std::string& message, GameObject*) override { received.push_back(message); }
    // Answers true so that this recorder stands where the game logic layer would be for the
    // puzzle.
    bool IsGameLogicLayer() const override { return true; }
    Lines received;
};

// One piece to write into a puzzle file. gx and gy are grid squares, vx and vy its velocity, and
// layers the names listed after its fields; state and subtype go into their own fields.
struct PieceSpec {
    std::string type;
    // Grid column and row. Load turns them into pixels as x = 123 + 48·gx and y = 90 + 48·gy, so
    // (2, 3) lands at (219, 234).
    int gx, gy;
    int vx = 0, vy = 0;
    bool movable = false;
    std::string state = "";
    std::string subtype = "";
    Lines layers = {};
};

// Builds a puzzle file in text form: seven header lines, then one block per piece, then the end
// marker, with every line ended by CRLF.
std::string PuzzleText(const std::vector<PieceSpec>& pieces) {
    Lines lines = {"Test puzzle", "h2", "h3", "h4", "h5", "h6", "ignored"};
    for (const auto& p : pieces) {
        // Fixed field order of a piece. Type, vx, vy, three constants, movable as True/False, the
        // pixel position "10.5" and "20", gx, gy, a constant, state, "True", subtype, two empty
        // fields, "tag" and an empty field.
        Lines piece = {p.type,
                       std::to_string(p.vx),
                       std::to_string(p.vy),
                       "0",
                       "0",
                       "1",
                       p.movable ? "True" : "False",
                       "10.5",
                       "20",
                       std::to_string(p.gx),
                       std::to_string(p.gy),
                       "0",
                       p.state,
                       "True",
                       p.subtype,
                       "",
                       "",
                       "tag",
                       ""};
        // Layer names follow the fields, closed by "endlayers" and two blank lines before the next
        // piece starts.
        lines.insert(lines.end(), piece.begin(), piece.end());
        lines.insert(lines.end(), p.layers.begin(), p.layers.end());
        lines.push_back("endlayers");
        lines.push_back("");
        lines.push_back("");
    }
    // Marks the end of the piece list; the cut-short test leaves this line out.
    lines.push_back("endobjectdefinitions");
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

// Every piece is a 48 x 48 opaque square, so a flow on a piece's square covers the piece's test point.
class PuzzleFixture : public ::testing::Test {
protected:
    // Every puzzle draws through ActiveDisplay, so the display has to be initialised and installed
    // before any Load.
    void SetUp() override {
        ASSERT_TRUE(display.InitDirectDraw(32, ""));
        ActiveDisplay = &display;
        // Shared piece data. piecedata.txt names states.txt and anim.txt, and anim.txt names the
        // 48 × 48 bitmap and frames.txt, which holds a single frame covering it.
        game.File(
            "\\Info\\GlobalReferences\\PuzzlePieces\\piecedata.txt",
            {"<CurrentDirectory>\\states.txt", "<CurrentDirectory>\\anim.txt", "nothing", "nothing", ""});
        game.File("\\Info\\GlobalReferences\\PuzzlePieces\\states.txt",
                  {"default", "nothing", "a", "nothing", "", ""});
        game.File("\\Info\\GlobalReferences\\PuzzlePieces\\anim.txt",
                  {"<CurrentDirectory>\\piece.bmp", "<CurrentDirectory>\\frames.txt", "a", "100", "once",
                   "nothing", "f", "statedone"});
        game.File("\\Info\\GlobalReferences\\PuzzlePieces\\frames.txt",
                  {"f", "nothing", "stable", "stable", "0", "0", "48", "48", ""});
        // Fully opaque pixels, so a flow's test point falls on a drawn pixel anywhere on the
        // square.
        platform::Picture square{48, 48, std::vector<uint32_t>(48 * 48, 0xFF2060E0u)};
        ASSERT_TRUE(platform::Pictures().SaveBmp(
            square, game.dir.path() + "/Info/GlobalReferences/PuzzlePieces/piece.bmp"));
        game.File("\\Info\\lab\\states.txt", {"default", "nothing", "nothing", "nothing", "", ""});
        // The last entry points at <objectname>.txt beside this file. That is why Load writes the
        // puzzle under its name, and why a different name ("PuzzleX") reads a different file.
        game.File("\\Info\\lab\\data.txt", {"<CurrentDirectory>\\states.txt", "nothing", "nothing", "nothing",
                                            "", "<CurrentDirectory>\\<objectname>.txt"});
    }
    // Clears the global so it does not keep pointing at this fixture's display once the fixture is
    // destroyed.
    void TearDown() override { ActiveDisplay = nullptr; }

    // Writes pieces as the file for name, loads it with top as parent and turns it on. w and h are
    // only output arguments of LoadObject.
    std::shared_ptr<PuzzleObject> Load(const std::vector<PieceSpec>& pieces,
                                       const std::string& name = "Puzzle3") {
        game.Raw("\\Info\\lab\\" + name + ".txt", PuzzleText(pieces));
        auto puzzle = std::make_shared<PuzzleObject>();
        int16_t w = 0, h = 0;
        puzzle->LoadObject("puzzle", name, game.Full("\\Info\\lab\\data.txt"), 0, top, w, h, "nothing", "",
                           0);
        puzzle->TurnOn();
        return puzzle;
    }
    // One tick is 100 ms of headless timer time, so Tick(3) advances 300 ms.
    void Tick(int ticks = 1) { game.platform.timers.Advance(100 * ticks); }
    int Beeps() const { return game.platform.shell.beeps; }

    // Declared before device and display, so the game's platform exists before the display built
    // on device.
    tests::GameFixture game;
    platform::HeadlessDisplay device;
    Display display{device};
    std::shared_ptr<RecordingTop> top = std::make_shared<RecordingTop>();
};

// The board is 12 × 8 squares of 48 px. The first square starts at x 123 (75 + 48), and the last
// ends at 123 + 12·48 = 699 and 90 + 8·48 = 474.
TEST_F(PuzzleFixture, ReadsPiecesOntoTheBoard) {
    auto puzzle = Load({{"lpipe", 2, 3}, {"light", 0, 0, 10, 0, false, "red", "", {"red", "blue"}}});
    EXPECT_TRUE(game.platform.messages.shown.empty()); // the engine's "\info\globalreferences" finds them
    EXPECT_EQ(puzzle->BoardLeft(), 75);
    ASSERT_EQ(puzzle->BoardRegions().size(), 96u);
    EXPECT_EQ(puzzle->BoardRegions()[0].X1, 123);
    EXPECT_EQ(puzzle->BoardRegions()[95].X2, 699);
    EXPECT_EQ(puzzle->BoardRegions()[95].Y2, 474);
    ASSERT_EQ(puzzle->Pieces().size(), 2u);
    const auto& pipe = puzzle->Pieces()[0];
    EXPECT_EQ(pipe->ObjectName, "puzzlepiece1");
    EXPECT_EQ(pipe->ObjectType, "lpipe");
    EXPECT_EQ(pipe->xpos, 2 * 48 + 48 + 75);
    EXPECT_EQ(pipe->ypos, 3 * 48 + 90);
    const auto& rec = *puzzle->Pieces()[1]->PuzzlePieceInfo();
    EXPECT_EQ(rec.m_nXPos, 86);   // 10.5 + 75, halves to even
    EXPECT_EQ(rec.m_strType, ""); // the live copy leaves the type out
    EXPECT_EQ(puzzle->SavedPieceInfo()[1].m_strType, "light");
    ASSERT_EQ(rec.m_ptrLayers.size(), 2u);
    EXPECT_EQ(rec.m_ptrLayers[1].m_strName, "blue");
}

TEST_F(PuzzleFixture, FileCutShortKeepsTheWholePieces) {
    std::string text = PuzzleText({{"lpipe", 2, 3}, {"spipe", 4, 4}});
    // Ends the text 20 characters past "spipe", inside the second piece's sixth field, so only the
    // first piece is complete.
    text.resize(text.find("spipe") + 20);
    game.Raw("\\Info\\lab\\Puzzle3.txt", text);
    auto puzzle = std::make_shared<PuzzleObject>();
    int16_t w = 0, h = 0;
    puzzle->LoadObject("puzzle", "Puzzle3", game.Full("\\Info\\lab\\data.txt"), 0, top, w, h, "nothing", "",
                       0);
    EXPECT_EQ(puzzle->Pieces().size(), 1u);
}

// One row per rule: the piece and a flow share square (5, 4) and start with zero velocity.
struct RuleCase {
    const char* piece;
    const char* flowType;
    const char* state;
    const char* stateAfter;
    int vx, vy;   // velocity after one tick
    int dx, dy;   // flow position after one tick, relative to the piece
    int beeps;    // after three ticks
    bool running; // after three ticks
};

// In the lpipe row the expected offset 58 is one 48 px square plus the new velocity 10. Rows whose
// velocity stays 0 expect 48 or 0.
TEST_F(PuzzleFixture, EachRuleActsOnAFlowOnItsSquare) {
    const RuleCase cases[] = {
        {"lpipe", "light", "", "", 10, 0, 58, 0, 0, true},
        {"ReverseLPipe", "light", "", "", 0, 10, 0, 58, 0, true},
        {"spipe", "light", "", "", 0, -10, 0, -58, 0, true},
        {"solidtoliquidpipe", "matter1", "solid", "liquid", 0, 0, 48, 0, 0, true},
        {"solidtoliquidpipe", "matter1", "gas", "gas", 0, 0, 0, 0, 1, false},
        {"liquidtogaspipe", "matter1", "liquid", "gas", 0, 0, 48, 0, 0, true},
        {"gastoliquidpipe", "matter1", "gas", "liquid", 0, 0, 0, 0, 2, true},
        {"liquidtosolidpipe", "matter2", "solid", "solid", 0, 0, 0, 0, 3, true},
        {"solidobstacle", "matter1", "solid", "solid", 0, 0, 0, 0, 1, false},
        {"solidobstacle", "matter1", "gas", "gas", 0, 0, 0, 0, 0, true},
        {"allobstacle", "light", "", "", 0, 0, 0, 0, 1, false},
        {"BlueBlocker", "light", "blue", "blue", 0, 0, 0, 0, 0, true},
        {"RedBlocker", "light", "blue", "blue", 0, 0, 0, 0, 3, true},
        {"obstaclerock", "light", "", "", 0, 0, 0, 0, 3, true},
        {"RedAdder", "light", "", "", 0, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        // The flow sits on the same square as the piece, so the rule under test acts on the first
        // tick.
        auto puzzle = Load({{c.piece, 5, 4}, {c.flowType, 5, 4, 0, 0, false, c.state}});
        // The beep counter belongs to the shared fixture and would otherwise carry over from the
        // previous case.
        game.platform.shell.beeps = 0;
        puzzle->HandleMessage("startpuzzle", nullptr);
        Tick();
        const auto& piece = *puzzle->Pieces()[0];
        const auto& flow = *puzzle->Pieces()[1];
        const auto& rec = *flow.PuzzlePieceInfo();
        EXPECT_EQ(rec.m_strState, c.stateAfter) << c.piece << " " << c.state;
        EXPECT_EQ(rec.m_nVelocityX, c.vx) << c.piece;
        EXPECT_EQ(rec.m_nVelocityY, c.vy) << c.piece;
        EXPECT_EQ(flow.xpos - piece.xpos, c.dx) << c.piece;
        EXPECT_EQ(flow.ypos - piece.ypos, c.dy) << c.piece;
        Tick(2);
        EXPECT_EQ(Beeps(), c.beeps) << c.piece << " " << c.state;
        // A zero timer id means the puzzle has stopped updating; the rows that expect false are
        // those whose one beep comes with the stop.
        EXPECT_EQ(puzzle->PuzzleUpdateTimerID() != 0, c.running) << c.piece << " " << c.state;
        // Switches the case's puzzle off before the next one is loaded on the same timers.
        puzzle->TurnOff();
    }
}

// The second light also carries one red layer but still has one layer after the tick. This shows
// the filter acted on the first flow only.
TEST_F(PuzzleFixture, FiltersAndFactoriesActOncePerTick) {
    auto puzzle = Load({{"redfilter", 5, 4},
                        {"light", 5, 4, 0, 0, false, "", "", {"red", "blue"}},
                        {"light", 5, 4, 0, 0, false, "", "", {"red"}}});
    puzzle->HandleMessage("startpuzzle", nullptr);
    Tick();
    EXPECT_EQ(puzzle->Pieces()[1]->PuzzlePieceInfo()->m_ptrLayers.size(), 1u);
    EXPECT_EQ(puzzle->Pieces()[2]->PuzzlePieceInfo()->m_ptrLayers.size(), 1u); // the tick ended first

    auto factory = Load({{"greenfactory", 5, 4}, {"light", 5, 4}});
    factory->HandleMessage("startpuzzle", nullptr);
    Tick(3);
    ASSERT_EQ(factory->Pieces()[1]->PuzzlePieceInfo()->m_ptrLayers.size(), 1u); // never twice in a row
    EXPECT_EQ(factory->Pieces()[1]->PuzzlePieceInfo()->m_ptrLayers[0].m_strName, "green");
}

// The lpipe on the light's square turns it right toward the goal two squares away. Twelve ticks
// carry it there, and the puzzle stops whether or not it is solved.
TEST_F(PuzzleFixture, GoalMatchesLayersInOrderOrAnyOrder) {
    struct Case {
        const char* subtype;
        Lines goal;
        Lines flow;
        bool solved;
    } cases[] = {
        {"ordered", {"red", "blue"}, {"blue", "red"}, false},
        {"any", {"red", "blue"}, {"blue", "red"}, true},
        {"ordered", {"red", "blue"}, {"red", "blue"}, true},
        {"any", {"red"}, {"red", "blue"}, false},
        {"any", {"red", "blue", "green"}, {"red", "blue"}, false},
    };
    for (const auto& c : cases) {
        top->received.clear();
        auto puzzle = Load({{"goal", 6, 2, 0, 0, false, "", c.subtype, c.goal},
                            {"light", 4, 2, 0, 0, false, "", "", c.flow},
                            {"lpipe", 4, 2}});
        puzzle->HandleMessage("startpuzzle", nullptr);
        // After twelve ticks the flow has reached the goal and the puzzle has stopped, so only
        // whether it was solved can differ.
        Tick(12);
        const auto& flow = *puzzle->Pieces()[1];
        EXPECT_EQ(flow.xpos, puzzle->Pieces()[0]->xpos) << c.subtype; // on the goal
        EXPECT_EQ(puzzle->PuzzleUpdateTimerID(), 0);
        // The last two rows show that "any" ignores order but not the number of layers: one goal
        // layer against two, and three against two, both fail.
        if (c.solved) {
            EXPECT_EQ(top->received, (Lines{"totype_patient_incrementstate", "totype_patient_rundoctorstate",
                                            "showobj_invention3", "showobj_invention3", "hideobj_start",
                                            "toobj_invention3_specialeffect_fireworks"}))
                << c.subtype;
            EXPECT_FALSE(puzzle->Visible);
        } else {
            EXPECT_TRUE(top->received.empty()) << c.subtype;
        }
        puzzle->TurnOff();
    }
}

// Named PuzzleX, the solve sends no invention3 messages, unlike Puzzle3 above.
TEST_F(PuzzleFixture, SolvedIsReportedOncePerTurnOnAndResetPutsFlowsBack) {
    auto puzzle = Load({{"goal", 6, 2}, {"light", 4, 2, 10, 0}}, "PuzzleX");
    puzzle->HandleMessage("startpuzzle", nullptr);
    Tick(8);
    EXPECT_EQ(top->received,
              (Lines{"totype_patient_incrementstate", "totype_patient_rundoctorstate", "hideobj_start"}));

    // A piece placed with a tool stays where it was put.
    puzzle->UpdateGameObject(400, 300, "lpipemouseover");
    // The mouseover before it lets the tool click place a new lpipe at the square under 400, 300
    // and tell the parent to drop the current tool.
    puzzle->UpdateGameObject(400, 300, "lpipemouseclick");
    ASSERT_EQ(puzzle->Pieces().size(), 3u);
    auto placed = puzzle->Pieces()[2];
    EXPECT_EQ(placed->ObjectType, "lpipe");
    EXPECT_EQ(top->received.back(), "removeobj_currenttool");
    int16_t placedX = placed->xpos;

    // A reset stops the timer and restores each flow's position and velocity from the file, here
    // GridToX(4) and vx 10. It leaves placed pieces and the solved flag as they are.
    puzzle->HandleMessage("resetpuzzle", nullptr);
    EXPECT_EQ(puzzle->PuzzleUpdateTimerID(), 0);
    EXPECT_EQ(puzzle->Pieces()[1]->xpos, puzzle->GridToX(4));
    EXPECT_EQ(puzzle->Pieces()[1]->PuzzlePieceInfo()->m_nVelocityX, 10);
    EXPECT_EQ(placed->xpos, placedX);
    EXPECT_TRUE(puzzle->SolvedReported());

    top->received.clear();
    puzzle->HandleMessage("startpuzzle", nullptr);
    Tick(8);
    // Solving again repeats rundoctorstate and hideobj_start but not incrementstate, because
    // SolvedReported stayed true through the reset.
    EXPECT_EQ(top->received, (Lines{"totype_patient_rundoctorstate", "hideobj_start"}));
}

TEST_F(PuzzleFixture, DraggingAndTheMedicalBook) {
    auto puzzle = Load({{"lpipe", 5, 4, 0, 0, true}, {"spipe", 5, 4, 0, 0, true}});
    const auto& first = puzzle->Pieces()[0];
    const auto& second = puzzle->Pieces()[1];
    int16_t x = static_cast<int16_t>(first->xpos + 10), y = static_cast<int16_t>(first->ypos + 10);

    auto doctor = std::make_shared<RecordingObject>();
    doctor->ObjectName = "doctor";
    // Registered as a global object so the medical book's runstate messages can reach it by name.
    Globals->GlobalObjects.Add("doctor", doctor);
    // The book click starts no drag. For each piece under the point it sends cursor_hand to the
    // parent and runstate_info plus the piece type to the doctor, in piece order.
    puzzle->UpdateGameObject(x, y, "medicalbookmouseclick");
    EXPECT_FALSE(puzzle->Dragging());
    EXPECT_EQ(top->received, (Lines{"cursor_hand", "cursor_hand"}));
    EXPECT_EQ(doctor->received, (Lines{"runstate_infolpipe", "runstate_infospipe"}));

    // When pieces overlap, the hand picks the later one.
    puzzle->UpdateGameObject(x, y, "handmouseclick");
    ASSERT_TRUE(puzzle->Dragging());
    EXPECT_EQ(puzzle->DraggedPiece(), second); // the later of the two
    puzzle->UpdateGameObject(300, 200, "handmouseover");
    EXPECT_EQ(second->xpos, 300);
    puzzle->UpdateGameObject(300, 200, "handmouseclick");
    EXPECT_FALSE(puzzle->Dragging());
    // 300, 200 lies in column 3 and row 2, so the drop snaps to 123 + 3·48 = 267 and 90 + 2·48 =
    // 186.
    EXPECT_EQ(second->xpos, 267); // dropped on the square's corner
    EXPECT_EQ(second->ypos, 186);
}

TEST_F(PuzzleFixture, AClickOnEmptyBoardPicksUpNothing) {
    // A piece placed where no square has been seen yet stays where it was made and is left as the dragged
    // piece, never dropped: on a fresh board, and after a reset, which forgets the square seen before it.
    struct Case {
        const char* name;
        bool squareSeenThenReset;
    } cases[] = {{"placed before any square was seen", false}, {"placed after a reset", true}};
    // Each case starts from a fresh puzzle with one moving light and no square under the cursor.
    for (const Case& c : cases) {
        auto puzzle = Load({{"light", 0, 0, 10, 0}});
        if (c.squareSeenThenReset) {
            puzzle->UpdateGameObject(600, 400, "lpipemouseover"); // over a square with the tool
            puzzle->HandleMessage("resetpuzzle", nullptr);
        }
        puzzle->UpdateGameObject(20, 20, "lpipemouseover"); // off the board: placing, no square now
        puzzle->UpdateGameObject(20, 20, "lpipemouseclick");
        ASSERT_EQ(puzzle->Pieces().size(), 2u) << c.name;
        auto placed = puzzle->Pieces()[1];
        const int16_t x = placed->xpos, y = placed->ypos;
        // The piece made off the board stays as the dragged piece. The following clicks check that
        // a hand click does not treat it as picked up.
        ASSERT_EQ(puzzle->DraggedPiece(), placed) << c.name << ": no leftover piece for the click to pick up";

        puzzle->UpdateGameObject(600, 400, "handmouseover");
        puzzle->UpdateGameObject(600, 400, "handmouseclick"); // an empty square
        EXPECT_FALSE(puzzle->Dragging()) << c.name;
        // This click would drop a dragged piece on the square under 400, 300. The placed piece
        // staying where it was made shows nothing was picked up by the previous click.
        puzzle->UpdateGameObject(400, 300, "handmouseover");
        puzzle->UpdateGameObject(400, 300, "handmouseclick");
        EXPECT_EQ(placed->xpos, x) << c.name;
        EXPECT_EQ(placed->ypos, y) << c.name;
    }
}

} // namespace
} // namespace cb
