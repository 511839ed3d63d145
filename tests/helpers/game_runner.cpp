// Runs the game in its window as the program does once the start-up prompt hands over, clicks the given
// points of the picture a third of a second apart, says "ready" on its standard output, and plays on until
// it is stopped: the signal test stops it with SIGTERM or SIGKILL.
//
//   cb_game_runner GAME_FOLDER X,Y [X,Y ...]
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/qt/audio_qt.h"
#include "platform/qt/platform_qt.h"
#include "platform/qt/stopsignals_qt.h"
#include "shell/session.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    cb::platform::ConfigureGameFolder(argv[1]);
    cb::platform::QtPlatform platform;
    cb::platform::QtAudio audio;
    cb::platform::InstallAudio(&audio);
    cb::ReadMakerSettings();
    cb::ReadSettings();
    cb::SaveOptions();
    cb::platform::StopSignals stopSignals([] { QCoreApplication::exit(0); });

    auto session = std::make_unique<cb::GameSession>(platform, cb::GameSession::Options{});
    if (!session->Start([] { QCoreApplication::exit(0); })) return 1;
    std::vector<QPointF> clicks;
    for (int i = 2; i < argc; ++i) {
        int x = 0, y = 0;
        if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2) return 2;
        clicks.emplace_back(x, y);
    }
    int delay = 300;
    for (const QPointF& point : clicks) {
        QTimer::singleShot(delay, [&session, point] {
            const cb::platform::FrameViewport v = session->Window().Viewport();
            const QPointF at(v.left + (point.x() + 0.5) * v.width / 800.0,
                             v.top + (point.y() + 0.5) * v.height / 600.0);
            QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&session->Window(), &move);
            QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&session->Window(), &press);
        });
        delay += 330;
    }
    QTimer::singleShot(delay, [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    });
    const int status = QApplication::exec();
    cb::ShutDownGame();
    session.reset();
    cb::platform::InstallAudio(nullptr);
    return status;
}
