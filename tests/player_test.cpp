// The headless player: its script language, its command line, and runs of a small game traced and pictured.
#include "player.h"
#include "small_game.h"

#include "flow/gamelogic.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/qt/audio_qt.h"
#include "platform/services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cb::player {
namespace {

using ::testing::HasSubstr;

struct ScriptCase {
    const char* text;
    const char* error; // "" when the script is good
};

TEST(PlayerScript, ReadsEveryCommandAndNamesTheBadLine) {
    std::string error;
    auto steps = ParseScript("# a comment\n\nwait 250\nmove 10 20 # trailing comment\nclick 799 599\n"
                             "key Escape\nkey q\nanswer NO\nshot first.png\r\nquit\n",
                             error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 8u);
    EXPECT_EQ((*steps)[0].kind, Step::Kind::Wait);
    EXPECT_EQ((*steps)[0].ms, 250);
    EXPECT_EQ((*steps)[0].line, 3);
    EXPECT_EQ((*steps)[1].x, 10);
    EXPECT_EQ((*steps)[1].y, 20);
    EXPECT_EQ((*steps)[2].kind, Step::Kind::Click);
    EXPECT_EQ((*steps)[3].key, 27);
    EXPECT_EQ((*steps)[4].key, 'q');
    EXPECT_EQ((*steps)[5].answer, static_cast<int>(platform::Answer::No));
    EXPECT_EQ((*steps)[6].name, "first.png");
    EXPECT_EQ((*steps)[7].kind, Step::Kind::Quit);

    const ScriptCase bad[] = {
        {"wait\n", "line 1: wait"},
        {"wait -5\n", "line 1: wait"},
        {"wait soon\n", "line 1: wait"},
        {"\nmove 800 10\n", "line 2: move"},
        {"click 10\n", "line 1: click"},
        {"click 10 -1\n", "line 1: click"},
        {"key\n", "line 1: key"},
        {"key capslockfoo\n", "line 1: key"},
        {"answer maybe\n", "line 1: answer"},
        {"shot picture.bmp\n", "line 1: shot"},
        {"shot ../up.png\n", "line 1: shot"},
        {"quit now\n", "line 1: quit"},
        {"wait 10\njump 1 2\n", "line 2: unknown command 'jump'"},
        {"drag 1 2 3\n", "line 1: drag"},
        {"drag 1 2 3 600\n", "line 1: drag"},
        {"key alt+left\n", "line 1: key"},
    };
    for (const ScriptCase& c : bad) {
        error.clear();
        EXPECT_FALSE(ParseScript(c.text, error)) << c.text;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.text;
    }
}

TEST(PlayerScript, ReadsTheEditModesDragsAndKeys) {
    std::string error;
    auto steps = ParseScript("drag 10 20 30 40\nkey Shift+Left\nkey down\nkey ctrl+z\nkey ctrl+y\n"
                             "key ctrl+shift+z\n",
                             error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 6u);
    EXPECT_EQ((*steps)[0].kind, Step::Kind::Drag);
    EXPECT_EQ(std::vector<int>({(*steps)[0].x, (*steps)[0].y, (*steps)[0].toX, (*steps)[0].toY}),
              std::vector<int>({10, 20, 30, 40}));
    using platform::EditKey;
    const std::pair<EditKey, bool> keys[] = {{EditKey::Left, true},
                                             {EditKey::Down, false},
                                             {EditKey::Undo, false},
                                             {EditKey::Redo, false},
                                             {EditKey::Redo, true}};
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ((*steps)[i + 1].kind, Step::Kind::EditKey);
        EXPECT_EQ((*steps)[i + 1].key, static_cast<int>(keys[i].first)) << i;
        EXPECT_EQ((*steps)[i + 1].shift, keys[i].second) << i;
    }
}

// A small game in a temporary folder, played with the player.
class PlayerFixture : public ::testing::Test {
protected:
    // Plays script on the game, keeps the trace and what went to the error stream.
    Outcome PlayScript(const std::string& script, uint32_t seed = 1, const tests::TempDir* where = nullptr) {
        std::string error;
        auto steps = ParseScript(script, error);
        EXPECT_TRUE(steps) << error;
        Options options;
        options.gameDir = (where ? where : &dir)->path();
        options.shotsDir = shots.path();
        options.seed = seed;
        std::ostringstream out, err;
        Outcome outcome = Play(options, steps ? *steps : std::vector<Step>{}, out, err);
        trace = out.str();
        errors = err.str();
        return outcome;
    }
    std::vector<std::string> TraceLines() const {
        std::vector<std::string> lines;
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    uint32_t PixelOf(const std::string& png, int x, int y) {
        auto picture = platform::Pictures().Load(shots.path() + "/" + png);
        if (!picture) return 0xdeadbeef;
        return picture->At(x, y) & 0xffffff;
    }

    tests::TempDir dir;
    tests::SmallGame game{dir};
    tests::TempDir shots;
    platform::HeadlessPlatform outer; // the services the test itself uses; the player installs its own
    std::string before_ = GamePath;
    std::string trace;
    std::string errors;
};

constexpr const char* kPlayThrough = R"(# intro: the door, then the room
wait 100
shot intro.png
move 150 150
click 150 150
wait 400
shot room.png
click 640 440   # back to the intro
wait 50
key escape      # the quit dialog
wait 50
shot dialog.png
click 400 300   # its yes button
wait 1000
shot never.png
)";

TEST_F(PlayerFixture, PlaysTheGameTracesItAndShowsItsRealFrames) {
    Outcome outcome = PlayScript(kPlayThrough);
    EXPECT_EQ(outcome.exitCode, 0) << errors;
    EXPECT_EQ(outcome.endReason, "exitgame");
    EXPECT_EQ(outcome.launches, 1);
    // Frames are presented when the picture changes; a still one is not presented again and again.
    EXPECT_GT(outcome.frames, 2);
    EXPECT_LT(outcome.frames, outcome.gameMs / GameLogicLayer::kFrameMs);

    auto lines = TraceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "0 write GameMode.txt") << trace;
    EXPECT_THAT(lines,
                ::testing::IsSupersetOf(
                    {"0 screen introscreen", "100 message cs_room1", "100 screen room1", "100 tools on",
                     "500 message cs_introscreen", "500 screen introscreen", "500 tools off",
                     "500 cursor hand", "550 message exitondemand", "600 message exitgame",
                     "600 write userdata.txt", "600 write HelpSys.txt", "600 end exitgame"}))
        << trace;
    EXPECT_THAT(trace, HasSubstr("100 sound \\Info\\Screens\\introscreen\\knock.wma")) << trace;
    EXPECT_THAT(trace, HasSubstr("0 sound \\info\\doodle.wma")) << trace;
    // A shot outside the game folder is named by its whole path.
    EXPECT_THAT(trace, HasSubstr(std::string(" write ").append(shots.path()).append("/intro.png\n")))
        << trace;
    EXPECT_EQ(lines.back(), "600 end exitgame");

    // The frames are the game's own: the red door on the intro, the blue button in the room, the dialog's
    // green button over the intro after Escape.
    EXPECT_EQ(PixelOf("intro.png", 150, 150), 0xff0000u);
    EXPECT_EQ(PixelOf("room.png", 640, 440), 0x0000ffu);
    EXPECT_EQ(PixelOf("dialog.png", 400, 300), 0x00ff00u);
    EXPECT_FALSE(std::filesystem::exists(shots.path() + "/never.png")); // the game had ended

    // The game stopped as it stops: progress saved, crash marker off.
    EXPECT_EQ(dir.Read("GameRunning.txt"), "Off\r\n");
    EXPECT_NE(dir.Read("userdata.txt"), "<missing>");
    EXPECT_EQ(GamePath, before_); // the run leaves the program as it found it
}

TEST_F(PlayerFixture, SameScriptAndSeedGiveTheSameTraceAndPicturesAnywhere) {
    PlayScript(kPlayThrough, 7);
    std::string first = trace;
    std::string intro = shots.Read("intro.png");
    std::string room = shots.Read("room.png");

    tests::TempDir elsewhere;
    tests::SmallGame copy{elsewhere};
    PlayScript(kPlayThrough, 7, &elsewhere);
    EXPECT_EQ(trace, first);
    EXPECT_EQ(shots.Read("intro.png"), intro);
    EXPECT_EQ(shots.Read("room.png"), room);
}

TEST_F(PlayerFixture, TheRunEndsWithTheScriptOrAtQuit) {
    Outcome ended = PlayScript("wait 120\nmove 5 5\n");
    EXPECT_EQ(ended.endReason, "script");
    EXPECT_EQ(ended.gameMs, 120);
    EXPECT_EQ(TraceLines().back(), "120 end script");
    EXPECT_EQ(dir.Read("GameRunning.txt"), "Off\r\n");

    Outcome quit = PlayScript("wait 60\nquit\nwait 5000\n");
    EXPECT_EQ(quit.endReason, "quit");
    EXPECT_EQ(quit.gameMs, 60);
    EXPECT_EQ(TraceLines().back(), "60 end quit");

    // Nothing to play: the game starts and stops.
    EXPECT_EQ(PlayScript("").endReason, "script");
    EXPECT_THAT(trace, HasSubstr("0 screen introscreen"));
}

TEST_F(PlayerFixture, MessageBoxesAreTracedAndAnsweredFromTheScript) {
    // The room names an object file that is not there: loading it shows the game's "not found" box.
    game.File("\\Info\\Screens\\room1\\room1_children.txt",
              {"<CurrentDirectory>\\back.txt xpos_600 ypos_400", "<CurrentDirectory>\\ghost.txt"});
    PlayScript("answer ok\nclick 150 150\nwait 100\nshot too-early.png\n");
    EXPECT_THAT(trace, HasSubstr("0 msgbox File \\Info\\Screens\\room1\\ghost.txt not found")) << trace;
    EXPECT_EQ(errors, "");

    // A shot before the first frame says so and fails the run.
    Outcome early = PlayScript("shot early.png\n");
    EXPECT_EQ(early.exitCode, 1);
    EXPECT_THAT(errors, HasSubstr("line 1: no frame has been drawn yet"));
}

// The player started as a program whose standard input and output are pipes, so a test can drive it a line
// at a time as another program would.
class PipedPlayer {
public:
    explicit PipedPlayer(const std::string& gameDir) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::string program = std::string(CB_GAME_DIR) + "/critterbet-play";
        std::vector<std::string> args = {program, "--game-dir", gameDir, "--script", "-"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        started_ = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~PipedPlayer() {
        CloseInput();
        if (output_ >= 0) ::close(output_);
        if (started_) ::waitpid(pid_, nullptr, 0);
    }
    bool Started() const { return started_; }

    void Send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The trace lines up to and with the first that ends with `last`, waiting at most 20 s for them: empty
    // when it never comes.
    std::vector<std::string> ReadUntil(const std::string& last) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                lines.push_back(pending_.substr(0, end));
                pending_.erase(0, end + 1);
                if (lines.back().ends_with(last)) return lines;
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
            char buffer[4096];
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got <= 0) return {};
            pending_.append(buffer, static_cast<size_t>(got));
        }
    }
    void CloseInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }
    int Wait() {
        int status = -1;
        if (started_ && ::waitpid(pid_, &status, 0) == pid_) started_ = false;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = 0;
    bool started_ = false;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
};

// "--script -" plays each line as it arrives: the trace of a line is there to read before the next line is
// written, and a line it does not understand is reported while the game goes on.
TEST_F(PlayerFixture, AProgramDrivesTheGameALineAtATime) {
    PipedPlayer player(dir.path());
    ASSERT_TRUE(player.Started());
    player.Send("echo started");
    EXPECT_THAT(player.ReadUntil("echo started"), ::testing::Contains("0 screen introscreen"));
    player.Send("click 150 150"); // the door
    player.Send("wait 100");
    player.Send("echo through the door");
    std::vector<std::string> door = player.ReadUntil("echo through the door");
    ASSERT_FALSE(door.empty()) << "the trace of the click never came while the input stayed open";
    EXPECT_THAT(door, ::testing::Contains("0 screen room1"));
    EXPECT_EQ(door.back(), "100 echo through the door");
    player.Send("jump 1 2");
    player.Send("quit");
    EXPECT_THAT(player.ReadUntil("end quit"), ::testing::Contains("100 end quit"));
    player.CloseInput();
    EXPECT_EQ(player.Wait(), 1) << "a line the player did not understand fails the run";
}

TEST_F(PlayerFixture, CommandLineChecksItsArguments) {
    tests::TempDir scripts;
    std::string good = scripts.Write("good.txt", "wait 100\nshot cli.png\n");
    std::string bad = scripts.Write("bad.txt", "wait 100\nclick here\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--game-dir", dir.path(), "--script", good, "--shots", shots.path(), "--seed", "3"},
         0,
         "100 end script"},
        {{"--game-dir", dir.path(), "--script", bad}, 2, "line 2: click"},
        {{"--game-dir", dir.path(), "--script", scripts.path() + "/none.txt"}, 2, "cannot read the script"},
        {{"--script", good}, 2, "Usage: critterbet-play"},
        {{"--game-dir"}, 2, "missing value"},
        {{"--game-dir", dir.path() + "/nowhere"}, 2, "no game folder"},
        {{"--game-dir", dir.path(), "--seed", "-1"}, 2, "--seed takes"},
        {{"--game-dir", dir.path(), "--frobnicate", "1"}, 2, "unknown option"},
        {{"--game-dir", dir.path(), "--script", good, "--mix", shots.path() + "/mix.wav"}, 0, "mix: "},
        {{"--game-dir", dir.path(), "--script", good, "--mix", shots.path() + "/none/mix.wav"},
         1,
         "cannot write the mix to"},
        {{"--game-dir", dir.path(), "--monkey", "100", "--mix", shots.path() + "/m.wav"},
         2,
         "--mix goes with"},
        {{"--help"}, 0, "Usage: critterbet-play"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(PlayerMain(c.args, out, err), c.status) << c.args.back();
        EXPECT_THAT(out.str() + err.str(), HasSubstr(c.says)) << c.args.back();
    }
    EXPECT_TRUE(std::filesystem::exists(shots.path() + "/cli.png"));
    // The mix of the run with --mix: its 100 ms as a sound file.
    const platform::OpenedSound mix = platform::DecodeSoundFile(shots.path() + "/mix.wav");
    ASSERT_TRUE(mix.source) << mix.error;
    EXPECT_EQ(mix.source->Frames(), platform::kMixRate / 10);
}

TEST_F(PlayerFixture, MonkeyPlaysForItsTimeAndStartsTheGameAgainWhenItEnds) {
    Options options;
    options.gameDir = dir.path();
    options.seed = 11;
    options.monkeyMs = 3 * 60 * 1000;
    std::ostringstream out, err;
    Outcome outcome = Play(options, {}, out, err);
    EXPECT_EQ(outcome.exitCode, 0) << err.str();
    EXPECT_EQ(outcome.endReason, "monkey");
    EXPECT_GE(outcome.gameMs, options.monkeyMs);
    // With a quit button under random clicks after Escape, the game ends and starts again now and then.
    EXPECT_GT(outcome.launches, 1);
    EXPECT_THAT(err.str(), HasSubstr("ms of game time per second"));
    // Memory settles once every screen has been seen.
    EXPECT_LT(outcome.heapPeak, outcome.heapAfterWarmUp + 16u * 1024 * 1024);

    // The monkey is repeatable too, on a game as fresh as the first.
    tests::TempDir fresh;
    tests::SmallGame copy{fresh};
    options.gameDir = fresh.path();
    std::ostringstream again;
    Play(options, {}, again, err);
    EXPECT_EQ(again.str(), out.str());
}

TEST_F(PlayerFixture, MonkeyStopsAtABrokenInvariantAndNamesTheLastEvents) {
    // The door asks for a cursor that no global object draws: the game goes on without a cursor.
    game.Object({"\\Info\\Screens\\introscreen",
                 "button",
                 "door",
                 100,
                 100,
                 0xff0000,
                 {"begin", "if action = *mouseclick", "mtp cursor_nothere", "endif", "end"},
                 false,
                 {},
                 ""});
    Options options;
    options.gameDir = dir.path();
    options.seed = 3;
    options.monkeyMs = 10 * 60 * 1000;
    std::ostringstream out, err;
    Outcome outcome = Play(options, {}, out, err);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.endReason, "invariant");
    EXPECT_LT(outcome.gameMs, options.monkeyMs);
    EXPECT_THAT(err.str(), HasSubstr("there is no cursor object for the cursor 'nothere'")) << err.str();
    EXPECT_THAT(err.str(), HasSubstr("last events:\n")) << err.str();
    EXPECT_THAT(err.str(), HasSubstr(" message cursor_nothere\n")) << err.str();
    EXPECT_EQ(dir.Read("GameRunning.txt"), "Off\r\n"); // the game was still stopped as it stops
}

} // namespace
} // namespace cb::player
