// The puzzle board: pieces placed and dragged on a 12 x 8 grid, and flows of light and matter that the
// pieces turn, convert, stop, filter and finally lead into the goal.
#pragma once

#include "objects/gameobject.h"
#include "objects/puzzlepiece.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace cb {

// A piece on the board; its type word decides what it does to a flow.
class MasterPuzzlePiece : public GameObject {};

// A flow piece: a type that names "light" or "matter" travels across the board by the flow rules.
bool IsFlowPieceType(std::string_view type);
// Whether the flow rules act on a piece of this type (the named pieces, filters, factories and flows).
bool FlowRulesKnow(std::string_view type);

class PuzzleObject : public GameObject {
public:
    ~PuzzleObject() override;

    void LoadObject(const std::string& objType, const std::string& objName, const std::string& dataFileName,
                    int16_t depth, const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut,
                    int16_t& heightOut, const std::string& childrenFile, const std::string& preferences,
                    int32_t drawingSurface) override;
    void TurnOn() override;
    void TurnOff() override;
    void HandleMessage(const std::string& message, GameObject* child) override;
    void UpdateGameObject(int16_t x, int16_t y, const std::string& action) override;
    // One tick of the flows.
    void UpdateGameData();

    int32_t PuzzleUpdateTimerID() const { return m_nTimerID; }
    const std::vector<std::shared_ptr<MasterPuzzlePiece>>& Pieces() const { return m_ptrPieces; }
    const std::vector<PuzzlePieceMemento>& SavedPieceInfo() const { return m_ptrSavedPieceInfo; }
    const std::vector<Region>& BoardRegions() const { return m_ptrBoardRegions; }
    const std::shared_ptr<MasterPuzzlePiece>& DraggedPiece() const { return m_ptrDraggedPiece; }
    bool Dragging() const { return m_bDragging; }
    bool Placing() const { return m_bPlacing; }
    bool SolvedReported() const { return m_bSolvedReported; }
    int16_t BoardLeft() const { return m_nBoardLeft; }
    int16_t BoardTop() const { return m_nBoardTop; }

    // The square's top-left pixel of a grid position.
    int16_t GridToX(int16_t gx) const { return static_cast<int16_t>(gx * 48 + 48 + m_nBoardLeft); }
    int16_t GridToY(int16_t gy) const { return static_cast<int16_t>(gy * 48 + m_nBoardTop); }

    static constexpr const char* kPieceFile = "\\info\\globalreferences\\puzzlepieces\\piecedata.txt";

private:
    void ReadPuzzleFile(const std::string& path);
    std::shared_ptr<MasterPuzzlePiece> MakePiece(const std::string& type);
    void BuildBoard();
    void StopTimer();
    void PlacePiece(const std::string& action);
    void Drop();
    void ResetFlows();
    // The rule a flow piece p meets in piece q; true when the rule ends the tick.
    bool Meet(MasterPuzzlePiece& p, MasterPuzzlePiece& q);
    bool GoalTest(MasterPuzzlePiece& p, MasterPuzzlePiece& q);
    void Celebrate();
    void Stop();

    std::vector<std::shared_ptr<MasterPuzzlePiece>> m_ptrPieces;
    std::vector<PuzzlePieceMemento> m_ptrSavedPieceInfo;
    std::vector<Region> m_ptrBoardRegions;
    std::optional<Region> m_ptrCurrentRegion;
    std::shared_ptr<MasterPuzzlePiece> m_ptrDraggedPiece;
    bool m_bDragging = false;
    bool m_bPlacing = false;
    int16_t m_nPieceCount = 0;
    int16_t m_nBoardLeft = 0;
    int16_t m_nBoardTop = 0;
    bool m_bSolvedReported = false;
    int32_t m_nTimerID = 0;
    std::vector<std::string> m_strHeaders;
};

// The puzzle whose timer runs; nullptr when none.
std::shared_ptr<PuzzleObject> CurrentPuzzle();

// Registers the type word "puzzle".
void RegisterPuzzleKinds();

} // namespace cb
