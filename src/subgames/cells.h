// The moving pieces of the arcade subgames: bubbles, bricks and paddle, the ball, ships and shots.
#pragma once

#include "objects/gameobject.h"

namespace cb {

// What every cell shares: it takes no children, is never turned off, loads with fixed preferences, and
// goes back to "default" on "reset".
class CellObject : public GameObject {
public:
    void AddChildObject(const GameObjectPtr&) override {}
    void TurnOff() override {}
    void LoadObject(const std::string& objType, const std::string& objName, const std::string& dataFileName,
                    int16_t depth, const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut, int16_t& heightOut,
                    const std::string& childrenFile, const std::string& preferences, int32_t drawingSurface) override;
    void HandleMessage(const std::string& message, GameObject* child) override;

    using GameObject::TurnOn;
    // Records the area the cell moves in, then turns it on.
    virtual void TurnOn(int16_t xMax, int16_t yMax);
    virtual void SetGoal(int16_t x, int16_t y);
    virtual void Update() {}
    void SetGoodCell(bool value) { m_bGoodCell = value; }
    bool IsGoodCell() const { return m_bGoodCell; }
    // Records the area the cell moves in.
    void UpdateValidMoveArea(int16_t width, int16_t height) {
        m_nXMax = width;
        m_nYMax = height;
    }
    // Toggles between "default" (0) and "bad" (1).
    void SwitchState();

    int16_t XGoal = 0;
    int16_t YGoal = 0;
    int16_t HitRecently = 0;
    // 0 or 1 as SwitchState last left it.
    int16_t CurrentCellState = 0;
    int16_t m_nExpiredTicks = 0;

protected:
    bool m_bGoodCell = false;
    int16_t m_nXMax = 0;
    int16_t m_nYMax = 0;
};

// A Bobbler bubble: drifts at its random start steps until it meets an edge, then bounces at 10 and 8.
class CellObject_Bobbler : public CellObject {
public:
    CellObject_Bobbler();
    void Update() override;
    int16_t m_nHDisposition = 0;
    int16_t m_nVDisposition = 0;
};

// A Blinker brick, or the paddle (the good cell), which jumps to its goal at every update.
class CellObject_Blinker : public CellObject {
public:
    void Update() override;
};

// The Blinker's ball.
class CellObject_BBall : public CellObject {
public:
    void ResetBall();
    void Update() override;
    bool DidWeHitCell(GameObject& co);
    void ChangeDirection(GameObject& co, int16_t velocityX);
    bool DidWeHitTheGutter() const { return m_bHitGutter; }
    int16_t GetHDisposition() const { return m_nHDisposition; }
    int16_t GetVDisposition() const { return m_nVDisposition; }
    void SetHDisposition(int16_t value) { m_nHDisposition = value; }
    void SetVDisposition(int16_t value) { m_nVDisposition = value; }

private:
    int16_t m_nHDisposition = 10;
    int16_t m_nVDisposition = 10;
    bool m_bHitGutter = false;
};

// A Shooter ship: the player's follows its goal; an enemy sways beside its goal and fires now and then.
class CellObject_Shooter : public CellObject {
public:
    CellObject_Shooter();
    void TurnOn(int16_t xMax, int16_t yMax) override;
    void Update() override;
    int16_t m_nSwayOffset = 0;
    int16_t m_nSwaySpeed = 3;
    int16_t m_nSwayRange = 150;
    bool m_bSwayRight = true;
    int16_t m_nFireChance = 150;
};

// A Shooter shot, flying up (the player's) or down (an enemy's), exploding for two ticks when it hits.
class CellObject_Shot : public CellObject {
public:
    CellObject_Shot();
    using CellObject::TurnOn;
    void TurnOn(int16_t xMax, int16_t yMax) override;
    void SetGoal(int16_t x, int16_t y) override;
    void Reset();
    void Update() override;
    bool GettingDestroyed() const { return m_bGettingDestroyed; }
    void SetGettingDestroyed(bool value);

    int16_t m_nStartX = 0;
    int16_t m_nStartY = 0;
    int16_t m_nLife = 100;
    int16_t m_nTravelled = 0;
    int16_t m_nShotSpeed = 12;
    int16_t m_nBottom = 600;

private:
    bool m_bGettingDestroyed = false;
};

} // namespace cb
