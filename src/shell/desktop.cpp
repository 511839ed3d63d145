// The desktop program's wiring: the game folder, the platform, the stop signals, the start-up and the game.
#include "shell/desktop.h"

#include "flow/gamestart.h"
#include "flow/settings.h"
#include "personalize/wizard.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/qt/audio_qt.h"
#include "platform/qt/platform_qt.h"
#include "platform/qt/stopsignals_qt.h"
#include "shell/startup.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace cb {

int RunDesktopProgram(GameSession::Options sessionOptions, const std::string& gameDir,
                      const std::string& defaultGameDir) {
    // The start-up windows come and go; the program ends only when the game or a start-up window says so.
    QApplication::setQuitOnLastWindowClosed(false);
    // The game's folder is GamePath; the files the game writes go there, or to a per-user folder when it is
    // read-only (an installed game).
    std::string where = platform::ConfigureGameFolder(gameDir, defaultGameDir);
    std::fprintf(stderr, "critterbet: %s\n", where.c_str());

    platform::QtPlatform platform;
    platform::QtAudio audio;
    platform::InstallAudio(&audio);
    ReadMakerSettings();
    // A logout, kill or Ctrl+C stops the program as closing its window does: the game stop below runs. A
    // message box on screen is closed first, which answers it as its Escape would (OK, or No to a question:
    // nothing is reset or deleted on the way out); then the loop ends.
    std::function<void(int)> stop = [&stop](int tries) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && tries < 20) { // one that will not close is left to the loop's end after a second
            modal->close();
            QTimer::singleShot(50, [&stop, tries] { stop(tries + 1); });
            return;
        }
        QCoreApplication::exit(0);
    };
    platform::StopSignals stopSignals([&stop] { stop(0); });

    // The game session exists from the hand-over on.
    std::unique_ptr<GameSession> session;
    StartUp::Hooks hooks;
    hooks.endProgram = [](int status) { QCoreApplication::exit(status); };
    hooks.showGameWindow = [&session, &platform, &sessionOptions] {
        session = std::make_unique<GameSession>(platform, sessionOptions);
        if (!session->Start([] { QCoreApplication::exit(0); })) QCoreApplication::exit(1);
    };
    // The prompt's photo button opens the photo wizard, which brings the prompt back when it is left.
    std::unique_ptr<PhotoWizard> wizard;
    StartUp* started = nullptr;
    hooks.personalize = [&wizard, &started] {
        if (!wizard)
            wizard = std::make_unique<PhotoWizard>([&started] { PhotoWizard::Present(started->prompt()); });
        wizard->Start();
    };
    StartUp startUp(hooks);
    started = &startUp;
    if (!startUp.Run()) {
        platform::InstallAudio(nullptr);
        return 1;
    }
    int status = QApplication::exec();
    ShutDownGame();
    session.reset();
    platform::InstallAudio(nullptr);
    return status;
}

} // namespace cb
