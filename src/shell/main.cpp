// The Critterbet program: the real platform, the start-up windows, and the game in its window.
#include "checker.h"
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "personalize/wizard.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/qt/audio_qt.h"
#include "platform/qt/gamewindow_qt.h"
#include "platform/qt/platform_qt.h"
#include "platform/qt/stopsignals_qt.h"
#include "shell/session.h"
#include "shell/startup.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr const char* kUsage = "usage: critterbet [--record FILE] [--author]\n"
                               "  --record FILE  write the session as a script for critterbet-play\n"
                               "  --author       keys for a game's author: F2 objects, F3 screen, F4 edit,\n"
                               "                 F5 reload\n"
                               "                 (also with CRITTERBET_AUTHOR=1)\n";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Critterbet");
    // What Qt did not take of the command line is the game's.
    cb::GameSession::Options sessionOptions;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == "--record" && i + 1 < args.size()) {
            sessionOptions.recordFile = args[++i].toStdString();
        } else if (args[i] == "--author") {
            sessionOptions.author = true;
        } else {
            std::fputs(args[i] == "--help" || args[i] == "-h" ? kUsage
                                                              : (std::string("critterbet: unknown option ") +
                                                                 args[i].toStdString() + "\n" + kUsage)
                                                                    .c_str(),
                       stderr);
            return args[i] == "--help" || args[i] == "-h" ? 0 : 2;
        }
    }
    if (qEnvironmentVariable("CRITTERBET_AUTHOR") == "1") sessionOptions.author = true;
    if (sessionOptions.author) {
        sessionOptions.checkScreen = cb::checker::ScreenErrors;
        sessionOptions.checkShared = cb::checker::SharedErrors;
    }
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
    cb::platform::StopSignals stopSignals([&stop] { stop(0); });

    // The game session exists from the hand-over on.
    std::unique_ptr<cb::GameSession> session;
    cb::StartUp::Hooks hooks;
    hooks.endProgram = [](int status) { QCoreApplication::exit(status); };
    hooks.showGameWindow = [&session, &platform, &sessionOptions] {
        session = std::make_unique<cb::GameSession>(platform, sessionOptions);
        if (!session->Start([] { QCoreApplication::exit(0); })) QCoreApplication::exit(1);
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
    session.reset();
    cb::platform::InstallAudio(nullptr);
    return status;
}
