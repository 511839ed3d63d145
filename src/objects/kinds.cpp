// The plain object kinds and the message relaying of menus and subgames.
#include "objects/kinds.h"

#include "objects/factory.h"
#include "text/strings.h"

namespace cb {

// The empty body drops every child a children file names, though each child is still created and
// loaded first; LoadChildrenObjects then cannot find it among the children and records no line for
// it.
void MenuObject::AddChildObject(const GameObjectPtr&) {}

void MenuObject::HandleMessage(const std::string& message, GameObject* child) {
    if (IContains(message, "scorevalue"))
        NotifyChild(message, "scoring");
    else
        GameObject::HandleMessage(message, child);
}

void SubgameObject::HandleMessage(const std::string& message, GameObject* child) {
    // Score values are checked first, so a message holding both "scorevalue" and "won" goes only
    // to the menu children, never to the parent.
    if (IContains(message, "scorevalue"))
        NotifyChild(message, "menu");
    else if (IContains(message, "done") || IContains(message, "won") || IContains(message, "lost"))
        NotifyParent(message);
    else
        GameObject::HandleMessage(message, child);
}

namespace {
template <typename Kind> KindCreator Make() {
    return [] { return GameObjectPtr(std::make_shared<Kind>()); };
}
} // namespace

void RegisterBaseKinds() {
    // RegisterKind lowercases each word, so "Invention" is stored as "invention" and any spelling
    // of it makes a ButtonObject.
    for (const char* word : {"dialog", "button", "Invention", "key"}) RegisterKind(word, Make<ButtonObject>());
    for (const char* word : {"doctor", "patient"}) RegisterKind(word, Make<PatientObject>());
    RegisterKind("subgame", Make<SubgameObject>());
    RegisterKind("menu", Make<MenuObject>());
    RegisterKind("tool", Make<ToolObject>());
    RegisterKind("bodyview", Make<BodyViewObject>());
    RegisterKind("questionobject", Make<QuestionObject>());
    RegisterKind("starobject", Make<StarObject>());
}

} // namespace cb
