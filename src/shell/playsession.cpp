// The game played in a program: the hand-over, inputs on the game clock and into the recording, the pause.
#include "shell/playsession.h"

#include "flow/settings.h"
#include "platform/audio.h"
#include "platform/files.h"

#include <cstdio>
#include <filesystem>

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
            std::fprintf(stderr, "critterbet: cannot write the recording %s\n", options_.recordFile.c_str());
        }
    }
    LaunchHooks hooks;
    hooks.wrapInput = [this](platform::DisplayInput game) { return Wrap(std::move(game)); };
    hooks.author = options_.author;
    hooks.checkScreen = options_.checkScreen;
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
    return started;
}

void PlaySession::KeepStartingFiles(const std::string& folder) {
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
            name == "general.txt" || name == kCrashMarker)
            continue;
        fs::copy_file(entry.path(), fs::path(folder) / name, fs::copy_options::overwrite_existing, error);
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

void PlaySession::Mark(const std::string& line) {
    recorder_.Reach(clock_.NowMs());
    if (!line.empty()) recorder_.Line(line);
}

} // namespace cb
