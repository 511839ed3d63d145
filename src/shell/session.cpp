// The game in its desktop window: the progress window, screenshots, and the author's reloads.
#include "shell/session.h"

#include "flow/authortools.h"
#include "flow/notice.h"
#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

namespace cb {

GameSession::GameSession(platform::QtPlatform& platform, Options options) : platform_(platform) {
    options.programKey = [this](int number) {
        if (number != 12) return false;
        const Screenshot shot = SaveScreenshot();
        if (shot.error.empty()) {
            std::fprintf(stderr, "critterbet: screenshot %s\n", shot.path.c_str());
        } else {
            const std::string what = "the screenshot " + shot.path + " could not be written: " + shot.error;
            std::fprintf(stderr, "critterbet: %s\n", what.c_str());
            ShowNotice("Not saved: " + what);
        }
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
        std::fprintf(stderr, "critterbet: author keys: F2 objects, F3 screen, F4 edit, F5 reload\n");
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
    const std::vector<std::string> folders = TheAuthorTools->WatchedFolders();
    if (folders == watchedFolders_) return;
    watchedFolders_ = folders;
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    // The folders of the screen and of what every screen shares, the folders in them (files added, removed
    // or renamed over) and every file in them (written in place).
    QStringList paths;
    for (const std::string& folder : folders) {
        const QString root = QString::fromStdString(folder);
        paths.append(root);
        QDirIterator entries(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext())
            paths.append(entries.next());
    }
    if (!paths.isEmpty()) watcher_->addPaths(paths);
}

void GameSession::ReloadChangedScreen() {
    if (!TheAuthorTools) return;
    platform_.timers.CatchUp();
    {
        platform::GameClock::Hold hold(platform_.timers);
        // Only what changed: a file the game or the edit mode wrote itself and loaded already is left alone.
        if (TheAuthorTools->ReloadChanged()) {
            for (const std::string& name : TheAuthorTools->Reloaded())
                std::fprintf(stderr, "critterbet: reloaded %s\n", name.c_str());
        } else {
            for (const std::string& problem : TheAuthorTools->Problems())
                std::fprintf(stderr, "critterbet: %s\n", problem.c_str());
        }
    }
    // An editor that saves by writing a new file and renaming it over the old one leaves the watcher
    // without the file: watch the folders' files afresh.
    watchedFolders_.clear();
    WatchScreenFolder();
}

Screenshot GameSession::SaveScreenshot() {
    const QString folder = QString::fromStdString(platform::Files().WritableFolder()) + "/screenshots";
    if (!window_ || window_->Frame().isNull()) return {folder.toStdString(), "there is no picture yet"};
    return WriteScreenshot(window_->Frame(), folder, QDateTime::currentDateTime());
}

Screenshot WriteScreenshot(const QImage& frame, const QString& folder, const QDateTime& taken) {
    if (!QDir().mkpath(folder)) return {folder.toStdString(), "the folder cannot be made"};
    const QString stamp = taken.toString("yyyy-MM-dd-HHmmss");
    QString path;
    for (int n = 1; path.isEmpty() || QFile::exists(path); ++n)
        path = folder + "/critterbet-" + stamp + "-" + QString::number(n).rightJustified(2, '0') + ".png";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {path.toStdString(), file.errorString().toStdString()};
    QImageWriter writer(&file, "png");
    if (!writer.write(frame)) {
        // The writer's own error says "device error" when the disk is full; the file says what happened.
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        return {path.toStdString(), reason.toStdString()};
    }
    if (!file.commit()) return {path.toStdString(), file.errorString().toStdString()};
    return {path.toStdString(), ""};
}

} // namespace cb
