// Timers, clock, message boxes and the shell on Qt 6.
#include "platform/qt/platform_qt.h"

#include "platform/files.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

namespace cb::platform {

GameClock::GameClock() : wake_(std::make_unique<QTimer>()), lastWall_(WallMs()) {
    wake_->setSingleShot(true);
    wake_->setTimerType(Qt::PreciseTimer);
    QObject::connect(wake_.get(), &QTimer::timeout, [this] { CatchUp(); });
}

GameClock::~GameClock() = default;

int64_t GameClock::WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TimerId GameClock::Start(int32_t intervalMs, TimerCallback callback) {
    // Counted from the game time of whatever starts it (an input, a tick, the game start): game time moves
    // only in CatchUp, so a replay on virtual time starts the same timers at the same times.
    TimerId id = time_.Start(intervalMs, std::move(callback));
    Rearm();
    return id;
}

void GameClock::Kill(TimerId id) {
    time_.Kill(id);
    Rearm();
}

void GameClock::CatchUp() {
    // A tick while a callback or an input runs (a dialog's nested loop) waits for it to end.
    if (holds_ > 0) return;
    const int64_t wall = WallMs();
    const int64_t step = std::clamp<int64_t>(wall - lastWall_, 0, kLongestStep);
    lastWall_ = wall;
    if (!paused_ && step > 0) {
        ++holds_; // the callbacks run in the one instant each is due at
        time_.Advance(step);
        --holds_;
    }
    Rearm();
}

void GameClock::SetPaused(bool paused) {
    if (paused == paused_) return;
    if (paused) CatchUp(); // the time up to the pause still counts (unless an input is being handled)
    paused_ = paused;
    lastWall_ = WallMs(); // the time away does not
    Rearm();
}

void GameClock::Resync() {
    lastWall_ = WallMs();
    Rearm();
}

void GameClock::Rearm() {
    if (!QCoreApplication::instance()) return;
    auto next = time_.NextDue();
    if (paused_ || !next) {
        wake_->stop();
        return;
    }
    // Wall time already gone since the last catch-up counts towards the wait.
    const int64_t wait = *next - time_.NowMs() - (WallMs() - lastWall_);
    wake_->start(static_cast<int>(std::clamp<int64_t>(wait, 0, 1000)));
}

QString FromGameText(std::string_view text) {
    QStringDecoder decoder("Windows-1252");
    if (!decoder.isValid()) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

std::string ToGameText(const QString& text) {
    QStringEncoder encoder("Windows-1252");
    QByteArray bytes = encoder.isValid() ? QByteArray(encoder(text)) : text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

Answer QtMessageBoxes::Show(std::string_view title, std::string_view text, Buttons buttons) {
    if (buttons == Buttons::Ok) {
        QMessageBox::information(nullptr, FromGameText(title), FromGameText(text), QMessageBox::Ok);
        return Answer::Ok;
    }
    auto result = QMessageBox::question(nullptr, FromGameText(title), FromGameText(text),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QtShell::~QtShell() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool QtShell::OpenUrl(std::string_view url) {
    QUrl target(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    // Only web pages and mail links: a setting must not be able to start a program.
    if (!target.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) return false;
    return QDesktopServices::openUrl(target);
}

void QtShell::Beep() { QApplication::beep(); }

bool QtShell::AcquireSingleInstance(std::string_view name) {
    if (lockFd_ >= 0) return true;
    // The lock lives where the game keeps its own files, so one copy runs per program folder and user.
    QString dir = QString::fromStdString(Files().WritableFolder());
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QString path = dir + "/." + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + ".lock";
    int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true; // no lock can be had: let the game run rather than refuse
    // flock dies with the process, so a crashed run never leaves the lock held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

QtPlatform::QtPlatform() : previous_(Current()) {
    Install(Services{&timers, &timers, &messages, &shell, &images});
    using namespace std::chrono;
    seed_ =
        static_cast<uint32_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    SeedRandomSources(seed_);
}

QtPlatform::~QtPlatform() { Install(previous_); }

} // namespace cb::platform
