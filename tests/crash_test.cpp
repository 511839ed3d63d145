// The kill test: a saver process writes the saved game and the settings in a loop and is killed with SIGKILL
// at random moments, 200 times; its writes are slow enough that most kills cut one. After every kill each
// file holds one whole save, the one before or a newer one, and the game reads it back; the next start of the
// game clears what the cut writes left behind. And the signal test: the real program, played through its
// screen, stopped by SIGTERM saves as at a normal stop, a message box and all; the same signal twice ends it
// at once, and killed, it keeps the save of its last screen change.
#include "helpers/saved_generation.h"
#include "qt_application.h"
#include "small_game.h"
#include "temp_dir.h"
#include "vnc_screen.h"

#include "flow/screenkeeper.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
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

// The real program started in a game folder of its own (it plays the Info tree beside it), its screen on
// Qt's VNC platform and its standard error in a log beside it; killed and reaped when the test leaves early.
class RealProgram {
public:
    explicit RealProgram(const std::string& folder) : log_(folder + "/program.log") {
        const std::string program = folder + "/critterbet";
        std::error_code error;
        fs::copy_file(CB_CRITTERBET, program, fs::copy_options::overwrite_existing, error);
        if (error) {
            problem_ = "cannot copy " + std::string(CB_CRITTERBET) + ": " + error.message();
            return;
        }
        port_ = tests::FreePort();
        std::vector<std::string> env = {"QT_QPA_PLATFORM=vnc:size=800x600:port=" + std::to_string(port_)};
        for (char** e = environ; *e; ++e)
            if (!std::string(*e).starts_with("QT_QPA_PLATFORM=")) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string name = program;
        char* argv[] = {name.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
            problem_ = "cannot start " + program;
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ != 0) problem_ = screen.Connect(port_, std::chrono::seconds(30));
    }
    ~RealProgram() {
        if (pid_ == 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;

    // "" when the program runs and its screen answers; else what went wrong.
    const std::string& Problem() const { return problem_; }
    pid_t Pid() const { return pid_; }
    // What the program wrote on its standard error so far, for a failure's message.
    std::string Log() const { return tests::ReadBytes(log_).value_or("<no log>"); }

    // The program's exit status once it has ended; nothing when it did not end within a minute (it is
    // killed then).
    std::optional<int> Ended() {
        for (int waited = 0; waited < 60000; waited += 10) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    tests::VncScreen screen;

private:
    std::string log_;
    std::string problem_;
    int port_ = 0;
    pid_t pid_ = 0;
};

// Whether a signal sent to the process waits to be taken (the program has not yet run its handler).
bool Pending(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("ShdPnd:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

bool Shows(const tests::VncScreen& screen, int x, int y, uint32_t rgb) { return screen.At(x, y) == rgb; }

TEST(SignalTest, StopSignalsEndTheRealProgramAsClosingItsWindowDoesAndKillKeepsTheLastScreenChange) {
    constexpr uint32_t kPromptGreen = 0x80FF80, kDoorRed = 0xFF0000, kLampDark = 0x000080,
                       kLampLit = 0xFFFF00;
    constexpr auto kPatience = std::chrono::seconds(30);
    struct Case {
        const char* name;
        bool messageBox;       // the room's bell first brings up a message box (its sound file is broken)
        std::vector<int> sent; // the signals, in order
        int exitStatus;        // -1: killed by the signal
        const char* marker;
        const char* lamp; // the lamp's state in the saved game
    } cases[] = {
        // The normal stop: the crash marker "Off", the game saved as it stands (the lamp lit in the room).

        // A logout sends SIGHUP straight after SIGTERM: still one clean stop.
        {"SIGTERM and SIGHUP", false, {SIGTERM, SIGHUP}, 0, "Off\r\n", "lamp\r\non\r\n"},
        // The box is closed first (answered as its Escape would), then the game stops as ever.
        {"SIGTERM over a message box", true, {SIGTERM}, 0, "Off\r\n", "lamp\r\non\r\n"},
        // The same signal again while the stop waits for the box to go: the program ends at once, unsaved,
        // and keeps the save of its last screen change (the lamp still dark).
        {"SIGTERM twice", true, {SIGTERM, SIGTERM}, 128 + SIGTERM, "On\r\n", "lamp\r\ndefault\r\n"},
        // No stop at all.
        {"SIGKILL", false, {SIGKILL}, -1, "On\r\n", "lamp\r\ndefault\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tests::TempDir dir;
        tests::SmallGame game{dir};
        game.File("\\Info\\Screens\\room1\\room1_children.txt",
                  {"<CurrentDirectory>\\back.txt xpos_600 ypos_400",
                   "<CurrentDirectory>\\lamp.txt xpos_300 ypos_100",
                   "<CurrentDirectory>\\bell.txt xpos_100 ypos_300"});
        game.Lamp("\\Info\\Screens\\room1");
        game.Object({"\\Info\\Screens\\room1",
                     "button",
                     "bell",
                     40,
                     40,
                     0x00ffff,
                     {"begin", "if action = *mouseclick", "runsound knock", "endif", "end"},
                     true,
                     {},
                     ""});
        dir.Write("Info/Screens/room1/knock.wma", "not a sound");
        dir.Write("DialogMode.txt", "On\r\n"); // the age group was asked at an earlier start

        RealProgram program(dir.path());
        ASSERT_EQ(program.Problem(), "") << program.Log();
        tests::VncScreen& screen = program.screen;
        ASSERT_EQ(screen.Width(), 800);
        // The start-up prompt, found by its colour; its Play button, as a parent would click it.
        int left = -1, top = -1;
        ASSERT_TRUE(screen.WaitFor(
            [&](const tests::VncScreen& s) {
                for (int y = 0; y < s.Height(); ++y)
                    for (int x = 0; x < s.Width(); ++x)
                        if (s.At(x, y) == kPromptGreen) {
                            left = x;
                            top = y;
                            return true;
                        }
                return false;
            },
            kPatience))
            << "no start-up prompt\n"
            << program.Log();
        ASSERT_TRUE(screen.Click(left + 200, top + 145));
        // The game covers the screen, its picture unscaled: the intro's door, the room's lamp, lit.
        ASSERT_TRUE(screen.WaitFor([](const auto& s) { return Shows(s, 150, 150, kDoorRed); }, kPatience))
            << "no game after Play\n"
            << program.Log();
        ASSERT_TRUE(screen.Click(150, 150));
        ASSERT_TRUE(screen.WaitFor([](const auto& s) { return Shows(s, 325, 125, kLampDark); }, kPatience))
            << "the door led nowhere\n"
            << program.Log();
        ASSERT_TRUE(screen.Click(325, 125));
        ASSERT_TRUE(screen.WaitFor([](const auto& s) { return Shows(s, 325, 125, kLampLit); }, kPatience))
            << "the lamp did not light\n"
            << program.Log();
        if (c.messageBox) {
            ASSERT_TRUE(screen.Click(120, 320));
            // The box comes up over the middle of the room, which is black.
            ASSERT_TRUE(screen.WaitFor([](const auto& s) { return s.At(400, 300) != 0; }, kPatience))
                << "no message box\n"
                << program.Log();
        }

        const pid_t pid = program.Pid();
        for (size_t i = 0; i < c.sent.size(); ++i) {
            // The same signal twice in a row would be one signal, not yet taken: the first must be taken
            // before the second is sent.
            if (i > 0 && c.sent[i] == c.sent[i - 1])
                for (int waited = 0; Pending(pid, c.sent[i - 1]) && waited < 5000; waited += 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ::kill(pid, c.sent[i]);
        }
        const std::optional<int> status = program.Ended();
        ASSERT_TRUE(status) << "the program did not end within a minute\n" << program.Log();
        if (c.exitStatus < 0)
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.sent.back()) << "status " << *status;
        else
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.exitStatus)
                << "status " << *status << "\n"
                << program.Log();
        EXPECT_EQ(dir.Read("GameRunning.txt"), c.marker);
        const std::string saved = dir.Read("userdata.txt");
        EXPECT_NE(saved.find("room1"), std::string::npos) << saved;
        EXPECT_NE(saved.find(c.lamp), std::string::npos) << saved;
    }
}

} // namespace
} // namespace cb
