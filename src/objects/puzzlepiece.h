// The puzzle piece record an object carries behind PuzzlePieceInfo: motion, state, layers.
#pragma once

#include "script/scriptstate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

struct PuzzlePieceMemento {
    std::string m_strName;
    std::string m_strType;
    int16_t m_nVelocityX = 0;
    int16_t m_nVelocityY = 0;
    int16_t m_nAccelerationX = 0;
    int16_t m_nAccelerationY = 0;
    int16_t m_nMass = 0;
    int16_t m_nTemperature = 0;
    int16_t m_nAngle = 0;
    bool m_bMovable = false;
    int16_t m_nXPos = 0;
    int16_t m_nYPos = 0;
    int16_t m_nGridPosX = 0;
    int16_t m_nGridPosY = 0;
    std::string m_strState;
    bool m_bVisible = false;
    std::string m_strSubType;
    std::string m_strTag;
    std::vector<variable> m_ptrLayers;

    // Appends a layer unless the last one has that name already; true when one was added.
    bool AddLayer(const std::string& name);
    // Removes the first layer of that name; true when one was removed.
    bool RemoveLayer(const std::string& name);
    // Copies every field, the type included, with a fresh copy of the layers, into dest.
    void CopyVal(PuzzlePieceMemento& dest) const { dest = *this; }
    // What assigning a record to a piece copies: every field but the type; each layer as a new variable with
    // its name and value.
    void AssignFrom(const PuzzlePieceMemento& val);
};

} // namespace cb
