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

bool VirtualTimers::IsRunning(TimerId id) const { return timers_.count(id) != 0; }

std::optional<int64_t> VirtualTimers::NextDue() const {
    std::optional<int64_t> next;
    for (const auto& [id, timer] : timers_)
        if (!next || timer.due < *next) next = timer.due;
    return next;
}

void VirtualTimers::Advance(int64_t ms) {
    const int64_t target = now_ + (ms < 0 ? 0 : ms);
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due > target) continue;
            if (next == timers_.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order))
                next = it;
        }
        if (next == timers_.end()) break;
        now_ = next->second.due;
        next->second.due += next->second.interval;
        // The callback may kill its own timer: hold it while it runs.
        std::shared_ptr<TimerCallback> callback = next->second.callback;
        (*callback)();
    }
    now_ = target;
}

} // namespace cb::platform
