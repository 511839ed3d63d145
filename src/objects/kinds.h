// The object kinds of the model itself: plain ones that only name what they are, and the menu and subgame
// kinds that relay messages.
#pragma once

#include "objects/gameobject.h"

namespace cb {

class ButtonObject : public GameObject {};
class PatientObject : public GameObject {};
class ToolObject : public GameObject {};
class BodyViewObject : public GameObject {};
class QuestionObject : public GameObject {};
class StarObject : public GameObject {};

// Never has children; score values go to its children of type "scoring".
class MenuObject : public GameObject {
public:
    void AddChildObject(const GameObjectPtr& newObject) override;
    void HandleMessage(const std::string& message, GameObject* child) override;
};

// Relays score values to its menus and results ("done", "won", "lost") to its parent.
class SubgameObject : public GameObject {
public:
    void HandleMessage(const std::string& message, GameObject* child) override;
};

} // namespace cb
