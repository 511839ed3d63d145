// Stop signals through a socket pair: the handler only writes a byte (all it may safely do), the event loop
// reads it and stops the program the way closing its window does.
#include "platform/qt/stopsignals_qt.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace cb::platform {

namespace {

int Pipe[2] = {-1, -1};
std::atomic<int> FirstSignal{0};
std::atomic<int64_t> FirstAtMs{0};

// A logout sends SIGTERM and SIGHUP together, and a terminal closing may send more: another kind of
// signal this soon after the first still belongs to the same stop.
constexpr int64_t kSameStopMs = 2000;

int64_t NowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now); // safe in a signal handler
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void OnSignal(int signal) {
    const int first = FirstSignal.load();
    if (first != 0) {
        // The stop is under way and has not finished: the same signal again, or any a while later, asks to
        // end now.
        if (signal == first || NowMs() - FirstAtMs.load() > kSameStopMs) ::_exit(128 + signal);
        return;
    }
    FirstAtMs.store(NowMs());
    FirstSignal.store(signal);
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] ssize_t written = ::write(Pipe[1], &byte, 1);
}

} // namespace

StopSignals::StopSignals(std::function<void()> onStop) : onStop_(std::move(onStop)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pipe) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(Pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char byte;
        [[maybe_unused]] ssize_t got = ::read(Pipe[0], &byte, 1);
        notifier_->setEnabled(false);
        if (onStop_) onStop_();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    notifier_.reset();
    for (int& fd : Pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    FirstSignal = 0;
}

} // namespace cb::platform
