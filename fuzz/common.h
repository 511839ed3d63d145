// Pieces both kinds of fuzz target use: walking an object tree, the last layer above a screen, input lines.
#pragma once

#include "flow/screenkeeper.h"
#include "objects/gameobject.h"
#include "text/strings.h"

#include <filesystem>
#include <functional>
#include <optional>

#include <string>
#include <string_view>
#include <vector>

namespace cb::fuzz {

// Every object of a tree, parents before children.
inline void Collect(const GameObjectPtr& object, std::vector<GameObjectPtr>& out, int depth = 0) {
    if (!object || depth > 16) return;
    out.push_back(object);
    for (const auto& child : object->Children())
        Collect(child.value, out, depth + 1);
}

// The last game logic layer: takes every message that climbs out of a screen.
class TopLayer : public MessageTarget {
public:
    void HandleMessage(const std::string&, GameObject*) override { ++received; }
    bool IsGameLogicLayer() const override { return true; }
    size_t received = 0;
};

// The input's lines (CR LF, LF), at most `most` of them.
inline std::vector<std::string> Lines(std::string_view text, size_t most) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size() && lines.size() < most) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Whether a path's file name ends in ending, in any capitals.
inline bool NameEndsWith(const std::string& path, const std::string& ending) {
    const std::string name = ToLower(std::filesystem::path(path).filename().string());
    const std::string e = ToLower(ending);
    return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
}

// The settings files, separated by NUL bytes in the input, handed to put (nullopt for a missing part: the
// file is deleted); then read as the start-up reads them, saved, and read again to the same choices (an
// abort otherwise). The engine's settings are as they were afterwards. True when the input held a part.
bool RunSettings(
    std::string_view input,
    const std::function<void(const std::string& gamePath, std::optional<std::string_view>)>& put);

// The first save of a saved game (GamePath\fuzzsave1.txt, as it was written) read into again, saved once more
// and released: the second save must be the same as first (an abort otherwise).
void SaveAgainUnchanged(ScreenKeeper& again, const std::string& first);
// A file of the game copy, "" when it cannot be read.
std::string ReadBack(const std::string& gamePath);

} // namespace cb::fuzz
