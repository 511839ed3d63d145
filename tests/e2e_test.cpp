// End to end on the demo content: the checker finds nothing, a scripted play-through visits every screen and
// quits through the dialog, the next start finds the progress it saved, and the monkey plays at random.
#include "checker.h"
#include "player.h"
#include "temp_dir.h"

#include "text/strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cb {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kContent = std::string(CB_GAME_DIR) + "/Info";
// The play-through of the demo content: a player script whose "# expect <kind> <text>" comments name trace
// events that must come, in that order.
const std::string kPlayThrough = std::string(CB_SOURCE_DIR) + "/tests/e2e_playthrough.txt";

std::string ReadText(const std::string& path) { return tests::ReadBytes(path).value_or(""); }

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A copy of the demo game, so that the runs write their files into a folder of their own.
class DemoGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(kContent))
            GTEST_SKIP() << "no demo content at " << kContent << " (build it first)";
        // The game's data folders (Info, and the pictures beside it); not the programs, nor any settings or
        // saved game a developer's own play left there.
        for (const auto& entry : fs::directory_iterator(fs::path(kContent).parent_path()))
            if (entry.is_directory())
                fs::copy(entry.path(), fs::path(dir.path()) / entry.path().filename(),
                         fs::copy_options::recursive);
    }

    player::Outcome Play(const std::string& script, uint32_t seed = 1) {
        std::string error;
        auto steps = player::ParseScript(script, error);
        EXPECT_TRUE(steps) << error;
        player::Options options;
        options.gameDir = dir.path();
        options.shotsDir = shots.path();
        options.seed = seed;
        std::ostringstream out, err;
        auto outcome = player::Play(options, steps ? *steps : std::vector<player::Step>{}, out, err);
        trace = out.str();
        errors = err.str();
        return outcome;
    }

    // The screen names of the catalogue, from line 2 of each screen file.
    Lines Catalogue() const {
        Lines names;
        for (const std::string& path : SplitLines(ReadText(dir.path() + "/Info/screens.txt"))) {
            std::string relative = path;
            for (char& c : relative)
                if (c == '\\') c = '/';
            // The catalogue names files in any capitals; find each as the game does.
            fs::path real = dir.path();
            for (const std::string& part : SplitNonEmpty(relative, "/")) {
                fs::path next = real / part;
                if (!fs::exists(next))
                    for (const auto& entry : fs::directory_iterator(real))
                        if (IEquals(entry.path().filename().string(), part)) next = entry.path();
                real = next;
            }
            Lines lines = SplitLines(ReadText(real.string()));
            if (lines.size() > 1) names.push_back(ToLower(lines[1]));
        }
        return names;
    }

    tests::TempDir dir;
    tests::TempDir shots;
    std::string trace;
    std::string errors;
};

TEST_F(DemoGame, CheckerFindsNothing) {
    Lines problems;
    for (const auto& problem : checker::CheckGame(dir.path()))
        problems.push_back(checker::Format(problem));
    EXPECT_THAT(problems, ::testing::IsEmpty());
}

TEST_F(DemoGame, PlayThroughVisitsEveryScreenQuitsAndIsRememberedAtTheNextStart) {
    if (!fs::exists(kPlayThrough))
        GTEST_SKIP() << "the demo content has no play-through yet (" << kPlayThrough << ")";
    const std::string script = ReadText(kPlayThrough);
    auto outcome = Play(script);
    EXPECT_EQ(outcome.exitCode, 0) << errors;
    EXPECT_EQ(outcome.endReason, "exitgame") << "the play-through ends with Escape and the dialog";
    Lines events = SplitLines(trace);

    // Every expected event, in order; the game time at the start of each trace line is left out.
    size_t at = 0;
    for (const std::string& line : SplitLines(script)) {
        std::string comment =
            Trim(line.substr(line.find('#') == std::string::npos ? line.size() : line.find('#')));
        if (!comment.starts_with("# expect ")) continue;
        std::string wanted = Trim(comment.substr(9));
        bool found = false;
        for (; at < events.size() && !found; ++at) {
            std::string event = events[at].substr(events[at].find(' ') + 1);
            found = IEquals(event, wanted);
        }
        EXPECT_TRUE(found) << "expected '" << wanted << "' in order in the trace:\n" << trace;
    }

    // Every screen of the catalogue was shown.
    Lines shown;
    for (const std::string& event : events) {
        auto words = SplitNonEmpty(event, " ");
        if (words.size() == 3 && words[1] == "screen") shown.push_back(ToLower(words[2]));
    }
    for (const std::string& name : Catalogue()) {
        if (name == "tools" || name == "cursors") continue; // always there, never "the current screen"
        EXPECT_THAT(shown, ::testing::Contains(name)) << "the play-through never shows " << name;
    }
    EXPECT_THAT(events, ::testing::Contains(::testing::EndsWith(" write userdata.txt")));
    EXPECT_THAT(events, ::testing::Contains(::testing::EndsWith(" write HelpSys.txt")));
    const std::string saved = ReadText(dir.path() + "/userdata.txt");
    const std::string hints = ReadText(dir.path() + "/HelpSys.txt");
    ASSERT_FALSE(saved.empty());
    EXPECT_THAT(saved, ::testing::HasSubstr("bandagetool")) << "the tools collected are part of the progress";
    EXPECT_THAT(hints, ::testing::HasSubstr("True")) << "some help was given on the way";

    // The next start restores the progress: nothing done, and the same progress is saved again.
    auto again = Play("wait 500\nquit\n");
    EXPECT_EQ(again.endReason, "quit");
    EXPECT_EQ(ReadText(dir.path() + "/userdata.txt"), saved);
    EXPECT_EQ(ReadText(dir.path() + "/HelpSys.txt"), hints);
}

TEST_F(DemoGame, StartsDrawsAndStopsCleanly) {
    auto outcome = Play("wait 200\nshot start.png\n");
    EXPECT_EQ(outcome.exitCode, 0) << errors;
    EXPECT_EQ(outcome.endReason, "script");
    EXPECT_THAT(SplitLines(trace), ::testing::Contains("0 screen introscreen"));
    EXPECT_THAT(trace, ::testing::Not(::testing::HasSubstr(" msgbox "))) << "the content is complete";
    EXPECT_TRUE(fs::exists(shots.path() + "/start.png"));
    EXPECT_EQ(ReadText(dir.path() + "/GameRunning.txt"), "Off\r\n");
}

// Random moves, clicks and Escapes over the demo game for a few minutes of game time per seed. The full hour
// is a separate command (see the README); this keeps the test run short.
TEST_F(DemoGame, MonkeyPlaysMinutesWithoutTrouble) {
    for (uint32_t seed : {1u, 2u}) {
        player::Options options;
        options.gameDir = dir.path();
        options.seed = seed;
        options.monkeyMs = 3 * 60 * 1000;
        std::ostringstream out, err;
        auto outcome = player::Play(options, {}, out, err);
        EXPECT_EQ(outcome.exitCode, 0) << err.str();
        EXPECT_EQ(outcome.endReason, "monkey");
        EXPECT_GE(outcome.gameMs, options.monkeyMs);
        EXPECT_LT(outcome.heapPeak, outcome.heapAfterWarmUp + 64u * 1024 * 1024) << err.str();
    }
}

} // namespace
} // namespace cb
