// The desktop program's command line: options, help, version, the game folder and the recording checked.
#include "shell/options.h"

#include "critterbet_version.h"
#include "platform/files.h"
#include "text/strings.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace cb {

namespace {

namespace fs = std::filesystem;

// The usage line is shared by the help text and by every misuse message, so both print the same
// line.
constexpr std::string_view kUsageLine = "Usage: critterbet [OPTION]... [GAME_DIR]\n";

// A recording takes a few kilobytes a minute and its starting files some more; below this much free space
// the disk counts as full, and the session would stop recording soon after it began.
constexpr unsigned long long kLeastFreeBytes = 1 << 20;

// Qt's own command-line options (QGuiApplication's and QApplication's), which QApplication takes out of the
// command line: the ones followed by a value, and the ones without. Qt accepts them with one dash or two.
constexpr std::array<std::string_view, 12> kQtOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
// These flags are only recognised and let through to Qt; unlike the options in
// kQtOptionsWithValue, they never take the next word as a value.
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "widgetcount", "nograb",
                                                      "dograb",  "sync",        "qmljsdebugger"};

// The name of a Qt option ("-platform", "--style=fusion" give "platform", "style"), or "" for anything else.
std::string_view QtOptionName(std::string_view arg, bool& hasValue) {
    // "-style" and "--style=fusion" both give "style". For the second, two dashes are removed, '='
    // is found at 5, so hasValue is true. hasValue is set even when the name turns out unknown.
    if (!arg.starts_with('-')) return {};
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    const size_t equals = arg.find('=');
    hasValue = equals != std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    for (std::string_view known : kQtOptionsWithValue)
        if (name == known) return name;
    for (std::string_view known : kQtFlags)
        if (name == known) return name;
    return {};
}

// This decides whether the word after a Qt option belongs to Qt: it is true only for the names in
// kQtOptionsWithValue.
bool TakesValue(std::string_view qtName) {
    for (std::string_view known : kQtOptionsWithValue)
        if (qtName == known) return true;
    return false;
}

// This is true when none of the owner, group or other write bits is set. It is checked apart from
// access(), whose answer for root can ignore these bits.
bool MarkedReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// The game's folder as the game wants it: absolute, without a trailing separator; given the Info folder
// itself, the folder above it.
std::string GameFolderOf(const std::string& given) {
    // Errors are not reported here: the caller has already checked with is_directory that the
    // folder exists.
    std::error_code error;
    fs::path path = fs::absolute(given, error).lexically_normal();
    // lexically_normal keeps a trailing separator as an empty file name, so "/games/zoo/" must
    // lose it to become "/games/zoo" before its last name can be compared.
    if (path.has_filename() == false && path.has_parent_path()) path = path.parent_path();
    // "/games/zoo/Info" gives "/games/zoo". A folder named Info that itself holds a game is kept
    // as it is.
    if (IEquals(path.filename().string(), "Info") && !platform::HoldsGame(path.string()))
        path = path.parent_path();
    return path.string();
}

} // namespace

// The raw text follows kUsageLine, so the usage line is written once and matches the misuse
// messages.
std::string ProgramHelp() {
    return std::string(kUsageLine) +
           R"(Play Critterbet, a point-and-click game for children: the animal hospital that
comes with it, or the game in GAME_DIR (the folder holding the game's Info
folder, or the Info folder itself).

Options:
      --game-dir DIR  play the game in DIR, as GAME_DIR does
      --record FILE   write the session as a script that critterbet-play
                      replays, with the files it started from in FILE.start;
                      an existing recording is replaced
      --author        the keys for a game's author: F2 objects and regions,
                      F3 the screen, F4 edits positions and regions with the
                      mouse, F5 loads the screen again from its files
  -h, --help          show this help and exit
      --version       show the version and exit

Qt's own options, such as -platform NAME, are passed on to Qt.

Environment:
  CRITTERBET_AUTHOR   1: the same as --author
  XDG_DATA_HOME       where the per-user folders are kept (~/.local/share when
                      it is not set)

Files:
  GAME_DIR            the game's own files (settings, saved game, hints, log,
                      screenshots), when the folder is writable
  $XDG_DATA_HOME/critterbet
                      the same for the game that comes with the program, when
                      its folder is read-only (installed): each user's apart
  $XDG_DATA_HOME/critterbet-games/NAME-HASH
                      the same for any other game with a read-only folder

Exit status:
  0  the game ended
  1  the game could not start (no display, no game found)
  2  the command line was wrong: an unknown option, a folder that holds no
     game, or a recording that cannot be written
)";
}

// This is the program name, kVersion and a newline, written to out by ReadCommandLine.
std::string ProgramVersion() { return std::string("critterbet ") + kVersion + "\n"; }

// Words are read left to right, and the first answer wins: "--bogus --help" exits with 2, while
// "--help --bogus" prints the help and exits with 0. Folders and the recording are checked only
// after the whole line is read.
int ReadCommandLine(const std::vector<std::string>& args, const std::string& programFolder,
                    ProgramOptions& options, std::ostream& out, std::ostream& err) {
    // This writes the reason, the usage line and a hint to err, and gives exit status 2 for the
    // caller to return.
    auto misuse = [&err](const std::string& what) {
        err << "critterbet: " << what << '\n'
            << kUsageLine << "Try 'critterbet --help' for more information.\n";
        return 2;
    };
    // This collects both GAME_DIR words and --game-dir values, so "--game-dir A B" counts as two
    // folders and is refused.
    std::vector<std::string> folders;
    bool record = false;
    bool optionsEnd = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" every word is a folder, even "-x". A lone "-" is a folder name, not an
        // option.
        if (optionsEnd || !arg.starts_with('-') || arg == "-") {
            folders.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            out << ProgramHelp();
            return 0;
        }
        if (arg == "--version") {
            out << ProgramVersion();
            return 0;
        }
        if (arg == "--author") {
            options.author = true;
            continue;
        }
        // The options with a value, as "--record FILE" or "--record=FILE".
        const size_t equals = arg.find('=');
        // Without '=', substr up to npos leaves the whole word as the name.
        const std::string name = arg.substr(0, equals);
        if (name == "--record" || name == "--game-dir") {
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next word is taken whatever it looks like, so "--record --author" records to
                // a file named "--author".
                value = args[++i];
            } else {
                // This is reached only when the option is the last word.
                return misuse(name + (name == "--record" ? " needs a FILE" : " needs a DIR"));
            }
            if (name == "--record") {
                options.recordFile = value;
                // record is kept apart from recordFile because "--record=" gives an empty name.
                // That name must still be refused by RecordingProblem ("no file name was given")
                // rather than silently record nothing.
                record = true;
            } else {
                folders.push_back(value);
            }
            continue;
        }
        bool hasValue = false;
        const std::string_view qt = QtOptionName(arg, hasValue);
        if (qt.empty()) return misuse("unknown option " + arg);
        // "-platform offscreen" skips "offscreen" so it is not taken as a folder;
        // "-platform=offscreen" skips nothing. Qt still sees both, since main passes argv to
        // QApplication unchanged.
        if (TakesValue(qt) && !hasValue) ++i; // Qt takes the next word as the value
    }
    // The environment can only turn author mode on: any value but "1", or none, leaves what the
    // command line set.
    if (const char* author = std::getenv("CRITTERBET_AUTHOR"); author && std::string_view(author) == "1")
        options.author = true;

    // Only the first two folders are named in the message, however many were given.
    if (folders.size() > 1) return misuse("one game at a time: " + folders[0] + " or " + folders[1] + "?");
    // This is set on every path that starts the game, also when another folder is played.
    options.defaultGameDir = platform::DefaultGameFolder(programFolder);
    if (folders.empty()) {
        options.gameDir = options.defaultGameDir;
        // This case exits with 1 rather than 2: the command line was not wrong, the program just
        // has no game beside it.
        if (!platform::HoldsGame(options.gameDir)) {
            err << "critterbet: no game beside the program in " << programFolder << " nor installed in "
                << options.defaultGameDir << ": name a game's folder (critterbet GAME_DIR)\n";
            return 1;
        }
    } else {
        std::error_code error;
        // A failing status check counts as no folder.
        if (!fs::is_directory(folders[0], error)) return misuse("no folder at " + folders[0]);
        // The game is looked for in the normalised folder, while the messages quote the word as
        // the user gave it.
        options.gameDir = GameFolderOf(folders[0]);
        if (!platform::HoldsGame(options.gameDir))
            return misuse(folders[0] + " holds no game: a game's folder holds its Info folder");
    }

    // The recording is checked last, so a wrong folder is reported before a recording problem.
    if (record) {
        if (auto problem = RecordingProblem(options.recordFile)) {
            err << "critterbet: cannot record to '" << options.recordFile << "': " << *problem << '\n';
            return 2;
        }
    }
    return kStartGame;
}

// The checks run in order (the name, an existing file, its folder, then free space), and the first
// problem found is returned.
std::optional<std::string> RecordingProblem(const std::string& path) {
    if (path.empty()) return "no file name was given";
    struct stat st {};
    // A missing file (ENOENT) is fine, since it will be created; any other stat failure is
    // described by its errno.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "it is a folder";
        if (!S_ISREG(st.st_mode))
            return "it is not a regular file (a device, a pipe or a socket); a recording is a file, with "
                   "its starting files in a folder beside it";
        // As with the game's folder, a file marked read-only is left alone, even by root.
        if (MarkedReadOnly(st) || ::access(path.c_str(), W_OK) != 0) return "the file is read-only";
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    fs::path parent = fs::path(path).parent_path();
    // A bare name such as "rec.txt" has an empty parent, so the current folder is checked instead.
    if (parent.empty()) parent = ".";
    const std::string folder = parent.string();
    if (::stat(folder.c_str(), &st) != 0)
        return errno == ENOENT ? "the folder " + folder + " does not exist"
                               : "the folder " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
    // Creating the file and its ".start" folder needs both write and search permission on the
    // folder.
    if (MarkedReadOnly(st) || ::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder " + folder + " is read-only";
    struct statvfs disk {};
    // If statvfs fails, free space is simply not checked.
    if (::statvfs(folder.c_str(), &disk) == 0) {
        // This counts the blocks available to an unprivileged user. For example, 200 blocks of
        // 4096 bytes give 819200 bytes, below 1048576, which is reported as "800 KiB free".
        const unsigned long long free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
        if (free < kLeastFreeBytes)
            return "the disk holding " + folder + " is full (" + std::to_string(free / 1024) + " KiB free)";
    }
    return std::nullopt;
}

} // namespace cb
