// A hook that lets a watcher (the headless player) follow what the game does: screens, cursors, messages,
// sounds and file writes. Nothing is traced unless a watcher is set.
#pragma once

#include <functional>
#include <string_view>

namespace cb {

using TraceWatcher = std::function<void(std::string_view kind, std::string_view text)>;

// The watcher in force, or an empty function.
TraceWatcher& Tracer();

inline void Trace(std::string_view kind, std::string_view text) {
    if (auto& watcher = Tracer()) watcher(kind, text);
}

} // namespace cb
