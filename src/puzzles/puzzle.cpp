// The puzzle board: its file, its pieces under the pointer, and the rules that move the flows.
#include "puzzles/puzzle.h"

#include "objects/factory.h"
#include "objects/globals.h"
#include "platform/services.h"
#include "text/convert.h"
#include "text/eventlog.h"
#include "text/strings.h"
#include "text/textfile.h"

namespace cb {

namespace {

std::weak_ptr<PuzzleObject> TheCurrentPuzzle;

void PuzzleUpdateTimerProc(int32_t timerId) {
    auto puzzle = TheCurrentPuzzle.lock();
    if (puzzle && puzzle->PuzzleUpdateTimerID() == timerId) puzzle->UpdateGameData();
}

// Parses the text as a number, with 0 when it does not parse, adds the offset, rounds with
// RoundHalfEven and clamps to the int16 range. For example, "40000" gives 32767, and text that
// does not parse with offset 75 gives 75.
int16_t Whole16(const std::string& text, double offset = 0) {
    double value = ToDouble(text).value_or(0) + offset;
    return static_cast<int16_t>(std::clamp(RoundHalfEven(value), -32768.0, 32767.0));
}

} // namespace

// Matching uses IContains, so a type word with "light" or "matter" anywhere in it counts as a
// flow, not only the exact words.
bool IsFlowPieceType(std::string_view type) { return IContains(type, "light") || IContains(type, "matter"); }

bool FlowRulesKnow(std::string_view type) {
    // The type words Meet below acts on by name; a new rule there belongs in this list too.
    static const char* const kNamed[] = {"lpipe",
                                         "reverselpipe",
                                         "spipe",
                                         "leftmirror",
                                         "rightmirror",
                                         "solidtoliquidpipe",
                                         "liquidtogaspipe",
                                         "gastoliquidpipe",
                                         "liquidtosolidpipe",
                                         "solidobstacle",
                                         "solidliquidobstacle",
                                         "allobstacle",
                                         "obstacle",
                                         "obstaclerock",
                                         "BlueBlocker",
                                         "YellowBlocker",
                                         "RedBlocker",
                                         "AllBlocker",
                                         "BlueAdder",
                                         "BlueSubtractor",
                                         "YellowAdder",
                                         "YellowSubtractor",
                                         "RedAdder",
                                         "RedSubtractor",
                                         "goal"};
    // The named words are compared whole with IEquals, while filters, factories and flows match on
    // any part of the type word.
    for (const char* named : kNamed)
        if (IEquals(type, named)) return true;
    return IContains(type, "filter") || IContains(type, "factory") || IsFlowPieceType(type);
}

// Null once the running puzzle has been destroyed or StopTimer has cleared it.
std::shared_ptr<PuzzleObject> CurrentPuzzle() { return TheCurrentPuzzle.lock(); }

void RegisterPuzzleKinds() {
    RegisterKind("puzzle", [] { return GameObjectPtr(std::make_shared<PuzzleObject>()); });
}

// The timer service is checked before it is reached, so a puzzle destroyed while no timer service
// is installed does not touch it.
PuzzleObject::~PuzzleObject() {
    if (m_nTimerID != 0 && platform::Current().timers) platform::Timers().Kill(m_nTimerID);
}

// The base object loads first; then the sixth line of the data file names the puzzle file. That
// name has "<objectname>" filled in and, with EasyContent, "Info" replaced by "InfoEasy". The
// board is built in every case, so a puzzle without a file still has its 96 squares, placed from
// an origin of 0,0.
void PuzzleObject::LoadObject(const std::string& objType, const std::string& objName,
                              const std::string& dataFileName, int16_t depth,
                              const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut,
                              int16_t& heightOut, const std::string& childrenFile,
                              const std::string& preferences, int32_t drawingSurface) {
    GameObject::LoadObject(objType, objName, dataFileName, depth, parent, widthOut, heightOut, childrenFile,
                           preferences, drawingSurface);
    std::vector<std::string> data = ReadAllLines(dataFileName);
    // A data file with fewer than six lines is treated like "nothing": no puzzle file is read.
    std::string line = data.size() >= 6 ? data[5] : std::string("nothing");
    if (!IsNothing(line) && !IEquals(line, "unused") && !Trim(line).empty()) {
        line = SF_replace(line, "<objectname>", ObjectName);
        if (EasyContent) line = SF_replace(line, "Info", "InfoEasy");
        ReadPuzzleFile(GamePath + LoadCurrentDirectory(line));
    }
    BuildBoard();
}

// The counter goes up before the name is made, so pieces are named puzzlepiece1, puzzlepiece2 and
// so on. Nothing in this file resets the counter, so names stay distinct across file pieces and
// placed pieces. w and h are passed in and out by reference and then dropped.
std::shared_ptr<MasterPuzzlePiece> PuzzleObject::MakePiece(const std::string& type) {
    ++m_nPieceCount;
    auto piece = std::make_shared<MasterPuzzlePiece>();
    int16_t w = 300, h = 300;
    piece->LoadObject(type, "puzzlepiece" + std::to_string(m_nPieceCount), GamePath + kPieceFile, 1,
                      weak_from_this().lock(), w, h, "nothing", "unused", DrawingSurface);
    return piece;
}

// The format is six header lines and one skipped line. Then each piece has a type line, 18 field
// lines, and layer lines up to "endlayers". Two more lines are skipped before the next type line,
// until "endobjectdefinitions" or the end of the file. The origin 75,90 is set only here and
// matches the offsets given to Whole16 below.
void PuzzleObject::ReadPuzzleFile(const std::string& path) {
    auto file = OpenTextFileOrWarn(path, kForReading, false);
    if (!file) return;
    m_nBoardLeft = 75;
    m_nBoardTop = 90;
    // Returns nullopt at the end of the file, so every read below can tell where a short file
    // stopped.
    auto line = [&file]() -> std::optional<std::string> {
        if (file->AtEndOfStream()) return std::nullopt;
        return file->ReadLine();
    };
    // Missing header lines are stored as empty strings, so there are always six headers after a
    // read.
    for (int i = 0; i < 6; ++i)
        m_strHeaders.push_back(line().value_or(""));
    line();
    std::optional<std::string> opener = line();
    // A file that ends early keeps every piece read whole; the one cut short is left out.
    while (opener && !IEquals(*opener, "endobjectdefinitions")) {
        std::vector<std::string> fields;
        for (int i = 0; i < 18; ++i) {
            auto value = line();
            if (!value) break;
            fields.push_back(*value);
        }
        // A piece with fewer than 18 fields is dropped before MakePiece is called, so no half-read
        // piece reaches the board.
        if (fields.size() < 18) break;
        std::vector<std::string> layers;
        bool closed = false;
        while (auto layer = line()) {
            if (IEquals(*layer, "endlayers")) {
                closed = true;
                break;
            }
            layers.push_back(*layer);
        }
        if (!closed) {
            LogEvent("Puzzle file " + path + " ends inside a piece", kWarning);
            break;
        }
        // A piece is made and counted only once its whole record, layers included, has been read.
        const std::string type = *opener;
        auto piece = MakePiece(type);
        m_ptrPieces.push_back(piece);
        PuzzlePieceMemento record;
        record.m_strName = piece->ObjectName;
        record.m_strType = type;
        record.m_nVelocityX = Whole16(fields[0]);
        record.m_nVelocityY = Whole16(fields[1]);
        record.m_nAccelerationX = Whole16(fields[2]);
        record.m_nAccelerationY = Whole16(fields[3]);
        record.m_nMass = Whole16(fields[4]);
        record.m_bMovable = ToBool(fields[5]).value_or(false);
        // File positions are relative to the board origin: an x of 10 is stored as 85.
        record.m_nXPos = Whole16(fields[6], 75);
        record.m_nYPos = Whole16(fields[7], 90);
        record.m_nGridPosX = Whole16(fields[8]);
        // Grid positions become the pixel corner of their square: grid x 2 gives 2*48+48+75 = 219,
        // and grid y 1 gives 48+90 = 138.
        piece->xpos = GridToX(record.m_nGridPosX);
        record.m_nGridPosY = Whole16(fields[9]);
        piece->ypos = GridToY(record.m_nGridPosY);
        record.m_nTemperature = Whole16(fields[10]);
        record.m_strState = fields[11];
        record.m_bVisible = ToBool(fields[12]).value_or(false);
        record.m_strSubType = fields[13];
        record.m_strTag = fields[16];
        record.m_nAngle = 0;
        // Each layer line becomes a variable whose name and value are both the line; GoalTest
        // compares layers by these names.
        for (const std::string& layer : layers)
            record.m_ptrLayers.push_back(variable{layer, "string", layer});
        // The vector keeps this record as the starting state that ResetFlows restores.
        m_ptrSavedPieceInfo.push_back(record);
        piece->SetPuzzlePieceInfo(record);
        piece->ProcessState(piece->ObjectType);
        // These are the two lines that follow "endlayers" before the next piece's type line.
        line();
        line();
        opener = line();
    }
}

// Makes 96 squares of 48 pixels, 12 columns by 8 rows, numbered row by row. The column is shifted
// by one square, as in GridToX: square13 (column 1, row 1) spans x 171 to 219 and y 138 to 186
// with the 75,90 origin, where GridToX(1) is also 171.
void PuzzleObject::BuildBoard() {
    m_ptrBoardRegions.clear();
    for (int i = 0; i < 96; ++i) {
        int c = i % 12, r = i / 12;
        Region region;
        region.Name = "square" + std::to_string(i);
        region.X1 = static_cast<int16_t>(m_nBoardLeft + 48 * (c + 1));
        region.X2 = static_cast<int16_t>(region.X1 + 48);
        region.Y1 = static_cast<int16_t>(m_nBoardTop + 48 * r);
        region.Y2 = static_cast<int16_t>(region.Y1 + 48);
        m_ptrBoardRegions.push_back(region);
    }
}

void PuzzleObject::TurnOn() {
    GameObject::TurnOn();
    // The loop runs over a copy of the list, so a piece's TurnOn that changes the list cannot
    // break the loop.
    for (const auto& piece : std::vector(m_ptrPieces))
        piece->TurnOn();
    m_bDragging = false;
    // Clearing this lets the parent be told of a solve again after the puzzle is turned back on.
    m_bSolvedReported = false;
}

void PuzzleObject::StopTimer() {
    if (m_nTimerID == 0) return;
    platform::Timers().Kill(m_nTimerID);
    m_nTimerID = 0;
    // The global is cleared only when it points at this puzzle, so stopping one puzzle never
    // detaches another puzzle's running timer.
    if (TheCurrentPuzzle.lock().get() == this) TheCurrentPuzzle.reset();
}

void PuzzleObject::TurnOff() {
    for (const auto& piece : std::vector(m_ptrPieces))
        piece->TurnOff();
    StopTimer();
    GameObject::TurnOff();
}

// Messages match on any part of the text, and "startpuzzle" is tested first, so a message holding
// both start and stop words starts the puzzle.
void PuzzleObject::HandleMessage(const std::string& message, GameObject* child) {
    if (IContains(message, "startpuzzle")) {
        // Any running timer is killed first, so each puzzle has at most one timer.
        if (m_nTimerID != 0) platform::Timers().Kill(m_nTimerID);
        TheCurrentPuzzle = std::static_pointer_cast<PuzzleObject>(shared_from_this());
        // The timer's id is known only after Start returns, so the callback reads it through this
        // shared holder, which is filled just after. The callback ignores ticks whose id is no
        // longer this puzzle's timer.
        auto holder = std::make_shared<int32_t>(0);
        m_nTimerID = platform::Timers().Start(100, [holder] { PuzzleUpdateTimerProc(*holder); });
        *holder = m_nTimerID;
    } else if (IContains(message, "stoppuzzle")) {
        StopTimer();
    } else if (IContains(message, "resetpuzzle")) {
        // Reset stops the flows and returns them to their saved records. Pieces placed by the
        // player stay on the board.
        StopTimer();
        ResetFlows();
        m_ptrCurrentRegion.reset();
        m_ptrDraggedPiece.reset();
        m_bDragging = false;
        m_bPlacing = false;
    } else {
        GameObject::HandleMessage(message, child);
    }
}

// Only flow pieces are restored. Each one is matched to its saved record by name, gets the saved
// values, and is moved back to the pixel corner of its saved grid square. A flow piece with no
// saved record is left as it is.
void PuzzleObject::ResetFlows() {
    for (const auto& piece : m_ptrPieces) {
        if (!IsFlowPieceType(piece->ObjectType)) continue;
        auto live = piece->PuzzlePieceInfo();
        if (!live) continue;
        for (const PuzzlePieceMemento& saved : m_ptrSavedPieceInfo) {
            if (!IEquals(saved.m_strName, live->m_strName)) continue;
            saved.CopyVal(*live);
            piece->xpos = GridToX(saved.m_nGridPosX);
            piece->ypos = GridToY(saved.m_nGridPosY);
            break;
        }
    }
}

void PuzzleObject::UpdateGameObject(int16_t x, int16_t y, const std::string& action) {
    // The handlers below send messages that may drop the puzzle's last owner; this reference keeps
    // the object alive until the method returns.
    GameObjectPtr keepAlive = shared_from_this();
    // Each square under the pointer is recorded as the current one. Off the board the last square
    // seen is kept, so a drop there lands on that square.
    for (const Region& square : m_ptrBoardRegions)
        if (square.AreWeInRegion(x, y)) m_ptrCurrentRegion = square;
    const bool click = IContains(action, "mouseclick");
    const bool move = IContains(action, "mouseover");
    auto under = [&](auto&& act) {
        // The loop runs over a copy, because the messages sent from act can change the piece list.
        for (const auto& piece : std::vector(m_ptrPieces))
            if (piece->AreWeOnTheObject(x, y)) act(piece);
    };

    // The branches are tested in order. While a piece is dragged, pointer moves carry it, and only
    // a click ends the drag.
    if (m_bDragging && move) {
        if (m_ptrDraggedPiece) {
            m_ptrDraggedPiece->xpos = x;
            m_ptrDraggedPiece->ypos = y;
        }
    } else if (!m_bDragging && !m_bPlacing && click && IContains(action, "medicalbook")) {
        under([this](const std::shared_ptr<MasterPuzzlePiece>& piece) {
            GameObject::HandleMessage("cursor_hand", nullptr);
            GameObject::HandleMessage("toobj_doctor_runstate_info" + piece->ObjectType, nullptr);
        });
    } else if (!m_bDragging && move && !IContains(action, "medicalbook") && !IContains(action, "hand")) {
        // Any move outside a drag that is not with the medical book or the hand puts the board
        // into placing mode, in which the next click places a new piece.
        m_bPlacing = true;
    } else if (!m_bDragging && !m_bPlacing && click) {
        // Only a piece under the pointer is picked up: one placed where no square had been seen yet (left
        // as the dragged piece, never dropped) must not come along with a click on empty board.
        std::shared_ptr<MasterPuzzlePiece> picked;
        under([&picked](const std::shared_ptr<MasterPuzzlePiece>& piece) {
            // Only movable pieces can be picked. With several under the pointer, the last one in
            // the list wins.
            if (piece->PuzzlePieceInfo() && piece->PuzzlePieceInfo()->m_bMovable) picked = piece;
        });
        if (picked) {
            m_ptrDraggedPiece = picked;
            m_bDragging = true;
        }
    } else if (m_bPlacing && click) {
        PlacePiece(action);
    } else if (m_bDragging && click) {
        Drop();
        // Dragging is cleared here even when Drop returned early because no square had been seen.
        // The piece then stays where the pointer left it.
        m_bDragging = false;
    } else {
        GameObject::UpdateGameObject(x, y, action);
    }
}

// Without a current square nothing changes, and the dragged piece stays set. Otherwise the piece
// snaps to the square's top-left corner and the drag state is cleared.
void PuzzleObject::Drop() {
    if (!m_ptrCurrentRegion) return;
    m_bDragging = false;
    m_bPlacing = false;
    if (m_ptrDraggedPiece) {
        m_ptrDraggedPiece->xpos = m_ptrCurrentRegion->X1;
        m_ptrDraggedPiece->ypos = m_ptrCurrentRegion->Y1;
    }
    m_ptrDraggedPiece.reset();
}

void PuzzleObject::PlacePiece(const std::string& action) {
    // The type word is what SF_remove leaves of the action once "mouseclick" and "cursor" are
    // taken out.
    std::string type = SF_remove(SF_remove(action, "mouseclick"), "cursor");
    auto piece = MakePiece(type);
    piece->Visible = true;
    piece->TurnOn();
    m_ptrPieces.push_back(piece);
    m_ptrDraggedPiece = piece;
    // Drop runs before the record is made, so the record holds the snapped pixel corner. That
    // pixel corner is stored both as the position and as the grid position.
    Drop();
    PuzzlePieceMemento record;
    record.m_strName = piece->ObjectName;
    record.m_bMovable = true;
    record.m_nXPos = record.m_nGridPosX = piece->xpos;
    record.m_nYPos = record.m_nGridPosY = piece->ypos;
    record.m_bVisible = true;
    m_ptrSavedPieceInfo.push_back(record);
    piece->SetPuzzlePieceInfo(record);
    m_bPlacing = false;
    // Asks the parent to remove the current tool, so the cursor no longer carries the piece just
    // placed.
    GameObject::HandleMessage("removeobj_currenttool", nullptr);
}

void PuzzleObject::Celebrate() { Interpret("runsound highlight2"); }

// Goes through HandleMessage, so stopping also clears the current puzzle and its timer.
void PuzzleObject::Stop() { HandleMessage("stoppuzzle", nullptr); }

// A tick works on a snapshot of the pieces. First it moves every flow piece with a record by its
// velocity; for example, velocity 10,0 moves x from 171 to 181. Then it checks each piece that has
// a record and is not movable against every other piece whose point 5 pixels in from the top-left
// lies on it. The first rule that ends the tick stops all further checks.
void PuzzleObject::UpdateGameData() {
    GameObjectPtr keepAlive = shared_from_this();
    const std::vector<std::shared_ptr<MasterPuzzlePiece>> pieces = m_ptrPieces;
    for (const auto& piece : pieces) {
        if (!IsFlowPieceType(piece->ObjectType)) continue;
        if (auto rec = piece->PuzzlePieceInfo()) {
            piece->xpos = static_cast<int16_t>(piece->xpos + rec->m_nVelocityX);
            piece->ypos = static_cast<int16_t>(piece->ypos + rec->m_nVelocityY);
        }
    }
    for (const auto& p : pieces) {
        if (!p->PuzzlePieceInfo() || p->PuzzlePieceInfo()->m_bMovable) continue;
        for (const auto& q : pieces) {
            if (!p->AreWeOnTheObject(static_cast<int16_t>(q->xpos + 5), static_cast<int16_t>(q->ypos + 5)))
                continue;
            if (IEquals(q->ObjectName, p->ObjectName)) continue;
            if (Meet(*p, *q)) return;
        }
    }
}

// The rule is chosen by q's type word and p's state; only p's record and position change. Only
// goal, filter and factory end the tick. Every other rule returns false, so later pairs are still
// checked in the same tick.
bool PuzzleObject::Meet(MasterPuzzlePiece& p, MasterPuzzlePiece& q) {
    PuzzlePieceMemento& rec = *p.PuzzlePieceInfo();
    const std::string& type = q.ObjectType;
    const std::string& state = rec.m_strState;
    auto halt = [&rec] { rec.m_nVelocityX = rec.m_nVelocityY = 0; };
    auto beep = [] { platform::Desktop().Beep(); };
    // Sets p's new velocity, moves p beside q, and plays the highlight sound.
    auto turn = [&](int16_t vx, int16_t vy, int32_t x, int32_t y) {
        rec.m_nVelocityX = vx;
        rec.m_nVelocityY = vy;
        p.xpos = static_cast<int16_t>(x);
        p.ypos = static_cast<int16_t>(y);
        Celebrate();
    };
    auto passThrough = [&] {
        p.xpos = static_cast<int16_t>(q.xpos + q.width + rec.m_nVelocityX);
        p.ypos = static_cast<int16_t>(q.ypos + rec.m_nVelocityY);
    };
    auto is = [&type](const char* word) { return IEquals(type, word); };

    if (is("lpipe") || is("leftmirror")) {
        // The flow leaves to the right of q: with q at x 171 and width 48, p is placed at x 229
        // and moves 10 each tick.
        turn(10, 0, q.xpos + q.width + 10, q.ypos);
    } else if (is("reverselpipe") || is("rightmirror")) {
        turn(0, 10, q.xpos, q.ypos + q.height + 10);
    } else if (is("spipe")) {
        turn(0, -10, q.xpos, q.ypos - q.height - 10);
    } else if (is("solidtoliquidpipe") && IEquals(state, "solid")) {
        rec.m_strState = "liquid";
        passThrough();
    } else if ((is("solidobstacle") && IEquals(state, "solid")) ||
               (is("solidliquidobstacle") && (IEquals(state, "solid") || IEquals(state, "liquid")))) {
        beep();
        Stop();
        halt();
    } else if (is("allobstacle") || is("solidtoliquidpipe")) {
        beep();
        halt();
        Stop();
    } else if (is("liquidtogaspipe") && IEquals(state, "liquid")) {
        rec.m_strState = "gas";
        passThrough();
    } else if (is("liquidtogaspipe")) {
        beep();
        halt();
        Stop();
    } else if (is("gastoliquidpipe") && IEquals(state, "gas")) {
        // Gas-to-liquid and liquid-to-solid change the state without moving p. Any other state
        // meets the halting branch just below, which beeps and halts but leaves the timer running.
        rec.m_strState = "liquid";
    } else if (is("liquidtosolidpipe") && IEquals(state, "liquid")) {
        rec.m_strState = "solid";
    } else if (is("gastoliquidpipe") || is("liquidtosolidpipe") ||
               (is("BlueBlocker") && !IEquals(state, "blue")) ||
               (is("YellowBlocker") && !IEquals(state, "yellow")) ||
               (is("RedBlocker") && !IEquals(state, "red")) || is("AllBlocker") || is("obstacle") ||
               is("obstaclerock")) {
        beep();
        halt();
    } else if ((is("BlueAdder") || is("BlueSubtractor") || is("YellowAdder") || is("YellowSubtractor") ||
                is("RedAdder") || is("RedSubtractor")) &&
               IEquals(p.ObjectType, "light")) {
        // Adders and subtractors let light pass unchanged.
    } else if (is("goal")) {
        return GoalTest(p, q);
    } else if (IContains(type, "filter")) {
        // The layer name is the part SF_splitLeft gives of the type word around "filter". The
        // sound plays only when a layer was removed, but the tick ends either way.
        if (rec.RemoveLayer(SF_splitLeft(type, "filter"))) Celebrate();
        return true;
    } else if (IContains(type, "factory")) {
        if (rec.AddLayer(SF_splitLeft(type, "factory"))) Celebrate();
        return true;
    }
    return false;
}

// Whatever the result, the goal beeps, stops the puzzle, halts the flow and places it on the goal.
bool PuzzleObject::GoalTest(MasterPuzzlePiece& p, MasterPuzzlePiece& q) {
    PuzzlePieceMemento& rec = *p.PuzzlePieceInfo();
    platform::Desktop().Beep();
    Stop();
    rec.m_nVelocityX = rec.m_nVelocityY = 0;
    p.xpos = q.xpos;
    p.ypos = q.ypos;

    static const PuzzlePieceMemento kNoRecord;
    // A goal without a record is compared against an empty one, so only a flow with no layers
    // matches it.
    const PuzzlePieceMemento& goal = q.PuzzlePieceInfo() ? *q.PuzzlePieceInfo() : kNoRecord;
    // Layer counts must be equal. An "ordered" goal then needs the same names in the same order;
    // any other goal needs each of the flow's layers to be among the goal's.
    bool match = rec.m_ptrLayers.size() == goal.m_ptrLayers.size();
    if (match && IEquals(goal.m_strSubType, "ordered")) {
        for (size_t k = 0; k < rec.m_ptrLayers.size() && match; ++k)
            match = IEquals(rec.m_ptrLayers[k].m_strName, goal.m_ptrLayers[k].m_strName);
    } else if (match) {
        for (const variable& layer : rec.m_ptrLayers) {
            bool found = false;
            for (const variable& wanted : goal.m_ptrLayers)
                found |= IEquals(layer.m_strName, wanted.m_strName);
            match &= found;
        }
    }
    if (!match) return true;

    Celebrate();
    // The patient's state is raised once per TurnOn, while the doctor state runs on every solve.
    if (!m_bSolvedReported) {
        GameObject::NotifyParent("totype_patient_incrementstate");
        m_bSolvedReported = true;
    }
    GameObject::NotifyParent("totype_patient_rundoctorstate");
    // The invention's number follows "Puzzle" in the puzzle's name; without one there is no invention to
    // show.
    auto number = ToInt32(SF_splitRight(ObjectName, "Puzzle"));
    std::string w = number ? IntToText(*number) : std::string();
    if (number) GameObject::NotifyParent("showobj_invention" + w);
    // The puzzle hides itself once solved, and the start object is hidden next.
    Visible = false;
    if (number) GameObject::NotifyParent("showobj_invention" + w);
    GameObject::NotifyParent("hideobj_start");
    if (number) GameObject::NotifyParent("toobj_invention" + w + "_specialeffect_fireworks");
    return true;
}

} // namespace cb
