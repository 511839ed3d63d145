// Mementos: taking and applying an object tree's saved state, and reading and writing saved-game records.
#include "objects/memento.h"

#include "objects/gameobject.h"
#include "objects/globals.h"
#include "text/convert.h"
#include "text/strings.h"

namespace cb {

namespace {
// Deeper than any object tree a game builds; a file nesting further is damaged and reads no further.
constexpr int kMaxDepth = 64;
} // namespace

void GameObjectMemento::SaveToFile(TextStream& savedFile) const {
    std::string text;
    AppendText(text);
    savedFile.Write(text);
}

void GameObjectMemento::AppendText(std::string& text) const {
    text.append("begin\r\n");
    text.append(m_strObjectName).append("\r\n");
    text.append(m_strCurrentState).append("\r\n");
    text.append(IntToText(m_nCurrentX)).append("\r\n");
    text.append(IntToText(m_nCurrentY)).append("\r\n");
    text.append(BoolToText(m_bIsVisible)).append("\r\n");
    for (const auto& child : m_ptrMementoChildren)
        child.value.AppendText(text);
    text.append("end\r\n");
}

bool GameObjectMemento::LoadFromFile(TextStream& savedFile, int depth) {
    auto line = [&savedFile]() -> std::optional<std::string> {
        if (savedFile.AtEndOfStream()) return std::nullopt;
        return savedFile.ReadLine();
    };
    auto name = line(), state = line(), x = line(), y = line(), visible = line();
    if (!visible) return false;
    m_strObjectName = *name;
    m_strCurrentState = *state;
    m_nCurrentX = ToInt16Or(*x, 0);
    m_nCurrentY = ToInt16Or(*y, 0);
    m_bIsVisible = ToBool(*visible).value_or(true);
    for (;;) {
        auto next = line();
        if (!next) return false;
        if (IEquals(*next, "end")) return true;
        if (depth >= kMaxDepth) return false;
        GameObjectMemento child;
        const bool complete = child.LoadFromFile(savedFile, depth + 1);
        const std::string name = child.m_strObjectName;
        m_ptrMementoChildren.Set(name, std::move(child));
        if (!complete) return false;
    }
}

void GameObject::CreateMemento(GameObjectMemento& memento) const {
    memento.m_strCurrentState = m_colReturnStates.empty() ? CurrentState() : m_colReturnStates.front();
    memento.m_nCurrentX = xpos;
    memento.m_nCurrentY = ypos;
    memento.m_bIsVisible = Visible;
    memento.m_strObjectName = ObjectName;
    memento.m_ptrMementoChildren.Reserve(m_children.size());
    for (const auto& child : m_children) {
        GameObjectMemento saved;
        child.value->CreateMemento(saved);
        memento.m_ptrMementoChildren.Set(child.value->ObjectName, std::move(saved));
    }
}

bool GameObject::MatchesMemento(const GameObjectMemento& memento) const {
    const std::string& savedState = memento.m_strCurrentState;
    const bool sameState = !m_colReturnStates.empty() ? savedState == m_colReturnStates.front()
                           : m_ptrCurrObjState        ? savedState == m_ptrCurrObjState->Name
                                                      : savedState.empty();
    if (!sameState || memento.m_nCurrentX != xpos || memento.m_nCurrentY != ypos ||
        memento.m_bIsVisible != Visible || memento.m_strObjectName != ObjectName)
        return false;
    // A memento keeps one child per name (the last of those that share one); children whose names are
    // all different match it one for one, and children that share a name never match as many entries.
    const auto& saved = memento.m_ptrMementoChildren;
    if (saved.size() != m_children.size()) return false;
    for (size_t i = 0; i < saved.size(); ++i) {
        const GameObject& child = *m_children.at(i).value;
        const auto& entry = saved.at(i);
        if (entry.key != child.ObjectName || !child.MatchesMemento(entry.value)) return false;
    }
    return true;
}

void GameObject::LoadMemento(const GameObjectMemento& memento) {
    GameObject::ProcessState(memento.m_strCurrentState);
    ObjectName = memento.m_strObjectName;
    xpos = memento.m_nCurrentX;
    ypos = memento.m_nCurrentY;
    Visible = memento.m_bIsVisible;
    for (const auto& entry : memento.m_ptrMementoChildren) {
        const GameObjectMemento& saved = entry.value;
        bool matched = false;
        for (const GameObjectPtr& child : m_children.Values())
            if (IEquals(child->ObjectName, saved.m_strObjectName)) {
                child->LoadMemento(saved);
                matched = true;
            }
        if (matched) continue;
        // Shared objects added to this one during play (collected tools) come back from the globals.
        if (auto global = FindGlobalObject(saved.m_strObjectName)) {
            global->LoadMemento(saved);
            m_children.Add(global->ObjectName, global);
        }
    }
}

} // namespace cb
