// The real platform on Qt 6: precise timers on the event loop, message boxes, the desktop shell.
#pragma once

#include "platform/qt/images_qt.h"
#include "platform/services.h"

#include <QObject>
#include <map>
#include <memory>

class QTimer;

namespace cb::platform {

class QtTimers : public TimerService {
public:
    QtTimers();
    ~QtTimers() override;
    TimerId Start(int32_t intervalMs, TimerCallback callback) override;
    void Kill(TimerId id) override;
    bool IsRunning(TimerId id) const override { return timers_.count(id) != 0; }
    // True while a timer callback runs; window events arriving then (from a nested dialog loop) wait.
    bool InCallback() const { return inCallback_; }

private:
    struct Entry {
        QTimer* timer;
        std::shared_ptr<TimerCallback> callback;
    };
    void Fire(TimerId id);
    std::unique_ptr<QObject> owner_;
    std::map<TimerId, Entry> timers_;
    TimerId nextId_ = 1;
    bool inCallback_ = false;
};

class SteadyClock : public Clock {
public:
    int64_t NowMs() const override;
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

// Owns the real services and installs them for its lifetime; random sources are seeded from the clock.
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    QtTimers timers;
    SteadyClock clock;
    QtMessageBoxes messages;
    QtShell shell;
    QtImages images;

private:
    Services previous_;
};

// Text of the 8-bit game encoding (Windows-1252) as a Qt string.
QString FromGameText(std::string_view text);
std::string ToGameText(const QString& text);

} // namespace cb::platform
