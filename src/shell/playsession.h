// A game played in one of the programs, on the desktop or in a browser: the hand-over to the game, every
// input brought onto the game clock and into the session recording, the pause while the player is away, and
// the stop. The programs differ only in what they put around it (a window and its progress window; a canvas
// and the page's storage).
#pragma once

#include "flow/gamestart.h"
#include "platform/display.h"
#include "platform/gameclock.h"
#include "platform/services.h"
#include "shell/recorder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cb {

class PlaySession {
public:
    struct Options {
        std::string recordFile; // "" records nothing
        // What the recording says of the files the game starts from. Empty: they are copied into
        // FILE.start beside the recording, for the replay to start from them too. A program whose files
        // stay where the player keeps them (the page's storage) says so here instead.
        std::string startingFilesNote;
        // For a game's author: the author tools over the game, reloads checked with checkScreen (a screen)
        // and checkShared (what every screen shares).
        bool author = false;
        std::function<std::vector<std::string>(const std::string& screenName)> checkScreen;
        std::function<std::vector<std::string>()> checkShared;
        // A function key the program keeps for itself (the desktop's F12 screenshot), outside game time and
        // the recording: true when the program took it.
        std::function<bool(int number)> programKey;
    };

    PlaySession(platform::GameClock& clock, Options options);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Starts the game on device with its random sources seeded from seed (the seed the recording names),
    // the whole load in one instant of game time. False when no display could be opened (the player has
    // been told). onExit runs after the game stop. A game that ended may be started again; the recording
    // then starts afresh.
    bool Launch(platform::DisplayDevice& device, ProgressView* progress, uint32_t seed,
                std::function<void()> onExit);
    // Between a Launch that succeeded and the game's stop.
    bool Running() const { return running_; }

    // The player's attention on the game, or away from it (another window in front, a hidden tab): with
    // pausing on, game time, timers and sound stand still while it is away.
    void SetActive(bool active);
    // Holds game time and sound where they are whatever the attention says, until released.
    void SetHeld(bool held);
    bool Paused() const { return paused_; }

    // Game time brought up to the present and written into the recording, then a line of the program's own
    // (the page's "shot NAME"), when one is given.
    void Mark(const std::string& line = "");

private:
    platform::DisplayInput Wrap(platform::DisplayInput game);
    void KeepStartingFiles(const std::string& folder);
    // Says on standard error and over the picture (once the game shows one) that the recording failed.
    void RecordingFailed(const std::string& what);
    void UpdatePause();

    platform::GameClock& clock_;
    Options options_;
    SessionRecorder recorder_;
    std::string unshownFailure_; // a recording failure from before the game had a picture to show it over
    std::unique_ptr<RecordingMessageBoxes> recordedBoxes_;
    platform::Services before_;
    bool running_ = false;
    bool pauseWhenAway_ = true;
    bool away_ = false;
    bool held_ = false;
    bool paused_ = false;
};

} // namespace cb
