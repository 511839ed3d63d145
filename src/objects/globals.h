// Program-wide registries of the things every screen shares: global objects, pictures, sounds and scripts,
// and the program-wide settings the object behaviour reads.
#pragma once

#include "text/keyed.h"

#include <memory>
#include <string>

namespace cb {

class GameObject;
class SoundState;
class ScriptState;
class Surface;

// A picture shared by every object that names it as "globalpicture_<name>".
struct PictureReference {
    std::string m_strName;
    std::string m_strObjectPicture;
    std::shared_ptr<Surface> m_ptrPictureDD;
};

struct GlobalRegistries {
    KeyedCollection<std::shared_ptr<GameObject>> GlobalObjects;
    KeyedCollection<std::shared_ptr<PictureReference>> GlobalPictures;
    KeyedCollection<std::shared_ptr<SoundState>> GlobalSoundStates;
    KeyedCollection<std::shared_ptr<ScriptState>> GlobalScriptStates;
};

// The registries while a game runs (created empty at game start, dropped at the stop); nullptr otherwise.
extern std::unique_ptr<GlobalRegistries> Globals;
// Set while the game stop releases the global objects.
extern bool ReleasingGlobals;

// The settings the engine's behaviour depends on: the difficulty ("Easy", "Normal" or "Hard"; any capitals),
// whether the child's photo cursor is used, and the maker's product page.
extern std::string DifficultyLevel;
extern bool PersonalizeOn;
extern std::string ProductPageUrl;
// Turned on at game start when the difficulty is "Easy": the puzzles then come from InfoEasy.
extern bool EasyContent;

std::shared_ptr<GameObject> FindGlobalObject(const std::string& name);
std::shared_ptr<SoundState> FindGlobalSoundState(const std::string& name);
std::shared_ptr<ScriptState> FindGlobalScriptState(const std::string& name);
std::shared_ptr<PictureReference> FindGlobalPicture(const std::string& name);

// False while the globals are being released or when there are none.
bool IsGlobalObject(const std::string& name);
// The name with its first "tool" and then its first "cursor" removed.
std::string GetToolBaseName(const std::string& name);

} // namespace cb
