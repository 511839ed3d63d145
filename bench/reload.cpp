// What an author waits for after saving a file: the demo's dog room checked and loaded again from its files
// while the game runs (the F5 of the author tools), as a ratio to a memcpy of one 800 x 600 frame (the
// reference row memcpy_frame32). The demo game is the one the build lays out beside this program
// (build/game), or CB_BENCH_GAME_DIR.
#include "checker.h"
#include "flow/authortools.h"
#include "game_helpers.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

namespace {

using namespace cb;

LaunchHooks AuthorHooks() {
    LaunchHooks hooks;
    hooks.author = true;
    hooks.checkScreen = checker::ScreenErrors;
    return hooks;
}

void ReloadDemoRoom(benchmark::State& state) {
    bench::RunningDemo demo(AuthorHooks());
    if (!bench::Require(state, demo.problem.empty(), demo.problem)) return;
    if (!bench::Require(state, demo.Show("dogroom"), "the dog room shown with its pictures")) return;
    bench::RowClock clock("reload_dog_room");
    for (auto _ : state) {
        if (!bench::Require(state, TheAuthorTools->Reload(), "a reload without problems")) return;
    }
    clock.Stop(state);
    const GameObjectPtr room = TheGameLogicLayer->CurrentScreen();
    if (!bench::Require(state, room && bench::PicturedObjects(*room) > 1, "the reloaded room's pictures"))
        return;
    bench::ReportRatio(state, clock, "memcpy_frame32");
}

auto* const memcpyFrame32 = bench::FrameMemcpyRow(4);
BENCHMARK(ReloadDemoRoom)->Name("reload_dog_room")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return cb::bench::Main(argc, argv); }
