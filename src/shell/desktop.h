// The desktop program once its command line is read: the real platform, the start-up windows, the game in its
// window, and the stop however it comes (the game, a start-up window, a signal).
#pragma once

#include "shell/session.h"

#include <string>

namespace cb {

// Runs the program in the QApplication the caller made, on the game in gameDir (defaultGameDir: the game the
// programs come with); the program's exit status.
int RunDesktopProgram(GameSession::Options sessionOptions, const std::string& gameDir,
                      const std::string& defaultGameDir);

} // namespace cb
