// Tests of the timer services: the virtual timers' order and ties, killing from inside callbacks,
// identifiers, the game clock's rules on a wall clock the test moves, and the desktop's game clock on a real
// event loop.
#include "platform/headless/headless.h"
#include "platform/qt/platform_qt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cb::platform {
namespace {

// What fired, and when.
struct Fired {
    std::string name;
    int64_t at;
    bool operator==(const Fired&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fired& f) { return out << f.name << "@" << f.at; }

class VirtualTimerTest : public ::testing::Test {
protected:
    TimerId StartLogged(const std::string& name, int32_t interval) {
        return timers.Start(interval, [this, name] { fired.push_back({name, timers.NowMs()}); });
    }

    VirtualTimers timers;
    std::vector<Fired> fired;
};

TEST_F(VirtualTimerTest, FiresDueTimersInTimeOrder) {
    StartLogged("frame", 50);
    StartLogged("anim", 30);
    timers.Advance(100);
    EXPECT_EQ(fired,
              (std::vector<Fired>{{"anim", 30}, {"frame", 50}, {"anim", 60}, {"anim", 90}, {"frame", 100}}));
    EXPECT_EQ(timers.NowMs(), 100);
    fired.clear();
    timers.Advance(19);
    EXPECT_TRUE(fired.empty());
    timers.Advance(1);
    EXPECT_EQ(fired, (std::vector<Fired>{{"anim", 120}}));
}

TEST_F(VirtualTimerTest, TiesFireInStartOrder) {
    // "fast" has fired twice before both fall due at 60; it was started first, so it still goes first.
    StartLogged("fast", 20);
    StartLogged("slow", 60);
    timers.Advance(60);
    EXPECT_EQ(fired, (std::vector<Fired>{{"fast", 20}, {"fast", 40}, {"fast", 60}, {"slow", 60}}));
    fired.clear();
    StartLogged("late", 60); // now 60, due at 120 with the others
    timers.Advance(60);
    EXPECT_EQ(fired,
              (std::vector<Fired>{{"fast", 80}, {"fast", 100}, {"fast", 120}, {"slow", 120}, {"late", 120}}));
}

TEST_F(VirtualTimerTest, ATimerCanKillItselfInsideItsCallback) {
    int calls = 0;
    TimerId id = 0;
    id = timers.Start(10, [&] {
        ++calls;
        timers.Kill(id);
    });
    timers.Advance(100);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timers.IsRunning(id));
    EXPECT_EQ(timers.RunningCount(), 0u);
}

TEST_F(VirtualTimerTest, KillingAnotherTimerDueAtTheSameTimeStopsIt) {
    TimerId victim = 0;
    timers.Start(50, [&] {
        fired.push_back({"killer", timers.NowMs()});
        timers.Kill(victim);
    });
    victim = StartLogged("victim", 50);
    timers.Advance(200);
    EXPECT_EQ(fired, (std::vector<Fired>{{"killer", 50}, {"killer", 100}, {"killer", 150}, {"killer", 200}}));
}

TEST_F(VirtualTimerTest, ATimerStartedInsideACallbackCountsFromThatMoment) {
    timers.Start(100, [&] {
        if (fired.empty()) StartLogged("child", 30);
        fired.push_back({"parent", timers.NowMs()});
    });
    timers.Advance(200);
    EXPECT_EQ(fired, (std::vector<Fired>{
                         {"parent", 100}, {"child", 130}, {"child", 160}, {"child", 190}, {"parent", 200}}));
}

TEST_F(VirtualTimerTest, ADozingTimerSleepsUntilAnotherFiresOrANudgeAndKeepsItsBeat) {
    // "frame" dozes off in its own callback when nothing happened since its last tick; what wakes it, and
    // when it fires again.
    struct Case {
        const char* name;
        bool startedBefore;          // "frame" started before "light" (goes first in a tie)
        bool nudgeAt120;             // the game is told something at 120
        std::vector<Fired> expected; // up to 300
    } cases[] = {
        // It fires at 50, dozes; "light" at 200 wakes it. Started first, its tick at 200 counts as passed.
        {"woken by a later timer",
         true,
         false,
         {{"frame", 50}, {"light", 200}, {"frame", 250}, {"frame", 300}}},
        // Started after "light", its tick at 200 comes after the light's: it fires in the same instant.
        {"woken in the waker's instant",
         false,
         false,
         {{"frame", 50}, {"light", 200}, {"frame", 200}, {"frame", 250}}},
        // A nudge at 120 (after every tick due at 120): its next tick, 150.
        {"woken by a nudge",
         true,
         true,
         {{"frame", 50}, {"frame", 150}, {"frame", 200}, {"light", 200}, {"frame", 250}, {"frame", 300}}},
    };
    for (const Case& c : cases) {
        VirtualTimers time;
        std::vector<Fired> log;
        bool changed = false;
        TimerId frame = 0;
        auto startFrame = [&] {
            frame = time.Start(50, [&] {
                log.push_back({"frame", time.NowMs()});
                if (!changed) time.Doze(frame);
                changed = false;
            });
        };
        auto startLight = [&] {
            time.Start(200, [&] {
                log.push_back({"light", time.NowMs()});
                changed = true;
            });
        };
        if (c.startedBefore) startFrame();
        startLight();
        if (!c.startedBefore) startFrame();
        time.Advance(100);
        EXPECT_EQ(time.NextDue(), 200) << c.name << ": a dozing timer asks for no wake-up";
        EXPECT_TRUE(time.IsRunning(frame)) << c.name;
        time.Advance(20);
        if (c.nudgeAt120) {
            changed = true;
            time.Nudge();
        }
        time.Advance(180);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// Many timers starting, killing and putting to sleep one another from their callbacks, with nudges between
// the moves of time: every tick on its timer's beat, in time order and within an instant in start order,
// none after a kill, none from a timer asleep until another fired or a nudge came, none left due behind.
TEST_F(VirtualTimerTest, TimersStartingKillingAndDozingOneAnotherKeepEveryRule) {
    struct Known {
        TimerId id;
        int32_t interval;
        int64_t started;
        bool killed = false;
    };
    std::vector<Known> known; // in start order
    std::set<size_t> asleep;  // put to sleep, in their own callbacks or between moves, not woken since
    uint32_t noise = 12345;
    auto next = [&](uint32_t n) {
        noise = noise * 1103515245u + 12345u;
        return (noise >> 16) % n;
    };
    int64_t lastAt = -1;
    size_t lastOrder = 0;
    int ticks = 0;
    std::function<void()> start = [&] {
        const size_t order = known.size();
        const int32_t interval = std::array{7, 10, 13, 20, 50, 100}[next(6)];
        known.push_back({0, interval, timers.NowMs()});
        known[order].id = timers.Start(interval, [&, order] {
            const Known& self = known[order];
            const int64_t at = timers.NowMs();
            ++ticks;
            ASSERT_FALSE(self.killed) << "a killed timer ticked";
            ASSERT_EQ(asleep.count(order), 0u) << "a timer ticked asleep at " << at;
            ASSERT_EQ((at - self.started) % self.interval, 0) << "off its beat at " << at;
            ASSERT_TRUE(at > lastAt || (at == lastAt && order > lastOrder)) << "out of order at " << at;
            lastAt = at;
            lastOrder = order;
            bool dozed = false;
            switch (next(10)) {
            case 0: { // kills a timer, maybe itself, maybe one long gone
                Known& victim = known[next(static_cast<uint32_t>(known.size()))];
                if (!victim.killed) timers.Kill(victim.id);
                victim.killed = true;
                asleep.erase(static_cast<size_t>(&victim - known.data()));
                break;
            }
            case 1:
            case 2:
                timers.Doze(self.id);
                dozed = true;
                break;
            case 3: // puts another to sleep: the tick just given wakes it at once
                if (const Known& other = known[next(static_cast<uint32_t>(known.size()))]; !other.killed)
                    timers.Doze(other.id);
                break;
            case 4:
                if (known.size() < 120) start();
                break;
            }
            if (dozed && !self.killed)
                asleep.insert(order);
            else
                asleep.clear(); // the tick wakes every sleeper
        });
    };
    known.reserve(200); // callbacks hold their timer's entry while they start others
    for (int i = 0; i < 40; ++i)
        start();
    for (int step = 0; step < 400; ++step) {
        timers.Advance(static_cast<int64_t>(next(60)));
        if (HasFatalFailure()) return;
        const std::optional<int64_t> due = timers.NextDue();
        EXPECT_TRUE(!due || *due > timers.NowMs()) << "a tick left due behind at " << timers.NowMs();
        // Between the moves of time: a timer killed or put to sleep (maybe one asleep already), or a nudge.
        const size_t one = next(static_cast<uint32_t>(known.size()));
        switch (next(4)) {
        case 0:
            if (!known[one].killed) timers.Kill(known[one].id);
            known[one].killed = true;
            asleep.erase(one);
            break;
        case 1:
            if (!known[one].killed) {
                timers.Doze(known[one].id);
                asleep.insert(one);
            }
            break;
        case 2:
            timers.Nudge();
            asleep.clear();
            break;
        }
    }
    for (const Known& k : known)
        EXPECT_EQ(timers.IsRunning(k.id), !k.killed);
    EXPECT_GT(ticks, 2000);
}

TEST_F(VirtualTimerTest, IdentifiersAreNonZeroAndUniqueAmongRunningTimers) {
    std::set<TimerId> running;
    std::vector<TimerId> started;
    for (int i = 0; i < 200; ++i)
        started.push_back(timers.Start(10 + i, [] {}));
    for (size_t i = 0; i < started.size(); i += 2)
        timers.Kill(started[i]);
    for (size_t i = 1; i < started.size(); i += 2)
        running.insert(started[i]);
    for (int i = 0; i < 200; ++i) {
        TimerId id = timers.Start(5, [] {});
        EXPECT_NE(id, 0);
        EXPECT_TRUE(running.insert(id).second) << "identifier " << id << " handed out twice";
    }
    EXPECT_EQ(timers.RunningCount(), running.size());
    timers.Kill(12345678); // unknown: nothing happens
    EXPECT_EQ(timers.RunningCount(), running.size());
}

TEST_F(VirtualTimerTest, IsTheClockOfTheHeadlessPlatform) {
    HeadlessPlatform headless;
    int frames = 0;
    Timers().Start(50, [&] { ++frames; });
    headless.timers.Advance(200);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(Time().NowMs(), 200);
}

// The game clock's rules on a wall clock the test moves, and the wake-ups the clock asks of its platform.
class ScriptedClock : public GameClock {
public:
    explicit ScriptedClock(const double& wall) : GameClock([&wall] { return wall; }) {}
    std::vector<std::optional<int64_t>> wakes; // every wake-up asked for, the newest last

private:
    void WakeIn(std::optional<int64_t> waitMs) override { wakes.push_back(waitMs); }
};

class GameClockTest : public ::testing::Test {
protected:
    // The wall clock moves on by ms and the platform wakes the clock up.
    void Pass(double ms) {
        wall += ms;
        clock.CatchUp();
    }

    double wall = 1000;
    ScriptedClock clock{wall};
};

TEST_F(GameClockTest, CatchUpsMoveGameTimeByTheWallClockNeverMoreThanTheLongestStep) {
    struct Case {
        const char* name;
        std::vector<double> steps; // wall time between wake-ups
        int64_t now;               // game time after them
    } cases[] = {
        {"60 Hz frames lose no fraction", {16.7, 16.7, 16.7, 16.7, 16.7, 16.7}, 100},
        {"a stall costs the longest step", {10000.4}, GameClock::kLongestStep},
        {"nor is the stall's fraction carried on", {10000.9, 0.2}, GameClock::kLongestStep},
        {"a step of exactly the longest keeps its fraction", {250.5, 0.5}, GameClock::kLongestStep + 1},
    };
    for (const Case& c : cases) {
        double caseWall = 1000;
        ScriptedClock caseClock(caseWall);
        for (double step : c.steps) {
            caseWall += step;
            caseClock.CatchUp();
        }
        EXPECT_EQ(caseClock.NowMs(), c.now) << c.name;
    }
    // Every tick comes at its own game time, however many fall due in one catch-up.
    std::vector<int64_t> at;
    clock.Start(30, [&] { at.push_back(clock.NowMs()); });
    Pass(100);
    EXPECT_EQ(at, (std::vector<int64_t>{30, 60, 90}));
}

TEST_F(GameClockTest, ASleepAskedForIsNoStallAndGameTimeKeepsUpWithTheWall) {
    // The frame timer dozes; only a slow timer is left. The clock sleeps until that one is due, and the long
    // catch-up then is not cut to the longest step.
    TimerId frame = 0;
    int frames = 0, slow = 0;
    frame = clock.Start(50, [&] {
        ++frames;
        clock.Doze(frame);
    });
    clock.Start(900, [&] { ++slow; });
    Pass(50);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(clock.wakes.back(), 850) << "the dozing frame timer wakes nothing";
    Pass(853); // a little late
    EXPECT_EQ(clock.NowMs(), 903) << "not cut to the longest step";
    EXPECT_EQ(slow, 1);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(clock.wakes.back(), 47) << "woken by the slow timer, the frame timer's next tick is at 950";
    Pass(47);
    EXPECT_EQ(frames, 2);
    // A stall past the sleep asked for (850 ms) still costs the game the time past the longest step.
    Pass(5000);
    EXPECT_EQ(clock.NowMs(), 950 + 850 + GameClock::kLongestStep);
    // A hold's end is a nudge: the frame timer fires at its next tick after the input.
    const int before = frames;
    { GameClock::Hold input(clock); }
    EXPECT_EQ(clock.wakes.back(), 50 - clock.NowMs() % 50);
    Pass(50);
    EXPECT_EQ(frames, before + 1);
}

TEST_F(GameClockTest, PausedTimeStandsStillAndTheTimeAwayDoesNotCount) {
    int ticks = 0;
    clock.Start(50, [&] { ++ticks; });
    wall += 120;
    clock.SetPaused(true); // the time up to the pause counts
    EXPECT_EQ(clock.NowMs(), 120);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(clock.wakes.back(), std::nullopt) << "paused, nothing needs waking";
    Pass(5000);
    clock.Start(10, [] {}); // a timer started while paused wakes nothing either
    EXPECT_EQ(clock.NowMs(), 120);
    EXPECT_EQ(clock.wakes.back(), std::nullopt);
    wall += 3000;
    clock.SetPaused(false);
    Pass(40);
    EXPECT_EQ(clock.NowMs(), 160) << "game time goes on from where it stood";
    EXPECT_EQ(ticks, 3);
}

TEST_F(GameClockTest, HeldOrInsideACallbackTimeStandsUntilTheLastHoldGoes) {
    int ticks = 0;
    clock.Start(50, [&] { ++ticks; });
    {
        GameClock::Hold input(clock);
        {
            GameClock::Hold nested(clock); // a message box's loop inside the input
            Pass(200);
        }
        Pass(200);
        EXPECT_EQ(clock.NowMs(), 0);
        EXPECT_EQ(ticks, 0);
        clock.wakes.clear();
    }
    // The wake-up passed over meanwhile is asked for as the hold goes: the tick is overdue.
    ASSERT_FALSE(clock.wakes.empty());
    EXPECT_EQ(clock.wakes.back(), 0);
    Pass(0);
    EXPECT_EQ(clock.NowMs(), GameClock::kLongestStep) << "held wall time is caught up as after a stall";

    // A catch-up asked for by a tick (an input inside a dialog the tick opened) moves nothing under it.
    int64_t seen = -1;
    clock.Start(10, [&] {
        wall += 500;
        clock.CatchUp();
        seen = clock.NowMs();
    });
    const int64_t before = clock.NowMs();
    Pass(10);
    EXPECT_EQ(seen, before + 10);
}

TEST_F(GameClockTest, WakeUpsAskForTheWallTimeLeftUntilTheNextTimer) {
    const TimerId slow = clock.Start(50, [] {});
    EXPECT_EQ(clock.wakes.back(), 50);
    wall += 20; // the wall moves on with no catch-up yet: that time counts towards the wait
    const TimerId fast = clock.Start(40, [] {});
    EXPECT_EQ(clock.wakes.back(), 20);
    Pass(35.5); // game time 55: both fired once; half a millisecond carried
    EXPECT_EQ(clock.NowMs(), 55);
    EXPECT_EQ(clock.wakes.back(), 25) << "the fast timer's next tick is due at 80";
    wall += 5000;
    clock.Resync(); // the wall time of a long load is forgotten
    clock.Kill(fast);
    EXPECT_EQ(clock.wakes.back(), 45) << "the slow timer's next tick is due at 100";
    clock.Kill(slow);
    EXPECT_EQ(clock.wakes.back(), std::nullopt);
    wall += 100; // never a wake-up later than a second: the loop looks again then
    clock.Start(5000, [] {});
    EXPECT_EQ(clock.wakes.back(), 1000);
}

// The game clock runs on a Qt event loop; the checks count callbacks and game times and never measure the
// wall clock.
class QtTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    }

    // Runs the event loop until done() holds; false when it did not within a generous safety bound.
    template <typename Done> bool RunUntil(Done done) {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done()) loop.quit();
        });
        QTimer safety;
        safety.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&safety, &QTimer::timeout, [&] {
            timedOut = true;
            loop.quit();
        });
        poll.start();
        safety.start(10000);
        loop.exec();
        return !timedOut;
    }

    void Drain(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    int argc = 1;
    char name[16] = "cb_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
};

TEST_F(QtTimerTest, KillInsideCallbacksStopsTimersForGood) {
    QtGameClock timers;
    int own = 0, other = 0;
    TimerId self = 0, victim = 0;
    victim = timers.Start(1, [&] { ++other; });
    self = timers.Start(1, [&] {
        if (++own == 3) {
            timers.Kill(self);
            timers.Kill(victim);
        }
    });
    EXPECT_NE(self, victim);
    ASSERT_TRUE(RunUntil([&] { return own >= 3; }));
    const int otherAtKill = other;
    Drain(20);
    EXPECT_EQ(own, 3);
    EXPECT_EQ(other, otherAtKill);
    EXPECT_FALSE(timers.IsRunning(self));
    EXPECT_FALSE(timers.IsRunning(victim));
}

TEST_F(QtTimerTest, CallbacksNeverOverlap) {
    QtGameClock timers;
    int inside = 0, overlaps = 0, outerCalls = 0, innerCalls = 0;
    TimerId outer = 0;
    outer = timers.Start(1, [&] {
        ++inside;
        ++outerCalls;
        timers.Kill(outer);
        // A nested event loop, as a message box runs one: the other timer's ticks must not come in here.
        QEventLoop nested;
        QTimer::singleShot(30, &nested, &QEventLoop::quit);
        nested.exec();
        --inside;
    });
    timers.Start(1, [&] {
        if (inside) ++overlaps;
        ++innerCalls;
    });
    ASSERT_TRUE(RunUntil([&] { return outerCalls == 1 && inside == 0 && innerCalls > 0; }));
    EXPECT_EQ(overlaps, 0);
}

TEST_F(QtTimerTest, TicksComeAtTheirOwnGameTimesHoweverLateTheLoopIs) {
    QtGameClock timers;
    std::vector<int64_t> at;
    int64_t start = 0;
    timers.Start(20, [&] {
        at.push_back(timers.NowMs() - start);
        if (at.size() == 2) {
            // A slow callback: the loop wakes late, the ticks it missed come at once, each at its time.
            QEventLoop busy;
            QTimer::singleShot(70, &busy, &QEventLoop::quit);
            busy.exec();
        }
    });
    start = timers.NowMs(); // the game time the timer counts from
    ASSERT_TRUE(RunUntil([&] { return at.size() >= 8; }));
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_EQ(at[i], 20 * static_cast<int64_t>(i + 1)) << i;
}

TEST_F(QtTimerTest, PausedNoTimerFiresAndGameTimeStandsStill) {
    QtGameClock timers;
    int ticks = 0;
    timers.Start(5, [&] { ++ticks; });
    ASSERT_TRUE(RunUntil([&] { return ticks >= 3; }));
    timers.SetPaused(true);
    const int ticksAtPause = ticks;
    const int64_t timeAtPause = timers.NowMs();
    Drain(100);
    timers.CatchUp(); // as an input arriving while paused would
    EXPECT_EQ(ticks, ticksAtPause);
    EXPECT_EQ(timers.NowMs(), timeAtPause);

    // Back: the time away does not count, so no burst of missed ticks arrives.
    timers.SetPaused(false);
    timers.CatchUp();
    EXPECT_LT(timers.NowMs() - timeAtPause, 50);
    ASSERT_TRUE(RunUntil([&] { return ticks >= ticksAtPause + 3; }));
}

TEST_F(QtTimerTest, IdentifiersAreNonZeroAndUnique) {
    QtGameClock timers;
    std::set<TimerId> ids;
    for (int i = 0; i < 50; ++i) {
        TimerId id = timers.Start(1000, [] {});
        EXPECT_NE(id, 0);
        EXPECT_TRUE(ids.insert(id).second);
    }
    for (TimerId id : ids)
        timers.Kill(id);
    for (TimerId id : ids)
        EXPECT_FALSE(timers.IsRunning(id));
}

} // namespace
} // namespace cb::platform
