// The Critterbet program: the real platform, the start-up windows, and the game in its window.
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "platform/audio.h"
#include "platform/qt/audio_qt.h"
#include "platform/qt/gamewindow_qt.h"
#include "platform/qt/platform_qt.h"
#include "shell/progresswindow.h"
#include "shell/startup.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Critterbet");
    // The start-up windows come and go; the program ends only when the game or a start-up window says so.
    QApplication::setQuitOnLastWindowClosed(false);
    cb::GamePath = QCoreApplication::applicationDirPath().toStdString();

    cb::platform::QtPlatform platform;
    cb::platform::QtAudio audio;
    cb::platform::InstallAudio(&audio);
    cb::ReadMakerSettings();

    // The game window and its progress window exist from the hand-over on.
    std::unique_ptr<cb::platform::GameWindow> gameWindow;
    std::unique_ptr<cb::ProgressWindow> progress;
    cb::StartUp::Hooks hooks;
    hooks.endProgram = [](int status) { QCoreApplication::exit(status); };
    hooks.showGameWindow = [&gameWindow, &progress] {
        gameWindow = std::make_unique<cb::platform::GameWindow>();
        progress = std::make_unique<cb::ProgressWindow>();
        if (!cb::LaunchGame(*gameWindow, progress.get(), [] { QCoreApplication::exit(0); }))
            QCoreApplication::exit(1);
    };
    cb::StartUp startUp(hooks);
    if (!startUp.Run()) {
        cb::platform::InstallAudio(nullptr);
        return 1;
    }
    int status = QApplication::exec();
    cb::ShutDownGame();
    gameWindow.reset();
    progress.reset();
    cb::platform::InstallAudio(nullptr);
    return status;
}
