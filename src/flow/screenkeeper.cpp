// The screen keeper: loading screens on demand, caching a few, and keeping and persisting their state.
#include "flow/screenkeeper.h"

#include "objects/drawing.h"
#include "objects/factory.h"
#include "text/eventlog.h"
#include "text/strings.h"
#include "text/textfile.h"

namespace cb {

namespace {
constexpr size_t kCacheTrimAbove = 4;

// After a screen was loaded again with its saved state: a child whose line in a children file now puts it
// elsewhere than when the old screen was loaded stands where the line says. The author moved it (in the
// file, or with the author tools); the saved state would put it back.
void FollowMovedLines(const GameObject& old, GameObject& fresh) {
    for (const auto& entry : fresh.Source().childLines) {
        GameObjectPtr* child = fresh.Children().Find(entry.key);
        const GameObjectPtr* before = old.Children().Find(entry.key);
        const ChildLine* was = old.Source().childLines.Find(entry.key);
        if (!child || !*child || !was) continue;
        const ChildLine& now = entry.value;
        if (now.x && now.x != was->x) (*child)->xpos = *now.x;
        if (now.y && now.y != was->y) (*child)->SetYPos(*now.y);
        // A shared object is the same object in both trees: its own children are not this screen's.
        if (before && *before && *before != *child) FollowMovedLines(**before, **child);
    }
}
} // namespace

bool ScreenKeeper::NeverSaved(const GameObject& screen) {
    return IEquals(screen.ObjectType, "subgame") || IContains(screen.ObjectName, "tutorial");
}

void ScreenKeeper::InitializeScreenKeeper(const std::string& screenMasterFileName,
                                          const std::shared_ptr<MessageTarget>& logicLayer,
                                          int32_t screenSurface) {
    m_ptrLogicLayer = logicLayer;
    m_hScreenSurface = screenSurface;
    auto master = OpenTextFileOrWarn(GamePath + screenMasterFileName, kForReading, false);
    if (!master) return;
    while (!master->AtEndOfStream()) {
        std::string path = master->ReadLine();
        if (Trim(path).empty()) continue;
        auto screenFile = OpenTextFileOrWarn(GamePath + path, kForReading, false);
        if (!screenFile) continue;
        screenFile->ReadLine();
        std::string name = screenFile->ReadLine();
        if (!m_cScreenInfo.Add(name, ScreenInfoEntry{path, name}))
            LogEvent("Screen '" + name + "' is listed twice in " + screenMasterFileName, kWarning);
    }
}

GameObjectPtr ScreenKeeper::GetScreen(const std::string& screenName) {
    GameObjectPtr found;
    for (auto& entry : m_cScreenCache) {
        ScreenCacheEntry& cached = entry.value;
        if (!found && IEquals(cached.m_ptrGameObject->ObjectName, screenName)) {
            found = cached.m_ptrGameObject;
            LoadScreen(found);
            cached.m_bIsReleased = false;
            cached.m_nTimeStamp = 0;
        }
        // The counter stops at its top instead of wrapping, so an old screen never looks new.
        if (cached.m_nTimeStamp < INT16_MAX) ++cached.m_nTimeStamp;
    }
    if (found) return found;

    const ScreenInfoEntry* info = m_cScreenInfo.Find(screenName);
    if (!info) {
        LogEvent("No screen named '" + screenName + "' in the catalogue", kWarning);
        return nullptr;
    }
    GameObjectPtr screen =
        CreateGameObject(GamePath + info->m_strScreenFilePath, m_hScreenSurface, m_ptrLogicLayer.lock());
    if (!screen) return nullptr;
    LoadScreen(screen);
    if (NeverSaved(*screen)) return screen;

    if (m_cScreenCache.size() > kCacheTrimAbove) {
        const ScreenCacheEntry* victim = nullptr;
        for (const auto& entry : m_cScreenCache) {
            const ScreenCacheEntry& cached = entry.value;
            const std::string& name = cached.m_ptrGameObject->ObjectName;
            if (!cached.m_bIsReleased || IEquals(name, "tools") || IEquals(name, "cursors")) continue;
            if (!victim || cached.m_nTimeStamp > victim->m_nTimeStamp) victim = &cached;
        }
        if (victim) {
            GameObjectPtr evicted = victim->m_ptrGameObject;
            ReleaseScreen(evicted);
        }
    }
    if (!m_cScreenCache.Add(screen->ObjectName, ScreenCacheEntry{screen, 0, false}))
        LogEvent("Screen '" + screen->ObjectName + "' loaded twice", kWarning);
    return screen;
}

void ScreenKeeper::FreeToReleaseScreen(const GameObjectPtr& screen) {
    if (!screen) return;
    if (ScreenCacheEntry* cached = m_cScreenCache.Find(screen->ObjectName)) cached->m_bIsReleased = true;
}

void ScreenKeeper::KeepScreen(const GameObjectPtr& screen) {
    if (!screen) return;
    if (ScreenCacheEntry* cached = m_cScreenCache.Find(screen->ObjectName)) cached->m_bIsReleased = false;
}

bool ScreenKeeper::IsLoaded(const GameObjectPtr& screen) const {
    if (!screen) return false;
    if (NeverSaved(*screen)) return true; // never cached, so never unloaded behind the layer's back
    const ScreenCacheEntry* cached = m_cScreenCache.Find(screen->ObjectName);
    return cached && cached->m_ptrGameObject == screen;
}

void ScreenKeeper::SaveScreen(const GameObjectPtr& screen) {
    if (!screen || NeverSaved(*screen)) return;
    const ScreenCacheEntry* cached = m_cScreenCache.Find(screen->ObjectName);
    if (!cached) return;
    KeepMemento(*cached->m_ptrGameObject);
}

void ScreenKeeper::ChangeMementos(std::string_view screen,
                                  const std::function<bool(GameObjectMemento&)>& change) {
    for (auto& entry : m_cMementos) {
        if (!screen.empty() && !IEquals(entry.key, screen)) continue;
        GameObjectMemento copy = *entry.value;
        if (change(copy)) entry.value = std::make_shared<GameObjectMemento>(std::move(copy));
    }
}

void ScreenKeeper::KeepMemento(const GameObject& screen) {
    // A screen unchanged since it was last saved keeps its memento, and with it the record the saved game
    // already holds: every save looks at every screen in the cache, and most have not changed.
    const std::shared_ptr<GameObjectMemento>* kept = m_cMementos.Find(screen.ObjectName);
    if (kept && screen.MatchesMemento(**kept)) return;
    auto memento = std::make_shared<GameObjectMemento>();
    screen.CreateMemento(*memento);
    m_cMementos.Set(memento->m_strObjectName, memento);
}

GameObjectPtr ScreenKeeper::ReloadScreen(const GameObjectPtr& screen) {
    if (!screen) return nullptr;
    const ScreenInfoEntry* info = m_cScreenInfo.Find(screen->ObjectName);
    if (!info) return nullptr;
    SaveScreen(screen);
    CheckPictureFiles changedPicturesReadAgain;
    GameObjectPtr fresh =
        CreateGameObject(GamePath + info->m_strScreenFilePath, m_hScreenSurface, m_ptrLogicLayer.lock());
    if (!fresh) return nullptr;
    if (!IEquals(fresh->ObjectName, screen->ObjectName)) {
        LogEvent("The screen file of '" + screen->ObjectName + "' now names the screen '" +
                     fresh->ObjectName + "'; the screen is kept as it was",
                 kWarning);
        fresh->Release(false);
        return nullptr;
    }
    LoadScreen(fresh);
    FollowMovedLines(*screen, *fresh);
    if (ScreenCacheEntry* cached = m_cScreenCache.Find(screen->ObjectName)) {
        if (cached->m_ptrGameObject == screen) cached->m_ptrGameObject = fresh;
    }
    screen->Release(false);
    return fresh;
}

void ScreenKeeper::LoadScreen(const GameObjectPtr& screen) {
    if (!screen) return;
    if (const auto* memento = m_cMementos.Find(screen->ObjectName)) screen->LoadMemento(**memento);
}

void ScreenKeeper::ReleaseScreen(const GameObjectPtr& screen) {
    if (!screen) return;
    ScreenCacheEntry* cached = m_cScreenCache.Find(screen->ObjectName);
    if (!cached) return;
    GameObjectPtr held = cached->m_ptrGameObject;
    if (!IEquals(held->ObjectType, "subgame")) KeepMemento(*held);
    held->Release(false);
    m_cScreenCache.Remove(held->ObjectName);
}

bool ScreenKeeper::SaveGame(const std::string& fileName, bool inBackground) {
    for (const auto& entry : m_cScreenCache)
        SaveScreen(entry.value.m_ptrGameObject);
    auto file = OpenTextFileOrWarn(GamePath + "\\" + fileName, kForWriting, true);
    if (!file) return false;
    file->WriteLine("begin");
    // Mementos keep their places (a screen saved again replaces its own), so each one's record is found by
    // its place; a new screen's is added at the end.
    m_savedText.resize(m_cMementos.size());
    for (size_t i = 0; i < m_cMementos.size(); ++i) {
        const std::shared_ptr<GameObjectMemento>& memento = m_cMementos.at(i).value;
        SavedText& saved = m_savedText[i];
        if (saved.from != memento) {
            const std::string& name = memento->m_strObjectName;
            saved.leftOut = IContains(name, "shooter") || IContains(name, "square") ||
                            IContains(name, "cursors") || IContains(name, "tutorial");
            saved.text.reset();
            if (!saved.leftOut) {
                std::string text;
                memento->AppendText(text);
                saved.text = std::make_shared<const std::string>(std::move(text));
            }
            saved.from = memento;
        }
        if (!saved.leftOut) file->WriteShared(saved.text);
    }
    file->WriteLine("end");
    // The file replaces the old one only now, whole: a crash before this leaves the last save intact.
    bool saved = inBackground ? file->CloseInBackground() : file->Close();
    if (!saved) LogEvent("The game could not be saved to " + fileName, kError);
    return saved;
}

void ScreenKeeper::LoadGame(const std::string& fileName) {
    std::string path = GamePath + "\\" + fileName;
    if (!DoesFileExist(path)) return;
    auto file = OpenTextFileOrWarn(path, kForReading, false);
    if (!file) return;
    file->ReadLine();
    KeyedCollection<std::shared_ptr<GameObjectMemento>> loaded;
    bool complete = false;
    while (!file->AtEndOfStream()) {
        std::string line = file->ReadLine();
        if (IEquals(line, "end")) {
            complete = true;
            break;
        }
        auto memento = std::make_shared<GameObjectMemento>();
        bool whole = memento->LoadFromFile(*file);
        if (!whole) break;
        if (!memento->m_strObjectName.empty()) loaded.Set(memento->m_strObjectName, memento);
    }
    // A file cut short (a crash while it was copied by hand, a full disk) still gives back every screen
    // that was read whole; the damaged tail is left out and the log says so.
    if (!complete)
        LogEvent("The saved game " + fileName + " ends early; what could be read is restored", kWarning);
    for (auto& entry : loaded)
        m_cMementos.Set(entry.key, entry.value);
}

void ScreenKeeper::Release() {
    for (const auto& entry : m_cScreenCache)
        entry.value.m_ptrGameObject->Release(false);
    m_cScreenInfo.Clear();
    m_cScreenCache.Clear();
    m_cMementos.Clear();
    m_savedText.clear();
    m_ptrLogicLayer.reset();
}

} // namespace cb
