// The puzzle piece record's layer operations and its copy rules.
#include "objects/puzzlepiece.h"

#include "text/strings.h"

#include <algorithm>

namespace cb {

// Only the last layer's name is compared, case-insensitively through IEquals, so a name already
// used earlier is appended again: with layers "a", "b", adding "a" gives "a", "b", "a".
bool PuzzlePieceMemento::AddLayer(const std::string& name) {
    if (!m_ptrLayers.empty() && IEquals(m_ptrLayers.back().m_strName, name)) return false;
    // The new layer's value is its own name.
    m_ptrLayers.push_back(variable{name, "string", name});
    return true;
}

// Removes only the first match, so a name added twice needs two calls to remove both.
bool PuzzlePieceMemento::RemoveLayer(const std::string& name) {
    auto it = std::find_if(m_ptrLayers.begin(), m_ptrLayers.end(),
                           [&name](const variable& layer) { return IEquals(layer.m_strName, name); });
    if (it == m_ptrLayers.end()) return false;
    m_ptrLayers.erase(it);
    return true;
}

void PuzzlePieceMemento::AssignFrom(const PuzzlePieceMemento& val) {
    // The type is saved before the whole-record assignment overwrites it, then put back.
    std::string keepType = m_strType;
    std::vector<variable> layers;
    layers.reserve(val.m_ptrLayers.size());
    // The layers are built from val before the assignment, so passing the record itself still
    // works.
    for (const variable& layer : val.m_ptrLayers) layers.push_back(variable{layer.m_strName, "", layer.m_pValue});
    *this = val;
    m_strType = keepType;
    m_ptrLayers = std::move(layers);
}

} // namespace cb
