// Loading the five global reference files into the registries, once per game.
#pragma once

#include "objects/gameobject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cb {

// Called once per record loaded, so the progress window can move.
using ProgressTick = std::function<void()>;

void LoadGlobalSoundStates(const ProgressTick& tick = {});
void LoadGlobalScriptStates();
// Parses again, in place, every global script whose files changed since they were read (only while loads
// note the files they read, for the author tools); the names of those read again.
std::vector<std::string> ReloadChangedGlobalScripts();
void LoadGlobalPictures();
void LoadGlobalGameObjects(int32_t surface, const std::shared_ptr<MessageTarget>& logicLayer,
                           const ProgressTick& tick = {});
void LoadGlobalHotspotObjects(int32_t surface, const std::shared_ptr<MessageTarget>& logicLayer,
                              const ProgressTick& tick = {});

} // namespace cb
