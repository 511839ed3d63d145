// The play-area framework: loading, turning on, starting and stopping, selections, acceptance, the update
// timer and the end of a game; and the rules of the three subgames.
#include "subgames/playarea.h"

#include "objects/factory.h"
#include "objects/globals.h"
#include "platform/services.h"
#include "text/convert.h"
#include "text/strings.h"
#include "text/textfile.h"

#include <cmath>

namespace cb {

namespace {

// There is one weak pointer per kind, naming the area of that kind most recently turned on. The
// pointers are weak, so a pending timer callback does not keep a destroyed area alive.
std::weak_ptr<PlayAreaObject> BobblerArea, BlinkerArea, ShooterArea;

int16_t Round16(double value) { return static_cast<int16_t>(RoundHalfEven(value)); }

void UpdateTimerProc(std::weak_ptr<PlayAreaObject>& current, int32_t timerId) {
    // A tick is ignored unless the current area of its kind is alive and owns this very timer,
    // which screens out callbacks of timers that were replaced.
    std::shared_ptr<PlayAreaObject> area = current.lock();
    if (area && area->GameUpdateTimerID == timerId) area->UpdateGameData();
}

} // namespace

// Each returns nullptr when no area of that kind is alive.
std::shared_ptr<PlayAreaObject> CurrentBobblerPlayArea() { return BobblerArea.lock(); }
std::shared_ptr<PlayAreaObject> CurrentBlinkerPlayArea() { return BlinkerArea.lock(); }
std::shared_ptr<PlayAreaObject> CurrentShooterPlayArea() { return ShooterArea.lock(); }

void RegisterSubgameKinds() {
    // Registers the three kind names with the factory, each making a fresh area of its subgame.
    RegisterKind("playareabobbler", [] { return GameObjectPtr(std::make_shared<PlayAreaObject_Bob>()); });
    RegisterKind("playareablinker", [] { return GameObjectPtr(std::make_shared<PlayAreaObject_Bkr>()); });
    RegisterKind("playareashooter", [] { return GameObjectPtr(std::make_shared<PlayAreaObject_Shtr>()); });
}

// ---- framework ----

PlayAreaObject::~PlayAreaObject() {
    // Kills the timer only while the platform still offers a timer service.
    if (GameUpdateTimerID != 0 && platform::Current().timers) platform::Timers().Kill(GameUpdateTimerID);
}

void PlayAreaObject::LoadObject(const std::string& objType, const std::string& objName,
                                const std::string& dataFileName, int16_t depth,
                                const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut,
                                int16_t& heightOut, const std::string& childrenFile, const std::string&,
                                int32_t drawingSurface) {
    GameObject::LoadObject(objType, objName, dataFileName, depth, parent, widthOut, heightOut, childrenFile,
                           "unused", drawingSurface);
    // Line 6 of the data file names the play-area data file.
    std::vector<std::string> data = ReadAllLines(dataFileName);
    // A data file shorter than six lines is treated as naming "nothing".
    std::string areaFile = data.size() >= 6 ? data[5] : std::string("nothing");
    if (IsNothing(areaFile) || Trim(areaFile).empty()) return;
    auto file = OpenTextFileOrWarn(GamePath + LoadCurrentDirectory(areaFile), kForReading, false);
    if (!file) return;
    std::vector<std::string> lines;
    // At most six lines are read. If the area file has fewer than four, m_strDataPath keeps its
    // previous value.
    while (!file->AtEndOfStream() && lines.size() < 6)
        lines.push_back(file->ReadLine());
    if (lines.size() >= 4) m_strDataPath = GamePath + LoadCurrentDirectory(lines[3]);
}

std::string PlayAreaObject::CellFile(const std::string& file) const {
    GameObject* parent = ParentObject();
    // For example, parent "Bob" and file "gooddata.txt" give "\info\Bob\gooddata.txt"; without a
    // parent the middle is empty. CellObject::LoadObject prepends GamePath.
    return "\\info\\" + (parent ? parent->ObjectName : std::string()) + "\\" + file;
}

template <typename Cell>
std::shared_ptr<Cell> PlayAreaObject::MakeCell(const std::string& type, const std::string& name,
                                               const std::string& dataFile, bool listed, bool drawn) {
    auto cell = std::make_shared<Cell>();
    // The cell loads at depth 1 with this area as its parent. The width and height it reports are
    // discarded.
    int16_t w = 300, h = 300;
    cell->LoadObject(type, name, dataFile, 1, weak_from_this().lock(), w, h, "nothing", "unused",
                     DrawingSurface);
    // Listed cells are the ones updates, selections and the start, stop and accept handling go
    // through.
    if (listed) m_ptrCells.push_back(cell);
    // A second set of cells with the same names stays in the list but is not drawn twice.
    if (drawn) m_children.Add(name, cell);
    return cell;
}

void PlayAreaObject::TurnOn() {
    ResetLivesAtTurnOn();
    // The area starts stopped, so timer ticks do nothing until "startgame".
    m_bStopped = true;
    m_bEnded = false;
    GameObject::TurnOn();
    // A game the child left half played (the screen was turned off) is not taken up again: its cells would
    // stay in play beside the new ones, unseen, clicked and counted.
    m_ptrCells.clear();
    m_ptrAcceptedCells.clear();
    m_children.Clear();
    CreateCells();
    if (auto parent = Parent()) parent->HandleMessage("showobj_Play1", this);
    if (GameUpdateTimerID != 0) platform::Timers().Kill(GameUpdateTimerID);
    std::weak_ptr<PlayAreaObject>* current = &CurrentOfKind();
    // The callback needs its own timer id, which exists only after Start returns, so it reads the
    // id from this shared slot, filled in right after.
    auto holder = std::make_shared<int32_t>(0);
    GameUpdateTimerID =
        platform::Timers().Start(UpdateInterval(), [current, holder] { UpdateTimerProc(*current, *holder); });
    *holder = GameUpdateTimerID;
    if (UsesGameState()) m_nGameState = 1;
    // The area becomes current only after its new timer exists. Because the callback reads the
    // kind's slot, it always follows whichever area of this kind is current.
    CurrentOfKind() = std::static_pointer_cast<PlayAreaObject>(shared_from_this());
}

void PlayAreaObject::TurnOff() {
    for (const auto& cell : m_ptrCells)
        cell->TurnOff();
    GameObject::TurnOff();
    if (GameUpdateTimerID != 0) {
        platform::Timers().Kill(GameUpdateTimerID);
        // The id is zeroed so that the destructor and the next TurnOn do not kill it again.
        GameUpdateTimerID = 0;
    }
}

void PlayAreaObject::StartGame() {
    // Starting only works from the stopped state; it shows every listed cell.
    if (!m_bStopped) return;
    m_bStopped = false;
    m_bEnded = false;
    if (UsesGameState()) m_nGameState = 1;
    for (const auto& cell : m_ptrCells)
        cell->Visible = true;
}

void PlayAreaObject::StopGame() {
    // Stopping a stopped game does nothing. Otherwise the area returns to "default", asks the
    // parent to show "Play1" and hides the listed cells.
    if (m_bStopped) return;
    GameObject::ProcessState("default");
    if (auto parent = Parent()) parent->HandleMessage("showobj_Play1", this);
    m_bStopped = true;
    for (const auto& cell : m_ptrCells)
        cell->Visible = false;
}

void PlayAreaObject::EndGame(bool won) {
    // Held because the parent may drop its last reference to this area when notified.
    GameObjectPtr keepAlive = shared_from_this();
    // Where StopsBeforeEnding holds, StopGame below returns at once, skipping its state reset and
    // its "showobj_Play1" notice.
    if (StopsBeforeEnding()) m_bStopped = true;
    // The cells are released before StopGame, so its hiding loop finds none.
    m_ptrCells.clear();
    m_children.Clear();
    StopGame();
    m_bEnded = true;
    NotifyParent(won ? "subgame_won" : "subgame_lost");
}

void PlayAreaObject::HandleMessage(const std::string& message, GameObject* child) {
    // Order matters: "startgame" must match exactly, while the later tests look for their word
    // anywhere in the message.
    if (IEquals(message, "startgame")) {
        StartGame();
    } else if (IContains(message, "stopgame")) {
        StopGame();
    } else if (HandlesReplay() && IContains(message, "replaygame")) {
        m_nGameState = 2;
        NotifyParent("showobj_replay");
    } else if (HandlesReplay() && IContains(message, "restartgame")) {
        m_nGameState = 1;
    } else if (IContains(message, "select")) {
        SelectCell(message);
    } else if (IContains(message, "acceptedcell")) {
        AcceptCell();
    } else {
        GameObject::HandleMessage(message, child);
    }
}

void PlayAreaObject::SelectCell(const std::string& message) {
    // A selection holding "-" names its cell before the dash; that cell is reset to "default"
    // before the new selection replaces it.
    std::string head = SF_splitLeft(m_strSelection, "-");
    if (!IEquals(head, m_strSelection))
        for (const auto& cell : std::vector(m_ptrCells))
            if (IEquals(cell->ObjectName, head)) cell->HandleMessage("reset", nullptr);
    // The new selection is the message after SF_remove takes out "select".
    m_strSelection = SF_remove(message, "select");
}

void PlayAreaObject::AcceptCell() {
    m_strSelection = SF_splitLeft(m_strSelection, "-");
    auto it = std::find_if(m_ptrCells.begin(), m_ptrCells.end(),
                           [this](const auto& cell) { return IEquals(cell->ObjectName, m_strSelection); });
    if (it == m_ptrCells.end()) return;
    std::shared_ptr<CellObject> cell = *it;
    cell->TurnOff();
    // Only the Shooter moves an accepted cell out of m_ptrCells. Other kinds keep it listed, only
    // turned off and undrawn.
    if (dynamic_cast<PlayAreaObject_Shtr*>(this)) {
        m_ptrAcceptedCells.push_back(cell);
        m_ptrCells.erase(it);
    }
    m_children.Remove(cell->ObjectName);
    m_strSelection.clear();
    // The parent hears "subgamedone" only when no listed cell remains.
    if (m_ptrCells.empty()) NotifyParent("subgamedone");
}

void PlayAreaObject::UpdateGameObject(int16_t x, int16_t y, const std::string& action) {
    if (m_bStopped) return;
    // Only mouse clicks and mouse-overs reach the children, and only while the game runs.
    if (!IContains(action, "mouseclick") && !IContains(action, "mouseover")) return;
    GameObjectPtr keepAlive = shared_from_this();
    std::string selected = m_strSelection + action;
    // Children get coordinates relative to the area, and the action is prefixed with the current
    // selection.
    GameObject::UpdateGameObject(static_cast<int16_t>(x - xpos), static_cast<int16_t>(y - ypos), selected);
    // A child may have stopped the game while handling the event.
    if (m_bStopped) return;
    // OnPointer receives the unshifted screen coordinates.
    OnPointer(x, y, action);
}

// ---- Bobbler ----

std::weak_ptr<PlayAreaObject>& PlayAreaObject_Bob::CurrentOfKind() const { return BobblerArea; }

void PlayAreaObject_Bob::ResetLivesAtTurnOn() {
    // Every run starts with five lives, so a run after a lost one can be lost (and won) again.
    m_nLives = 5;
}

std::string PlayAreaObject_Bob::BadCellFile(int i) {
    // Tests run from 12 downward and the first match wins: 24 → cell1, 20 → cell2, 16 → cell3, 18
    // → cell4, 4 → cell5; odd numbers get cell6.
    if (i % 12 == 0) return "cell1data.txt";
    if (i % 10 == 0) return "cell2data.txt";
    if (i % 8 == 0) return "cell3data.txt";
    if (i % 6 == 0) return "cell4data.txt";
    if (i % 4 == 0) return "cell5data.txt";
    return "cell6data.txt";
}

void PlayAreaObject_Bob::MakeBubble(int i, bool bad) {
    auto cell = MakeCell<CellObject_Bobbler>(bad ? "bad" : "good", "cell" + std::to_string(i),
                                             CellFile(bad ? BadCellFile(i) : "gooddata.txt"));
    auto& random = platform::Random("bobbler");
    // Each bubble starts somewhere across the 800 by 600 screen.
    cell->xpos = Round16(random.Unit() * 800);
    cell->ypos = Round16(random.Unit() * 600);
    cell->Visible = true;
    cell->TurnOn();
}

void PlayAreaObject_Bob::CreateCells() {
    // This makes 30 bubbles: even ones bad (15), odd ones good (15). m_nCellsCreated keeps the
    // highest number used, so later bubbles get new names.
    for (int i = 1; i <= 30; ++i) {
        MakeBubble(i, i % 2 == 0);
        m_nCellsCreated = static_cast<int16_t>(i);
    }
}

void PlayAreaObject_Bob::AddBadCells(int16_t n) {
    // New bubbles continue the numbering, for example 31 to 33 after the first 30.
    for (int i = m_nCellsCreated + 1; i <= m_nCellsCreated + n; ++i)
        MakeBubble(i, true);
    m_nCellsCreated = static_cast<int16_t>(m_nCellsCreated + n);
}

void PlayAreaObject_Bob::OnPointer(int16_t x, int16_t y, const std::string& action) {
    if (!IContains(action, "mouseclick")) return;
    // Every visible bubble under the pointer is handled, so one click on overlapping bubbles can
    // hit several.
    for (const auto& cell : std::vector(m_ptrCells)) {
        if (!cell->Visible || !cell->AreWeOnTheObject(x, y)) continue;
        bool activeBad = IEquals(cell->ObjectType, "bad") && IEquals(cell->CurrentState(), "default");
        // Clicking a good bubble or an already burst bad one costs a life.
        if (!activeBad) {
            --m_nLives;
            cell->Interpret("runsound owww");
            if (m_nLives == 0) {
                EndGame(false);
                return;
            }
            // Extra bubbles come while fewer than 40 exist: 30 → 33 → 36 → 39 → 42, so at most
            // four times.
            if (m_nCellsCreated < 40) AddBadCells(3);
        } else {
            cell->GameObject::ProcessState("bad");
            cell->HandleMessage("specialeffect_flowerfireworks", nullptr);
            cell->Interpret("runsound hit");
        }
    }
}

void PlayAreaObject_Bob::UpdateGameData() {
    if (m_nGameState != 1 || m_bStopped) return;
    bool activeBadLeft = false, goodLeft = false;
    for (const auto& cell : std::vector(m_ptrCells)) {
        // The flags describe the bubbles before this tick's moves.
        if (cell->Visible && IEquals(cell->ObjectType, "bad") && IEquals(cell->CurrentState(), "default"))
            activeBadLeft = true;
        if (cell->Visible && IEquals(cell->ObjectType, "good")) goodLeft = true;
        cell->Update();
    }
    // Winning is checked first: once no visible bad bubble is still in "default", the game is won
    // even if no good bubble is left.
    if (!activeBadLeft)
        EndGame(true);
    else if (!goodLeft)
        EndGame(false);
}

// ---- Blinker ----

std::weak_ptr<PlayAreaObject>& PlayAreaObject_Bkr::CurrentOfKind() const { return BlinkerArea; }

std::string PlayAreaObject_Bkr::BrickFile(int i) {
    if (i % 6 == 0) return "cell1data.txt";
    if (i % 5 == 0) return "cell2data.txt";
    if (i % 4 == 0) return "cell3data.txt";
    if (i % 3 == 0) return "cell4data.txt";
    return "cell5data.txt";
}

void PlayAreaObject_Bkr::CreateCells() {
    auto& random = platform::Random("blinker");
    // Columns are drawn from 1 to 11 and rows from 1 to 10. Fewer than 5 rows become 5; fewer than
    // 3 columns become 5, not 3.
    int cols = Round16(random.Unit() * 10 + 1);
    int rows = Round16(random.Unit() * 9 + 1);
    if (rows < 5) rows = 5;
    if (cols < 3) cols = 5;
    for (int i = 1; i <= 32; ++i) {
        auto brick =
            MakeCell<CellObject_Blinker>("cell1", "cell" + std::to_string(i), CellFile(BrickFile(i)));
        // For example, with 7 columns and 5 rows, brick 12 lands at x = 5 * 50 + 100 = 350 and y =
        // round(2.4) * 50 = 100.
        brick->xpos = static_cast<int16_t>((i % cols) * 50 + 100);
        brick->ypos = static_cast<int16_t>(RoundHalfEven(static_cast<double>(i) / rows) * 50);
        brick->Visible = true;
        brick->TurnOn();
    }
    // With listed false, the ball stays out of m_ptrCells, so the brick loop, the win test, start
    // and stop all leave it alone.
    m_ptrBall = MakeCell<CellObject_BBall>("shot", "shot1", CellFile("balldata.txt"), false);
    m_ptrBall->xpos = 300;
    m_ptrBall->ypos = 300;
    m_ptrBall->TurnOn();
    // The paddle is made outside MakeCell: it is only added as a child. As the good cell, it
    // follows its goal.
    m_ptrPaddle = std::make_shared<CellObject_Blinker>();
    m_ptrPaddle->SetGoodCell(true);
    {
        int16_t w = 300, h = 300;
        m_ptrPaddle->LoadObject("paddle", "paddle1", CellFile("paddledata.txt"), 1, shared_from_this(), w, h,
                                "nothing", "unused", DrawingSurface);
        m_children.Add("paddle1", m_ptrPaddle);
    }
    m_ptrPaddle->xpos = 350;
    m_ptrPaddle->ypos = 550;
    m_ptrPaddle->TurnOn();
}

void PlayAreaObject_Bkr::OnPointer(int16_t x, int16_t, const std::string& action) {
    // The paddle gets a new goal here but moves only at its next Update.
    if (IContains(action, "mouseover") && m_ptrPaddle) m_ptrPaddle->SetGoal(x, 550);
}

void PlayAreaObject_Bkr::UpdateGameData() {
    if (m_nGameState != 1 || m_bStopped || !m_ptrBall || !m_ptrPaddle) return;
    GameObjectPtr keepAlive = shared_from_this();
    // Local copies keep the ball and paddle alive for the whole tick.
    std::shared_ptr<CellObject_BBall> ball = m_ptrBall;
    std::shared_ptr<CellObject_Blinker> paddle = m_ptrPaddle;
    bool bricksLeft = false;
    for (const auto& brick : std::vector(m_ptrCells)) {
        if (!brick->Visible) continue;
        bricksLeft = true;
        // A struck brick still counts as left. It stays visible until its 46th expired tick, so
        // the game is won only after the last one fades.
        if (IEquals(brick->CurrentState(), "bad")) {
            if (++brick->m_nExpiredTicks > 45) brick->Visible = false;
            continue;
        }
        if (ball->DidWeHitCell(*brick)) {
            brick->GameObject::ProcessState("bad");
            brick->Interpret("runsound bounce");
            ball->ChangeDirection(*brick, 1);
            ball->HandleMessage("specialeffect_flowerfireworks", nullptr);
        }
    }
    if (!bricksLeft) {
        EndGame(true);
        return;
    }
    // The paddle is tested after the bricks and before the ball moves, so the ball's new steps
    // apply on this same tick.
    if (ball->DidWeHitCell(*paddle)) ball->ChangeDirection(*paddle, 1);
    ball->Update();
    paddle->Update();
    if (ball->DidWeHitTheGutter()) {
        ball->Interpret("runsound hit");
        ball->ResetBall();
        --m_nLives;
        // The test holds when the decrement has just reached zero.
        if (m_nLives + 1 == 1) {
            EndGame(false);
            return;
        }
        // This goes through HandleMessage; where HandlesReplay holds, it pauses updates in state
        // 2.
        HandleMessage("replaygame", nullptr);
    }
}

// ---- Shooter ----

std::weak_ptr<PlayAreaObject>& PlayAreaObject_Shtr::CurrentOfKind() const { return ShooterArea; }

// The update interval is shorter on "Hard" (50 against 60), so the game ticks faster.
int32_t PlayAreaObject_Shtr::UpdateInterval() const { return IEquals(DifficultyLevel, "Hard") ? 50 : 60; }

std::vector<std::vector<CoordObject>> PlayAreaObject_Shtr::ReadFormations(const std::string& text) {
    std::vector<std::vector<CoordObject>> formations;
    std::vector<CoordObject> current;
    // Values are separated by blanks, and "*" closes a formation. For example, "10 20 30 40 * 50
    // 60 *" gives {(10,20),(30,40)} and {(50,60)}.
    auto pieces = SplitNonEmpty(text, " ");
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i] == "*") {
            // Only "*" stores a formation, so points after the last "*" are dropped.
            formations.push_back(std::move(current));
            current.clear();
            continue;
        }
        // A value without its partner (the file's last number) makes no point.
        if (i + 1 >= pieces.size() || pieces[i + 1] == "*") continue;
        // A value that is not a number reads as 0.
        current.push_back(CoordObject{ToInt16Or(pieces[i], 0), ToInt16Or(pieces[i + 1], 0)});
        ++i;
    }
    return formations;
}

void PlayAreaObject_Shtr::CreateCells() {
    std::vector<std::string> files;
    // Each non-blank line is a cell file. The first is the player's ship, the last is the shot,
    // and the ones between are enemy kinds.
    if (!m_strDataPath.empty())
        for (const std::string& line : ReadAllLines(m_strDataPath))
            if (!Trim(line).empty()) files.push_back(ExpandDirectoryMacros(m_strObjectDirectory, Trim(line)));
    // Line breaks separate values just as blanks do.
    std::string formationText;
    for (const std::string& line : ReadAllLines(GamePath + "\\info\\shooterdata.txt"))
        formationText += line + " ";
    m_ptrFormations = ReadFormations(formationText);
    m_nEnemies = 0;
    if (files.size() < 3 || m_ptrFormations.empty()) {
        // Without a ship, a shot and an enemy kind, or without a formation, there is no game to build.
        platform::Inform(
            "The shooter game cannot start: its cell list or formation file is missing or too short.");
        return;
    }
    auto& random = platform::Random("shooter");
    const int formations = static_cast<int>(m_ptrFormations.size());
    // The formation number runs from 1 to the number of formations, and it is used 1-based.
    m_nFormation = Round16(random.Unit() * (formations - 1) + 1);
    const auto& points = m_ptrFormations[static_cast<size_t>(m_nFormation - 1)];
    const int m = static_cast<int>(files.size());
    m_nEnemies = static_cast<int16_t>(points.size());
    for (size_t i = 1; i <= points.size(); ++i) {
        // The enemy kind k runs from 2 to m - 1, skipping the ship and the shot files; with
        // exactly 3 files it is always 2. For example, k 2 and i 3 name the enemy "cell23".
        int k = Round16(random.Unit() * (m - 3) + 2);
        MakeCell<CellObject_Shooter>("cell" + std::to_string(k),
                                     "cell" + std::to_string(k) + std::to_string(i),
                                     files[static_cast<size_t>(k - 1)]);
    }
    // The list order is enemies first (one per formation point), then ten shots, then the ship
    // last. TurnOn, FreeShot and UpdateGameData find cells by these positions.
    for (int i = 1; i <= 10; ++i) {
        auto shot = MakeCell<CellObject_Shot>("shot", "shot" + std::to_string(i), files.back());
        shot->Visible = false;
    }
    MakeCell<CellObject_Shooter>("cell1", "cell111", files.front());
}

void PlayAreaObject_Shtr::TurnOn() {
    PlayAreaObject::TurnOn();
    // Returns early when CreateCells built nothing.
    if (m_ptrCells.empty()) return;
    const auto& points = m_ptrFormations[static_cast<size_t>(m_nFormation - 1)];
    for (size_t p = 0; p < m_ptrCells.size(); ++p) {
        const auto& cell = m_ptrCells[p];
        cell->GameObject::TurnOn();
        // Cells start hidden until "startgame". Each cell's TurnOn records the 800 by 600 area and
        // resets its state.
        cell->Visible = false;
        cell->TurnOn(800, 600);
        if (p + 1 == m_ptrCells.size()) {
            m_nPlayerY = 535;
            // The ship sits at (400, 535), and 535 is remembered as the row shots leave from.
            cell->SetGoal(400, 535);
            cell->SetGoodCell(true);
        } else if (static_cast<int>(p) >= m_nEnemies) {
            // Shots are marked good here; each launch sets its real start and side.
            cell->SetGoal(0, 0);
            cell->SetGoodCell(true);
        } else {
            cell->SetGoal(points[p].X, points[p].Y);
            cell->SetGoodCell(false);
        }
    }
}

std::shared_ptr<CellObject_Shooter> PlayAreaObject_Shtr::Ship() const {
    return m_ptrCells.empty() ? nullptr : std::dynamic_pointer_cast<CellObject_Shooter>(m_ptrCells.back());
}

std::shared_ptr<CellObject_Shot> PlayAreaObject_Shtr::FreeShot() const {
    // Only the ten slots after the enemies are searched. The result is nullptr when all ten shots
    // are in flight.
    for (size_t i = 0; i < 10; ++i) {
        size_t at = static_cast<size_t>(m_nEnemies) + i;
        if (at >= m_ptrCells.size()) break;
        if (!m_ptrCells[at]->Visible) return std::dynamic_pointer_cast<CellObject_Shot>(m_ptrCells[at]);
    }
    return nullptr;
}

void PlayAreaObject_Shtr::OnPointer(int16_t x, int16_t, const std::string& action) {
    auto ship = Ship();
    if (!ship) return;
    if (IContains(action, "mouseclick")) {
        // After each shot, further clicks are ignored for 5 ticks, counted down in UpdateGameData.
        if (m_nFireDelay != 0) return;
        auto shot = FreeShot();
        if (!shot) return;
        m_nFireDelay = 5;
        ship->Interpret("runsound fire");
        shot->Visible = true;
        // The launch point comes before Reset, which restarts the distance but keeps the start;
        // the shot leaves from the pointer's x at the ship's row.
        shot->SetGoal(x, m_nPlayerY);
        shot->Reset();
        shot->SetGoodCell(true);
    } else if (IContains(action, "mouseover")) {
        ship->SetGoal(x, m_nPlayerY);
    }
}

void PlayAreaObject_Shtr::EnemyFire(int16_t x, int16_t y) {
    auto shot = FreeShot();
    if (!shot) return;
    shot->Visible = true;
    shot->SetGoal(x, y);
    shot->Reset();
    // The "bad" state set after Reset marks the shot as an enemy's, and it flies downward.
    shot->GameObject::ProcessState("bad");
    shot->SetGoodCell(false);
}

void PlayAreaObject_Shtr::UpdateGameData() {
    if (m_bStopped || m_ptrCells.empty()) return;
    GameObjectPtr keepAlive = shared_from_this();
    if (m_nFireDelay > 0) --m_nFireDelay;
    bool enemiesGone = true;
    // The loop runs over a copy because EndGame clears m_ptrCells.
    const std::vector<std::shared_ptr<CellObject>> cells = m_ptrCells;
    const size_t last = cells.size() - 1;
    auto ship = std::dynamic_pointer_cast<CellObject_Shooter>(cells[last]);
    for (size_t p = 0; p < cells.size(); ++p) {
        const auto& cell = cells[p];
        if (!IEquals(cell->ObjectType, "shot") && cell->m_nExpiredTicks > 0) {
            // An exploding enemy counts up from 1 and hides on its 46th tick; until then it is
            // still visible.
            if (++cell->m_nExpiredTicks > 45) cell->Visible = false;
        }
        if (p == last) {
            cell->Update();
        } else if (static_cast<int>(p) >= m_nEnemies) {
            auto shot = std::static_pointer_cast<CellObject_Shot>(cell);
            if (shot->Visible) {
                if (shot->IsGoodCell()) {
                    // A player's shot tests its top corners against each visible enemy not in hit
                    // cool-down. Every enemy matched destroys the shot, but an enemy only explodes
                    // once.
                    for (int e = 0; e < m_nEnemies; ++e) {
                        const auto& enemy = cells[static_cast<size_t>(e)];
                        if (!enemy->Visible || enemy->HitRecently != 0) continue;
                        if (!enemy->AreWeOnTheObject(shot->xpos, shot->ypos) &&
                            !enemy->AreWeOnTheObject(static_cast<int16_t>(shot->xpos + shot->width),
                                                     shot->ypos))
                            continue;
                        if (enemy->m_nExpiredTicks == 0) {
                            enemy->Interpret("runsound hit");
                            enemy->HandleMessage("specialeffect_flowerfireworks", nullptr);
                            enemy->GameObject::ProcessState("bad");
                            enemy->m_nExpiredTicks = 1;
                        }
                        shot->SetGettingDestroyed(true);
                    }
                } else if (!shot->GettingDestroyed() && ship) {
                    // An enemy's shot is tested by its bottom corners against the ship, and only
                    // while it is not already exploding.
                    int16_t bottom = static_cast<int16_t>(shot->ypos + shot->height);
                    if (ship->AreWeOnTheObject(shot->xpos, bottom) ||
                        ship->AreWeOnTheObject(static_cast<int16_t>(shot->xpos + shot->width), bottom)) {
                        ship->Interpret("runsound hit");
                        --m_nLives;
                        if (m_nLives <= 0) {
                            EndGame(false);
                            return;
                        }
                        shot->SetGettingDestroyed(true);
                    }
                }
            }
            // Every shot slot is updated, including hidden ones.
            shot->Update();
        } else if (cell->Visible) {
            cell->Update();
            enemiesGone = false;
        }
    }
    // Victory needs every enemy hidden, so it comes only after the last explosion has run its 45
    // ticks.
    if (enemiesGone) EndGame(true);
}

} // namespace cb
