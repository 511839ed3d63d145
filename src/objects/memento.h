// The saved state of a game object and its children, and its form in the saved-game file.
#pragma once

#include "text/keyed.h"
#include "text/textfile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace cb {

struct GameObjectMemento {
    std::string m_strObjectName;
    std::string m_strCurrentState;
    int16_t m_nCurrentX = 0;
    int16_t m_nCurrentY = 0;
    bool m_bIsVisible = false;
    // Held by value: a screen's memento is a few blocks of memory, however many objects it holds.
    KeyedCollection<GameObjectMemento> m_ptrMementoChildren;

    // Writes "begin", name, state, x, y, visibility, the children's records and "end".
    void SaveToFile(TextStream& savedFile) const;
    // The same lines, each ending in CR LF, added to text.
    void AppendText(std::string& text) const;
    // Reads a record whose "begin" line has been read. False when the file ended before the record's "end"
    // (what was read is kept).
    bool LoadFromFile(TextStream& savedFile, int depth = 0);
};

} // namespace cb
