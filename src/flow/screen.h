// Screens: the top object of one place in the game, and the tool bar's layout of its tools.
#pragma once

#include "objects/gameobject.h"

namespace cb {

class ScreenObject : public GameObject {
public:
    void LoadObject(const std::string& objType, const std::string& objName, const std::string& dataFileName,
                    int16_t depth, const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut, int16_t& heightOut,
                    const std::string& childrenFile, const std::string& preferences, int32_t drawingSurface) override;
    void TurnOn() override;
    void AddChildObject(const GameObjectPtr& newObject) override;
    void RemoveChild(const std::string& name) override;
    void HandleMessage(const std::string& message, GameObject* child) override;

    bool IsToolBar() const { return m_bIsToolBar; }
    int16_t ToolOffset() const { return m_nToolOffset; }

    // Places the tools along the bottom: up to eight children all tools in a row; more, and the scroll
    // controls appear with six tools from the offset on.
    void LayOutTools();

private:
    bool m_bIsToolBar = false;
    int16_t m_nToolOffset = 0;
};

// Registers the screen kind for the type words "hall" and "overlay".
void RegisterScreenKinds();

} // namespace cb
