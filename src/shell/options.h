// The desktop program's command line: its options, its help and version texts, and the checks that refuse a
// run before any window opens.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace cb {

struct ProgramOptions {
    std::string gameDir;        // the folder of the game played (holding Info), absolute
    std::string defaultGameDir; // the game the programs come with (whose per-user folder is "critterbet")
    std::string recordFile;     // "" records nothing
    bool author = false;
};

// What ReadCommandLine returns when the game is to start.
inline constexpr int kStartGame = -1;

// The --help text in the usual form (usage line, what the program does, options, environment, files, exit
// status); the manual page is made from it, so the two say the same.
std::string ProgramHelp();
// The --version text: the program, its version, and where it comes from.
std::string ProgramVersion();

// Reads the command line (without the program's name) before Qt opens the display, so --help, --version and
// every mistake are answered without one. Qt's own options (-platform NAME, -style NAME, ...) are left for
// Qt. programFolder is where the program lies (for the game it comes with). Returns kStartGame with options
// set, or the exit status: 0 after --help or --version, 2 for a wrong command line (an unknown option, a
// folder that holds no game, a recording that cannot be written), 1 when no game can be found at all.
int ReadCommandLine(const std::vector<std::string>& args, const std::string& programFolder,
                    ProgramOptions& options, std::ostream& out, std::ostream& err);

// Why a session cannot be recorded to path, or nothing when it can: an empty name, a folder, a device or
// pipe (the recording's starting files go into a folder beside it, which a device path must never get), a
// read-only file or folder, a missing folder, a full disk.
std::optional<std::string> RecordingProblem(const std::string& path);

} // namespace cb
