// The deterministic platform: virtual timers, scripted message boxes, a recording shell.
#include "platform/headless/headless.h"

#include "platform/qt/images_qt.h"

#include <limits>

namespace cb::platform {

TimerId VirtualTimers::Start(int32_t intervalMs, TimerCallback callback) {
    if (intervalMs < 1) intervalMs = 1;
    // Identifiers count up and wrap past the largest to 1, skipping any still running.
    while (nextId_ <= 0 || timers_.count(nextId_)) nextId_ = nextId_ <= 0 ? 1 : nextId_ + 1;
    TimerId id = nextId_;
    nextId_ = id == std::numeric_limits<TimerId>::max() ? 1 : id + 1;
    timers_[id] = Timer{intervalMs, now_ + intervalMs, nextOrder_++,
                        std::make_shared<TimerCallback>(std::move(callback))};
    return id;
}

void VirtualTimers::Kill(TimerId id) { timers_.erase(id); }

bool VirtualTimers::IsRunning(TimerId id) const { return timers_.count(id) != 0; }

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

Answer ScriptedMessageBoxes::Show(std::string_view title, std::string_view text, Buttons buttons) {
    Answer answer = buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
        if (buttons == Buttons::Ok) answer = Answer::Ok;
    }
    shown.push_back(ShownMessage{std::string(title), std::string(text), buttons, answer});
    return answer;
}

bool RecordingShell::OpenUrl(std::string_view url) {
    openedUrls.emplace_back(url);
    return true;
}

bool RecordingShell::AcquireSingleInstance(std::string_view) { return !anotherInstanceRunning; }

HeadlessPlatform::HeadlessPlatform(uint32_t seed) : images_(std::make_unique<QtImages>()), previous_(Current()) {
    Install(Services{&timers, &timers, &messages, &shell, images_.get()});
    SeedRandomSources(seed);
    audio_ = std::make_unique<HeadlessAudio>();
}

HeadlessPlatform::~HeadlessPlatform() {
    audio_.reset();
    Install(previous_);
}

} // namespace cb::platform
