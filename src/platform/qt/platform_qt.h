// The real platform on Qt 6: precise timers on the event loop, message boxes, the desktop shell.
#pragma once

#include "platform/gameclock.h"
#include "platform/qt/images_qt.h"
#include "platform/services.h"

#include <QObject>
#include <memory>

class QTimer;

namespace cb::platform {

// The game clock on the event loop: one Qt timer wakes the loop when the next game timer falls due.
class QtGameClock : public GameClock {
public:
    QtGameClock();
    ~QtGameClock() override;

private:
    void WakeIn(std::optional<int64_t> waitMs) override;

    std::unique_ptr<QTimer> wake_;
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

// Owns the real services and installs them for its lifetime; random sources are seeded from the wall
// clock (Seed tells with what, so a recorded session can be replayed).
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    QtGameClock timers; // also the clock
    QtMessageBoxes messages;
    QtShell shell;
    QtImages images;
    uint32_t Seed() const { return seed_; }

private:
    uint32_t seed_ = 0;
    Services previous_;
};

// Text of the 8-bit game encoding (Windows-1252) as a Qt string.
QString FromGameText(std::string_view text);
std::string ToGameText(const QString& text);

} // namespace cb::platform
