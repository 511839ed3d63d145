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
    const Timer& timer = timers_[id] = Timer{intervalMs, now_ + intervalMs, nextOrder_++,
                                             std::make_shared<TimerCallback>(std::move(callback))};
    queue_.insert(PlaceOf(id, timer));
    return id;
}

void VirtualTimers::Kill(TimerId id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    if (dozing_.erase(id) == 0) queue_.erase(PlaceOf(id, found->second));
    timers_.erase(found);
}

void VirtualTimers::Doze(TimerId id) {
    auto found = timers_.find(id);
    if (found == timers_.end() || !dozing_.insert(id).second) return;
    queue_.erase(PlaceOf(id, found->second));
}

void VirtualTimers::WakeDozing(uint64_t waker) {
    for (const TimerId id : dozing_) {
        Timer& timer = timers_.at(id);
        // On its own beat: the first tick not yet passed.
        if (timer.due < now_)
            timer.due += (now_ - timer.due + timer.interval - 1) / timer.interval * timer.interval;
        if (timer.due == now_ && timer.order < waker) timer.due += timer.interval;
        queue_.insert(PlaceOf(id, timer));
    }
    dozing_.clear();
}

bool VirtualTimers::IsRunning(TimerId id) const { return timers_.count(id) != 0; }

std::optional<int64_t> VirtualTimers::NextDue() const {
    if (queue_.empty()) return std::nullopt;
    return std::get<0>(*queue_.begin());
}

void VirtualTimers::Advance(int64_t ms) {
    const int64_t target = now_ + (ms < 0 ? 0 : ms);
    while (!queue_.empty() && std::get<0>(*queue_.begin()) <= target) {
        const TimerId id = std::get<2>(*queue_.begin());
        queue_.erase(queue_.begin());
        Timer& timer = timers_.at(id);
        now_ = timer.due;
        timer.due += timer.interval;
        queue_.insert(PlaceOf(id, timer));
        // The callback may kill its own timer: hold it while it runs.
        const uint64_t order = timer.order;
        std::shared_ptr<TimerCallback> callback = timer.callback;
        (*callback)();
        // Whatever a timer did may give a dozing one something to do; one that dozed off in its own callback
        // did nothing.
        auto fired = timers_.find(id);
        if (fired == timers_.end() || !dozing_.count(id) || fired->second.order != order)
            WakeDozing(order);
    }
    now_ = target;
}

} // namespace cb::platform
