// The screen keeper: the catalogue of screens, a small cache of loaded ones, and every screen's saved state.
#pragma once

#include "objects/gameobject.h"
#include "objects/memento.h"
#include "text/keyed.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

struct ScreenInfoEntry {
    std::string m_strScreenFilePath;
    std::string m_strScreenName;
};

struct ScreenCacheEntry {
    GameObjectPtr m_ptrGameObject;
    int16_t m_nTimeStamp = 0;
    bool m_bIsReleased = false;
};

class ScreenKeeper {
public:
    // Reads the catalogue: one screen definition file per line of GamePath + masterFile.
    void InitializeScreenKeeper(const std::string& screenMasterFileName,
                                const std::shared_ptr<MessageTarget>& logicLayer, int32_t screenSurface);
    // The screen of that name, from the cache or loaded, with its saved state applied; nullptr when the
    // catalogue has no such screen.
    GameObjectPtr GetScreen(const std::string& screenName);
    void FreeToReleaseScreen(const GameObjectPtr& screen);
    // Marks a cached screen as in use again (it is shown once more without being fetched).
    void KeepScreen(const GameObjectPtr& screen);
    // Whether screen is the one the cache holds under its name (false once it was unloaded to make room).
    bool IsLoaded(const GameObjectPtr& screen) const;
    void SaveScreen(const GameObjectPtr& screen);
    // Loads a screen afresh from its files, with the state it has now applied (as when it is unloaded and
    // fetched again), and puts the new one in the cache in its place. The old one is released, unless the
    // load fails: then nullptr, and the old one stays as it was.
    GameObjectPtr ReloadScreen(const GameObjectPtr& screen);
    void LoadScreen(const GameObjectPtr& screen);
    void ReleaseScreen(const GameObjectPtr& screen);
    // Writes every screen's saved state to GamePath\fileName; false when it could not be written. In the
    // background (where the file layer allows it) the file is handed over whole and written a moment later.
    bool SaveGame(const std::string& fileName, bool inBackground = false);
    void LoadGame(const std::string& fileName);
    void Release();

    const KeyedCollection<ScreenInfoEntry>& Catalogue() const { return m_cScreenInfo; }
    const KeyedCollection<ScreenCacheEntry>& Cache() const { return m_cScreenCache; }
    const KeyedCollection<std::shared_ptr<GameObjectMemento>>& Mementos() const { return m_cMementos; }
    // Changes kept mementos (of the screen named, or of every screen when none is), as the author tools do
    // when they move an object: change gets a copy of each and says whether it changed it; a changed copy is
    // kept in the memento's place, so the next save writes it.
    void ChangeMementos(std::string_view screen, const std::function<bool(GameObjectMemento&)>& change);

private:
    static bool NeverSaved(const GameObject& screen);
    // Keeps screen's state as its memento: a new one unless the one kept still matches it.
    void KeepMemento(const GameObject& screen);

    KeyedCollection<ScreenInfoEntry> m_cScreenInfo;
    KeyedCollection<ScreenCacheEntry> m_cScreenCache;
    KeyedCollection<std::shared_ptr<GameObjectMemento>> m_cMementos;
    // Each screen's record as SaveGame last wrote it, with the memento it was made from, in the mementos'
    // order. A memento is never changed once kept (a screen saved again, or changed by ChangeMementos, gets a
    // new one), so while it is the one kept its text holds, and a save formats again only the screens saved
    // since. The text is shared with the file as it is written (by the writer thread), so a save costs the
    // game thread what the screens number, not the file's bytes, however much of the game has been seen.
    struct SavedText {
        std::shared_ptr<const GameObjectMemento> from; // held, so another memento made in its place never
                                                       // looks the same
        std::shared_ptr<const std::string> text;
        bool leftOut = false; // a screen the file never holds (the subgames', the cursors', the tutorial's)
    };
    std::vector<SavedText> m_savedText;
    std::weak_ptr<MessageTarget> m_ptrLogicLayer;
    int32_t m_hScreenSurface = 0;
};

} // namespace cb
