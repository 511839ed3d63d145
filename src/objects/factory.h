// The object factory: the kind of object an object file's type word asks for, loaded from its files.
#pragma once

#include "objects/gameobject.h"

#include <functional>
#include <memory>
#include <string>

namespace cb {

using KindCreator = std::function<GameObjectPtr()>;

// Makes type word (any capitals) create objects of a kind. Each subsystem registers its kinds.
void RegisterKind(const std::string& typeWord, KindCreator creator);
// The registered kind for a type word; an empty function when the word creates no object.
KindCreator KindFor(const std::string& typeWord);
// A type word known to make no object ("playareasquare": a play area builds its squares itself); such
// entries are skipped without a word.
bool MakesNoObject(const std::string& typeWord);
// Registers the kinds of the object model itself (buttons, patients, menus, subgames, tools, ...).
void RegisterBaseKinds();

// Reads the object file at path (a full path) and loads an object of its kind with parent as its parent.
// Nothing when the type word creates no object.
GameObjectPtr CreateGameObject(const std::string& path, int32_t surface,
                               const std::shared_ptr<MessageTarget>& parent);

// The path's folder relative to GamePath, ending in "\": GamePath\Info\A\b.txt gives \Info\A\.
std::string GetObjectDirectory(const std::string& path);
// Expands the first of <CurrentDirectory>\, <PreviousDirectory>\ and <GlobalDirectory>\ against dir.
std::string ExpandDirectoryMacros(const std::string& dir, const std::string& name);

} // namespace cb
