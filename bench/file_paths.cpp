// Benchmark of game-path resolution: 10,000 Windows-style names in other capitals through the file layer's
// warm cache, measured against a plain stat() of the same real paths in the same process (the "ratio"
// counter).
#include "platform/files.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 250; // 10,000 files in all

// gameNames and realPaths are parallel: the same index names the same file, which WarmCache and
// the rows rely on.
struct Tree {
    std::string root;
    std::vector<std::string> gameNames; // as game data writes them: backslashes, other capitals
    std::vector<std::string> realPaths; // what they resolve to
};

// "HallRoom7" -> "hALLrOOM7": the capitals a definition file might use for a folder made as the first.
std::string FlipCase(const std::string& s) {
    std::string out = s;
    // Letters swap case; digits, '_' and '.' pass through unchanged.
    for (char& c : out)
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                        : static_cast<char>(std::toupper(c));
    return out;
}

// Set only when TheTree's initializer runs, so main deletes a tree only if some row made one
// instead of making one just to delete it.
bool treeMade = false;

Tree& TheTree() {
    // Built once on first use and shared by every row, so each row times the same 10,000 files.
    static Tree tree = [] {
        treeMade = true;
        Tree t;
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the name of the folder it
        // made.
        std::string pattern = (fs::temp_directory_path() / "critterbet-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) cb::bench::Abort("cannot make a temporary folder for the tree");
        t.root = pattern;
        cb::GamePath = t.root;
        for (int f = 0; f < kFolders; ++f) {
            const std::string screen = "HallRoom" + std::to_string(f);
            const std::string folder = t.root + "/Info/Screens/" + screen + "/Objects";
            std::error_code error;
            // The error_code overload does not throw; if a folder is missing, opening a file in it
            // fails, the flush below fails and the run aborts.
            fs::create_directories(folder, error);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const std::string file = "DoorKnob" + std::to_string(i) + "_State.Txt";
                std::ofstream out(folder + "/" + file);
                out << "state\r\n";
                if (!out.flush()) cb::bench::Abort("cannot write " + folder + "/" + file);
                t.realPaths.push_back(folder + "/" + file);
                // For f = 3 and i = 7, the real path ends
                // "/Info/Screens/HallRoom3/Objects/DoorKnob7_State.Txt" and the game name ends
                // "\INFO\screens\hALLrOOM3\objects\dOORkNOB7_sTATE.tXT"; the root keeps its own
                // slashes and capitals.
                std::string name = t.root;
                name.append("\\INFO\\screens\\")
                    .append(FlipCase(screen))
                    .append("\\objects\\")
                    .append(FlipCase(file));
                t.gameNames.push_back(std::move(name));
            }
        }
        return t;
    }();
    return tree;
}

// Resolves every name once and checks it against its real path, so the timed loops only hit a
// filled cache and give the right answers.
void WarmCache(const Tree& tree) {
    for (size_t i = 0; i < tree.gameNames.size(); ++i) {
        auto real = cb::platform::Files().Resolve(tree.gameNames[i]);
        if (!real || *real != tree.realPaths[i])
            cb::bench::Abort("resolution failed for " + tree.gameNames[i]);
    }
}

void BM_PlainStat(benchmark::State& state) {
    Tree& tree = TheTree();
    size_t i = 0;
    struct stat st {};
    int64_t missing = 0;
    cb::bench::RowClock clock("BM_PlainStat");
    for (auto _ : state) {
        int rc = ::stat(tree.realPaths[i].c_str(), &st);
        // Failures are counted rather than checked inside the loop and judged after timing, so the
        // loop stays a plain stat.
        missing += rc != 0;
        // Wraps around, so a run longer than 10,000 iterations cycles through the files in the
        // same order.
        if (++i == tree.realPaths.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    if (!cb::bench::Require(state, missing == 0, "every file of the tree there to stat")) return;
    // This is the reference row: the other rows report their time over this one's.
    cb::bench::ReportRatio(state, clock, "BM_PlainStat");
}
BENCHMARK(BM_PlainStat);

void BM_ResolveWarm(benchmark::State& state) {
    Tree& tree = TheTree();
    WarmCache(tree);
    size_t i = 0;
    cb::bench::RowClock clock("BM_ResolveWarm");
    for (auto _ : state) {
        auto real = cb::platform::Files().Resolve(tree.gameNames[i]);
        // Keeps the resolved path alive so the lookup cannot be optimised away.
        benchmark::DoNotOptimize(real);
        if (++i == tree.gameNames.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    cb::bench::ReportRatio(state, clock, "BM_PlainStat", "target under 2");
}
BENCHMARK(BM_ResolveWarm);

// What a loader pays to ask for a file: resolution plus the stat that tells a file from a folder.
void BM_FileExistsWarm(benchmark::State& state) {
    Tree& tree = TheTree();
    WarmCache(tree);
    size_t i = 0;
    int64_t missing = 0;
    cb::bench::RowClock clock("BM_FileExistsWarm");
    for (auto _ : state) {
        const bool found = cb::platform::Files().FileExists(tree.gameNames[i]);
        missing += !found;
        if (++i == tree.gameNames.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    if (!cb::bench::Require(state, missing == 0, "every file of the tree found by its game name")) return;
    cb::bench::ReportRatio(state, clock, "BM_PlainStat");
}
BENCHMARK(BM_FileExistsWarm);

} // namespace

int main(int argc, char** argv) {
    const int status = cb::bench::Main(argc, argv);
    // Runs after every row has finished, when nothing uses the tree any more.
    if (treeMade) fs::remove_all(TheTree().root);
    return status;
}
