// The game in its desktop window: the progress window, screenshots, and the author's reloads.
#include "shell/session.h"

#include "flow/authortools.h"
#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>

#include <cstdio>

namespace cb {

GameSession::GameSession(platform::QtPlatform& platform, Options options) : platform_(platform) {
    options.programKey = [this](int number) {
        if (number != 12) return false;
        const std::string path = SaveScreenshot();
        if (!path.empty())
            std::fprintf(stderr, "critterbet: screenshot %s\n", path.c_str());
        else
            std::fprintf(stderr, "critterbet: the screenshot could not be written\n");
        return true;
    };
    play_ = std::make_unique<PlaySession>(platform_.timers, std::move(options));
}

GameSession::~GameSession() {
    play_.reset();
    // The game is stopped by now; whatever it handed to the writer is on disk before the program goes.
    if (!platform::Files().FinishBackgroundWrites())
        std::fprintf(stderr, "critterbet: a file the game wrote could not be saved\n");
    platform::Files().SetWritesInBackground(false);
}

bool GameSession::Start(std::function<void()> onExit) {
    window_ = std::make_unique<platform::GameWindow>();
    progress_ = std::make_unique<ProgressWindow>();
    window_->onFirstFrameShown = [this] { progress_->Dismiss(); };
    // The saved game written at every screen change goes to disk on a thread of its own.
    platform::Files().SetWritesInBackground(true);
    const bool started = play_->Launch(*window_, progress_.get(), platform_.Seed(), std::move(onExit));
    if (started && TheAuthorTools) {
        std::fprintf(stderr, "critterbet: author keys: F2 objects, F3 screen, F5 reload\n");
        watcher_ = std::make_unique<QFileSystemWatcher>();
        reloadTimer_ = std::make_unique<QTimer>();
        reloadTimer_->setSingleShot(true);
        reloadTimer_->setInterval(300);
        QObject::connect(reloadTimer_.get(), &QTimer::timeout, [this] { ReloadChangedScreen(); });
        auto changed = [this](const QString&) { reloadTimer_->start(); };
        QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, changed);
        QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, changed);
        watchTimer_ = std::make_unique<QTimer>();
        watchTimer_->setInterval(250);
        QObject::connect(watchTimer_.get(), &QTimer::timeout, [this] { WatchScreenFolder(); });
        watchTimer_->start();
        WatchScreenFolder();
    }
    return started;
}

void GameSession::WatchScreenFolder() {
    if (!TheAuthorTools) return;
    const std::string folder = TheAuthorTools->ScreenFolder();
    if (folder == watchedFolder_) return;
    watchedFolder_ = folder;
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    if (folder.empty()) return;
    // The folder and the folders in it (files added, removed or renamed over) and every file in them
    // (written in place).
    const QString root = QString::fromStdString(folder);
    QStringList paths{root};
    QDirIterator entries(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths.append(entries.next());
    watcher_->addPaths(paths);
}

void GameSession::ReloadChangedScreen() {
    if (!TheAuthorTools) return;
    platform_.timers.CatchUp();
    {
        platform::GameClock::Hold hold(platform_.timers);
        if (TheAuthorTools->Reload())
            std::fprintf(stderr, "critterbet: reloaded the screen from %s\n", watchedFolder_.c_str());
        else
            for (const std::string& problem : TheAuthorTools->Problems())
                std::fprintf(stderr, "critterbet: %s\n", problem.c_str());
    }
    // An editor that saves by writing a new file and renaming it over the old one leaves the watcher
    // without the file: watch the folder's files afresh.
    watchedFolder_.clear();
    WatchScreenFolder();
}

std::string GameSession::SaveScreenshot() {
    if (!window_ || window_->Frame().isNull()) return "";
    const QString folder = QString::fromStdString(platform::Files().WritableFolder()) + "/screenshots";
    if (!QDir().mkpath(folder)) return "";
    const QString stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd-HHmmss");
    QString path = folder + "/critterbet-" + stamp + ".png";
    for (int n = 2; QFile::exists(path); ++n)
        path = folder + "/critterbet-" + stamp + "-" + QString::number(n) + ".png";
    if (!window_->Frame().save(path, "PNG")) return "";
    return path.toStdString();
}

} // namespace cb
