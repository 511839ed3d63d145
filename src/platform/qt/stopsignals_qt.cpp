// Stop signals through a socket pair: the handler only writes a byte (all it may safely do), the event loop
// reads it and stops the program the way closing its window does.
#include "platform/qt/stopsignals_qt.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace cb::platform {

namespace {

int Pipe[2] = {-1, -1};
std::atomic<bool> Stopping{false};

void OnSignal(int signal) {
    // The stop is already under way and did not finish (something hangs): end now, as asked.
    if (Stopping.exchange(true)) ::_exit(128 + signal);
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
    Stopping = false;
}

} // namespace cb::platform
