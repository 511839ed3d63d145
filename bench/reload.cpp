// What an author waits for after saving a file: the demo's dog room checked and loaded again from its files
// while the game runs (the F5 of the author tools), and after dropping an object the edit mode writes back,
// as a ratio to a memcpy of one 800 x 600 frame. The demo game is the one the build lays out beside this
// program (build/game), or CB_BENCH_GAME_DIR.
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
#include <fstream>
#include <string>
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

// What an author waits for after letting go of a dragged object in the edit mode (F4): the dog's line of the
// children file rewritten, checked, the room loaded again and the saved game written. The dog goes 5 pixels
// right and back again, turn about.
void BM_DropInDemoRoom(benchmark::State& state) {
    RunningDemo demo;
    if (!demo.ok) {
        state.SkipWithError("no demo game to play (build it first, or set CB_BENCH_GAME_DIR)");
        return;
    }
    TheAuthorTools->HandleFunctionKey(AuthorTools::kEditKey);
    // A point of the dog that a press takes hold of as the dog (not one of its regions).
    int x = -1, y = -1;
    for (int py = 170; py < 410 && x < 0; py += 4)
        for (int px = 290; px < 570 && x < 0; px += 4) {
            const AuthorTools::Grip grip = TheAuthorTools->GripAt(px, py);
            if (grip.kind == AuthorTools::Grip::Kind::Object && grip.at.path == "dogroom/dog" &&
                grip.refusal.empty())
                x = px, y = py;
        }
    if (x < 0) {
        state.SkipWithError("no point of the dog takes hold of the dog");
        return;
    }
    const std::filesystem::path children = demo.dir / "Info" / "Screens" / "DogRoom" / "Children.txt";
    int step = 5;
    for (auto _ : state) {
        const size_t edits = TheAuthorTools->UndoCount();
        TheAuthorTools->Press(x, y);
        TheAuthorTools->Release(x + step, y);
        if (TheAuthorTools->UndoCount() != edits + 1) {
            state.SkipWithError(("the drop wrote nothing: " + TheAuthorTools->Notice()).c_str());
            break;
        }
        x += step;
        step = -step;
    }
    // The room shows the dog where its line puts it, and the line holds nothing but the dog's new numbers.
    std::ifstream in(children);
    std::string first;
    std::getline(in, first);
    const GameObjectPtr* dog = TheGameLogicLayer->CurrentScreen()->Children().Find("dog");
    if (!dog || first.find("xpos_" + std::to_string((*dog)->xpos)) == std::string::npos)
        state.SkipWithError(("the dog's line does not say where it stands: " + first).c_str());
    bench::ReportFrameMemcpyRatio(state);
}
BENCHMARK(BM_DropInDemoRoom)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
