// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C in a terminal) turned into a normal stop on the event
// loop, so the game saves and marks a clean end. The same signal again while stopping, or any other one more
// than two seconds later, ends the program at once (a logout's SIGTERM and SIGHUP together are one stop).
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace cb::platform {

class StopSignals {
public:
    // Installs the handlers; onStop runs on the event loop at the first signal.
    explicit StopSignals(std::function<void()> onStop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::function<void()> onStop_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace cb::platform
