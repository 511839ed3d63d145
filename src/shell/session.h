// The game in its desktop window, and what a family's desktop asks of it beyond the game played: the
// progress window while it loads, the screenshot key, and the author's reload when a screen's files change.
#pragma once

#include "platform/qt/gamewindow_qt.h"
#include "platform/qt/platform_qt.h"
#include "shell/playsession.h"
#include "shell/progresswindow.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace cb {

class GameSession {
public:
    // The recording and the author's tools; the screenshot key is the session's own.
    using Options = PlaySession::Options;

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
    void SetActive(bool active) { play_->SetActive(active); }

    platform::GameWindow& Window() { return *window_; }
    const ProgressWindow& Progress() const { return *progress_; }
    bool Paused() const { return play_->Paused(); }

private:
    void WatchScreenFolder();
    void ReloadChangedScreen();

    platform::QtPlatform& platform_;
    std::unique_ptr<platform::GameWindow> window_;
    std::unique_ptr<ProgressWindow> progress_;
    std::unique_ptr<PlaySession> play_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QTimer> watchTimer_;  // follows the screen shown to its folder
    std::unique_ptr<QTimer> reloadTimer_; // a moment after the last change, so a save of many files is one
    std::string watchedFolder_;
};

} // namespace cb
