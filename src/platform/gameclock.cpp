// The game clock's rules: catch-up, the longest step, pause, holds and the wake-up they ask for.
#include "platform/gameclock.h"

#include <algorithm>
#include <cmath>

namespace cb::platform {

GameClock::GameClock(std::function<double()> wallMs) : wallMs_(std::move(wallMs)), lastWall_(wallMs_()) {}

TimerId GameClock::Start(int32_t intervalMs, TimerCallback callback) {
    // Counted from the game time of whatever starts it (an input, a tick, the game start): game time moves
    // only in CatchUp, so a replay on virtual time starts the same timers at the same times.
    TimerId id = time_.Start(intervalMs, std::move(callback));
    Rearm();
    return id;
}

void GameClock::Kill(TimerId id) {
    time_.Kill(id);
    Rearm();
}

void GameClock::Doze(TimerId id) {
    time_.Doze(id);
    Rearm();
}

void GameClock::Nudge() {
    time_.Nudge();
    Rearm();
}

void GameClock::CatchUp() {
    // A tick while a callback or an input runs (a dialog's nested loop) waits for it to end.
    if (holds_ > 0) return;
    const double wall = wallMs_();
    const double gone = wall - lastWall_ + carried_;
    // The wake-up first asked for since the last catch-up: until then the clock slept as it meant to.
    const double asleep = earliestWake_ == kNoWake ? 0.0 : earliestWake_ - lastWall_;
    earliestWake_ = kNoWake;
    lastWall_ = wall;
    carried_ = 0;
    if (!paused_ && gone > 0) {
        int64_t step = static_cast<int64_t>(std::floor(gone));
        carried_ = gone - static_cast<double>(step);
        const int64_t longest =
            asleep > kLongestStep ? static_cast<int64_t>(std::ceil(asleep)) + kLongestStep : kLongestStep;
        if (step > longest) {
            step = longest;
            carried_ = 0;
        }
        if (step > 0) {
            ++holds_; // the callbacks run in the one instant each is due at
            time_.Advance(step);
            --holds_;
        }
    }
    Rearm();
}

void GameClock::SetPaused(bool paused) {
    if (paused == paused_) return;
    if (paused) CatchUp(); // the time up to the pause still counts (unless an input is being handled)
    paused_ = paused;
    lastWall_ = wallMs_(); // the time away does not
    earliestWake_ = kNoWake;
    carried_ = 0;
    Rearm();
}

void GameClock::Resync() {
    lastWall_ = wallMs_();
    earliestWake_ = kNoWake;
    Rearm();
}

void GameClock::Rearm() {
    if (holds_ > 0) return; // the last hold to go rearms
    const std::optional<int64_t> next = time_.NextDue();
    if (paused_ || !next) {
        WakeIn(std::nullopt);
        return;
    }
    // Wall time already gone since the last catch-up counts towards the wait.
    const double now = wallMs_();
    const double wait = static_cast<double>(*next - time_.NowMs()) - carried_ - (now - lastWall_);
    const int64_t asked = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(wait)), 0, 1000);
    earliestWake_ = std::min(earliestWake_, now + static_cast<double>(asked));
    WakeIn(asked);
}

} // namespace cb::platform
