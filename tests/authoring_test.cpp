// The authors' guide and its minimal game: the checker finds nothing in the game, its walkthrough plays to a
// known trace (the one the guide shows) and leaves the cat happy, every file example in the guide is the file
// it names, every file of the game is in the guide, and every verb the engine's message handlers know and
// every type word its factory knows is in the guide.
// GCC 12 warns falsely inside <regex> when the sanitizers are on.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "checker.h"
#include "player.h"
#include "temp_dir.h"

#include "text/strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace cb {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const fs::path kSource = CB_SOURCE_DIR;
const fs::path kMinimal = kSource / "content" / "minimal";
// The guide's second example, laid over Whiskers.
const fs::path kArcade = kSource / "content" / "arcade";
const fs::path kGuide = kSource / "docs" / "authoring.md";

using tests::SplitLines;

Lines ReadLines(const fs::path& path) { return SplitLines(tests::ReadBytes(path).value_or("")); }

// A copy of the minimal game, so that its runs write their settings and saved game into a folder of their
// own.
class MinimalGame : public ::testing::Test {
protected:
    void SetUp() override { fs::copy(kMinimal, dir.path(), fs::copy_options::recursive); }

    tests::TempDir dir;
    tests::TempDir shots;
};

TEST_F(MinimalGame, CheckerFindsNothing) {
    std::ostringstream out, err;
    EXPECT_EQ(checker::CheckerMain({dir.path()}, out, err), 0) << out.str() << err.str();
}

// The lines of the guide's fenced blocks marked with fence: "```trace" (what Whiskers' walkthrough prints),
// "```arcade-trace", "```edit-trace", "```diff".
std::vector<Lines> TraceExamples(const Lines& guide, const std::string& fence = "```trace") {
    std::vector<Lines> examples;
    for (size_t i = 0; i < guide.size(); ++i) {
        if (guide[i] != fence) continue;
        Lines example;
        for (++i; i < guide.size() && guide[i].rfind("```", 0) != 0; ++i)
            example.push_back(guide[i]);
        examples.push_back(example);
    }
    return examples;
}

// The first line of shown that is not found, in order, among all; "" when every line is.
std::string FirstMissing(const Lines& shown, const Lines& all) {
    size_t at = 0;
    for (const std::string& line : shown) {
        while (at < all.size() && all[at] != line)
            ++at;
        if (at == all.size()) return line;
        ++at;
    }
    return "";
}

// The saved record of one object of userdata.txt: its state and whether it is visible.
struct Saved {
    std::string state;
    std::string visible;
    bool operator==(const Saved&) const = default;
};

std::map<std::string, Saved> SavedObjects(const Lines& userdata) {
    std::map<std::string, Saved> saved;
    for (size_t i = 0; i + 5 < userdata.size(); ++i)
        if (userdata[i] == "begin" && userdata[i + 1] != "begin")
            saved[userdata[i + 1]] = {userdata[i + 2], userdata[i + 5]};
    return saved;
}

// A game's walkthrough played by the headless player on gameDir to the end of the game.
struct Walkthrough {
    Lines events; // the trace's lines, without the pictures' (where they went depends on the shots folder)
    std::string trace; // the whole trace, for the messages of a failure
};

Walkthrough PlayWalkthrough(const fs::path& script, const std::string& gameDir, const std::string& shotsDir) {
    std::string error;
    auto steps = player::ParseScript(tests::ReadBytes(script).value_or(""), error);
    EXPECT_TRUE(steps) << script << ": " << error;
    if (!steps) return {};
    player::Options options;
    options.gameDir = gameDir;
    options.shotsDir = shotsDir;
    std::ostringstream trace, errors;
    player::Outcome outcome = player::Play(options, *steps, trace, errors);
    EXPECT_EQ(outcome.exitCode, 0) << errors.str();
    EXPECT_EQ(outcome.endReason, "exitgame");
    Walkthrough played{{}, trace.str()};
    for (const std::string& line : SplitLines(played.trace))
        if (!IContains(line, ".png")) played.events.push_back(line);
    return played;
}

TEST_F(MinimalGame, WalkthroughPlaysToItsTraceAndLeavesTheCatHappy) {
    const Walkthrough played = PlayWalkthrough(kMinimal / "walkthrough.txt", dir.path(), shots.path());
    const Lines& events = played.events;
    EXPECT_THAT(events, ::testing::ElementsAreArray({
                            "0 write GameMode.txt",
                            "0 write personalize.txt",
                            "0 write GraphicsMode.txt",
                            "0 write DifficultyLevel.txt",
                            "0 write GameRunning.txt",
                            "0 write general.txt",
                            "0 screen introscreen",
                            "0 sound \\info\\doodle.wma",
                            // Start
                            "500 message cs_catroom",
                            "500 screen catroom",
                            "500 tools on",
                            "500 write userdata.txt",
                            // the cat's head with the hand
                            "800 sound \\Info\\Screens\\CatRoom\\Cat\\Meow.wma",
                            // the fish on the floor: asked for, granted, hidden, put on the tool bar
                            "1800 message tool_fish",
                            "1800 message tool_yes_fish",
                            "1800 message hideobj_fish",
                            "1800 message toscreen_tools_addglobalobj_fishtool",
                            // the fish on the tool bar
                            "2300 sound \\Info\\GlobalReferences\\Sounds\\Click.wma",
                            "2300 message cursor_fish",
                            "2300 cursor fish",
                            // the cat with the fish: happy, purring, the fish used up
                            "2500 sound \\Info\\Screens\\CatRoom\\Cat\\Purr.wma",
                            "2500 message removeobj_currenttool",
                            "2500 message cursor_hand",
                            "2500 cursor hand",
                            // Escape and Yes
                            "5000 message exitondemand",
                            "5200 message exitgame",
                            "5200 write GameRunning.txt",
                            "5200 write userdata.txt",
                            "5200 write HelpSys.txt",
                            "5200 end exitgame",
                        }))
        << played.trace;
    EXPECT_TRUE(fs::exists(fs::path(shots.path()) / "happy.png"));
    // What the guide says the walkthrough prints, it prints.
    const auto shown = TraceExamples(ReadLines(kGuide));
    EXPECT_FALSE(shown.empty()) << "the guide shows no trace of the walkthrough";
    for (const Lines& example : shown)
        EXPECT_EQ(FirstMissing(example, events), "")
            << "a line the guide shows is not printed, or not in that order";

    // The saved game keeps the cat happy, the fish gone from the floor and the tool bar without it.
    auto saved = SavedObjects(ReadLines(fs::path(dir.path()) / "userdata.txt"));
    EXPECT_EQ(saved["cat"], (Saved{"happy", "True"}));
    EXPECT_EQ(saved["fish"], (Saved{"default", "False"}));
    EXPECT_EQ(saved["door"], (Saved{"default", "True"}));
    EXPECT_TRUE(saved.count("handtool"));
    EXPECT_FALSE(saved.count("fishtool"));
}

// The guide's example of the edit mode: its script plays on a copy of Whiskers to the trace the guide shows,
// and the files change as the guide's diff says, in those lines only.
TEST_F(MinimalGame, EditScriptChangesTheLinesTheGuideShows) {
    std::string error;
    auto steps = player::ParseScript(tests::ReadBytes(kMinimal / "edit.txt").value_or(""), error);
    ASSERT_TRUE(steps) << error;
    player::Options options;
    options.gameDir = dir.path();
    std::ostringstream trace, errors;
    EXPECT_EQ(player::Play(options, *steps, trace, errors).exitCode, 0) << errors.str();

    const Lines guide = ReadLines(kGuide);
    const auto traces = TraceExamples(guide, "```edit-trace");
    ASSERT_EQ(traces.size(), 1u) << "the guide shows no trace of the edit script";
    EXPECT_EQ(FirstMissing(traces[0], SplitLines(trace.str())), "") << trace.str();

    // Every line that differs from the game's own file is in the guide's diff, as it was and as it is.
    const auto diffs = TraceExamples(guide, "```diff");
    ASSERT_EQ(diffs.size(), 1u);
    Lines changed;
    for (const char* name : {"Info/Screens/CatRoom/Children.txt", "Info/Screens/CatRoom/Cat/Regions.txt"}) {
        const Lines before = ReadLines(kMinimal / name), after = ReadLines(fs::path(dir.path()) / name);
        ASSERT_EQ(before.size(), after.size()) << name;
        changed.push_back(std::string("--- ") + name);
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i]) changed.insert(changed.end(), {"-" + before[i], "+" + after[i]});
    }
    EXPECT_EQ(changed, diffs[0]);
    // Only those two files of the game's folder changed.
    for (const auto& entry : fs::recursive_directory_iterator(kMinimal)) {
        const std::string name = fs::relative(entry.path(), kMinimal).generic_string();
        if (!entry.is_regular_file() || name == "Info/Screens/CatRoom/Children.txt" ||
            name == "Info/Screens/CatRoom/Cat/Regions.txt")
            continue;
        EXPECT_EQ(tests::ReadBytes(entry.path()), tests::ReadBytes(fs::path(dir.path()) / name)) << name;
    }
}

// Whiskers with the germ game and the mirror lab, in a folder of its own as the build lays it out.
class ArcadeGame : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(kMinimal, dir.path(), fs::copy_options::recursive);
        fs::copy(kArcade, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    tests::TempDir dir;
    tests::TempDir shots;
};

TEST_F(ArcadeGame, CheckerFindsNothing) {
    std::ostringstream out, err;
    EXPECT_EQ(checker::CheckerMain({dir.path()}, out, err), 0) << out.str() << err.str();
}

TEST_F(ArcadeGame, WalkthroughWinsTheGermGameAndSolvesThePuzzle) {
    const Walkthrough played = PlayWalkthrough(kArcade / "walkthrough.txt", dir.path(), shots.path());
    const Lines& events = played.events;
    // Every germ popped, none of the clean bubbles touched: the game is won, not lost.
    EXPECT_EQ(std::count(events.begin(), events.end(), "4700 message subgame_won"), 1) << played.trace;
    EXPECT_EQ(std::find_if(events.begin(), events.end(),
                           [](const std::string& line) {
                               return IContains(line, "Meow.wma") || IContains(line, "subgame_lost");
                           }),
              events.end())
        << played.trace;
    const auto shown = TraceExamples(ReadLines(kGuide), "```arcade-trace");
    ASSERT_EQ(shown.size(), 1u) << "the guide shows no trace of the arcade walkthrough";
    EXPECT_EQ(FirstMissing(shown[0], events), "")
        << "a line the guide shows is not printed, or not in that order";

    // The jar came back clean, the mirror lies on the board's spot, the lamp is lit and the start button
    // gone.
    auto saved = SavedObjects(ReadLines(fs::path(dir.path()) / "userdata.txt"));
    EXPECT_EQ(saved["jar"], (Saved{"clean", "True"}));
    EXPECT_EQ(saved["spot"], (Saved{"placed", "True"}));
    EXPECT_EQ(saved["invention1"], (Saved{"default", "True"}));
    EXPECT_EQ(saved["start"].visible, "False");
    EXPECT_EQ(saved["rightmirror"].visible, "False");
    EXPECT_TRUE(fs::exists(fs::path(shots.path()) / "lit.png"));
}

// A fenced example of the guide that names the files it shows: the line before its fence holds only
// backquoted paths (and separating words), relative to the minimal game, or to the source tree when they
// start with "content/".
struct Example {
    std::vector<std::string> files;
    Lines text;
    int line = 0; // of the fence, in the guide
};

std::vector<Example> FileExamples(const Lines& guide) {
    static const std::regex named(R"(^(`[^`]+`)((,| and) `[^`]+`)*:?$)");
    static const std::regex path(R"(`([^`]+)`)");
    std::vector<Example> examples;
    for (size_t i = 1; i < guide.size(); ++i) {
        if (guide[i].rfind("```", 0) != 0 || !std::regex_match(guide[i - 1], named)) continue;
        Example example;
        example.line = static_cast<int>(i + 1);
        for (std::sregex_iterator it(guide[i - 1].begin(), guide[i - 1].end(), path), end; it != end; ++it)
            example.files.push_back((*it)[1]);
        for (++i; i < guide.size() && guide[i].rfind("```", 0) != 0; ++i)
            example.text.push_back(guide[i]);
        examples.push_back(example);
    }
    return examples;
}

fs::path ExampleFile(const std::string& name) {
    return name.rfind("content/", 0) == 0 ? kSource / name : kMinimal / name;
}

TEST(AuthoringGuide, EveryFileExampleIsTheFileItNames) {
    const Lines guide = ReadLines(kGuide);
    ASSERT_FALSE(guide.empty()) << kGuide;
    const auto examples = FileExamples(guide);
    ASSERT_FALSE(examples.empty()) << "no example that names its file was found in " << kGuide;
    for (const Example& example : examples)
        for (const std::string& name : example.files) {
            SCOPED_TRACE("authoring.md:" + std::to_string(example.line) + ": " + name);
            ASSERT_TRUE(fs::is_regular_file(ExampleFile(name)));
            EXPECT_EQ(example.text, ReadLines(ExampleFile(name)));
        }
}

// A name between backquotes, as the guide writes file names.
std::string Quoted(const std::string& name) {
    std::string quoted(1, '`');
    quoted.append(name);
    quoted.push_back('`');
    return quoted;
}

// Each file of the arcade example is in the guide: its text files as examples, its pictures by name.
TEST(AuthoringGuide, EveryFileOfTheArcadeExampleIsInTheGuide) {
    const Lines guide = ReadLines(kGuide);
    std::set<std::string> shown;
    for (const Example& example : FileExamples(guide))
        shown.insert(example.files.begin(), example.files.end());
    std::string whole;
    for (const std::string& line : guide)
        whole += line + "\n";
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kArcade)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string name = fs::relative(entry.path(), kSource).generic_string();
        if (IEquals(entry.path().extension().string(), ".txt"))
            EXPECT_TRUE(shown.count(name)) << name << " is not shown as an example in the guide";
        else
            EXPECT_NE(whole.find(Quoted(entry.path().filename().string())), std::string::npos)
                << name << " is not named in the guide";
    }
    EXPECT_GT(files, 0u) << "no files in " << kArcade;
}

TEST(AuthoringGuide, EveryFileOfTheMinimalGameIsInTheGuide) {
    const Lines guide = ReadLines(kGuide);
    std::set<std::string> shown;
    for (const Example& example : FileExamples(guide))
        shown.insert(example.files.begin(), example.files.end());
    std::string whole;
    for (const std::string& line : guide)
        whole += line + "\n";
    for (const auto& entry : fs::recursive_directory_iterator(kMinimal)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), kMinimal).generic_string();
        const std::string extension = entry.path().extension().string();
        if (IEquals(extension, ".txt"))
            EXPECT_TRUE(shown.count(name)) << name << " is not shown as an example in the guide";
        else // pictures and sounds: named where the guide lists them
            EXPECT_NE(whole.find("`" + name + "`"), std::string::npos)
                << name << " is not named in the guide";
    }
}

// The verbs and words the engine's message handlers and script statements compare against.
std::set<std::string> EngineVerbs() {
    static const std::regex compared(R"re(I(?:Equals|Contains)\((?:verb|message|word), "([^"]+)"\))re");
    std::set<std::string> verbs;
    for (const char* file : {"src/objects/gameobject.cpp", "src/objects/kinds.cpp", "src/flow/gamelogic.cpp",
                             "src/flow/screen.cpp", "src/kinds/kinds.cpp", "src/puzzles/puzzle.cpp",
                             "src/subgames/playarea.cpp", "src/subgames/cells.cpp"}) {
        const std::string text = tests::ReadBytes(kSource / file).value_or("");
        EXPECT_FALSE(text.empty()) << file;
        for (std::sregex_iterator it(text.begin(), text.end(), compared), end; it != end; ++it)
            verbs.insert(ToLower((*it)[1].str()));
    }
    return verbs;
}

// Every word of every backquoted span outside the fenced examples, split where messages split (at "_") and at
// blanks, in lower case.
std::set<std::string> GuideWords() {
    std::set<std::string> words;
    static const std::regex quoted("`([^`]+)`");
    static const std::regex word(R"([A-Za-z?]+)");
    bool fenced = false;
    for (const std::string& line : ReadLines(kGuide)) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced || line.rfind("```", 0) == 0) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), quoted), end; it != end; ++it) {
            const std::string span = (*it)[1];
            for (std::sregex_iterator w(span.begin(), span.end(), word); w != end; ++w)
                words.insert(ToLower((*w)[0].str()));
        }
    }
    return words;
}

TEST(AuthoringGuide, EveryVerbTheEngineHandlesIsInTheGuide) {
    const std::set<std::string> words = GuideWords();
    const std::set<std::string> verbs = EngineVerbs();
    ASSERT_THAT(verbs, ::testing::Contains("cs")) << "the engine's verbs were not found in its sources";
    for (const std::string& verb : verbs)
        EXPECT_TRUE(words.count(verb)) << "'" << verb << "' is handled by the engine but not in the guide";
}

// The type words the object factory knows: the quoted words of every statement of the engine that registers a
// kind (a registration may be the body of a loop over its words on the line before).
std::set<std::string> TypeWords() {
    static const std::regex literal("\"([^\"]+)\"");
    std::set<std::string> types;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
        if (entry.path().extension() != ".cpp") continue;
        const Lines lines = ReadLines(entry.path());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find("RegisterKind(") == std::string::npos ||
                lines[i].find("void RegisterKind") != std::string::npos)
                continue;
            std::string statement = lines[i];
            if (i > 0 && lines[i - 1].find("for (") != std::string::npos)
                statement = lines[i - 1] + statement;
            for (std::sregex_iterator it(statement.begin(), statement.end(), literal), end; it != end; ++it)
                types.insert(ToLower((*it)[1].str()));
        }
    }
    return types;
}

TEST(AuthoringGuide, EveryTypeWordTheFactoryKnowsIsInTheGuide) {
    const std::set<std::string> words = GuideWords();
    const std::set<std::string> types = TypeWords();
    ASSERT_THAT(types, ::testing::Contains("hall"))
        << "the factory's type words were not found in the sources";
    for (const std::string& type : types)
        EXPECT_TRUE(words.count(type)) << "the type word '" << type << "' is not in the guide";
}

} // namespace
} // namespace cb
