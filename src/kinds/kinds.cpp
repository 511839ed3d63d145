// Pie-menu layout, the point tally and the drifting shooting star.
#include "kinds/kinds.h"

#include "objects/factory.h"
#include "text/convert.h"
#include "text/strings.h"

#include <cmath>
#include <limits>

namespace cb {

void RegisterSpaceKinds() {
    RegisterKind("piemenu", [] { return GameObjectPtr(std::make_shared<PieMenuObject>()); });
    RegisterKind("pointsystem", [] { return GameObjectPtr(std::make_shared<PointSystemObject>()); });
    RegisterKind("shootingStar", [] { return GameObjectPtr(std::make_shared<shootingStar>()); });
    RegisterKind("planetobject", [] { return GameObjectPtr(std::make_shared<PlanetObject>()); });
}

void PieMenuObject::SetYPos(int16_t value) {
    GameObject::SetYPos(value);
    LayOutChoices();
}

void PieMenuObject::LayOutChoices() {
    const size_t n = m_children.size();
    if (n == 0) return;
    for (size_t k = 0; k < n; ++k) {
        // The circle uses 3.14 rather than pi; the difference vanishes in the rounding.
        double angle = static_cast<double>(k) / static_cast<double>(n) * 2 * 3.14;
        GameObject& child = *m_children.at(k).value;
        child.xpos = static_cast<int16_t>(RoundHalfEven(75 * std::cos(angle)));
        child.SetYPos(static_cast<int16_t>(RoundHalfEven(75 * std::sin(angle))));
    }
}

void PointSystemObject::HandleMessage(const std::string& message, GameObject* child) {
    auto tokens = SplitNonEmpty(message, "_");
    const std::string verb = tokens.empty() ? std::string() : tokens[0];
    if (IEquals(verb, "addclass")) {
        // A class that already has an entry keeps it, points and all.
        if (tokens.size() > 1 && !m_colPoints.Contains(tokens[1])) m_colPoints.Add(tokens[1], PointItem{tokens[1], 0});
    } else if (IEquals(verb, "addpoints")) {
        Change(tokens, 1);
    } else if (IEquals(verb, "removepoints")) {
        Change(tokens, -1);
    } else {
        GameObject::HandleMessage(message, child);
    }
}

void PointSystemObject::Change(const std::vector<std::string>& tokens, int sign) {
    // Pairs of class and amount; a class left without an amount at the end is ignored.
    for (size_t i = 1; i + 1 < tokens.size(); i += 2) {
        const std::string& name = tokens[i];
        int32_t amount = ToInt16Or(tokens[i + 1], 0);
        PointItem* item = m_colPoints.Find(name);
        if (!item) {
            m_colPoints.Add(name, PointItem{name, 0});
            item = m_colPoints.Find(name);
        }
        // Tallies stop at the ends of their range instead of wrapping around.
        int32_t total = item->m_nPoints + sign * amount;
        total = std::clamp<int32_t>(total, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
        item->m_nPoints = static_cast<int16_t>(total);
    }
}

void shootingStar::CollectDrawing(DrawList& list, int16_t offsetX, int16_t offsetY) {
    // Drift on both display paths alike, so a space scene looks the same whichever one runs.
    int32_t moved = xpos + 20;
    xpos = static_cast<int16_t>(std::min<int32_t>(moved, std::numeric_limits<int16_t>::max()));
    GameObject::CollectDrawing(list, offsetX, offsetY);
}

} // namespace cb
