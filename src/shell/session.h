// The game in its window, and what a family's desktop asks of it beyond the game: the game clock that
// pauses while the window is left, the screenshot key, and the session recorder.
#pragma once

#include "flow/gamestart.h"
#include "platform/qt/gamewindow_qt.h"
#include "platform/qt/platform_qt.h"
#include "shell/progresswindow.h"
#include "shell/recorder.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cb {

class GameSession {
public:
    struct Options {
        std::string recordFile; // "" records nothing
        // For a game's author: the author tools over the game, and the screen shown loaded again when one
        // of its files changes; reloads are checked with checkScreen.
        bool author = false;
        std::function<std::vector<std::string>(const std::string& screenName)> checkScreen;
        std::function<std::vector<std::string>()> checkShared;
    };
    GameSession(platform::QtPlatform& platform, Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Shows the progress window, starts the game and brings up its window with the first frame. False
    // when no display could be opened (the player has been told). onExit runs after the game stop.
    bool Start(std::function<void()> onExit);

    // The frame shown, as a PNG named after the date and time in the "screenshots" folder beside the
    // game's other files; its path, or "" when it could not be written.
    std::string SaveScreenshot();
    // The window has the player's attention, or lost it: with pausing on, game time, timers and sound
    // stand still while it is away.
    void SetActive(bool active);

    platform::GameWindow& Window() { return *window_; }
    const ProgressWindow& Progress() const { return *progress_; }
    bool Paused() const { return paused_; }

private:
    platform::DisplayInput Wrap(platform::DisplayInput game);
    void KeepStartingFiles(const std::string& folder);
    void WatchScreenFolder();
    void ReloadChangedScreen();

    platform::QtPlatform& platform_;
    Options options_;
    std::unique_ptr<platform::GameWindow> window_;
    std::unique_ptr<ProgressWindow> progress_;
    SessionRecorder recorder_;
    std::unique_ptr<RecordingMessageBoxes> recordedBoxes_;
    platform::Services before_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QTimer> watchTimer_;  // follows the screen shown to its folder
    std::unique_ptr<QTimer> reloadTimer_; // a moment after the last change, so a save of many files is one
    std::vector<std::string> watchedFolders_;
    bool pauseWhenAway_ = true;
    bool paused_ = false;
};

} // namespace cb
