// Every fuzz target replays its corpus: seeds from the demo content, the hand-made inputs and the reproducers
// of everything the fuzzers ever found. Under ./scripts/test --asan the sanitizers check each run. A target
// returns quietly when the room, object or file it feeds its input to does not load, so each replay also
// checks that the target reached its reader for at least one input: otherwise a content change would turn
// every replay into one that tests nothing.
#include "harness.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace cb {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) { return tests::ReadBytes(path).value_or(""); }

const fs::path kFuzzDir = fs::path(CB_SOURCE_DIR) / "fuzz";

// The inputs kept in fuzz/<folder>/<target>, sorted; nullopt when the folder is missing. A name starting
// with "." (the file that keeps an empty folder in git) is no input.
std::optional<std::vector<fs::path>> Kept(const std::string& folder, const std::string& target) {
    fs::path dir = kFuzzDir / folder / target;
    if (!fs::is_directory(dir)) return std::nullopt;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, CorpusAndReproducersRunCleanAndReachTheirReader) {
    fuzz::PrepareTree(CB_GAME_DIR);
    const fuzz::Target* target = fuzz::FindTarget(GetParam());
    ASSERT_NE(target, nullptr);

    // Both folders belong to every target: a missing one means its inputs were lost or misnamed.
    auto corpus = Kept("corpus", target->name);
    ASSERT_TRUE(corpus) << "fuzz/corpus/" << target->name << " is missing";
    auto regressions = Kept("regressions", target->name);
    ASSERT_TRUE(regressions) << "fuzz/regressions/" << target->name << " is missing";
    std::vector<fs::path> inputs = *corpus;
    inputs.insert(inputs.end(), regressions->begin(), regressions->end());
    // A spread of the content's seeds: enough to reach every reader's paths, few enough to stay quick.
    std::vector<std::string> seeds = fuzz::SeedFiles(*target, CB_GAME_DIR);
    std::sort(seeds.begin(), seeds.end());
    const size_t step = std::max<size_t>(1, seeds.size() / 8);
    for (size_t i = 0; i < seeds.size(); i += step)
        inputs.emplace_back(seeds[i]);
    ASSERT_FALSE(inputs.empty()) << "no input for " << target->name;

    size_t reached = 0;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        if (target->run(Bytes(input))) ++reached;
    }
    EXPECT_GT(reached, 0u) << target->name << " reached its reader for none of its " << inputs.size()
                           << " inputs: what it loads around the input no longer loads";
    // An empty input and a cut-off line are the commonest damage.
    target->run("");
    target->run("\r\n\r");
}

// The hang guard: every reader meets the end of its input wherever a file is cut, and stops there rather
// than waiting for a closing line that never comes (a hang here times the test out).
TEST_P(FuzzReplay, EveryCutOfAWholeInputFinishes) {
    fuzz::PrepareTree(CB_GAME_DIR);
    const fuzz::Target* target = fuzz::FindTarget(GetParam());
    ASSERT_NE(target, nullptr);
    std::vector<std::string> inputs;
    for (const auto& file : Kept("corpus", target->name).value_or(std::vector<fs::path>{}))
        inputs.push_back(Bytes(file));
    std::vector<std::string> seeds = fuzz::SeedFiles(*target, CB_GAME_DIR);
    std::sort(seeds.begin(), seeds.end());
    if (!seeds.empty()) inputs.push_back(Bytes(seeds.front()));
    ASSERT_FALSE(inputs.empty());
    // The longest input, cut after each of (at most) 24 of its line breaks spread over the file.
    const std::string whole = *std::max_element(
        inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::vector<size_t> cuts;
    for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i] == '\n') cuts.push_back(i + 1);
    const size_t step = std::max<size_t>(1, cuts.size() / 24);
    for (size_t i = 0; i < cuts.size(); i += step) {
        SCOPED_TRACE("cut after byte " + std::to_string(cuts[i]));
        target->run(std::string_view(whole).substr(0, cuts[i]));
        // The same cut in the middle of its last line.
        if (cuts[i] > 2) target->run(std::string_view(whole).substr(0, cuts[i] - 2));
    }
}

// A folder of kept inputs whose name is no target's is never replayed: a renamed target left it behind.
TEST(FuzzFolders, NameKnownTargets) {
    for (const char* folder : {"corpus", "regressions"})
        for (const auto& entry : fs::directory_iterator(kFuzzDir / folder))
            EXPECT_NE(fuzz::FindTarget(entry.path().filename().string()), nullptr)
                << "fuzz/" << folder << "/" << entry.path().filename().string() << " names no fuzz target";
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn([] {
                             std::vector<std::string> names;
                             for (const auto& target : fuzz::Targets())
                                 names.push_back(target.name);
                             return names;
                         }()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace cb
