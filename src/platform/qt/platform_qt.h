// The real platform on Qt 6: precise timers on the event loop, message boxes, the desktop shell.
#pragma once

#include "platform/qt/images_qt.h"
#include "platform/services.h"
#include "platform/virtualtimers.h"

#include <QObject>
#include <memory>

class QTimer;

namespace cb::platform {

// The game's clock and timers on the event loop. Game time is virtual time moved on by the wall clock: one
// Qt timer wakes the loop when the next game timer falls due and fires every due timer in order, at its
// own game time, as the headless platform does. So a session replays tick for tick, and a late wake-up
// never makes timers drift against each other. Paused, game time stands still and no timer fires.
class GameClock : public TimerService, public Clock {
public:
    GameClock();
    ~GameClock() override;
    TimerId Start(int32_t intervalMs, TimerCallback callback) override;
    void Kill(TimerId id) override;
    bool IsRunning(TimerId id) const override { return time_.IsRunning(id); }
    int64_t NowMs() const override { return time_.NowMs(); }

    // Moves game time up to the wall clock, firing what fell due; called by the loop's own timer and
    // before every input, so an input happens at a game time after every tick due before it.
    void CatchUp();
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // Forgets the wall time gone since the last catch-up (a long load that ran as one step): game time
    // goes on from here instead of catching up in a burst.
    void Resync();

    // While one is held, game time stands where it is and no timer fires: an input is handled, or the game
    // loads, in one instant of game time, as on the headless platform, even when it runs a nested event
    // loop (a message box).
    class Hold {
    public:
        explicit Hold(GameClock& clock) : clock_(clock) { ++clock_.holds_; }
        ~Hold() {
            if (--clock_.holds_ == 0) clock_.Rearm(); // a wake-up that came meanwhile was passed over
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        GameClock& clock_;
    };

    // Game time never jumps by more than this in one catch-up: a stall (a slow load, a suspended
    // machine) costs the game that much time instead of a burst of queued ticks.
    static constexpr int64_t kLongestStep = 250;

private:
    void Rearm();
    static int64_t WallMs();

    VirtualTimers time_;
    std::unique_ptr<QTimer> wake_;
    int64_t lastWall_ = 0;
    bool paused_ = false;
    int holds_ = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    Answer Show(std::string_view title, std::string_view text, Buttons buttons) override;
};

class QtShell : public Shell {
public:
    ~QtShell() override;
    bool OpenUrl(std::string_view url) override;
    void Beep() override;
    bool AcquireSingleInstance(std::string_view name) override;

private:
    int lockFd_ = -1;
};

// Owns the real services and installs them for its lifetime; random sources are seeded from the wall
// clock (Seed tells with what, so a recorded session can be replayed).
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    GameClock timers; // also the clock
    QtMessageBoxes messages;
    QtShell shell;
    QtImages images;
    uint32_t Seed() const { return seed_; }

private:
    uint32_t seed_ = 0;
    Services previous_;
};

// Text of the 8-bit game encoding (Windows-1252) as a Qt string.
QString FromGameText(std::string_view text);
std::string ToGameText(const QString& text);

} // namespace cb::platform
