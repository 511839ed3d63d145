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

namespace {

// Whole milliseconds of the steady clock: the event loop's timers wake no finer than that.
double SteadyWallMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

QtGameClock::QtGameClock() : GameClock(SteadyWallMs), wake_(std::make_unique<QTimer>()) {
    wake_->setSingleShot(true);
    wake_->setTimerType(Qt::PreciseTimer);
    QObject::connect(wake_.get(), &QTimer::timeout, [this] { CatchUp(); });
}

QtGameClock::~QtGameClock() = default;

void QtGameClock::WakeIn(std::optional<int64_t> waitMs) {
    // Without an application object there is no event loop to wake: game time then moves only by CatchUp.
    if (!QCoreApplication::instance()) return;
    if (!waitMs) {
        wake_->stop();
        return;
    }
    wake_->start(static_cast<int>(*waitMs));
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
