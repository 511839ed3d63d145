// The game logic layer: the root of the running game, its frame loop, mouse input, game-wide verbs,
// cursors, tools, subgames, music and help hints.
#pragma once

#include "display/compose.h"
#include "flow/screenkeeper.h"
#include "objects/gameobject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace cb {

class SoundState;

class GameLogicLayer : public MessageTarget, public std::enable_shared_from_this<GameLogicLayer> {
public:
    GameLogicLayer();
    ~GameLogicLayer() override;

    void Initialize(int32_t surface);
    void TurnOn();
    void draw();
    void MapMouseClick(int16_t x, int16_t y);
    void MapMouseCoords(int16_t x, int16_t y);
    void HandleMessage(const std::string& message, GameObject* child) override;
    bool IsGameLogicLayer() const override { return true; }
    void TurnOff();
    void Release();
    void HandleIdleTime() {}
    // For a game's author. Loads a screen that is loaded (the one shown, the tool bar, the cursor layer or
    // one kept in the cache) afresh from its files, keeping its state; false, with the old one kept as it
    // was, when it is not loaded or could not be loaded again.
    bool ReloadScreen(const std::string& name);
    bool ReloadCurrentScreen() { return m_ptrCurrentScreen && ReloadScreen(m_ptrCurrentScreen->ObjectName); }
    // Loads a shared object afresh from its object file and puts the new one wherever the old one was (every
    // screen holding it, the cursor), keeping its state; false, the old one kept, when it could not be
    // loaded.
    bool ReloadGlobalObject(const std::string& name);
    // Moves the cursors with the pointer without an action reaching any object (the author tools' edit mode).
    void MovePointer(int16_t x, int16_t y);
    // Writes the saved game now, as a screen change does.
    void SaveProgress();

    // Runs the game stop; set by whoever started the game ("exitgame" and "buynow" end the program).
    std::function<void()> onExitGame;

    const std::string ObjectType = "GameLogic";

    // What the running game shows, for the headless player and tests.
    const GameObjectPtr& CurrentScreen() const { return m_ptrCurrentScreen; }
    const GameObjectPtr& PreviousScreen() const { return m_ptrPreviousScreen; }
    const GameObjectPtr& ToolsScreen() const { return m_ptrToolsScreen; }
    const GameObjectPtr& CursorsScreen() const { return m_ptrCursorsScreen; }
    const GameObjectPtr& Cursor() const { return m_ptrCursor; }
    const std::string& CursorName() const { return m_strCursorName; }
    const std::string& ToolsState() const { return m_strToolsState; }
    bool ExitOnDemand() const { return m_bExitOnDemand; }
    // Frames since the music last started.
    int16_t FrameCount() const;
    int32_t DrawTimerID() const { return m_nDrawTimerID; }
    ScreenKeeper* Keeper() const { return m_ptrScreenKeeper.get(); }
    const std::shared_ptr<SoundState>& Music() const { return m_ptrMusic; }

    static constexpr const char* kSavedGameFile = "userdata.txt";
    static constexpr const char* kHelpFile = "HelpSys.txt";
    static constexpr int16_t kMusicRestartFrames = 3500;
    static constexpr int32_t kFrameMs = 50;

private:
    void ChangeCursor(const std::string& name);
    void ChangeScreen(const std::string& name);
    void ToolHandshake(const std::vector<std::string>& tokens);
    void Subgame(const std::string& word);
    void Deliver(int16_t x, int16_t y, const std::string& action, bool click);
    void PlaceCursors(int16_t x, int16_t y);
    void SetToolsState(const std::string& state);
    void SendToCurrent(const std::string& message);
    void ReadHelpHints();
    // The hints given, one flag a line; at a screen change only when one was given since the last write.
    void WriteHelpHints(bool inBackground = false);
    std::string HelpHintFlags() const;
    void PlayMusic();
    void KillTimers();
    void StopMusic();

    std::unique_ptr<ScreenKeeper> m_ptrScreenKeeper;
    GameObjectPtr m_ptrCurrentScreen;
    GameObjectPtr m_ptrPreviousScreen;
    GameObjectPtr m_ptrToolsScreen;
    GameObjectPtr m_ptrCursorsScreen;
    GameObjectPtr m_ptrCursor;
    GameObjectPtr m_ptrPersonCursor;
    std::string m_strCursorName;
    std::string m_strPreviousCursorName;
    std::string m_strToolsState = "off";
    std::shared_ptr<SoundState> m_ptrMusic;
    int64_t m_musicStartedMs = 0; // game time
    int32_t m_nMusicTimerID = 0;
    bool m_bResetGame = false;
    bool m_bExitOnDemand = false;
    bool m_bCursorChanged = false;
    std::optional<std::pair<int16_t, int16_t>> m_pointer; // where the pointer was last, once it moved
    bool m_bHelpMedicalBook = false;
    bool m_bHelpPatientRoom = false;
    bool m_bHelpToolRoom = false;
    bool m_bHelpElevator = false;
    bool m_bHelpToolItem = false;
    std::string m_strHintsSaved; // HelpHintFlags as the file holds them
    bool m_bFloorDone = false;
    int32_t m_nDrawTimerID = 0;
    int32_t m_hTargetDC = 0;
    DrawList m_frame; // the next frame's drawing, kept to reuse its storage
};

// The game's logic layer while a game runs.
extern std::shared_ptr<GameLogicLayer> TheGameLogicLayer;

} // namespace cb
