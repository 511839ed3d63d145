// The game session: input through the game clock and the recorder, pausing, screenshots.
#include "shell/session.h"

#include "flow/authortools.h"
#include "flow/settings.h"
#include "platform/audio.h"
#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>

#include <cstdio>
#include <filesystem>

namespace cb {

GameSession::GameSession(platform::QtPlatform& platform, Options options)
    : platform_(platform), options_(std::move(options)), before_(platform::Current()) {}

GameSession::~GameSession() {
    SetActive(true); // nothing stays held
    recorder_.Close();
    if (recordedBoxes_) platform::Install(before_);
    // The game is stopped by now; whatever it handed to the writer is on disk before the program goes.
    if (!platform::Files().FinishBackgroundWrites())
        std::fprintf(stderr, "critterbet: a file the game wrote could not be saved\n");
    platform::Files().SetWritesInBackground(false);
}

bool GameSession::Start(std::function<void()> onExit) {
    window_ = std::make_unique<platform::GameWindow>();
    progress_ = std::make_unique<ProgressWindow>();
    window_->onFirstFrameShown = [this] { progress_->Dismiss(); };
    pauseWhenAway_ = PauseWhenAway();
    platform::Files().SetWritesInBackground(true);

    if (!options_.recordFile.empty()) {
        // The random sources start afresh at the game start, as the player's do, from the seed written
        // into the recording.
        platform::SeedRandomSources(platform_.Seed());
        if (recorder_.Open(options_.recordFile, platform_.Seed(), platform_.timers.NowMs())) {
            KeepStartingFiles(options_.recordFile + ".start");
            recordedBoxes_ = std::make_unique<RecordingMessageBoxes>(*before_.messages, recorder_);
            platform::Services services = before_;
            services.messages = recordedBoxes_.get();
            platform::Install(services);
        } else {
            std::fprintf(stderr, "critterbet: cannot write the recording %s\n", options_.recordFile.c_str());
        }
    }
    LaunchHooks hooks;
    hooks.wrapInput = [this](platform::DisplayInput game) { return Wrap(std::move(game)); };
    hooks.author = options_.author;
    hooks.checkScreen = options_.checkScreen;
    hooks.checkShared = options_.checkShared;
    // However the session ends (the quit dialog, a signal, the window closed), the recording reaches the
    // game time of the end, so the replay runs up to the same moment.
    auto ended = [this, onExit = std::move(onExit)] {
        recorder_.Reach(platform_.timers.NowMs());
        if (onExit) onExit();
    };
    bool started;
    {
        // The load is one instant of game time, message boxes and all.
        platform::GameClock::Hold hold(platform_.timers);
        started = LaunchGame(*window_, progress_.get(), std::move(ended), hooks);
    }
    platform_.timers.Resync();
    if (started && options_.author) {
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

void GameSession::KeepStartingFiles(const std::string& folder) {
    // The settings, saved game and hints the game starts from, so the replay can start from them too.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    const std::string from = platform::Files().WritableFolder();
    for (const auto& entry : fs::directory_iterator(from, error)) {
        const std::string name = entry.path().filename().string();
        // Only the files beside the program (the Info tree is the game itself); the log and the crash
        // marker are written afresh by every start.
        if (!entry.is_regular_file(error) || entry.path().extension() != ".txt" || name.starts_with(".") ||
            name == "general.txt" || name == "GameRunning.txt")
            continue;
        fs::copy_file(entry.path(), fs::path(folder) / name, fs::copy_options::overwrite_existing, error);
    }
    recorder_.Line("# The files it started from are in " + folder + ": copy them into COPY first.");
}

platform::DisplayInput GameSession::Wrap(platform::DisplayInput game) {
    platform::DisplayInput outer;
    // Each input first brings game time up to the present (every tick due before it fires first), is
    // handled in that one instant of game time (Hold: no tick comes in, even in a message box's loop), and
    // its line is written once it has been handled, after the answers to any message box it brought up.
    auto handled = [this](const std::function<void()>& handle, const std::string& line) {
        platform_.timers.CatchUp();
        recorder_.Reach(platform_.timers.NowMs());
        {
            platform::GameClock::Hold hold(platform_.timers);
            handle();
        }
        if (!line.empty()) recorder_.Line(line);
    };
    outer.mouseMove = [handled, handle = game.mouseMove](int x, int y) {
        handled(
            [&] {
                if (handle) handle(x, y);
            },
            "move " + std::to_string(x) + " " + std::to_string(y));
    };
    outer.mouseDown = [handled, handle = game.mouseDown](int x, int y, platform::MouseButton button) {
        handled(
            [&] {
                if (handle) handle(x, y, button);
            },
            "press " + std::to_string(x) + " " + std::to_string(y));
    };
    outer.keyPress = [handled, handle = game.keyPress](int charCode) {
        const std::string name = SessionRecorder::KeyName(charCode);
        handled(
            [&] {
                if (handle) handle(charCode);
            },
            name.empty() ? std::string() : "key " + name);
    };
    outer.functionKey = [this, handled, handle = game.functionKey](int number) {
        if (number != 12) {
            // The author's keys: handled in game time, not recorded (a reload is not the child's).
            handled(
                [&] {
                    if (handle) handle(number);
                },
                "");
            return;
        }
        std::string path = SaveScreenshot();
        if (!path.empty())
            std::fprintf(stderr, "critterbet: screenshot %s\n", path.c_str());
        else
            std::fprintf(stderr, "critterbet: the screenshot could not be written\n");
    };
    outer.closeRequested = [this, handle = game.closeRequested] {
        platform_.timers.CatchUp();
        recorder_.Input(platform_.timers.NowMs(), "quit");
        platform::GameClock::Hold hold(platform_.timers);
        if (handle) handle();
    };
    outer.activeChanged = [this](bool active) { SetActive(active); };
    return outer;
}

void GameSession::SetActive(bool active) {
    const bool pause = pauseWhenAway_ && !active;
    if (pause == paused_) return;
    paused_ = pause;
    platform_.timers.SetPaused(pause);
    platform::Audio().SetPaused(pause);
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
