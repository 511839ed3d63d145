// The Critterbet program on the desktop: its command line; the program itself is RunDesktopProgram.
#include "checker.h"
#include "platform/files.h"
#include "shell/desktop.h"
#include "shell/options.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    // The command line is read before Qt opens the display, so --help and every mistake need none.
    cb::ProgramOptions options;
    const int startOrExit = cb::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                                cb::platform::ProgramFolder(), options, std::cout, std::cerr);
    if (startOrExit != cb::kStartGame) return startOrExit;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Critterbet");
    cb::GameSession::Options sessionOptions;
    sessionOptions.recordFile = options.recordFile;
    sessionOptions.author = options.author;
    if (sessionOptions.author) {
        sessionOptions.checkScreen = cb::checker::ScreenErrors;
        sessionOptions.checkShared = cb::checker::SharedErrors;
    }
    return cb::RunDesktopProgram(std::move(sessionOptions), options.gameDir, options.defaultGameDir);
}
