// Starting and stopping a whole game: the crash marker, the event log, the display, the global references
// behind the progress window, the game logic layer and its frame loop; and the stop in the reverse order.
#pragma once

#include "platform/display.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cb {

class Display;
class SoundControls;

// What shows the loading progress: the progress window in the game, nothing in tests.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void ShowProgress() {}
    // The bar at percent (0 to 100) with its label ("40% loaded").
    virtual void SetProgress(double percent, const std::string& label) = 0;
    virtual void HideProgress() {}
};

// The loading ticks: line N of Info\TimeToLoad.txt is the percentage shown at tick N.
class ProgressBar {
public:
    explicit ProgressBar(ProgressView* view) : view_(view) {}
    void TurnOnProgressBar();
    void RegisterTick();
    void UpdateProgressbar(const std::string& percent);
    void TurnOffProgressBar();
    int Ticks() const { return counter_; }

private:
    ProgressView* view_;
    std::vector<std::string> ticks_;
    int counter_ = 0;
};

// The display of the running game; nullptr before the start and after the stop.
extern std::unique_ptr<Display> TheDisplay;

// Makes every object kind of the engine known to the object factory.
void RegisterEngineKinds();

// The sound keys of the running game; nullptr before the start and after the stop.
extern std::unique_ptr<SoundControls> TheSoundControls;

// What the program around the game may add to a start.
struct LaunchHooks {
    // Gets the game's own input handlers and returns what the device is to call instead (to catch the
    // clock up, record, or watch first); unset, the device calls the game's handlers directly.
    std::function<platform::DisplayInput(platform::DisplayInput)> wrapInput;
    // For a game's author: the author tools (F2 to F5) over the game, reloads and edits checked with these
    // (a screen's files; the shared objects' files).
    bool author = false;
    std::function<std::vector<std::string>(const std::string& screenName)> checkScreen;
    std::function<std::vector<std::string>()> checkShared;
};

// Starts the game on device. False when no display could be opened (the player has been told); the program
// should then end. onExit runs after the game stop has finished (it ends the program).
bool LaunchGame(platform::DisplayDevice& device, ProgressView* view, std::function<void()> onExit,
                const LaunchHooks& hooks = {});
// The game stop: crash marker "Off", the logic layer saved and released, the globals released, the display
// given back, then onExit. Safe to call more than once.
void ShutDownGame();

} // namespace cb
