// The game played in a program: the hand-over, inputs on the game clock and into the recording, the pause.
#include "shell/playsession.h"

#include "flow/notice.h"
#include "flow/settings.h"
#include "platform/audio.h"
#include "platform/files.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace cb {

PlaySession::PlaySession(platform::GameClock& clock, Options options)
    : clock_(clock), options_(std::move(options)), before_(platform::Current()) {}

PlaySession::~PlaySession() {
    // Nothing stays held or paused for whatever runs the clock next.
    held_ = false;
    away_ = false;
    UpdatePause();
    recorder_.Close();
    if (recordedBoxes_) platform::Install(before_);
}

bool PlaySession::Launch(platform::DisplayDevice& device, ProgressView* progress, uint32_t seed,
                         std::function<void()> onExit) {
    pauseWhenAway_ = PauseWhenAway();
    UpdatePause();
    // The random sources start afresh at the game start, from the seed written into the recording, as the
    // player's do when it replays it.
    platform::SeedRandomSources(seed);
    // A recording that cannot go on is said at once, on standard error and over the picture, and the game
    // goes on: the child's play matters more than its record.
    recorder_.onFailure = [this](const std::string& reason) {
        RecordingFailed("the recording " + options_.recordFile + " stopped: " + reason);
    };
    if (!options_.recordFile.empty()) {
        if (recorder_.Open(options_.recordFile, seed, clock_.NowMs())) {
            if (options_.startingFilesNote.empty())
                KeepStartingFiles(options_.recordFile + ".start");
            else
                recorder_.Line("# " + options_.startingFilesNote);
            // The answers of the message boxes go into the recording too.
            if (!recordedBoxes_) {
                recordedBoxes_ = std::make_unique<RecordingMessageBoxes>(*before_.messages, recorder_);
                platform::Services services = before_;
                services.messages = recordedBoxes_.get();
                platform::Install(services);
            }
        } else {
            RecordingFailed("cannot write the recording " + options_.recordFile + ": " + recorder_.Failure());
        }
    }
    LaunchHooks hooks;
    hooks.wrapInput = [this](platform::DisplayInput game) { return Wrap(std::move(game)); };
    hooks.author = options_.author;
    hooks.checkScreen = options_.checkScreen;
    hooks.checkShared = options_.checkShared;
    // However the game ends (the quit dialog, a signal, the window closed), the recording reaches the game
    // time of the end, so the replay runs up to the same moment.
    auto ended = [this, onExit = std::move(onExit)] {
        running_ = false;
        recorder_.Reach(clock_.NowMs());
        if (onExit) onExit();
    };
    running_ = true;
    bool started;
    {
        // The load is one instant of game time, message boxes and all.
        platform::GameClock::Hold hold(clock_);
        started = LaunchGame(device, progress, std::move(ended), hooks);
    }
    clock_.Resync();
    if (!started) running_ = false;
    if (started && !unshownFailure_.empty()) ShowNotice(std::exchange(unshownFailure_, ""));
    return started;
}

void PlaySession::KeepStartingFiles(const std::string& folder) {
    // The settings, saved game and hints the game starts from, so the replay can start from them too.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::remove_all(folder, error);
    if (!fs::create_directories(folder, error) && error) {
        RecordingFailed("the starting files of the recording cannot be kept in " + folder + ": " +
                        error.message());
        return;
    }
    const std::string from = platform::Files().WritableFolder();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(from, ignored)) {
        const std::string name = entry.path().filename().string();
        // Only the files beside the program (the Info tree is the game itself); the log and the crash
        // marker are written afresh by every start.
        if (!entry.is_regular_file(ignored) || entry.path().extension() != ".txt" || name.starts_with(".") ||
            name == "general.txt" || name == kCrashMarker)
            continue;
        // A copy cut short (a full disk) would replay from a different start than the one played.
        if (!fs::copy_file(entry.path(), fs::path(folder) / name, fs::copy_options::overwrite_existing,
                           error) ||
            fs::file_size(fs::path(folder) / name, error) != entry.file_size(ignored)) {
            RecordingFailed("the starting file " + name + " of the recording cannot be kept in " + folder +
                            ": " + (error ? error.message() : std::string("it was cut short")));
            return;
        }
    }
    recorder_.Line("# The files it started from are in " + folder + ": copy them into COPY first.");
}

platform::DisplayInput PlaySession::Wrap(platform::DisplayInput game) {
    platform::DisplayInput outer;
    // Each input first brings game time up to the present (every tick due before it fires first), is
    // handled in that one instant of game time (Hold: no tick comes in, even in a message box's loop), and
    // its line is written once it has been handled, after the answers to any message box it brought up.
    auto handled = [this](const std::function<void()>& handle, const std::string& line) {
        clock_.CatchUp();
        recorder_.Reach(clock_.NowMs());
        {
            platform::GameClock::Hold hold(clock_);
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
    // Every button presses alike in the game, so every press is recorded.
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
        if (options_.programKey && options_.programKey(number)) return;
        // The author's keys: handled in game time, not recorded (a reload is not the child's).
        handled(
            [&] {
                if (handle) handle(number);
            },
            "");
    };
    outer.closeRequested = [this, handle = game.closeRequested] {
        clock_.CatchUp();
        recorder_.Input(clock_.NowMs(), "quit");
        platform::GameClock::Hold hold(clock_);
        if (handle) handle();
    };
    outer.activeChanged = [this](bool active) { SetActive(active); };
    return outer;
}

void PlaySession::SetActive(bool active) {
    away_ = !active;
    UpdatePause();
}

void PlaySession::SetHeld(bool held) {
    held_ = held;
    UpdatePause();
}

void PlaySession::UpdatePause() {
    const bool pause = held_ || (pauseWhenAway_ && away_);
    if (pause == paused_) return;
    paused_ = pause;
    clock_.SetPaused(pause);
    platform::Audio().SetPaused(pause);
}

void PlaySession::RecordingFailed(const std::string& what) {
    std::fprintf(stderr, "critterbet: %s\n", what.c_str());
    const std::string notice = "Not recorded: " + what;
    if (TheNotice)
        ShowNotice(notice);
    else
        unshownFailure_ = notice;
}

void PlaySession::Mark(const std::string& line) {
    recorder_.Reach(clock_.NowMs());
    if (!line.empty()) recorder_.Line(line);
}

} // namespace cb
