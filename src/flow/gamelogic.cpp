// The game logic layer: frames, mouse input and the verbs that only the whole game can carry out.
#include "flow/gamelogic.h"

#include "display/display.h"
#include "objects/drawing.h"
#include "objects/factory.h"
#include "objects/globals.h"
#include "objects/memento.h"
#include "platform/services.h"
#include "sound/dshowobj.h"
#include "sound/soundstate.h"
#include "text/convert.h"
#include "text/eventlog.h"
#include "text/strings.h"
#include "text/textfile.h"
#include "text/trace.h"

#include <unordered_set>

namespace cb {

std::shared_ptr<GameLogicLayer> TheGameLogicLayer;

GameLogicLayer::GameLogicLayer() = default;

GameLogicLayer::~GameLogicLayer() { KillTimers(); }

void GameLogicLayer::Initialize(int32_t surface) {
    if (ActiveDisplay) ActiveDisplay->ShowSystemCursor(false);
    m_hTargetDC = surface;
    m_ptrScreenKeeper = std::make_unique<ScreenKeeper>();
    m_ptrScreenKeeper->InitializeScreenKeeper("\\Info\\screens.txt", shared_from_this(), surface);
    ReadHelpHints();
    m_ptrScreenKeeper->LoadGame(kSavedGameFile);
    m_bFloorDone = false;
}

void GameLogicLayer::TurnOn() {
    m_ptrCurrentScreen = m_ptrScreenKeeper->GetScreen("introscreen");
    if (m_ptrCurrentScreen) Trace("screen", m_ptrCurrentScreen->ObjectName);
    m_ptrMusic = std::make_shared<SoundState>();
    m_ptrMusic->SetName("music");
    m_ptrMusic->Initialize(GamePath + "\\info\\doodle.wma", false);
    m_ptrMusic->SetLoopState("loop");
    m_ptrMusic->PlaySound();
    m_ptrMusic->SetRate(1);
    m_ptrMusic->SetVolume(-500);
    if (m_ptrCurrentScreen) m_ptrCurrentScreen->TurnOn();

    m_ptrToolsScreen = m_ptrScreenKeeper->GetScreen("tools");
    if (m_ptrToolsScreen) m_ptrToolsScreen->TurnOn();
    SetToolsState("off");
    m_strCursorName = "hand";
    m_ptrCursorsScreen = m_ptrScreenKeeper->GetScreen("cursors");
    if (m_ptrCursorsScreen) m_ptrCursorsScreen->TurnOn();

    m_ptrPersonCursor = PersonalizeOn ? FindGlobalObject("personcursor") : nullptr;
    if (m_ptrPersonCursor && m_ptrCursorsScreen) m_ptrCursorsScreen->AddChildObject(m_ptrPersonCursor);
    m_ptrCursor = FindGlobalObject("handcursor");
    if (m_ptrCursor && m_ptrCursorsScreen) m_ptrCursorsScreen->AddChildObject(m_ptrCursor);

    std::weak_ptr<GameLogicLayer> self = weak_from_this();
    // The music starts again every kMusicRestartFrames frames, just before that frame is drawn: its timer is
    // started first, so it fires first when both fall due.
    m_musicStartedMs = platform::Time().NowMs();
    m_nMusicTimerID = platform::Timers().Start(kFrameMs * kMusicRestartFrames, [self] {
        if (auto layer = self.lock()) {
            layer->m_musicStartedMs = platform::Time().NowMs();
            layer->PlayMusic();
        }
    });
    m_nDrawTimerID = platform::Timers().Start(kFrameMs, [self] {
        if (auto layer = self.lock()) layer->draw();
    });
}

int16_t GameLogicLayer::FrameCount() const {
    return static_cast<int16_t>((platform::Time().NowMs() - m_musicStartedMs) / kFrameMs %
                                kMusicRestartFrames);
}

void GameLogicLayer::KillTimers() {
    for (int32_t* id : {&m_nDrawTimerID, &m_nMusicTimerID}) {
        if (*id != 0 && platform::Current().timers) platform::Timers().Kill(*id);
        *id = 0;
    }
}

void GameLogicLayer::draw() {
    if (!m_ptrCurrentScreen || !ActiveDisplay) return;
    const bool toolsShown = IEquals(m_strToolsState, "on") && m_ptrToolsScreen;
    // The three trees say what they draw; the display draws only where that differs from the last frame (a
    // still screen draws nothing) and tells the device where the frame changed.
    m_frame.clear();
    ChangedWhileCollecting = false;
    m_ptrCurrentScreen->CollectDrawing(m_frame, 0, 0);
    if (toolsShown) m_ptrToolsScreen->CollectDrawing(m_frame, 0, 0);
    if (m_ptrCursorsScreen) m_ptrCursorsScreen->CollectDrawing(m_frame, 0, 0);
    // A frame the same as the last lets the frame timer sleep until the game is told something or another
    // timer fires: a still screen then costs nothing. An object that moves as it is drawn keeps it awake,
    // on the picture or off it.
    if (!ActiveDisplay->Present(ActiveDisplay->Compose(m_frame)) && !ChangedWhileCollecting &&
        m_nDrawTimerID != 0)
        platform::Timers().Doze(m_nDrawTimerID);
}

void GameLogicLayer::SetToolsState(const std::string& state) {
    if (!IEquals(state, m_strToolsState)) Trace("tools", state);
    m_strToolsState = state;
}

void GameLogicLayer::PlaceCursors(int16_t x, int16_t y) {
    m_pointer = std::pair<int16_t, int16_t>{x, y};
    if (m_ptrCursor) {
        m_ptrCursor->xpos = static_cast<int16_t>(x - 16);
        m_ptrCursor->ypos = static_cast<int16_t>(y - 8);
    }
}

void GameLogicLayer::Deliver(int16_t x, int16_t y, const std::string& action, bool click) {
    // Each delivery may change screens or cursors; hold what is being delivered to.
    if (m_bExitOnDemand && m_ptrCursorsScreen) {
        GameObjectPtr cursors = m_ptrCursorsScreen;
        cursors->UpdateGameObject(x, y, action);
    }
    if (IEquals(m_strToolsState, "on") && m_ptrToolsScreen) {
        GameObjectPtr tools = m_ptrToolsScreen;
        tools->UpdateGameObject(x, y, action);
    }
    // Asked only now: a click that picked a tool from the bar (or answered the quit dialog with a cursor
    // change) must not also land on whatever lies under it with the old cursor's action.
    if (click && m_bCursorChanged) return;
    if (m_ptrCurrentScreen) {
        GameObjectPtr screen = m_ptrCurrentScreen;
        screen->UpdateGameObject(x, y, action);
    }
}

void GameLogicLayer::MapMouseClick(int16_t x, int16_t y) {
    PlaceCursors(x, y);
    Deliver(x, y, m_strCursorName + "mouseclick", true);
    m_bCursorChanged = false;
}

void GameLogicLayer::MapMouseCoords(int16_t x, int16_t y) {
    MovePointer(x, y);
    Deliver(x, y, m_strCursorName + "mouseover", false);
}

void GameLogicLayer::SendToCurrent(const std::string& message) {
    if (GameObjectPtr screen = m_ptrCurrentScreen) screen->HandleMessage(message, nullptr);
}

void GameLogicLayer::PlayMusic() {
    if (m_ptrMusic) m_ptrMusic->PlaySound();
}

void GameLogicLayer::StopMusic() {
    if (m_ptrMusic) m_ptrMusic->StopSound();
}

void GameLogicLayer::HandleMessage(const std::string& message, GameObject* child) {
    auto self = shared_from_this(); // a verb may end the game while it is handled
    Trace("message", message);
    auto tokens = SplitNonEmpty(message, "_");
    if (tokens.empty()) return;
    const std::string& verb = tokens[0];
    const std::string word = tokens.size() > 1 ? tokens[1] : std::string();
    auto joinedFrom = [&tokens](size_t first) {
        std::string joined;
        for (size_t i = first; i < tokens.size(); ++i) {
            if (i > first) joined += '_';
            joined += tokens[i];
        }
        return joined;
    };

    if (IEquals(verb, "cursor")) {
        ChangeCursor(word);
    } else if (IEquals(verb, "tool")) {
        ToolHandshake(tokens);
    } else if (IEquals(verb, "toscreen")) {
        GameObjectPtr target;
        bool byName = false;
        if (IEquals(word, "tools"))
            target = m_ptrToolsScreen;
        else if (IEquals(word, "cursors"))
            target = m_ptrCursorsScreen;
        else if (IEquals(word, "currentscreen"))
            target = m_ptrCurrentScreen;
        else if (m_ptrCurrentScreen && IEquals(word, m_ptrCurrentScreen->ObjectName))
            target = m_ptrCurrentScreen; // fetching it would put back the state it had when last left
        else if (m_ptrScreenKeeper) {
            target = m_ptrScreenKeeper->GetScreen(word);
            byName = true;
        }
        if (!target) return;
        target->HandleMessage(joinedFrom(2), nullptr);
        if (byName) m_ptrScreenKeeper->SaveScreen(target);
    } else if (IContains(message, "subtoydone")) {
        SetToolsState("on");
        HandleMessage("cursor_" + m_strPreviousCursorName, nullptr);
        for (const char* m :
             {"showtype_patient", "showtype_doctor", "showobj_quit1", "hidetype_canvasobject"})
            SendToCurrent(m);
    } else if (IContains(message, "subtoystart")) {
        SetToolsState("off");
        HandleMessage("cursor_hand", nullptr);
        for (const char* m : {"hidetype_patient", "hidetype_doctor", "showtype_button", "hideobj_quit1",
                              "showtype_canvasobject"})
            SendToCurrent(m);
    } else if (IContains(message, "subgamedone")) {
        // Every way back from a subgame (won, lost, or its own Back button) brings the child's photo back.
        if (PersonalizeOn) HandleMessage("toscreen_cursors_showobj_personcursor", nullptr);
        // The way back may itself change the cursor (to a screen without the tool bar): the cursor to
        // restore is the one before the last change, after that change.
        if (m_ptrPreviousScreen) HandleMessage("cs_" + m_ptrPreviousScreen->ObjectName, nullptr);
        HandleMessage("cursor_" + m_strPreviousCursorName, nullptr);
    } else if (IEquals(verb, "subgame")) {
        Subgame(word);
    } else if (IContains(message, "resetalltools")) {
        if (m_ptrToolsScreen) m_ptrToolsScreen->HandleMessage("removeallchildren", nullptr);
        HandleMessage("cursor_hand", nullptr);
    } else if (IContains(message, "resettools")) {
        if (m_ptrToolsScreen) m_ptrToolsScreen->HandleMessage("removechildren", nullptr);
        HandleMessage("cursor_hand", nullptr);
    } else if (IContains(message, "buynow")) {
        if (!ProductPageUrl.empty() && platform::Current().shell) platform::Desktop().OpenUrl(ProductPageUrl);
        HandleMessage("exitgame", nullptr);
    } else if (IContains(message, "screenprevious")) {
        // Without a screen to go back to there is nowhere to go: the child stays where it is.
        if (!m_ptrPreviousScreen) return;
        GameObjectPtr back = m_ptrPreviousScreen;
        if (m_ptrCurrentScreen) {
            m_ptrCurrentScreen->TurnOff();
            m_ptrScreenKeeper->SaveScreen(m_ptrCurrentScreen);
            m_ptrScreenKeeper->FreeToReleaseScreen(m_ptrCurrentScreen);
        }
        // A previous screen marked free (the one a subgame started from) may have been unloaded since;
        // then it is fetched again by name, with its saved state.
        if (!m_ptrScreenKeeper->IsLoaded(back)) back = m_ptrScreenKeeper->GetScreen(back->ObjectName);
        if (!back) {
            // It could not be loaded again: the child stays where it was.
            if (m_ptrCurrentScreen) {
                m_ptrScreenKeeper->KeepScreen(m_ptrCurrentScreen);
                m_ptrCurrentScreen->TurnOn();
            }
            return;
        }
        m_ptrScreenKeeper->LoadScreen(back);
        m_ptrScreenKeeper->KeepScreen(back); // shown again, so no longer free to release
        m_ptrCurrentScreen = std::move(back);
        m_ptrPreviousScreen.reset();
        Trace("screen", m_ptrCurrentScreen->ObjectName);
        m_ptrCurrentScreen->TurnOn();
        SaveProgress();
    } else if (IEquals(verb, "cs")) {
        ChangeScreen(word);
    } else if (IEquals(verb, "removeobj")) {
        if (!IContains(word, "currenttool")) return;
        if (m_ptrToolsScreen) m_ptrToolsScreen->RemoveChild(m_strCursorName + "tool");
        m_strPreviousCursorName.clear();
        m_strCursorName = "hand";
        HandleMessage("cursor_hand", nullptr);
    } else if (IEquals(verb, "toobj")) {
        // A subgame screen passes up whatever mentions "won", "lost" or "done" ("toobj_x_runscript_toolwon"):
        // sent back to it, such a message would come up again for ever. The screen has declined it, so its
        // children get it from the generic handler.
        if (child && m_ptrCurrentScreen && child == m_ptrCurrentScreen.get()) {
            GameObjectPtr screen = m_ptrCurrentScreen;
            screen->GameObject::HandleMessage(message, nullptr);
        } else {
            SendToCurrent(message);
        }
    } else if (IEquals(verb, "mouseclick") || IEquals(verb, "mousemove")) {
        int16_t x = ToInt16Or(word, 0);
        int16_t y = ToInt16Or(tokens.size() > 2 ? tokens[2] : std::string(), 0);
        if (IEquals(verb, "mouseclick"))
            MapMouseClick(x, y);
        else
            MapMouseCoords(x, y);
    } else if (IEquals(verb, "hideobj")) {
        if (child && m_ptrCurrentScreen && !IEquals(child->ObjectName, m_ptrCurrentScreen->ObjectName))
            SendToCurrent(message);
    } else if (IEquals(verb, "playmusic")) {
        PlayMusic();
    } else if (IEquals(verb, "stopmusic")) {
        StopMusic();
    } else if (IEquals(verb, "playfloordone")) {
        m_bFloorDone = true;
    } else if (IEquals(verb, "resetgame")) {
        DeleteFileIfExists(GamePath + "\\" + kSavedGameFile);
        m_bResetGame = true;
    } else if (IEquals(verb, "exitondemand")) {
        m_bExitOnDemand = true;
        if (m_ptrCursorsScreen) m_ptrCursorsScreen->HandleMessage("showtype_dialog", nullptr);
    } else if (IEquals(verb, "endexitondemand")) {
        m_bExitOnDemand = false;
    } else if (IEquals(verb, "exitgame")) {
        StopMusic();
        if (onExitGame) onExitGame();
    }
}

void GameLogicLayer::ChangeCursor(const std::string& name) {
    m_strPreviousCursorName = m_strCursorName;
    m_strCursorName = name;
    Trace("cursor", name);
    if (m_ptrCursor) {
        m_ptrCursor->TurnOff();
        if (m_ptrCursorsScreen) m_ptrCursorsScreen->RemoveChild(m_ptrCursor->ObjectName);
    }
    m_ptrCursor = FindGlobalObject(name + "cursor");
    if (m_ptrCursor) {
        if (m_ptrCursorsScreen) m_ptrCursorsScreen->AddChildObject(m_ptrCursor);
        m_ptrCursor->TurnOn();
        // The new cursor comes up where the pointer is, not where it was last shown.
        if (m_pointer) PlaceCursors(m_pointer->first, m_pointer->second);
    } else {
        LogEvent("No cursor object '" + name + "cursor'", kWarning);
    }
    m_bCursorChanged = true;
}

void GameLogicLayer::ChangeScreen(const std::string& name) {
    // A screen the catalogue does not hold would leave the child nowhere: stay on the current one.
    if (!m_ptrScreenKeeper) return;
    if (!m_ptrScreenKeeper->Catalogue().Contains(name)) {
        LogEvent("No screen named '" + name + "' in the catalogue", kWarning);
        return;
    }
    // The screen that is left is saved before the next one is fetched, so a change to the screen already
    // shown keeps what just happened there; and the previous screen is marked free before the fetch, so the
    // fetch marks the screen it returns as in use again (going back to where the child came from).
    GameObjectPtr left = m_ptrCurrentScreen;
    GameObjectPtr olderPrevious = m_ptrPreviousScreen;
    if (left) {
        left->TurnOff();
        m_ptrScreenKeeper->SaveScreen(left);
    }
    m_ptrScreenKeeper->FreeToReleaseScreen(olderPrevious);
    m_ptrPreviousScreen = left;
    m_ptrCurrentScreen = m_ptrScreenKeeper->GetScreen(name);
    if (!m_ptrCurrentScreen) {
        // Listed but not loadable (its file was damaged): the child stays where it was.
        m_ptrCurrentScreen = left;
        m_ptrPreviousScreen = olderPrevious;
        m_ptrScreenKeeper->KeepScreen(olderPrevious);
        if (m_ptrCurrentScreen) m_ptrCurrentScreen->TurnOn();
        return;
    }
    Trace("screen", m_ptrCurrentScreen->ObjectName);
    m_ptrCurrentScreen->TurnOn();

    if (IContains(name, "room") || IContains(name, "hall")) {
        SetToolsState("on");
        if (m_ptrToolsScreen) m_ptrToolsScreen->TurnOn();
    } else {
        SetToolsState("off");
        HandleMessage("cursor_hand", nullptr);
    }

    auto hint = [this](bool& given, bool applies, const char* message) {
        if (given || !applies) return;
        SendToCurrent(message);
        given = true;
    };
    hint(m_bHelpMedicalBook, IEquals(name, "floor1hall1"), "toobj_doctor_runstate_helpmedicalbook");
    hint(m_bHelpPatientRoom,
         !IContains(name, "empty") && !IContains(name, "elevator") && !IContains(name, "screen") &&
             (IContains(name, "dog") || IContains(name, "giraffe") || IContains(name, "penguin")),
         "toobj_doctor_runstate_helppatientroom");
    hint(m_bHelpToolRoom, !IContains(name, "general") && IContains(name, "empty"),
         "toobj_doctor_runstate_helptoolroom");
    hint(m_bHelpElevator, IEquals(name, "elevator"), "toobj_doctor_runstate_helpelevator");
    if (m_bFloorDone) {
        SendToCurrent("toobj_doctor_runstate_floordone");
        m_bFloorDone = false;
    }
    SaveProgress();
}

bool GameLogicLayer::ReloadScreen(const std::string& name) {
    if (!m_ptrScreenKeeper) return false;
    GameObjectPtr old;
    for (const GameObjectPtr* shown : {&m_ptrCurrentScreen, &m_ptrToolsScreen, &m_ptrCursorsScreen})
        if (*shown && IEquals((*shown)->ObjectName, name)) old = *shown;
    if (!old)
        if (const ScreenCacheEntry* cached = m_ptrScreenKeeper->Cache().Find(name))
            old = cached->m_ptrGameObject;
    if (!old) return false;
    const bool on = old->ObjectOn;
    if (on) old->TurnOff();
    GameObjectPtr fresh = m_ptrScreenKeeper->ReloadScreen(old);
    if (!fresh) {
        if (on) old->TurnOn();
        return false;
    }
    for (GameObjectPtr* shown :
         {&m_ptrCurrentScreen, &m_ptrPreviousScreen, &m_ptrToolsScreen, &m_ptrCursorsScreen})
        if (*shown == old) *shown = fresh;
    if (fresh == m_ptrCursorsScreen) {
        // The cursors are the layer's, not the file's: they go back into the new layer.
        if (m_ptrPersonCursor) m_ptrCursorsScreen->AddChildObject(m_ptrPersonCursor);
        if (m_ptrCursor) m_ptrCursorsScreen->AddChildObject(m_ptrCursor);
    }
    Trace("reload", fresh->ObjectName);
    if (on) fresh->TurnOn();
    return true;
}

namespace {
// Puts fresh wherever old is a child, in every tree below root (shared objects make the trees a graph).
void ReplaceChild(GameObject& root, const GameObjectPtr& old, const GameObjectPtr& fresh,
                  std::unordered_set<const GameObject*>& seen) {
    if (!seen.insert(&root).second) return;
    for (auto& entry : root.Children()) {
        if (entry.value == old)
            entry.value = fresh;
        else if (entry.value)
            ReplaceChild(*entry.value, old, fresh, seen);
    }
}
} // namespace

bool GameLogicLayer::ReloadGlobalObject(const std::string& name) {
    GameObjectPtr old = FindGlobalObject(name);
    if (!old || old->Source().objectFile.empty() || !Globals) return false;
    GameObjectPtr fresh;
    {
        CheckPictureFiles changedPicturesReadAgain;
        fresh = CreateGameObject(old->Source().objectFile, m_hTargetDC, shared_from_this());
    }
    if (!fresh || !IEquals(fresh->ObjectName, old->ObjectName)) {
        LogEvent("The shared object '" + name + "' could not be loaded again; it is kept as it was",
                 kWarning);
        if (fresh) fresh->Release(true);
        return false;
    }
    // Its state goes over, unless its own file now puts it elsewhere: then the file wins.
    GameObjectMemento kept;
    old->CreateMemento(kept);
    fresh->LoadMemento(kept);
    if (fresh->Source().ownX != old->Source().ownX) fresh->xpos = fresh->Source().ownX;
    if (fresh->Source().ownY != old->Source().ownY) fresh->ypos = fresh->Source().ownY;
    fresh->SetParent(old->Parent());
    Globals->GlobalObjects.Set(name, fresh);
    std::unordered_set<const GameObject*> seen;
    for (const GameObjectPtr& root :
         {m_ptrCurrentScreen, m_ptrPreviousScreen, m_ptrToolsScreen, m_ptrCursorsScreen})
        if (root) ReplaceChild(*root, old, fresh, seen);
    if (m_ptrScreenKeeper)
        for (const auto& entry : m_ptrScreenKeeper->Cache())
            ReplaceChild(*entry.value.m_ptrGameObject, old, fresh, seen);
    if (m_ptrCursor == old) m_ptrCursor = fresh;
    if (m_ptrPersonCursor == old) m_ptrPersonCursor = fresh;
    if (old->ObjectOn) {
        old->TurnOff();
        fresh->TurnOn();
    }
    Trace("reload", fresh->ObjectName);
    old->Release(true);
    return true;
}

void GameLogicLayer::MovePointer(int16_t x, int16_t y) {
    if (PersonalizeOn && m_ptrPersonCursor) {
        m_ptrPersonCursor->xpos = static_cast<int16_t>(x - 82);
        m_ptrPersonCursor->ypos = static_cast<int16_t>(y - 50);
    }
    PlaceCursors(x, y);
}

void GameLogicLayer::SaveProgress() {
    // Written whole at every screen change, so a crash or a power cut loses at most the current screen;
    // after "resetgame" nothing is written, as at the stop.
    if (!m_bResetGame && m_ptrScreenKeeper) m_ptrScreenKeeper->SaveGame(kSavedGameFile, true);
    // The hints given go with it, so a crash does not give them all again at the next start.
    if (HelpHintFlags() != m_strHintsSaved) WriteHelpHints(true);
}

void GameLogicLayer::ToolHandshake(const std::vector<std::string>& tokens) {
    if (tokens.size() > 3 || tokens.size() < 2) return;
    const std::string& word = tokens[1];
    if (IEquals(word, "yes") && tokens.size() == 3) {
        const std::string& name = tokens[2];
        SendToCurrent("toobj_" + name + "_runscript_toolwon");
        if (!m_bHelpToolItem && !IEquals(name, "medicalbook")) {
            SendToCurrent("toobj_doctor_runstate_helptoolitem");
            m_bHelpToolItem = true;
        }
    } else if (IEquals(word, "alreadyhavetool")) {
        SendToCurrent("toobj_doctor_runstate_alreadyhaveone");
    } else if (IEquals(word, "toomany")) {
        SendToCurrent("toobj_doctor_runstate_toomany");
    } else if (m_ptrToolsScreen) {
        m_ptrToolsScreen->HandleMessage("Addchild?_" + word, nullptr);
    }
}

void GameLogicLayer::Subgame(const std::string& word) {
    if (IEquals(word, "won") || IEquals(word, "lost")) {
        HandleMessage("subgamedone", nullptr); // back, the photo cursor shown again, the cursor restored
        SendToCurrent(IEquals(word, "won") ? "totype_patient_useraction_gamewon"
                                           : "totype_patient_useraction_gamelost");
        m_bCursorChanged = false;
        return;
    }
    if (PersonalizeOn) HandleMessage("toscreen_cursors_hideobj_personcursor", nullptr);
    HandleMessage("cs_" + word, nullptr);
    if (m_ptrScreenKeeper && m_ptrPreviousScreen != m_ptrCurrentScreen)
        m_ptrScreenKeeper->FreeToReleaseScreen(m_ptrPreviousScreen);
}

void GameLogicLayer::ReadHelpHints() {
    bool* flags[] = {&m_bHelpMedicalBook, &m_bHelpPatientRoom, &m_bHelpToolRoom, &m_bHelpElevator,
                     &m_bHelpToolItem};
    for (bool* flag : flags)
        *flag = false;
    std::string path = GamePath + "\\" + kHelpFile;
    if (DoesFileExist(path)) {
        // A short or damaged file gives the hints it holds; the rest count as not given.
        std::vector<std::string> lines = ReadAllLines(path);
        for (size_t i = 0; i < std::size(flags) && i < lines.size(); ++i)
            *flags[i] = ToBool(lines[i]).value_or(false);
    }
    m_strHintsSaved = HelpHintFlags();
}

std::string GameLogicLayer::HelpHintFlags() const {
    std::string flags;
    for (bool flag :
         {m_bHelpMedicalBook, m_bHelpPatientRoom, m_bHelpToolRoom, m_bHelpElevator, m_bHelpToolItem})
        flags += flag ? '1' : '0';
    return flags;
}

void GameLogicLayer::WriteHelpHints(bool inBackground) {
    auto file = OpenTextFileOrWarn(GamePath + "\\" + kHelpFile, kForWriting, true);
    if (!file) return;
    for (bool flag :
         {m_bHelpMedicalBook, m_bHelpPatientRoom, m_bHelpToolRoom, m_bHelpElevator, m_bHelpToolItem})
        file->WriteLine(BoolToText(flag));
    if (!(inBackground ? file->CloseInBackground() : file->Close()))
        LogEvent("The help hints could not be saved", kError);
    else
        m_strHintsSaved = HelpHintFlags();
}

void GameLogicLayer::TurnOff() {
    KillTimers();
    if (ActiveDisplay) ActiveDisplay->ShowSystemCursor(true);
    if (!m_bResetGame && m_ptrScreenKeeper) m_ptrScreenKeeper->SaveGame(kSavedGameFile);
    WriteHelpHints();
}

void GameLogicLayer::Release() {
    if (m_ptrCurrentScreen) {
        m_ptrCurrentScreen->TurnOff();
        if (m_ptrScreenKeeper) m_ptrScreenKeeper->SaveScreen(m_ptrCurrentScreen);
        m_ptrCurrentScreen.reset();
    }
    if (m_ptrPreviousScreen) {
        m_ptrPreviousScreen->TurnOff();
        m_ptrPreviousScreen.reset();
    }
    for (GameObjectPtr* screen : {&m_ptrToolsScreen, &m_ptrCursorsScreen}) {
        if (*screen) (*screen)->TurnOff();
        screen->reset();
    }
    if (m_ptrCursor) m_ptrCursor->Release(false);
    m_ptrCursor.reset();
    m_ptrPersonCursor.reset();
    AnimationTimers().clear();
    if (m_ptrScreenKeeper) m_ptrScreenKeeper->Release();
    m_ptrScreenKeeper.reset();
    KillTimers();
    if (m_ptrMusic) m_ptrMusic->Release();
    m_ptrMusic.reset();
}

} // namespace cb
