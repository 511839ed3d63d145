// The puzzle piece record an object carries behind PuzzlePieceInfo.
#pragma once

#include "script/scriptstate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

struct PuzzlePieceMemento {
    bool m_bMovable = false;
    bool m_bVisible = false;
    int16_t m_nAccelerationX = 0;
    int16_t m_nAccelerationY = 0;
    int16_t m_nMass = 0;
    int16_t m_nTemperature = 0;
    int16_t m_nVelocityX = 0;
    int16_t m_nVelocityY = 0;
    int16_t m_nXPos = 0;
    int16_t m_nYPos = 0;
    int16_t m_nGridPosX = 0;
    int16_t m_nGridPosY = 0;
    std::string m_strName;
    std::string m_strState;
    std::string m_strSubType;
    int16_t m_nAngle = 0;
    std::string m_strTag;
    std::vector<variable> m_colLayers;

    // Copies every field of val, the layers as new variables with the same name and value (not the type).
    void CopyVal(const PuzzlePieceMemento& val) {
        std::vector<variable> layers;
        layers.reserve(val.m_colLayers.size());
        for (const variable& layer : val.m_colLayers) {
            variable copy;
            copy.m_strName = layer.m_strName;
            copy.m_pValue = layer.m_pValue;
            copy.m_strType.clear();
            layers.push_back(std::move(copy));
        }
        *this = val;
        m_colLayers = std::move(layers);
    }
};

} // namespace cb
