// The kill test: a saver process writes the saved game and the settings in a loop and is killed with SIGKILL
// at random moments, 200 times; its writes are slow enough that most kills cut one. After every kill each
// file holds one whole save, the one before or a newer one, and the game reads it back; the next start of the
// game clears what the cut writes left behind. And the signal test: the game in its window stopped by SIGTERM
// saves as at a normal stop; killed, it keeps the save of its last screen change.
#include "helpers/saved_generation.h"
#include "qt_application.h"
#include "small_game.h"
#include "temp_dir.h"

#include "flow/screenkeeper.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace cb {
namespace {

namespace fs = std::filesystem;

size_t Leftovers(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".")) ++count;
    return count;
}

// The next byte from fd, or 0 when none came within a minute (or the writer is gone).
char ReadByte(int fd) {
    pollfd wait{fd, POLLIN, 0};
    char byte = 0;
    if (::poll(&wait, 1, 60000) != 1 || ::read(fd, &byte, 1) != 1) return 0;
    return byte;
}

// A program started with its standard output into a pipe whose reading end the test keeps.
struct Started {
    pid_t pid = 0;
    int output = -1;
    bool ok = false;
};

Started Start(std::vector<std::string> args, const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    Started started;
    int pipe[2];
    if (::pipe(pipe) != 0) return started;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    started.ok = ::posix_spawn(&started.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    started.output = pipe[0];
    return started;
}

// This process's environment, with QT_QPA_PLATFORM set to offscreen.
std::vector<std::string> OffscreenEnvironment() {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("QT_QPA_PLATFORM=")) env.emplace_back(*e);
    return env;
}

// The generation a whole save holds; 0 when the bytes are not exactly one generation's save.
int WholeGeneration(const std::string& bytes) {
    // The fourth line of a save is the first screen's x position: its generation.
    std::istringstream lines(bytes);
    std::string line;
    for (int i = 0; i < 5 && std::getline(lines, line);)
        ++i;
    const int g = std::atoi(line.c_str());
    return g > 0 && bytes == tests::Generation(g) ? g : 0;
}

// The program-wide settings the start and the settings files change, put back however the test ends.
struct KeptGlobals {
    std::string gamePath = GamePath;
    std::string difficulty = DifficultyLevel;
    int16_t depth = ColorDepth;
    bool personalize = PersonalizeOn;
    bool safeMode = SafeMode;
    ~KeptGlobals() {
        DifficultyLevel = difficulty;
        ColorDepth = depth;
        PersonalizeOn = personalize;
        SafeMode = safeMode;
        platform::Files().UseGameFolder("", "");
        GamePath = gamePath;
    }
};

TEST(KillTest, SavesAndSettingsSurviveTwoHundredKillsAndTheNextStartClearsTheCutWrites) {
    tests::TempDir game;
    platform::HeadlessPlatform platform;
    tests::SmallGame content{game}; // what the start-up windows show at the end
    const KeptGlobals kept;
    const fs::path folder = game.path();
    const std::map<std::string, std::set<std::string>> settings = {
        {"personalize.txt", {"On\r\n", "Off\r\n"}},
        {"GraphicsMode.txt", {"16\r\n", "32\r\n"}},
        {"DifficultyLevel.txt", {"Easy\r\n", "Hard\r\n"}},
        {"GameMode.txt", {"Safe\r\n", "Normal\r\n"}},
    };

    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int previous = 0;
    int kills = 0;
    int killsInsideAWrite = 0;
    // One run of the saver, killed a random time after it starts saving, and what the kill left.
    auto killOnce = [&] {
        // The saver says on its standard output when it starts saving; the kill comes a random time later.
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
        Started saver = Start({CB_CRASH_SAVER, game.path()}, environment);
        ASSERT_TRUE(saver.ok);
        const pid_t pid = saver.pid;
        // The saver is ready ("r"); the first kill also waits for one finished save ("g"), so even on a
        // slow disk there is a save to keep.
        const bool started = ReadByte(saver.output) == 'r';
        const bool saving = started && (kills > 0 || ReadByte(saver.output) == 'g');
        ::close(saver.output);
        if (saving) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(saving) << "the saver did not start saving within a minute";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver stopped by itself with status " << status;
        ++kills;
        // A write cut short leaves its temporary file beside its target.
        if (Leftovers(folder) > 0) ++killsInsideAWrite;

        auto saved = tests::ReadBytes(folder / "userdata.txt");
        if (!saved) {
            ASSERT_EQ(previous, 0) << "the saved game disappeared";
            return;
        }
        const int g = WholeGeneration(*saved);
        ASSERT_GT(g, 0) << "the saved game is not one whole save:\n" << saved->substr(0, 400);
        ASSERT_GE(g, previous) << "the saved game went back to an older save";
        previous = g;
        for (const auto& [name, allowed] : settings) {
            auto value = tests::ReadBytes(folder / name);
            if (value) {
                EXPECT_TRUE(allowed.count(*value)) << name << " holds '" << *value << "'";
            }
        }
    };
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        killOnce();
        if (::testing::Test::HasFatalFailure()) return;
    }
    std::cout << "[ kill test ] 200 kills, " << killsInsideAWrite
              << " of them during a write; last generation " << previous << "\n";
    EXPECT_GT(previous, 0) << "the saver never finished a save";
    // The saver's writes are slowed so that most kills cut one (over two thirds here); kills that fall
    // between writes prove nothing about a cut write, so at least a quarter must have cut one.
    EXPECT_GE(killsInsideAWrite, 50) << "too few kills cut a write";
    // The next start must find a cut write to clear: kill on until one leaves its temporary file.
    while (Leftovers(folder) == 0 && kills < 300) {
        SCOPED_TRACE("kill " + std::to_string(kills + 1));
        killOnce();
        if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_GT(Leftovers(folder), 0u) << "no kill cut a write";
    const auto lastSave = tests::ReadBytes(folder / "userdata.txt");

    // The next start of the game, as the program makes it: the game folder, then the start-up windows. It
    // clears the temporary files of the cut writes and leaves the saved game and the settings as they are.
    tests::EnsureApplication();
    platform::ConfigureGameFolder(game.path());
    {
        StartUp::Hooks hooks;
        hooks.endProgram = [](int) {};
        StartUp startUp(hooks);
        EXPECT_TRUE(startUp.Run());
        EXPECT_TRUE(startUp.prompt().isVisible());
    }
    EXPECT_EQ(Leftovers(folder), 0u) << "the start left the temporary files of the cut writes";
    EXPECT_EQ(tests::ReadBytes(folder / "userdata.txt"), lastSave);

    // The game reads what the last kill left: every screen of the save, and the settings.
    ScreenKeeper keeper;
    keeper.LoadGame("userdata.txt");
    EXPECT_EQ(keeper.Mementos().size(), static_cast<size_t>(tests::kSavedScreens));
    if (const auto* first = keeper.Mementos().Find("screen0")) {
        EXPECT_EQ((*first)->m_nCurrentX, previous);
        EXPECT_EQ((*first)->m_ptrMementoChildren.size(), 2u);
    }
    ReadSettings();
    EXPECT_TRUE(ColorDepth == 16 || ColorDepth == 32);
    EXPECT_TRUE(DifficultyLevel == "Easy" || DifficultyLevel == "Hard") << DifficultyLevel;
}

TEST(SignalTest, TermStopsTheGameAsClosingItsWindowDoesAndKillKeepsTheLastScreenChange) {
    struct Case {
        int signal;
        int then; // a second signal sent straight after, 0 for none
        bool exitsCleanly;
        const char* marker;
        const char* lamp; // the lamp's state in the saved game
    } cases[] = {
        // The normal stop: the crash marker "Off", the game saved as it stands (the lamp lit in the room).
        {SIGTERM, 0, true, "Off\r\n", "lamp\r\non\r\n"},
        // A logout sends SIGHUP straight after SIGTERM: still one clean stop.
        {SIGTERM, SIGHUP, true, "Off\r\n", "lamp\r\non\r\n"},
        // No stop at all: the marker still "On", the save from entering the room (the lamp still dark).
        {SIGKILL, 0, false, "On\r\n", "lamp\r\ndefault\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal == SIGKILL ? "SIGKILL" : c.then ? "SIGTERM and SIGHUP" : "SIGTERM");
        tests::TempDir dir;
        tests::SmallGame game{dir};
        game.File("\\Info\\Screens\\room1\\room1_children.txt",
                  {"<CurrentDirectory>\\back.txt xpos_600 ypos_400",
                   "<CurrentDirectory>\\lamp.txt xpos_300 ypos_100"});
        game.Lamp("\\Info\\Screens\\room1");
        Started runner = Start({CB_GAME_RUNNER, dir.path(), "150,150", "320,120"}, OffscreenEnvironment());
        ASSERT_TRUE(runner.ok);
        const pid_t pid = runner.pid;
        const bool played = ReadByte(runner.output) == 'r';
        ::close(runner.output);
        ::kill(pid, c.signal);
        if (c.then) ::kill(pid, c.then);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(played) << "the game did not play its clicks within a minute";
        if (c.exitsCleanly)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        else
            EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(dir.Read("GameRunning.txt"), c.marker);
        const std::string saved = dir.Read("userdata.txt");
        EXPECT_NE(saved.find("room1"), std::string::npos) << saved;
        EXPECT_NE(saved.find(c.lamp), std::string::npos) << saved;
    }
}

} // namespace
} // namespace cb
