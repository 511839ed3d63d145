// The Critterbet program: the real platform, the start-up windows, and the game in its window.
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "personalize/wizard.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/qt/audio_qt.h"
#include "platform/qt/gamewindow_qt.h"
#include "platform/qt/platform_qt.h"
#include "shell/progresswindow.h"
#include "shell/startup.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Critterbet");
    // The start-up windows come and go; the program ends only when the game or a start-up window says so.
    QApplication::setQuitOnLastWindowClosed(false);
    // The program folder is GamePath; the files the game writes go there, or to a per-user folder when it
    // is read-only (an installed game).
    std::string where =
        cb::platform::ConfigureGameFolder(QCoreApplication::applicationDirPath().toStdString());
    std::fprintf(stderr, "critterbet: %s\n", where.c_str());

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
        gameWindow->onFirstFrameShown = [&progress] {
            if (progress) progress->Dismiss();
        };
        if (!cb::LaunchGame(*gameWindow, progress.get(), [] { QCoreApplication::exit(0); }))
            QCoreApplication::exit(1);
    };
    // The prompt's photo button opens the photo wizard, which brings the prompt back when it is left.
    std::unique_ptr<cb::PhotoWizard> wizard;
    cb::StartUp* started = nullptr;
    hooks.personalize = [&wizard, &started] {
        if (!wizard)
            wizard = std::make_unique<cb::PhotoWizard>(
                [&started] { cb::PhotoWizard::Present(started->prompt()); });
        wizard->Start();
    };
    cb::StartUp startUp(hooks);
    started = &startUp;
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
