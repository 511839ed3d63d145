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

class QDateTime;
class QImage;
class QString;

namespace cb {

// Writes frame as a PNG into folder (made when missing), named after the time taken and a number that
// counts the shots of one second, so names sort in the order taken ("critterbet-2026-12-17-093005-01.png").
// The picture goes to a temporary file first, renamed over only once whole: a full disk leaves no cut PNG.
struct Screenshot {
    std::string path;  // the file written, or the one that could not be
    std::string error; // why it could not be written; empty when it was
};
Screenshot WriteScreenshot(const QImage& frame, const QString& folder, const QDateTime& taken);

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

    // The frame shown, as a PNG in the "screenshots" folder beside the game's other files (see
    // WriteScreenshot).
    Screenshot SaveScreenshot();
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
    std::vector<std::string> watchedFolders_;
};

} // namespace cb
