// The Critterbet program on the desktop: its command line; the program itself is RunDesktopProgram.
#include "checker.h"
#include "shell/desktop.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr const char* kUsage = "usage: critterbet [--record FILE] [--author]\n"
                               "  --record FILE  write the session as a script for critterbet-play\n"
                               "  --author       keys for a game's author: F2 objects, F3 screen, F5 reload\n"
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
    if (sessionOptions.author) sessionOptions.checkScreen = cb::checker::ScreenErrors;
    return cb::RunDesktopProgram(std::move(sessionOptions));
}
