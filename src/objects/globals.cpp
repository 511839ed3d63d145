// The global registries and their look-ups.
#include "objects/globals.h"

#include "text/strings.h"

namespace cb {

// Empty until a game starts; every look-up below checks it before use.
std::unique_ptr<GlobalRegistries> Globals;
bool ReleasingGlobals = false;
std::string DifficultyLevel = "Normal";
bool PersonalizeOn = false;
std::string ProductPageUrl;
bool EasyContent = false;

namespace {
// The member pointer picks the registry; nullptr comes back both when no game runs and when the
// name is missing, so callers cannot tell the two apart.
template <typename T> T FindIn(KeyedCollection<T> GlobalRegistries::*registry, const std::string& name) {
    if (!Globals) return nullptr;
    const T* found = ((*Globals).*registry).Find(name);
    return found ? *found : nullptr;
}
} // namespace

std::shared_ptr<GameObject> FindGlobalObject(const std::string& name) {
    return FindIn(&GlobalRegistries::GlobalObjects, name);
}
std::shared_ptr<SoundState> FindGlobalSoundState(const std::string& name) {
    return FindIn(&GlobalRegistries::GlobalSoundStates, name);
}
std::shared_ptr<ScriptState> FindGlobalScriptState(const std::string& name) {
    return FindIn(&GlobalRegistries::GlobalScriptStates, name);
}
std::shared_ptr<PictureReference> FindGlobalPicture(const std::string& name) {
    return FindIn(&GlobalRegistries::GlobalPictures, name);
}

bool IsGlobalObject(const std::string& name) {
    // During the stop's release every name reads as not global, whatever the registry holds.
    if (ReleasingGlobals || !Globals) return false;
    return Globals->GlobalObjects.Contains(name);
}

// Example: "brushtoolcursor" loses "tool" to give "brushcursor", then "cursor" to give "brush".
std::string GetToolBaseName(const std::string& name) { return SF_remove(SF_remove(name, "tool"), "cursor"); }

} // namespace cb
