// The arcade subgames: the play-area framework, the Bobbler, the Blinker and the Shooter.
#include "display/display.h"
#include "game_fixture.h"
#include "objects/drawing.h"
#include "objects/kinds.h"
#include "platform/headless/display_headless.h"
#include "subgames/playarea.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

using Lines = std::vector<std::string>;

// Ends every line with CR LF, the last one too, so a list ending in "" gives a trailing blank
// line: {"a", ""} becomes "a\r\n\r\n". Every data file the fixture writes is built this way.
std::string Joined(const Lines& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

// Records what reaches the subgame object from its play area.
class RecordingSubgame : public SubgameObject {
public:
    // Records the message before the base class handles it, so `received` keeps the order in which
    // the area reported, such as "showobj_Play1" before "subgame_lost".
    void HandleMessage(const std::string& message, GameObject* child) override {
        received.push_back(message);
        SubgameObject::HandleMessage(message, child);
    }
    Lines received;
};

// A subgame "arcade" whose cells are 20 x 20 squares (ball 10 x 10, paddle 80 x 20) with states "default"
// and "bad", drawn on a real 32-bit display so hit tests use the pictures.
class SubgameFixture : public ::testing::Test {
protected:
    // Each test gets a 32-bit display made current through ActiveDisplay, then the data files that
    // Start's LoadObject reads from the test's game folder.
    void SetUp() override {
        RegisterSubgameKinds();
        ASSERT_TRUE(display.InitDirectDraw(32, ""));
        ActiveDisplay = &display;
        // Writes the four files of one cell. The folder string has no trailing separator, so the
        // name becomes a file prefix: "good" gives "\info\arcade\gooddata.txt". The frame size is
        // w x h, and the "default" and "bad" states both use the one animation.
        auto cellFiles = [&](const std::string& name, int w, int h) {
            std::string dir = "\\info\\arcade\\" + name;
            game.Raw(dir + "data.txt", Joined({dir + "states.txt", dir + "anim.txt", "nothing", "nothing", ""}));
            game.Raw(dir + "states.txt", Joined({"default", "nothing", "a", "nothing", "", "", "bad", "nothing", "a",
                                                  "nothing", "", ""}));
            game.Raw(dir + "anim.txt", Joined({"\\info\\arcade\\cell.bmp", dir + "frames.txt", "a", "100", "once",
                                                "nothing", "f", "statedone"}));
            game.Raw(dir + "frames.txt", Joined({"f", "nothing", "stable", "stable", "0", "0", std::to_string(w),
                                                  std::to_string(h), ""}));
        };
        // Ten of the cells are 20 x 20; only the ball and the paddle differ in size.
        for (const char* name : {"good", "cell1", "cell2", "cell3", "cell4", "cell5", "cell6", "ship", "enemy", "shot"})
            cellFiles(name, 20, 20);
        cellFiles("ball", 10, 10);
        cellFiles("paddle", 80, 20);
        game.Raw("\\info\\arcade\\areastates.txt", Joined({"default", "nothing", "nothing", "nothing", "", ""}));
        game.Raw("\\info\\arcade\\shootercells.txt",
                 Joined({"\\info\\arcade\\shipdata.txt", "<CurrentDirectory>\\enemydata.txt",
                         "<CurrentDirectory>\\shotdata.txt"}));
        // The area's DataPath resolves this <CurrentDirectory> against \info\arcade, as the first
        // test checks with GamePath + "\info\arcade\shootercells.txt".
        game.Raw("\\info\\arcade\\areadata.txt", Joined({"shooter", "3", "1", "<CurrentDirectory>\\shootercells.txt", "", ""}));
        game.Raw("\\info\\arcade\\area.txt", Joined({"\\info\\arcade\\areastates.txt", "nothing", "nothing", "nothing",
                                                      "", "<CurrentDirectory>\\areadata.txt"}));
        // Formations end with '*', and each number pair in one is an enemy position, so this file
        // holds two formations. The Shooter tests that need exactly two enemies overwrite it with
        // one formation before calling Start.
        game.Raw("\\info\\shooterdata.txt", "100 100 200 100 *\r\n300 300 *\r\n");
        // One solid 80 x 20 picture backs every frame, the paddle's included, so hit tests find
        // opaque pixels anywhere inside a cell.
        platform::Picture square{80, 20, std::vector<uint32_t>(80 * 20, 0xFFE04040u)};
        ASSERT_TRUE(platform::Pictures().SaveBmp(square, game.dir.path() + "/info/arcade/cell.bmp"));
    }
    // The display dies with the fixture, so the global pointer must not outlive the test.
    void TearDown() override { ActiveDisplay = nullptr; }

    // The play area of a kind inside the subgame object "arcade", with a "Play1" child beside it.
    template <typename Area> std::shared_ptr<Area> Start() {
        subgame = std::make_shared<RecordingSubgame>();
        subgame->ObjectName = "arcade";
        auto play1 = std::make_shared<GameObject>();
        play1->ObjectName = "Play1";
        play1->Visible = false;
        subgame->AddChildObject(play1);
        auto area = std::make_shared<Area>();
        int16_t w = 0, h = 0;
        area->LoadObject("playarea", "area", game.Full("\\info\\arcade\\area.txt"), 0, subgame, w, h, "nothing", "",
                         0);
        subgame->AddChildObject(area);
        subgame->TurnOn();
        EXPECT_TRUE(play1->Visible);
        return area;
    }

    // All timed behaviour of the play areas runs from these virtual timers, so a test moves time
    // only through this call.
    void Tick(int ms) { game.platform.timers.Advance(ms); }

    tests::GameFixture game;
    platform::HeadlessDisplay device;
    Display display{device};
    std::shared_ptr<RecordingSubgame> subgame;
};

TEST_F(SubgameFixture, FrameworkWaitsForStartAndStopsOnDemand) {
    auto area = Start<PlayAreaObject_Bob>();
    EXPECT_EQ(area->DataPath(), GamePath + "\\info\\arcade\\shootercells.txt");
    ASSERT_EQ(area->Cells().size(), 30u);
    EXPECT_TRUE(area->Stopped());
    auto cell = area->Cells()[0];
    int16_t x = cell->xpos;
    // Neither time nor a click changes anything while the game is stopped. The Bobbler starts with
    // five lives.
    Tick(300);
    area->UpdateGameObject(cell->xpos + 5, cell->ypos + 5, "handmouseclick");
    EXPECT_EQ(cell->xpos, x); // nothing moves before "startgame"
    EXPECT_EQ(area->Lives(), 5);

    // A stopped game ignores "restartgame"; only "startgame" leaves the stopped state. Stopping
    // hides every cell and starting shows them all again.
    area->HandleMessage("restartgame", nullptr); // not "startgame"
    EXPECT_TRUE(area->Stopped());
    area->HandleMessage("startgame", nullptr);
    EXPECT_FALSE(area->Stopped());
    area->HandleMessage("StopGame", nullptr);
    EXPECT_TRUE(area->Stopped());
    for (const auto& c : area->Cells()) EXPECT_FALSE(c->Visible);
    area->HandleMessage("startgame", nullptr);
    for (const auto& c : area->Cells()) EXPECT_TRUE(c->Visible);
}

// Leaving a subgame's screen half played and coming back starts a new game: the cells of the one left are
// gone, and every cell in play is one the screen draws.
TEST_F(SubgameFixture, ComingBackToAGameLeftHalfPlayedStartsAFreshOne) {
    // Plays for 300 ms, then leaves the screen and comes back. The area must be stopped again with
    // the same number of cells, and each cell must be the very child found under its own name.
    auto check = [this](auto area, size_t cells) {
        ASSERT_EQ(area->Cells().size(), cells);
        area->HandleMessage("startgame", nullptr);
        Tick(300);
        subgame->TurnOff();
        subgame->TurnOn();
        EXPECT_TRUE(area->Stopped());
        ASSERT_EQ(area->Cells().size(), cells);
        for (const auto& cell : area->Cells()) {
            const GameObjectPtr* drawn = area->Children().Find(cell->ObjectName);
            EXPECT_TRUE(drawn && drawn->get() == cell.get())
                << cell->ObjectName << " is in play but not drawn";
        }
    };
    check(Start<PlayAreaObject_Bob>(), 30u);
    check(Start<PlayAreaObject_Bkr>(), 32u);
    auto shooter = Start<PlayAreaObject_Shtr>();
    // With two enemies the Shooter has 13 cells: the enemies, ten shots at indices 2 to 11, and
    // the ship last. The expected count is therefore enemies plus 11.
    check(shooter, static_cast<size_t>(shooter->EnemyCount()) + 11);
}

TEST_F(SubgameFixture, SelectionAndAcceptance) {
    auto area = Start<PlayAreaObject_Bob>();
    area->HandleMessage("startgame", nullptr);
    // The qualified call runs GameObject's ProcessState, not any override in the cell class, to
    // mark cell5 bad without a click.
    area->Cells()[4]->GameObject::ProcessState("bad");
    area->HandleMessage("cell5-select", nullptr);
    EXPECT_EQ(area->Selection(), "cell5-");
    // Selecting cell7 resets the earlier cell5 to "default". Accepting clears the selection and
    // removes cell7 from the drawn children.
    area->HandleMessage("cell7-select", nullptr); // the earlier selection's cell is reset
    EXPECT_EQ(area->Cells()[4]->CurrentState(), "default");
    area->HandleMessage("acceptedcell", nullptr);
    EXPECT_EQ(area->Selection(), "");
    EXPECT_FALSE(area->Children().Contains("cell7"));
    EXPECT_EQ(area->Cells().size(), 30u); // the Bobbler keeps accepted cells in its list
}

TEST_F(SubgameFixture, BobblerBadCellFilesByIndex) {
    Lines files;
    for (int i = 2; i <= 30; i += 2) files.push_back(PlayAreaObject_Bob::BadCellFile(i).substr(0, 5));
    EXPECT_EQ(files, (Lines{"cell6", "cell5", "cell4", "cell3", "cell2", "cell1", "cell6", "cell3", "cell4", "cell2",
                            "cell6", "cell1", "cell6", "cell5", "cell2"}));
    EXPECT_EQ(PlayAreaObject_Bob::BadCellFile(31), "cell6data.txt");
    EXPECT_EQ(PlayAreaObject_Bob::BadCellFile(32), "cell3data.txt");
}

TEST_F(SubgameFixture, BobblerWrongClicksCostLivesAndBringMoreBadCells) {
    auto area = Start<PlayAreaObject_Bob>();
    area->HandleMessage("startgame", nullptr);
    // Line the cells up apart from each other so each click hits exactly one.
    for (size_t i = 0; i < area->Cells().size(); ++i) {
        // Puts the 30 cells in one row 25 apart; i = 29 gives x = 735. A 20-wide cell then leaves
        // 5-pixel gaps, and i / 30 is 0 for all 30 cells.
        area->Cells()[i]->xpos = static_cast<int16_t>(10 + 25 * (i % 30));
        area->Cells()[i]->ypos = static_cast<int16_t>(100 + 100 * (i / 30));
    }
    auto clickOn = [&](const std::shared_ptr<CellObject>& c) {
        area->UpdateGameObject(static_cast<int16_t>(c->xpos + 5), static_cast<int16_t>(c->ypos + 5), "handmouseclick");
    };
    // A first click only turns cell2 bad. The second click on it is wrong: it costs a life and
    // brings three new cells (30 to 33), the first one named "cell31" and typed "bad".
    auto bad = area->Cells()[1]; // cell2
    clickOn(bad);
    EXPECT_EQ(bad->CurrentState(), "bad");
    EXPECT_EQ(area->Lives(), 5);
    clickOn(bad); // knocked out already: a wrong click
    EXPECT_EQ(area->Lives(), 4);
    ASSERT_EQ(area->CellsCreated(), 33);
    EXPECT_EQ(area->Cells()[30]->ObjectName, "cell31");
    EXPECT_EQ(area->Cells()[30]->ObjectType, "bad");
    // Each wrong click on a good cell also costs a life and adds three cells: lives go 4 to 1 and
    // the cells created go 33 to 42.
    for (int i = 0; i < 3; ++i) clickOn(area->Cells()[0]); // good cell: 36, 39, 42 created
    EXPECT_EQ(area->Lives(), 1);
    EXPECT_EQ(area->CellsCreated(), 42);
    // Marks how many messages had arrived so the check below sees only what the last click sent.
    auto result = subgame->received.size();
    clickOn(area->Cells()[0]);
    EXPECT_EQ(area->Lives(), 0);
    EXPECT_TRUE(area->Cells().empty());
    // The Bobbler shows "Play1" again before it reports.
    EXPECT_EQ(Lines(subgame->received.begin() + static_cast<long>(result), subgame->received.end()),
              (Lines{"showobj_Play1", "subgame_lost"}));
}

TEST_F(SubgameFixture, BobblerWinsWhenNoActiveBadCellIsLeft) {
    auto area = Start<PlayAreaObject_Bob>();
    area->HandleMessage("startgame", nullptr);
    // Once no cell typed "bad" is still active, a tick within 75 ms reports "subgame_won" and
    // stops the area.
    for (const auto& c : area->Cells())
        if (c->ObjectType == "bad") c->GameObject::ProcessState("bad");
    Tick(75);
    EXPECT_EQ(subgame->received.back(), "subgame_won");
    EXPECT_TRUE(area->Stopped());
}

TEST_F(SubgameFixture, BobblerCellsBounceOffTheEdges) {
    // A 20 x 20 cell at x 0, y 590 is expected, after one Update, to move by its new dispositions:
    // 0 + 10 = 10 and 590 - 8 = 582.
    CellObject_Bobbler cell;
    cell.width = 20;
    cell.height = 20;
    cell.xpos = 0;
    cell.ypos = 590;
    cell.Update();
    EXPECT_EQ(cell.m_nHDisposition, 10);
    EXPECT_EQ(cell.m_nVDisposition, -8);
    EXPECT_EQ(cell.xpos, 10);
    EXPECT_EQ(cell.ypos, 582);
}

TEST_F(SubgameFixture, BlinkerBallChangesDirectionByWhereItMeetsThePaddle) {
    // dx and dy place the ball right of and above the paddle's position. Expected: an offset of
    // +20 gives h 10, -20 gives h -10, and a dead-centre ball gives h -10 with v -20.
    struct Case {
        int dx, dy;
        int16_t h, v;
    } cases[] = {{20, 10, 10, -5}, {-20, 10, -10, -5}, {0, 5, -10, -20}};
    for (const auto& c : cases) {
        CellObject_BBall ball;
        GameObject paddle;
        paddle.xpos = 300;
        paddle.ypos = 540;
        ball.xpos = static_cast<int16_t>(300 + c.dx);
        ball.ypos = static_cast<int16_t>(540 - c.dy);
        ball.ChangeDirection(paddle, 1);
        EXPECT_EQ(ball.GetHDisposition(), c.h) << c.dx << "," << c.dy;
        EXPECT_EQ(ball.GetVDisposition(), c.v) << c.dx << "," << c.dy;
    }
}

TEST_F(SubgameFixture, BlinkerLosesABallPausesAndEndsAtTheThird) {
    auto area = Start<PlayAreaObject_Bkr>();
    ASSERT_EQ(area->Cells().size(), 32u);
    EXPECT_EQ(area->Lives(), 3);
    area->HandleMessage("startgame", nullptr);
    // Each round parks the ball at y 595 with its bottom past the edge and sends the paddle far
    // away. After the first two losses the area waits in state 2, asks for "showobj_replay" and
    // puts the ball back at x 300. The third loss reports "subgame_lost" and removes every child.
    for (int lost = 1; lost <= 3; ++lost) {
        // Send the ball straight down, far from the paddle and the bricks.
        area->Ball()->xpos = 700;
        area->Ball()->ypos = 595; // its bottom is past the edge
        area->Paddle()->SetGoal(0, 550);
        Tick(50);
        if (lost < 3) {
            EXPECT_EQ(area->GameState(), 2) << lost;
            EXPECT_EQ(subgame->received.back(), "showobj_replay");
            EXPECT_EQ(area->Ball()->xpos, 300);
            area->HandleMessage("restartgame", nullptr);
        }
    }
    EXPECT_EQ(subgame->received.back(), "subgame_lost");
    EXPECT_TRUE(area->Children().empty());
}

TEST_F(SubgameFixture, BlinkerPaddleJumpsToItsGoalAndTheBallBouncesOffTwoBricks) {
    auto area = Start<PlayAreaObject_Bkr>();
    area->HandleMessage("startgame", nullptr);
    // The paddle's goal follows the pointer, which has not moved, so it sits at 0,0.
    Tick(50);
    // No pointer has moved yet: the paddle's goal is the top-left corner.
    EXPECT_EQ(area->Paddle()->xpos, 0);
    EXPECT_EQ(area->Paddle()->ypos, 0);

    // Two bricks under the ball's corners, away from the others: both turn bad in one tick.
    auto first = area->Cells()[0];
    auto second = area->Cells()[1];
    // The comma operator sets both coordinates. Moving every brick to 700,20 leaves only the two
    // placed next to overlap the 10 x 10 ball at 300,300.
    for (const auto& brick : area->Cells()) brick->xpos = 700, brick->ypos = 20;
    first->xpos = 295;
    first->ypos = 290;
    second->xpos = 305;
    second->ypos = 290;
    area->Ball()->xpos = 300;
    area->Ball()->ypos = 300;
    area->Ball()->SetHDisposition(10);
    area->Ball()->SetVDisposition(10);
    Tick(50);
    EXPECT_EQ(first->CurrentState(), "bad");
    EXPECT_EQ(second->CurrentState(), "bad");
}

TEST_F(SubgameFixture, ShooterWithAllTenShotsInFlightFiresNothing) {
    // One formation gives two enemies. 360 ms is enough for the starting shots to vanish and the
    // fire delay to reach 0.
    game.Raw("\\info\\shooterdata.txt", "100 100 200 100 *\r\n");
    auto area = Start<PlayAreaObject_Shtr>();
    area->HandleMessage("startgame", nullptr);
    Tick(60 * 6); // the shots shown by "startgame" vanish and the fire delay runs out
    ASSERT_EQ(area->FireDelay(), 0);
    // Ten enemy shots fill every shot cell (indices 2 to 11). A click then finds no free shot, so
    // FireDelay stays 0 instead of being set as by the fire in the next test.
    for (int i = 0; i < 10; ++i) area->EnemyFire(static_cast<int16_t>(20 + 30 * i), 0);
    int visible = 0;
    for (size_t p = 2; p < 12; ++p) visible += area->Cells()[p]->Visible;
    ASSERT_EQ(visible, 10);
    area->UpdateGameObject(400, 500, "handmouseclick");
    EXPECT_EQ(area->FireDelay(), 0); // no free shot: nothing was fired
}

TEST_F(SubgameFixture, ShooterFormationsFireDelayAndLives) {
    // "7 8" has no closing '*', so it makes no formation; the double space before it is skipped.
    auto formations = PlayAreaObject_Shtr::ReadFormations("1 2 3 4 * 5 6 *  7 8");
    ASSERT_EQ(formations.size(), 2u);
    EXPECT_EQ(formations[0].size(), 2u);
    EXPECT_EQ(formations[1][0].X, 5);

    game.Raw("\\info\\shooterdata.txt", "100 100 200 100 *\r\n");
    auto area = Start<PlayAreaObject_Shtr>();
    ASSERT_EQ(area->EnemyCount(), 2);
    ASSERT_EQ(area->Cells().size(), 13u);
    // The ship is last, named "cell111"; the first enemy is "cell21".
    EXPECT_EQ(area->Cells().back()->ObjectName, "cell111");
    EXPECT_EQ(area->Cells()[0]->ObjectName, "cell21");
    area->HandleMessage("startgame", nullptr);
    Tick(60 * 6); // the shots shown by "startgame" vanish, and the fire delay runs out

    auto visibleShots = [&] {
        int n = 0;
        for (size_t p = 2; p < 12; ++p) n += area->Cells()[p]->Visible;
        return n;
    };
    int before = visibleShots();
    // A click fires one shot and starts the fire delay, so a second click made at once fires none.
    area->UpdateGameObject(400, 500, "handmouseclick");
    EXPECT_EQ(visibleShots(), before + 1);
    area->UpdateGameObject(400, 500, "handmouseclick"); // within five ticks: nothing
    EXPECT_EQ(visibleShots(), before + 1);

    // Two enemy shots on the ship: the first is survived, the second ends the game.
    auto ship = area->Cells().back();
    // Each enemy shot starts 10 pixels above the ship and gets 240 ms to land. After the first hit
    // one life is left; the second hit ends the game with "subgame_lost".
    for (int hit = 1; hit <= 2; ++hit) {
        area->EnemyFire(static_cast<int16_t>(ship->xpos + 5), static_cast<int16_t>(ship->ypos - 10));
        Tick(60 * 4);
        if (hit == 1) {
            EXPECT_EQ(area->Lives(), 1);
        }
    }
    EXPECT_EQ(subgame->received.back(), "subgame_lost");
}

} // namespace
} // namespace cb
