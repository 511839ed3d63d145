// The Critterbet program: the real platform, the settings, and the game in its window.
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/qt/audio_qt.h"
#include "platform/qt/gamewindow_qt.h"
#include "platform/qt/platform_qt.h"
#include "shell/progresswindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Critterbet");
    cb::GamePath = QCoreApplication::applicationDirPath().toStdString();

    cb::platform::QtPlatform platform;
    cb::platform::QtAudio audio;
    cb::platform::InstallAudio(&audio);

    if (!platform.shell.AcquireSingleInstance("critterbet")) {
        cb::platform::Inform("Another version of Critterbet is already running");
        return 1;
    }
    cb::ReadMakerSettings();
    cb::ReadSettings();
    cb::SaveOptions();
    // Safe mode plays the run on "Easy" without changing the saved choice.
    if (cb::SafeMode) cb::DifficultyLevel = "Easy";

    cb::platform::GameWindow window;
    cb::ProgressWindow progress;
    if (!cb::LaunchGame(window, &progress, [] { QCoreApplication::exit(0); })) return 1;
    int status = QApplication::exec();
    cb::ShutDownGame();
    cb::platform::InstallAudio(nullptr);
    return status;
}
