// The game clock of the real platforms: virtual time moved on by the wall clock, with its rules (the longest
// step, pausing, catching up, holding, resyncing) written once; each platform supplies only its wall clock
// and its way of waking up when the next timer falls due.
#pragma once

#include "platform/services.h"
#include "platform/virtualtimers.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace cb::platform {

// Game time is virtual time moved on by the wall clock: a catch-up fires every timer that fell due, in order,
// at its own game time, as the headless platform does. So a session replays tick for tick, and a late
// wake-up never makes timers drift against each other. Paused, game time stands still and no timer fires.
class GameClock : public TimerService, public Clock {
public:
    // wallMs reads the platform's wall clock in milliseconds; fractions of a millisecond are carried over to
    // the next catch-up, so frequent wake-ups lose no game time.
    explicit GameClock(std::function<double()> wallMs);

    TimerId Start(int32_t intervalMs, TimerCallback callback) override;
    void Kill(TimerId id) override;
    bool IsRunning(TimerId id) const override { return time_.IsRunning(id); }
    void Doze(TimerId id) override;
    void Nudge() override;
    int64_t NowMs() const override { return time_.NowMs(); }

    // Moves game time up to the wall clock, firing what fell due; called when the platform wakes up and
    // before every input, so an input happens at a game time after every tick due before it. Nothing moves
    // while paused or held.
    void CatchUp();
    void SetPaused(bool paused);
    // Forgets the wall time gone since the last catch-up (a long load that ran as one step): game time goes
    // on from here instead of catching up in a burst.
    void Resync();

    // While one is held, game time stands where it is and no timer fires: an input is handled, or the game
    // loads, in one instant of game time, as on the headless platform, even when it runs a nested event
    // loop (a message box). Timer callbacks run held too, so a catch-up asked for inside one does nothing.
    class Hold {
    public:
        explicit Hold(GameClock& clock) : clock_(clock) { ++clock_.holds_; }
        ~Hold() {
            if (--clock_.holds_ > 0) return;
            // What was handled may have changed the game: dozing timers look again. A wake-up that came
            // meanwhile was passed over.
            clock_.Nudge();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        GameClock& clock_;
    };

    // Game time never jumps by more than this in one catch-up: a stall (a slow load, a suspended machine, a
    // browser tab put to sleep) costs the game that much time instead of a burst of queued ticks. A wake-up
    // asked for further away (every timer but a slow one dozing) is no stall: game time may then move this
    // much past it.
    static constexpr int64_t kLongestStep = 250;

protected:
    // Asks the platform to call CatchUp once waitMs of wall time has gone (0: as soon as it can); nothing
    // when no wake-up is needed (paused, or no timer runs). Told again after every change, the newest
    // request replacing the last. A platform that catches up on every frame of its own needs no wake-up.
    virtual void WakeIn(std::optional<int64_t> waitMs) { (void)waitMs; }

private:
    void Rearm();

    std::function<double()> wallMs_;
    VirtualTimers time_;
    double lastWall_ = 0;
    double carried_ = 0; // wall time gone that did not yet make a whole millisecond of game time
    static constexpr double kNoWake = 1e300;
    double earliestWake_ = kNoWake; // the earliest wall time a wake-up was asked for since the last catch-up
    bool paused_ = false;
    int holds_ = 0;
};

} // namespace cb::platform
