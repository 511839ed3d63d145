// The desktop program's command line: options, Qt's own options left to Qt, the game folder found or refused,
// and the recording's path refused before any window opens.
#include "shell/options.h"

#include "critterbet_version.h"
#include "demo_content.h"
#include "platform/files.h"
#include "temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cb {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class CommandLine : public ::testing::Test {
protected:
    CommandLine() {
        game.Write("Info/screens.txt", "\r\n");
        other.Write("info/screens.txt", "\r\n"); // a game's Info folder in any capitals
        program.Write("critterbet", "");
        const char* author = std::getenv("CRITTERBET_AUTHOR");
        savedAuthor_ = author ? author : "";
        ::unsetenv("CRITTERBET_AUTHOR");
    }
    ~CommandLine() override {
        if (!savedAuthor_.empty()) ::setenv("CRITTERBET_AUTHOR", savedAuthor_.c_str(), 1);
    }

    // Reads args with the program in programFolder (a folder without a game unless the test puts one there).
    int Read(const std::vector<std::string>& args, const std::string& programFolder = {}) {
        options = {};
        out.str("");
        err.str("");
        return ReadCommandLine(args, programFolder.empty() ? program.path() : programFolder, options, out,
                               err);
    }

    tests::TempDir game;
    tests::TempDir other;
    tests::TempDir program; // the program's own folder, with no game beside it
    ProgramOptions options;
    std::ostringstream out, err;
    std::string savedAuthor_;
};

TEST_F(CommandLine, HelpVersionAndMistakesAreAnsweredWithTheirExitStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string onOut; // "" when nothing is printed there
        std::string onErr;
    };
    const std::string version = std::string("critterbet ") + kVersion + "\n";
    const Case cases[] = {
        {{"--help"}, 0, "Usage: critterbet [OPTION]... [GAME_DIR]\n", ""},
        {{"-h"}, 0, "Exit status:", ""},
        {{game.path(), "--help"}, 0, "--record FILE", ""},
        {{"--version"}, 0, version, ""},
        {{"--frobnicate"}, 2, "", "critterbet: unknown option --frobnicate\nUsage: critterbet"},
        {{"-x", game.path()}, 2, "", "unknown option -x"},
        {{"--record"}, 2, "", "--record needs a FILE"},
        {{"--game-dir"}, 2, "", "--game-dir needs a DIR"},
        {{game.path(), other.path()}, 2, "", "one game at a time"},
        {{"--game-dir", game.path(), other.path()}, 2, "", "one game at a time"},
        {{game.path() + "/nowhere"}, 2, "", "no folder at " + game.path() + "/nowhere"},
        {{program.path()}, 2, "", "holds no game"},
        // No game given, none beside the program and none installed: nothing to play.
        {{}, 1, "", "no game beside the program"},
    };
    for (const Case& c : cases) {
        const std::string args = ::testing::PrintToString(c.args);
        EXPECT_EQ(Read(c.args), c.status) << args;
        if (c.onOut.empty()) {
            EXPECT_EQ(out.str(), "") << args;
        } else {
            EXPECT_THAT(out.str(), HasSubstr(c.onOut)) << args;
        }
        if (c.onErr.empty()) {
            EXPECT_EQ(err.str(), "") << args;
        } else {
            EXPECT_THAT(err.str(), HasSubstr(c.onErr)) << args;
        }
    }
}

TEST_F(CommandLine, QtsOwnOptionsAreLeftToQtWithTheirValues) {
    // The value after -platform or -style is Qt's, not a game folder; "--" ends the options.
    struct Case {
        std::vector<std::string> args;
        bool author;
    };
    const Case cases[] = {
        {{"-platform", "offscreen", game.path()}, false},
        {{"--platform", "offscreen", "--author", game.path()}, true},
        {{"-style=fusion", "-reverse", game.path()}, false},
        {{"-session", "1234abc", "-qwindowgeometry", "800x600+0+0", game.path()}, false},
        {{"--game-dir=" + game.path(), "-widgetcount"}, false},
        {{"--", game.path()}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.args), kStartGame) << ::testing::PrintToString(c.args) << err.str();
        EXPECT_EQ(options.gameDir, game.path()) << ::testing::PrintToString(c.args);
        EXPECT_EQ(options.author, c.author) << ::testing::PrintToString(c.args);
    }
    ::setenv("CRITTERBET_AUTHOR", "1", 1);
    EXPECT_EQ(Read({game.path()}), kStartGame);
    EXPECT_TRUE(options.author);
}

TEST_F(CommandLine, TheGameFolderIsFoundHoweverItIsNamed) {
    const fs::path relative = fs::relative(game.path());
    struct Case {
        std::string given;
        std::string found;
    };
    const Case cases[] = {
        {game.path(), game.path()},
        {game.path() + "/", game.path()},
        {game.path() + "/Info", game.path()},    // the Info folder itself
        {other.path() + "/info/", other.path()}, // in other capitals
        {relative.string(), game.path()},        // made absolute
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Read({c.given}), kStartGame) << c.given << err.str();
        EXPECT_EQ(options.gameDir, c.found) << c.given;
        ASSERT_EQ(Read({"--game-dir", c.given}), kStartGame) << c.given;
        EXPECT_EQ(options.gameDir, c.found) << c.given;
    }
    // A game named on the command line is not the one the program comes with.
    EXPECT_NE(options.defaultGameDir, options.gameDir);
}

TEST_F(CommandLine, WithoutAGameNamedTheProgramPlaysItsOwn) {
    // Beside the program (the build's game folder, a game laid out with its programs).
    ASSERT_EQ(Read({}, game.path()), kStartGame) << err.str();
    EXPECT_EQ(options.gameDir, game.path());
    EXPECT_EQ(options.defaultGameDir, game.path());

    // Installed: the game where the install put it, seen from the programs' folder.
    tests::TempDir prefix;
    const fs::path programs = fs::path(prefix.path()) / "usr" / "games";
    const fs::path installed = (programs / CB_GAME_FROM_PROGRAMS).lexically_normal();
    prefix.Write(fs::relative(installed / "Info" / "screens.txt", prefix.path()).string(), "\r\n");
    fs::create_directories(programs);
    ASSERT_EQ(Read({}, programs.string()), kStartGame) << err.str();
    EXPECT_EQ(options.gameDir, installed.string());
    EXPECT_EQ(options.defaultGameDir, installed.string());
}

// The recording is refused before the start-up window opens, with the reason, and nothing is created beside
// a path that cannot take it.
TEST_F(CommandLine, ARecordingThatCannotBeWrittenIsRefusedWithItsReason) {
    tests::TempDir where;
    const std::string readOnly = where.path() + "/readonly";
    fs::create_directories(readOnly);
    const std::string lockedFile = where.Write("locked.txt", "an old recording");
    const std::string oldFile = where.Write("old.txt", "an old recording");
    const std::string notAFolder = where.Write("plain", "");
    fs::create_symlink("/dev/full", where.path() + "/full-link");
    ::chmod(readOnly.c_str(), 0555);
    ::chmod(lockedFile.c_str(), 0444);
    struct Case {
        std::string path;
        std::string reason; // "" when the recording can go there
    };
    const Case cases[] = {
        {"", "no file name was given"},
        {where.path(), "it is a folder"},
        {where.path() + "/", "it is a folder"},
        {"/dev/full", "not a regular file"},
        {"/dev/null", "not a regular file"},
        {where.path() + "/full-link", "not a regular file"},
        {where.path() + "/missing/session.txt", "the folder " + where.path() + "/missing does not exist"},
        {readOnly + "/session.txt", "is read-only"},
        {lockedFile, "the file is read-only"},
        {notAFolder + "/session.txt", "Not a directory"},
        {where.path() + "/session.txt", ""},
        {oldFile, ""}, // an existing recording is replaced
    };
    for (const Case& c : cases) {
        const auto problem = RecordingProblem(c.path);
        if (c.reason.empty()) {
            EXPECT_EQ(problem, std::nullopt) << c.path;
        } else {
            EXPECT_THAT(problem.value_or("(none)"), HasSubstr(c.reason)) << c.path;
        }
        // The whole command line refuses it with exit status 2, naming the path and the reason.
        const int status = Read({"--record", c.path, game.path()});
        EXPECT_EQ(status, c.reason.empty() ? kStartGame : 2) << c.path;
        if (!c.reason.empty()) {
            EXPECT_THAT(err.str(), HasSubstr("cannot record to '" + c.path + "': ")) << c.path;
        }
    }
    // The checks only look: nothing was created or emptied on the way.
    EXPECT_FALSE(fs::exists(where.path() + "/session.txt"));
    EXPECT_EQ(where.Read("old.txt"), "an old recording");
    EXPECT_FALSE(fs::exists("/dev/full.start"));
    ::chmod(readOnly.c_str(), 0755);
}

// The real program, started as a family or an author starts it.
class TheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_) || !fs::is_directory(fs::path(CB_GAME_DIR) / "Info"))
            CB_MISSING_CONTENT("the game program and its demo are not built in " << CB_GAME_DIR);
    }

    struct Result {
        int status = -1;
        std::string out, err;
    };
    // Runs the program to its end with no display at all (as on a text console or in a package build).
    Result RunWithoutDisplay(const std::vector<std::string>& args) {
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program_ + "'";
        for (const std::string& arg : args)
            command += " '" + arg + "'";
        command += " > '" + files.path() + "/out' 2> '" + files.path() + "/err'";
        const int raw = std::system(command.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        result.out = files.Read("out");
        result.err = files.Read("err");
        return result;
    }

    // Starts the game on gameFolder without a screen (Qt's offscreen platform), waits until it says where it
    // keeps its files, stops it as a logout does and returns that folder.
    std::string FolderTheGameKeeps(const std::string& gameFolder, const std::string& dataHome) {
        const std::string err = files.path() + "/game-err";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen(err.c_str(), "w", stderr);
            ::execl(program_.c_str(), program_.c_str(), gameFolder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string said = "critterbet: ";
        std::string where;
        for (int waited = 0; waited < 200 && where.empty(); ++waited) {
            ::usleep(50 * 1000);
            for (const std::string& line : tests::SplitLines(files.Read("game-err"))) {
                if (!line.starts_with(said)) continue;
                if (size_t at = line.find(" kept in its folder "); at != std::string::npos)
                    where = line.substr(at + 20);
                else if (size_t at = line.find(" kept in "); at != std::string::npos)
                    where = line.substr(at + 9);
            }
        }
        ::usleep(300 * 1000); // the start-up window is up
        ::kill(pid, SIGTERM);
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)
            << "the game did not stop cleanly on SIGTERM: " << files.Read("game-err");
        EXPECT_FALSE(where.empty()) << "the game never said where it keeps its files: "
                                    << files.Read("game-err");
        return where;
    }

    const std::string program_ = std::string(CB_GAME_DIR) + "/critterbet";
    tests::TempDir files;
};

TEST_F(TheProgram, AnswersHelpVersionAndMistakesWithoutADisplay) {
    Result help = RunWithoutDisplay({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_THAT(help.out, ::testing::StartsWith("Usage: critterbet [OPTION]... [GAME_DIR]\n"));
    EXPECT_EQ(help.err, "");
    Result version = RunWithoutDisplay({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("critterbet ") + kVersion + "\n");
    Result unknown = RunWithoutDisplay({"--frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_THAT(unknown.err, HasSubstr("unknown option --frobnicate\nUsage: critterbet"));
}

// The recording's path is refused before the start-up window: without a display the program gets no further,
// so exit status 2 with the reason shows the check came first.
TEST_F(TheProgram, RefusesARecordingItCannotWriteBeforeAnyWindow) {
    const std::string readOnly = files.path() + "/readonly";
    fs::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    const std::string paths[] = {"", "/dev/full", files.path(), files.path() + "/missing/session.txt",
                                 readOnly + "/session.txt"};
    for (const std::string& path : paths) {
        Result result = RunWithoutDisplay({"--record", path});
        EXPECT_EQ(result.status, 2) << path << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr("critterbet: cannot record to '" + path + "': ")) << path;
        EXPECT_FALSE(fs::exists(path + ".start")) << path;
    }
    ::chmod(readOnly.c_str(), 0755);
}

// An author's game folder, with no program beside it, played by the build's program; two read-only games (an
// installed one, say) each keep their player's files in a per-user folder of their own.
TEST_F(TheProgram, PlaysAGameFolderWithoutProgramsBesideIt) {
    const fs::path whiskers = fs::path(CB_SOURCE_DIR) / "content" / "minimal";
    ASSERT_TRUE(fs::is_directory(whiskers / "Info")) << whiskers;
    tests::TempDir games, data;
    for (const char* name : {"author/whiskers", "first/whiskers", "second/whiskers"}) {
        fs::create_directories(fs::path(games.path()) / name);
        fs::copy(whiskers, fs::path(games.path()) / name, fs::copy_options::recursive);
        ASSERT_FALSE(fs::exists(fs::path(games.path()) / name / "critterbet"))
            << "no program beside the game";
    }
    // Writable: the game's own files go into the game's folder.
    const std::string author = games.path() + "/author/whiskers";
    EXPECT_EQ(FolderTheGameKeeps(author, data.path()), author);
    EXPECT_TRUE(fs::exists(author + "/GameMode.txt") || fs::exists(author + "/gamemode.txt"));

    const std::string first = games.path() + "/first/whiskers", second = games.path() + "/second/whiskers";
    ::chmod(first.c_str(), 0555);
    ::chmod(second.c_str(), 0555);
    const std::string firstKeeps = FolderTheGameKeeps(first, data.path());
    const std::string secondKeeps =
        FolderTheGameKeeps(second + "/Info", data.path()); // its Info folder named
    EXPECT_THAT(firstKeeps, ::testing::StartsWith(data.path() + "/critterbet-games/whiskers-"));
    EXPECT_THAT(secondKeeps, ::testing::StartsWith(data.path() + "/critterbet-games/whiskers-"));
    EXPECT_NE(firstKeeps, secondKeeps);
    EXPECT_TRUE(fs::exists(firstKeeps + "/gamemode.txt")) << firstKeeps;
    EXPECT_TRUE(fs::exists(secondKeeps + "/gamemode.txt")) << secondKeeps;
    EXPECT_FALSE(fs::exists(data.path() + "/critterbet"))
        << "a game that is not the program's own took its folder";
    // Started again, the first game finds the folder it had.
    EXPECT_EQ(FolderTheGameKeeps(first, data.path()), firstKeeps);
    ::chmod(first.c_str(), 0755);
    ::chmod(second.c_str(), 0755);
}

} // namespace
} // namespace cb
