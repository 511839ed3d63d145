// Virtual time: timers fired in due order as the clock is moved on.
#include "platform/virtualtimers.h"

#include <limits>

namespace cb::platform {

TimerId VirtualTimers::Start(int32_t intervalMs, TimerCallback callback) {
    if (intervalMs < 1) intervalMs = 1;
    // Identifiers count up and wrap past the largest to 1, skipping any still running.
    while (nextId_ <= 0 || timers_.count(nextId_))
        nextId_ = nextId_ <= 0 ? 1 : nextId_ + 1;
    TimerId id = nextId_;
    nextId_ = id == std::numeric_limits<TimerId>::max() ? 1 : id + 1;
    timers_[id] = Timer{intervalMs, now_ + intervalMs, nextOrder_++,
                        std::make_shared<TimerCallback>(std::move(callback))};
    return id;
}

void VirtualTimers::Kill(TimerId id) { timers_.erase(id); }

void VirtualTimers::Doze(TimerId id) {
    if (auto found = timers_.find(id); found != timers_.end()) found->second.dozing = true;
}

void VirtualTimers::WakeDozing(uint64_t waker) {
    for (auto& [id, timer] : timers_) {
        if (!timer.dozing) continue;
        timer.dozing = false;
        // On its own beat: the first tick not yet passed.
        if (timer.due < now_)
            timer.due += (now_ - timer.due + timer.interval - 1) / timer.interval * timer.interval;
        if (timer.due == now_ && timer.order < waker) timer.due += timer.interval;
    }
}

bool VirtualTimers::IsRunning(TimerId id) const { return timers_.count(id) != 0; }

std::optional<int64_t> VirtualTimers::NextDue() const {
    std::optional<int64_t> next;
    for (const auto& [id, timer] : timers_)
        if (!timer.dozing && (!next || timer.due < *next)) next = timer.due;
    return next;
}

void VirtualTimers::Advance(int64_t ms) {
    const int64_t target = now_ + (ms < 0 ? 0 : ms);
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due > target || it->second.dozing) continue;
            if (next == timers_.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order))
                next = it;
        }
        if (next == timers_.end()) break;
        now_ = next->second.due;
        next->second.due += next->second.interval;
        // The callback may kill its own timer: hold it while it runs.
        const TimerId id = next->first;
        const uint64_t order = next->second.order;
        std::shared_ptr<TimerCallback> callback = next->second.callback;
        (*callback)();
        // Whatever a timer did may give a dozing one something to do; one that dozed off in its own callback
        // did nothing.
        auto fired = timers_.find(id);
        if (fired == timers_.end() || !fired->second.dozing || fired->second.order != order)
            WakeDozing(order);
    }
    now_ = target;
}

} // namespace cb::platform
