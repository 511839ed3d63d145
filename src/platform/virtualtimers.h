// Virtual time: a clock and timers that move only when told to, firing every tick that falls due in time
// order. The headless platform moves it by script; the real game moves it with the wall clock, so both
// run the game's timers in the same order at the same game times.
#pragma once

#include "platform/services.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace cb::platform {

// Virtual clock and timer service: time moves only when Advance is called.
class VirtualTimers : public TimerService, public Clock {
public:
    TimerId Start(int32_t intervalMs, TimerCallback callback) override;
    void Kill(TimerId id) override;
    bool IsRunning(TimerId id) const override;
    void Doze(TimerId id) override;
    // Told at this instant, after every tick due at it: each dozing timer's next tick is after now.
    void Nudge() override { WakeDozing(kAfterEveryTick); }
    int64_t NowMs() const override { return now_; }

    // Moves time forward by ms, firing every timer that falls due on the way in time order (ties in the
    // order the timers were started).
    void Advance(int64_t ms);
    // When the next timer falls due; nothing while none runs but dozing ones.
    std::optional<int64_t> NextDue() const;
    size_t RunningCount() const { return timers_.size(); }

private:
    struct Timer {
        int32_t interval;
        int64_t due;
        uint64_t order; // start order, which breaks ties between timers due at the same time
        std::shared_ptr<TimerCallback> callback;
    };
    static constexpr uint64_t kAfterEveryTick = ~uint64_t{0};
    // Wakes the dozing timers at now_, as the timer started in the order waker fired there: a dozing
    // timer's tick at now_ counts as passed when it comes before the waker.
    void WakeDozing(uint64_t waker);
    // A timer's place in the queue, or its taking out of it.
    using Place = std::tuple<int64_t, uint64_t, TimerId>; // due, order, id
    static Place PlaceOf(TimerId id, const Timer& timer) { return {timer.due, timer.order, id}; }
    std::map<TimerId, Timer> timers_;
    // The timers awake, in the order they fall due (ties in start order): the next one is found without
    // looking at the others, so a tick costs the same with 200 animations running as with two.
    std::set<Place> queue_;
    std::set<TimerId> dozing_; // the others, out of the queue until woken
    int64_t now_ = 0;
    TimerId nextId_ = 1;
    uint64_t nextOrder_ = 0;
};

} // namespace cb::platform
