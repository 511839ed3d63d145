// What an author waits for after saving a file: the demo's dog room checked and loaded again from its files
// while the game runs (the F5 of the author tools), as a ratio to a memcpy of one 800 x 600 frame.
// The demo game is the one the build lays out beside this program (build/game), or CB_BENCH_GAME_DIR.
#include "checker.h"
#include "flow/authortools.h"
#include "flow/gamelogic.h"
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "frame_memcpy.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace cb;

std::filesystem::path DemoGame() {
    if (const char* dir = std::getenv("CB_BENCH_GAME_DIR")) return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "game";
}

// A copy of the demo game, started with the author tools and brought to the dog room.
struct RunningDemo {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "critterbet-bench-reload";
    platform::HeadlessPlatform platform;
    platform::HeadlessDisplay display;
    bool ok = false;

    RunningDemo() {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::remove_all(dir, error);
        fs::create_directories(dir, error);
        for (const char* tree : {"Info", "InfoEasy"})
            if (fs::exists(DemoGame() / tree))
                fs::copy(DemoGame() / tree, dir / tree, fs::copy_options::recursive, error);
        if (!fs::exists(dir / "Info")) return;
        platform::ConfigureGameFolder(dir.string());
        ReadMakerSettings();
        ReadSettings();
        LaunchHooks hooks;
        hooks.author = true;
        hooks.checkScreen = checker::ScreenErrors;
        if (!LaunchGame(
                display, nullptr, [] {}, hooks))
            return;
        platform.timers.Advance(100);
        TheGameLogicLayer->HandleMessage("cs_dogroom", nullptr);
        platform.timers.Advance(100);
        ok = TheGameLogicLayer->CurrentScreen() &&
             IEquals(TheGameLogicLayer->CurrentScreen()->ObjectName, "dogroom");
    }
    ~RunningDemo() {
        ShutDownGame();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
};

void BM_ReloadDemoRoom(benchmark::State& state) {
    RunningDemo demo;
    if (!demo.ok) {
        state.SkipWithError("no demo game to play (build it first, or set CB_BENCH_GAME_DIR)");
        return;
    }
    for (auto _ : state) {
        if (!TheAuthorTools->Reload()) {
            state.SkipWithError("the reload met problems");
            break;
        }
    }
    bench::ReportFrameMemcpyRatio(state);
}
BENCHMARK(BM_ReloadDemoRoom)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
