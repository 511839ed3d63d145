// What an author waits for after saving a file: the demo's dog room checked and loaded again from its files
// while the game runs (the F5 of the author tools), and after dropping an object the edit mode writes back,
// as a ratio to a memcpy of one 800 x 600 frame (the reference row memcpy_frame32). The demo game is the one
// the build lays out beside this program (build/game), or CB_BENCH_GAME_DIR.
#include "checker.h"
#include "flow/authortools.h"
#include "game_helpers.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// What an author waits for after letting go of a dragged object in the edit mode (F4): the dog's line of the
// children file rewritten, checked, the room loaded again and the saved game written. The dog goes 5 pixels
// right and back again, turn about.
void DropInDemoRoom(benchmark::State& state) {
    bench::RunningDemo demo(AuthorHooks());
    if (!bench::Require(state, demo.problem.empty(), demo.problem)) return;
    if (!bench::Require(state, demo.Show("dogroom"), "the dog room shown with its pictures")) return;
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
    if (!bench::Require(state, x >= 0, "a point of the dog that takes hold of the dog")) return;
    const std::filesystem::path children = demo.dir / "Info" / "Screens" / "DogRoom" / "Children.txt";
    int step = 5;
    bench::RowClock clock("drop_in_dog_room");
    for (auto _ : state) {
        const size_t edits = TheAuthorTools->UndoCount();
        TheAuthorTools->Press(x, y);
        TheAuthorTools->Release(x + step, y);
        if (!bench::Require(state, TheAuthorTools->UndoCount() == edits + 1,
                            "a drop that writes the file (" + TheAuthorTools->Notice() + ")"))
            return;
        x += step;
        step = -step;
    }
    clock.Stop(state);
    // The room shows the dog where its line puts it, and the line holds nothing but the dog's new numbers.
    std::ifstream in(children);
    std::string first;
    std::getline(in, first);
    const GameObjectPtr* dog = TheGameLogicLayer->CurrentScreen()->Children().Find("dog");
    if (!bench::Require(state, dog && first.find("xpos_" + std::to_string((*dog)->xpos)) != std::string::npos,
                        "the dog's line saying where it stands: " + first))
        return;
    bench::ReportRatio(state, clock, "memcpy_frame32");
}
BENCHMARK(DropInDemoRoom)->Name("drop_in_dog_room")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return cb::bench::Main(argc, argv); }
