// The screen kind: tool bar layout and the messages a screen answers for itself.
#include "flow/screen.h"

#include "objects/factory.h"
#include "objects/globals.h"
#include "text/strings.h"

namespace cb {

void RegisterScreenKinds() {
    for (const char* word : {"hall", "overlay"})
        RegisterKind(word, [] { return GameObjectPtr(std::make_shared<ScreenObject>()); });
}

void ScreenObject::LoadObject(const std::string& objType, const std::string& objName, const std::string& dataFileName,
                              int16_t depth, const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut,
                              int16_t& heightOut, const std::string& childrenFile, const std::string& preferences,
                              int32_t drawingSurface) {
    // Known before the children arrive, so each added tool is laid out.
    m_bIsToolBar = IEquals(objName, "tools");
    GameObject::LoadObject(objType, objName, dataFileName, depth, parent, widthOut, heightOut, childrenFile,
                           preferences, drawingSurface);
}

void ScreenObject::TurnOn() {
    GameObject::TurnOn();
    if (m_bIsToolBar) LayOutTools();
}

// Each add and remove on a tool bar is followed by a full relayout, since the count of children
// decides both the mode and every tool's place.
void ScreenObject::AddChildObject(const GameObjectPtr& newObject) {
    GameObject::AddChildObject(newObject);
    if (m_bIsToolBar) LayOutTools();
}

void ScreenObject::RemoveChild(const std::string& name) {
    GameObject::RemoveChild(name);
    if (m_bIsToolBar) LayOutTools();
}

// n counts every child, controls included. Under nine, tools sit in a row at 60 + 85 × i (the
// third tool at 230) and the rest are hidden; from nine on, the first non-tool goes to x 15 and
// later ones to 570 + 50 × k (620, 670, and so on).
void ScreenObject::LayOutTools() {
    const size_t n = m_children.size();
    int toolIndex = 0;
    int controlIndex = 0;
    for (const GameObjectPtr& child : m_children.Values()) {
        bool isTool = IEquals(child->ObjectType, "tool");
        if (n < 9) {
            if (isTool) {
                child->xpos = static_cast<int16_t>(60 + 85 * toolIndex++);
                child->ypos = 500;
            }
            child->Visible = isTool;
            continue;
        }
        if (!isTool) {
            child->xpos = static_cast<int16_t>(controlIndex == 0 ? 15 : 570 + 50 * controlIndex);
            child->ypos = 500;
            child->Visible = true;
            ++controlIndex;
            continue;
        }
        // With offset 2, tools 2 to 7 stand at 60 to 485, and the others are hidden and keep their
        // old xpos.
        int shown = toolIndex - m_nToolOffset;
        child->Visible = shown >= 0 && shown < 6;
        if (child->Visible) {
            child->xpos = static_cast<int16_t>(60 + 85 * shown);
            child->ypos = 500;
        }
        ++toolIndex;
    }
}

// The order of the tests matters: the counter messages contain "tool", and "addchild?" contains
// "addchild", so each must be caught before the broader test below it.
void ScreenObject::HandleMessage(const std::string& message, GameObject* child) {
    if (IContains(message, "addglobalobj")) {
        GameObject::HandleMessage(message, child);
        if (m_bIsToolBar && m_children.size() > 7) {
            // With 10 children the offset becomes 2; with 8 it is 0.
            m_nToolOffset = static_cast<int16_t>(m_children.size() - 8);
            LayOutTools();
        }
    } else if (IEquals(message, "inctoolcounter")) {
        // The offset rises only while the child count is at least the offset plus six: with 12
        // children it stops at 7.
        if (static_cast<int>(m_children.size()) >= m_nToolOffset + 6) ++m_nToolOffset;
        LayOutTools();
    } else if (IEquals(message, "dectoolcounter")) {
        if (m_nToolOffset > 0) --m_nToolOffset;
        LayOutTools();
    } else if ((IContains(message, "tool") && !IContains(message, "removeobj") && !IContains(message, "runscript") &&
                !IContains(message, "toobj")) ||
               IContains(message, "subgame")) {
        NotifyParent(message);
    } else if (m_bIsToolBar && IContains(message, "removeallchildren")) {
        // Each removal goes through the override, so the bar is laid out again after every tool;
        // the hand tool always stays.
        for (const GameObjectPtr& c : m_children.Values())
            if (IEquals(c->ObjectType, "tool") && !IEquals(c->ObjectName, "handtool")) RemoveChild(c->ObjectName);
    } else if (m_bIsToolBar && IContains(message, "removechildren")) {
        for (const GameObjectPtr& c : m_children.Values())
            if (IEquals(c->ObjectType, "tool") && !IEquals(c->ObjectName, "handtool") &&
                !IEquals(c->ObjectName, "medicalbooktool"))
                RemoveChild(c->ObjectName);
    } else if (m_bIsToolBar && IContains(message, "addchild?")) {
        // For "addchild?_saw" the name is "saw". The reply refuses a tool already held, or any
        // tool when more than 11 children exist, and otherwise says "tool_yes_saw".
        auto tokens = SplitNonEmpty(message, "_");
        std::string name = tokens.size() > 1 ? tokens[1] : std::string();
        bool have = false;
        for (const auto& c : m_children) have |= IEquals(GetToolBaseName(c.value->ObjectName), name);
        if (have)
            NotifyParent("tool_alreadyhavetool");
        else if (m_children.size() > 11)
            NotifyParent("tool_toomany");
        else
            NotifyParent("tool_yes_" + name);
    } else if (IContains(message, "addchild")) {
        // The global object is re-parented to this screen and added through the base, without the
        // override's relayout; a missing name or an unknown object does nothing.
        auto tokens = SplitNonEmpty(message, "_");
        if (tokens.size() > 1)
            if (auto global = FindGlobalObject(tokens[1])) {
                global->SetParent(weak_from_this().lock());
                GameObject::AddChildObject(global);
            }
    } else {
        GameObject::HandleMessage(message, child);
    }
}

} // namespace cb
