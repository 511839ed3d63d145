// The cells' movement and collision rules.
#include "subgames/cells.h"

#include "platform/files.h"
#include "platform/services.h"
#include "subgames/playarea.h"
#include "text/convert.h"
#include "text/strings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cb {

namespace {
// Rounds with RoundHalfEven, then narrows the result to int16_t without clamping.
int16_t Round16(double value) { return static_cast<int16_t>(RoundHalfEven(value)); }
// Adds in 32 bits and clamps to the int16_t range, so a position saturates instead of wrapping:
// 32760 + 10 gives 32767, not a negative value.
int16_t Add16(int32_t a, int32_t b) {
    return static_cast<int16_t>(std::clamp<int32_t>(a + b, INT16_MIN, INT16_MAX));
}
} // namespace

// ---- shared ----

void CellObject::LoadObject(const std::string& objType, const std::string& objName, const std::string& dataFileName,
                            int16_t depth, const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut,
                            int16_t& heightOut, const std::string& childrenFile, const std::string&,
                            int32_t drawingSurface) {
    // The data file is looked up under GamePath, and the caller's preferences are replaced by
    // "unused".
    GameObject::LoadObject(objType, objName, GamePath + dataFileName, depth, parent, widthOut, heightOut, childrenFile,
                           "unused", drawingSurface);
}

// IEquals is used here, so "reset" also matches other capitalisations; every other message goes to
// GameObject.
void CellObject::HandleMessage(const std::string& message, GameObject* child) {
    if (IEquals(message, "reset"))
        GameObject::ProcessState("default");
    else
        GameObject::HandleMessage(message, child);
}

// Clears the cell state and the hit cool-down before the base TurnOn, so a reused cell starts in
// state 0.
void CellObject::TurnOn(int16_t xMax, int16_t yMax) {
    CurrentCellState = 0;
    HitRecently = 0;
    m_nXMax = xMax;
    m_nYMax = yMax;
    GameObject::TurnOn();
}

void CellObject::SetGoal(int16_t x, int16_t y) {
    XGoal = x;
    YGoal = y;
}

void CellObject::SwitchState() {
    // Any value other than 0 toggles to 0, so the state always settles into 0 or 1.
    CurrentCellState = CurrentCellState == 0 ? 1 : 0;
    GameObject::ProcessState(CurrentCellState == 0 ? "default" : "bad");
}

// ---- Bobbler ----

CellObject_Bobbler::CellObject_Bobbler() {
    // Draws two values from the generator named "bobbler": first the horizontal step, then the
    // vertical one, each shifted around zero.
    auto& random = platform::Random("bobbler");
    m_nHDisposition = Round16(random.Unit() * 8 - 4);
    m_nVDisposition = Round16(random.Unit() * 10 - 5);
}

void CellObject_Bobbler::Update() {
    // The edges are the fixed 800 by 600 screen, not m_nXMax and m_nYMax. For example, xpos 795
    // with width 20 reaches 815, so the step becomes -10 and xpos becomes 785.
    if (xpos <= 0)
        m_nHDisposition = 10;
    else if (xpos + width >= 800)
        m_nHDisposition = -10;
    if (ypos <= 0)
        m_nVDisposition = 8;
    else if (ypos + height >= 600)
        m_nVDisposition = -8;
    xpos = Add16(xpos, m_nHDisposition);
    ypos = Add16(ypos, m_nVDisposition);
}

// ---- Blinker ----

void CellObject_Blinker::Update() {
    // Only the good cell (the paddle) moves, snapping to the goal last set by SetGoal; bricks stay
    // where they were placed.
    if (!m_bGoodCell) return;
    xpos = XGoal;
    ypos = YGoal;
}

void CellObject_BBall::ResetBall() {
    // Restarts the ball at (300, 300) moving 10 right and 10 down, and clears the gutter flag that
    // Update set.
    m_bHitGutter = false;
    m_nHDisposition = 10;
    m_nVDisposition = 10;
    xpos = 300;
    ypos = 300;
}

void CellObject_BBall::Update() {
    bool bounced = false;
    if (xpos <= 0) {
        m_nHDisposition = 10;
        bounced = true;
    } else if (xpos + width >= 800) {
        m_nHDisposition = -10;
        bounced = true;
    }
    // The bottom edge reverses the ball like a wall but plays no sound; it sets m_bHitGutter
    // instead, which stays set until ResetBall.
    if (ypos <= 0) {
        m_nVDisposition = 10;
        bounced = true;
    } else if (ypos + height >= 600) {
        m_bHitGutter = true;
        m_nVDisposition = -10;
    }
    xpos = Add16(xpos, m_nHDisposition);
    ypos = Add16(ypos, m_nVDisposition);
    // The bounce sound plays once per update, however many walls were touched.
    if (bounced) Interpret("runsound bounce");
}

bool CellObject_BBall::DidWeHitCell(GameObject& co) {
    auto corners = [](const GameObject& o) {
        return std::array<std::pair<int16_t, int16_t>, 4>{
            {{o.xpos, o.ypos}, {Add16(o.xpos, o.width), o.ypos}, {o.xpos, Add16(o.ypos, o.height)},
             {Add16(o.xpos, o.width), Add16(o.ypos, o.height)}}};
    };
    // Each corner of this cell is tested against the other object, then each corner of the other
    // object against this one, so a hit is found whichever object holds the other's corner.
    for (auto [x, y] : corners(*this))
        if (co.AreWeOnTheObject(x, y)) return true;
    for (auto [x, y] : corners(co))
        if (AreWeOnTheObject(x, y)) return true;
    return false;
}

void CellObject_BBall::ChangeDirection(GameObject& co, int16_t velocityX) {
    constexpr double kPi = 3.14159;
    // dy is flipped so that "above" is positive. The angle of the ball seen from the other object
    // then lies in 0 to 360: dx 10, dy -10 gives t = -45, so a = 315; dx -10, dy 10 gives a = 135.
    const double dx = xpos - co.xpos;
    const double dy = co.ypos - ypos;
    double a;
    if (dx != 0) {
        double t = std::atan(dy / dx) * 180 / kPi;
        a = dx < 0 ? 180 + t : (t >= 0 ? t : 360 + t);
    } else {
        a = (dy >= 0 || co.ypos > 400) ? 90 : 270;
    }
    if (velocityX != 0) {
        // The slope is capped at 2 and never rounds to zero, so the ball never moves flat. For
        // example, a paddle at y 550 with the ball 10 right and 20 above it gives a of about 63.4
        // and s of about 2, so V = 20, then -20 because a <= 90, with H = 10: the ball leaves up
        // and right.
        double s = std::clamp(std::tan(a / 180 * kPi), -2.0, 2.0);
        m_nVDisposition = Round16(s * 10);
        if (m_nVDisposition == 0) m_nVDisposition = s <= 0 ? -1 : 1;
        m_nHDisposition = 10;
        // Objects at y 400 or below are treated as the paddle. When a is exactly 90, both steps
        // flip.
        if (co.ypos >= 400) {
            if (a <= 90) m_nVDisposition = static_cast<int16_t>(-m_nVDisposition);
            if (a >= 90) m_nHDisposition = static_cast<int16_t>(-m_nHDisposition);
        } else if (a >= 315 || a <= 45 || (a >= 135 && a < 225)) {
            m_nHDisposition = static_cast<int16_t>(-m_nHDisposition);
        }
    } else if (a >= 135 && a < 225) {
        m_nHDisposition = static_cast<int16_t>(-m_nHDisposition);
    } else {
        m_nVDisposition = static_cast<int16_t>(-m_nVDisposition);
    }
    Interpret("runsound bounce");
}

// ---- Shooter ----

CellObject_Shooter::CellObject_Shooter() {
    // The sway speed is drawn once, at construction, from the "shooter" generator; it lies between
    // 3 and 5 when Unit stays in [0, 1].
    m_nSwaySpeed = Round16(platform::Random("shooter").Unit() * 2 + 3);
}

void CellObject_Shooter::TurnOn(int16_t xMax, int16_t yMax) {
    // The fire chance is restored before CellObject::TurnOn clears the cell state and hit
    // cool-down.
    m_nFireChance = 150;
    CellObject::TurnOn(xMax, yMax);
}

void CellObject_Shooter::Update() {
    if (HitRecently > 0) --HitRecently;
    if (m_bGoodCell) {
        xpos = XGoal;
        ypos = YGoal;
        return;
    }
    // Enemies are drawn at goal plus offset. For example, with speed 4 and range 150 the offset
    // climbs 0, 4, ... 148, 152 and turns back at 152, then turns again once it reaches 0 or
    // below.
    xpos = Add16(XGoal, m_nSwayOffset);
    ypos = YGoal;
    m_nSwayOffset = Add16(m_nSwayOffset, m_bSwayRight ? m_nSwaySpeed : -m_nSwaySpeed);
    if (m_nSwayOffset >= m_nSwayRange || m_nSwayOffset <= 0) m_bSwayRight = !m_bSwayRight;
    // A roll that rounds to 1 fires, about one tick in m_nFireChance. Firing needs the parent to
    // be a Shooter play area.
    if (Round16(platform::Random("shooter").Unit() * m_nFireChance) == 1)
        if (auto* area = dynamic_cast<PlayAreaObject_Shtr*>(ParentObject())) area->EnemyFire(xpos, ypos);
}

CellObject_Shot::CellObject_Shot() = default;

void CellObject_Shot::TurnOn(int16_t xMax, int16_t yMax) {
    // A shot has no cell state or hit cool-down to clear.
    m_nXMax = xMax;
    m_nYMax = yMax;
    GameObject::TurnOn();
}

// A shot uses its goal as the launch point; XGoal and YGoal stay untouched.
void CellObject_Shot::SetGoal(int16_t x, int16_t y) {
    m_nStartX = x;
    m_nStartY = y;
}

// Callers set the launch point first, because Reset restarts the distance travelled but keeps
// m_nStartX and m_nStartY.
void CellObject_Shot::Reset() {
    m_nTravelled = 0;
    m_bGettingDestroyed = false;
    m_nShotSpeed = 12;
    m_nLife = 100;
    GameObject::ProcessState("default");
    m_nBottom = 600;
}

void CellObject_Shot::SetGettingDestroyed(bool value) {
    m_bGettingDestroyed = value;
    if (value) GameObject::ProcessState("bad");
    // Life becomes 2 whether value is true or false. When true, the next Update calls take it 2 →
    // 1 → 0, and the one after that hides the shot and restores life to 100.
    m_nLife = 2;
}

void CellObject_Shot::Update() {
    if (m_nLife == 0) {
        Visible = false;
        m_nLife = 100;
        return;
    }
    if (m_bGettingDestroyed) --m_nLife;
    // The x position never changes after launch.
    xpos = m_nStartX;
    if (m_bGoodCell) {
        ypos = Add16(m_nStartY, -m_nTravelled);
        // A player's shot rises until it has travelled past its start height. From y 535 at speed
        // 12, the shot hides once the distance travelled reaches 540.
        if (m_nTravelled > m_nStartY)
            Visible = false;
        else
            m_nTravelled = Add16(m_nTravelled, m_nShotSpeed);
    } else {
        ypos = Add16(m_nStartY, m_nTravelled);
        // An enemy's shot falls until it passes m_nBottom (600, as set by Reset).
        if (ypos > m_nBottom)
            Visible = false;
        else
            m_nTravelled = Add16(m_nTravelled, m_nShotSpeed);
    }
}

} // namespace cb
