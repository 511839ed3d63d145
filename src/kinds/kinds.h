// The small kinds with a behaviour of their own: pie menus, point tallies, shooting stars and planets.
#pragma once

#include "objects/gameobject.h"
#include "text/keyed.h"

namespace cb {

// Lays its children out on a circle of 75 pixels around itself whenever its vertical position is set.
class PieMenuObject : public GameObject {
public:
    void SetYPos(int16_t value) override;
    void LayOutChoices();
};

struct PointItem {
    std::string m_strPointClassName;
    int16_t m_nPoints = 0;
};

// Keeps points per class: "addclass_<class>", "addpoints_<class>_<n>[_<class>_<n>...]", "removepoints_...".
class PointSystemObject : public GameObject {
public:
    void HandleMessage(const std::string& message, GameObject* child) override;
    const KeyedCollection<PointItem>& Tally() const { return m_colPoints; }

private:
    void Change(const std::vector<std::string>& tokens, int sign);
    KeyedCollection<PointItem> m_colPoints;
};

// Drifts 20 pixels to the right every time it is drawn.
class shootingStar : public GameObject {
public:
    void CollectDrawing(DrawList& list, int16_t offsetX, int16_t offsetY) override;
    bool ChangesWhenDrawn() const override { return true; }
};

class PlanetObject : public GameObject {
public:
    void GetVelocity() {}
};

// Registers "piemenu", "pointsystem", "shootingStar" and "planetobject".
void RegisterSpaceKinds();

} // namespace cb
