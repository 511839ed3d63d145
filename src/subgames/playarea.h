// Play areas: the objects that run an arcade subgame inside a screen, with their cells, update timer,
// lives and the result they report.
#pragma once

#include "subgames/cells.h"

#include <memory>
#include <string>
#include <vector>

namespace cb {

class PlayAreaObject : public GameObject {
public:
    ~PlayAreaObject() override;

    void LoadObject(const std::string& objType, const std::string& objName, const std::string& dataFileName,
                    int16_t depth, const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut, int16_t& heightOut,
                    const std::string& childrenFile, const std::string& preferences, int32_t drawingSurface) override;
    // Children named in a children file are only held.
    void AddChildObject(const GameObjectPtr& newObject) override { m_ptrSpareChildren.push_back(newObject); }
    void TurnOn() override;
    void TurnOff() override;
    void HandleMessage(const std::string& message, GameObject* child) override;
    void UpdateGameObject(int16_t x, int16_t y, const std::string& action) override;

    void StartGame();
    void StopGame();
    void EndGame(bool won);
    // One tick of the subgame's rules.
    virtual void UpdateGameData() = 0;

    int32_t GameUpdateTimerID = 0;
    const std::vector<std::shared_ptr<CellObject>>& Cells() const { return m_ptrCells; }
    bool Stopped() const { return m_bStopped; }
    int16_t Lives() const { return m_nLives; }
    int16_t GameState() const { return m_nGameState; }
    const std::string& Selection() const { return m_strSelection; }
    const std::string& DataPath() const { return m_strDataPath; }
    size_t SpareChildren() const { return m_ptrSpareChildren.size(); }

protected:
    virtual void CreateCells() = 0;
    virtual int32_t UpdateInterval() const = 0;
    // Where the update timer's callback finds the play area of this kind.
    virtual std::weak_ptr<PlayAreaObject>& CurrentOfKind() const = 0;
    virtual void ResetLivesAtTurnOn() = 0;
    // The kind's own answer to a click or a move, in the coordinates the action arrived with.
    virtual void OnPointer(int16_t x, int16_t y, const std::string& action) = 0;
    // Kinds that end a game without showing "Play1" again stop before emptying the board.
    virtual bool StopsBeforeEnding() const { return true; }
    virtual bool HandlesReplay() const { return false; }
    virtual bool UsesGameState() const { return true; }

    // Loads a cell of the given kind and puts it in m_ptrCells and/or the children.
    template <typename Cell>
    std::shared_ptr<Cell> MakeCell(const std::string& type, const std::string& name, const std::string& dataFile,
                                   bool listed = true, bool drawn = true);
    // "\info\<parent's name>\<file>".
    std::string CellFile(const std::string& file) const;

    void SelectCell(const std::string& message);
    void AcceptCell();
    void Drop(const std::shared_ptr<CellObject>& cell);

    std::vector<std::shared_ptr<CellObject>> m_ptrCells;
    std::vector<GameObjectPtr> m_ptrSpareChildren;
    std::vector<std::shared_ptr<CellObject>> m_ptrAcceptedCells;
    bool m_bStopped = true;
    int16_t m_nGameState = 0;
    std::string m_strSelection;
    int16_t m_nLives = 0;
    std::string m_strDataPath;
    // Set by EndGame so the rule that ended the game does nothing more in its tick or click.
    bool m_bEnded = false;
};

class PlayAreaObject_Bob : public PlayAreaObject {
public:
    PlayAreaObject_Bob() { m_nLives = 5; }
    void UpdateGameData() override;
    int16_t CellsCreated() const { return m_nCellsCreated; }
    void AddBadCells(int16_t n);
    // The bubble file of a bad cell by its index.
    static std::string BadCellFile(int index);

protected:
    void CreateCells() override;
    int32_t UpdateInterval() const override { return 75; }
    std::weak_ptr<PlayAreaObject>& CurrentOfKind() const override;
    void ResetLivesAtTurnOn() override;
    void OnPointer(int16_t x, int16_t y, const std::string& action) override;
    bool StopsBeforeEnding() const override { return false; }

private:
    void MakeBubble(int index, bool bad);
    int16_t m_nCellsCreated = 0;
};

class PlayAreaObject_Bkr : public PlayAreaObject {
public:
    void UpdateGameData() override;
    const std::shared_ptr<CellObject_BBall>& Ball() const { return m_ptrBall; }
    const std::shared_ptr<CellObject_Blinker>& Paddle() const { return m_ptrPaddle; }
    static std::string BrickFile(int index);

protected:
    void CreateCells() override;
    int32_t UpdateInterval() const override { return 50; }
    std::weak_ptr<PlayAreaObject>& CurrentOfKind() const override;
    void ResetLivesAtTurnOn() override { m_nLives = 3; }
    void OnPointer(int16_t x, int16_t y, const std::string& action) override;
    bool HandlesReplay() const override { return true; }

private:
    std::shared_ptr<CellObject_BBall> m_ptrBall;
    std::shared_ptr<CellObject_Blinker> m_ptrPaddle;
};

struct CoordObject {
    int16_t X = 0;
    int16_t Y = 0;
};

class PlayAreaObject_Shtr : public PlayAreaObject {
public:
    void TurnOn() override;
    void UpdateGameData() override;
    // An enemy at (x, y) fires when a shot is free.
    void EnemyFire(int16_t x, int16_t y);
    int16_t EnemyCount() const { return m_nEnemies; }
    int16_t FireDelay() const { return m_nFireDelay; }
    int16_t Formation() const { return m_nFormation; }
    const std::vector<std::vector<CoordObject>>& Formations() const { return m_ptrFormations; }
    // The formations of "\info\shooterdata.txt": points "x y" closed by "*".
    static std::vector<std::vector<CoordObject>> ReadFormations(const std::string& text);

protected:
    void CreateCells() override;
    int32_t UpdateInterval() const override;
    std::weak_ptr<PlayAreaObject>& CurrentOfKind() const override;
    void ResetLivesAtTurnOn() override { m_nLives = 2; }
    void OnPointer(int16_t x, int16_t y, const std::string& action) override;
    bool UsesGameState() const override { return false; }

private:
    std::shared_ptr<CellObject_Shot> FreeShot() const;
    std::shared_ptr<CellObject_Shooter> Ship() const;

    std::vector<std::vector<CoordObject>> m_ptrFormations;
    int16_t m_nFormation = 0;
    int16_t m_nFireDelay = 5;
    int16_t m_nPlayerY = 535;
    int16_t m_nEnemies = 0;
};

// The play area of each kind that was turned on last: the update timers reach their play area through it.
std::shared_ptr<PlayAreaObject> CurrentBobblerPlayArea();
std::shared_ptr<PlayAreaObject> CurrentBlinkerPlayArea();
std::shared_ptr<PlayAreaObject> CurrentShooterPlayArea();

// Registers "playareabobbler", "playareablinker" and "playareashooter".
void RegisterSubgameKinds();

} // namespace cb
