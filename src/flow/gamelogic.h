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
    // Loads the screen shown afresh from its files, keeping its state (for a game's author); false, with the
    // old screen still shown, when it could not be loaded.
    bool ReloadCurrentScreen();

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
    int16_t FrameCount() const { return m_nFrameCount; }
    int32_t DrawTimerID() const { return m_nDrawTimerID; }
    ScreenKeeper* Keeper() const { return m_ptrScreenKeeper.get(); }
    const std::shared_ptr<SoundState>& Music() const { return m_ptrMusic; }

    static constexpr const char* kSavedGameFile = "userdata.txt";
    static constexpr const char* kHelpFile = "HelpSys.txt";
    static constexpr int16_t kMusicRestartFrames = 3500;

private:
    void ChangeCursor(const std::string& name);
    void ChangeScreen(const std::string& name);
    void SaveProgress();
    void ToolHandshake(const std::vector<std::string>& tokens);
    void Subgame(const std::string& word);
    void Deliver(int16_t x, int16_t y, const std::string& action, bool click);
    void PlaceCursors(int16_t x, int16_t y);
    void SetToolsState(const std::string& state);
    void SendToCurrent(const std::string& message);
    void ReadHelpHints();
    void WriteHelpHints();
    void PlayMusic();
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
    int16_t m_nFrameCount = 0;
    bool m_bResetGame = false;
    bool m_bExitOnDemand = false;
    bool m_bCursorChanged = false;
    std::optional<std::pair<int16_t, int16_t>> m_pointer; // where the pointer was last, once it moved
    bool m_bHelpMedicalBook = false;
    bool m_bHelpPatientRoom = false;
    bool m_bHelpToolRoom = false;
    bool m_bHelpElevator = false;
    bool m_bHelpToolItem = false;
    bool m_bFloorDone = false;
    int32_t m_nDrawTimerID = 0;
    int32_t m_hTargetDC = 0;
    DrawList m_frame; // the next frame's drawing, kept to reuse its storage
};

// The game's logic layer while a game runs.
extern std::shared_ptr<GameLogicLayer> TheGameLogicLayer;

} // namespace cb
