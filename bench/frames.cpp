// The demo game's frames, as ratios to a memcpy of one 800 x 600 frame of the same run.
//
// demo_screen_drawn_whole: every screen of the demo drawn whole again and again (what the first frame after a
// screen change draws), in rounds over all the screens so each screen's frames are spread over the run, each
// frame followed by a memcpy of a frame: a screen's figure is its quickest frame over the quickest of the
// memcpys beside it, and the busiest screen's is held to 2. Its ratio counter gives the same frame against
// memcpy_frame32, run before.
//
// demo_play_frame: the end-to-end play-through (every screen, the tools, the three subgames and the light
// board) with the pointer always moving, each frame's drawing timed. The play is played several times over
// and each frame counts with its quickest time, so a moment the machine was busy elsewhere does not make a
// frame look busy. The busiest frame of a play is the first one after a screen change: it reads pictures that
// were just loaded or not drawn for a while, which may lie anywhere from the caches to main memory. So that
// figure does not hang on how much of the play a machine's caches happen to hold, every screen's first frame
// is drawn with its pictures and the frame it draws on put out to main memory first, and beside it a memcpy
// of a frame is timed between buffers put out the same way: memcpy_frame32_cold is the quickest of those
// memcpys, and the busiest frame is held to 2 of them. The label gives the mean frame against the warm
// memcpy. The same play drawing every frame whole, as the game did before, is the row to compare with.
#include "../tests/demo_replay.h"
#include "../tests/temp_dir.h"
#include "game_helpers.h"
#include "ratio.h"

#include "display/display.h"
#include "text/strings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using namespace cb;

constexpr int kPlays = 5;
constexpr int kWholeFramesPerScreen = 100;
constexpr int kRounds = 10;
constexpr double kMostForTheBusiestFrame = 2.0;
constexpr int kDemoScreens = 14; // every one shown in the play-through

// Writes bytes at p back to main memory and drops them from every cache; false where the processor has no
// way of asking for that.
bool PutOutToMemory(const void* p, size_t bytes) {
    const char* at = static_cast<const char*>(p);
#if defined(__x86_64__)
    for (size_t line = 0; line < bytes; line += 64)
        _mm_clflush(at + line);
    if (bytes > 0) _mm_clflush(at + bytes - 1);
    _mm_mfence();
    return true;
#elif defined(__aarch64__)
    for (size_t line = 0; line < bytes; line += 64)
        asm volatile("dc civac, %0" ::"r"(at + line) : "memory");
    if (bytes > 0) asm volatile("dc civac, %0" ::"r"(at + bytes - 1) : "memory");
    asm volatile("dsb ish" ::: "memory");
    return true;
#else
    (void)at;
    return bytes == 0;
#endif
}

bool PutOutToMemory(const Surface& surface) {
    return PutOutToMemory(surface.Row(0), surface.Pitch() * static_cast<size_t>(surface.Height()));
}

// Every picture of the tree's objects.
void PicturesOf(const GameObject& object, std::set<const Surface*>& pictures) {
    if (object.PictureSurface()) pictures.insert(object.PictureSurface().get());
    for (const auto& child : object.Children())
        PicturesOf(*child.value, pictures);
}

// A screen's first frame and a memcpy of a frame, each from main memory.
struct FromMemory {
    std::vector<std::byte> from = std::vector<std::byte>(800 * 600 * 4, std::byte{7});
    std::vector<std::byte> to = std::vector<std::byte>(from.size());
    std::set<const Surface*> pictures; // those put out before the frame
    bool putOut = true;                // every put-out happened

    // The pictures of the screen, the tools and the cursors, and the frame they are drawn on.
    void PutOutPictures() {
        pictures.clear();
        const GameLogicLayer& layer = *TheGameLogicLayer;
        for (const GameObjectPtr* tree :
             {&layer.CurrentScreen(), &layer.ToolsScreen(), &layer.CursorsScreen()})
            if (*tree) PicturesOf(**tree, pictures);
        const Display& display = *TheDisplay; // the const surface: the other makes the next frame whole
        pictures.insert(&display.BackSurface());
        for (const Surface* picture : pictures)
            putOut = PutOutToMemory(*picture) && putOut;
    }
    // How many pictures of the frame just drawn were not put out before it.
    int Missed() const {
        int missed = 0;
        for (const DrawCommand& command : TheDisplay->Composer().Last())
            missed += command.picture && !pictures.count(command.picture.get());
        return missed;
    }
    double Copy() {
        putOut = PutOutToMemory(from.data(), from.size()) && PutOutToMemory(to.data(), to.size()) && putOut;
        const double start = bench::ThreadCpuSeconds();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        return bench::ThreadCpuSeconds() - start;
    }
};

// Every screen of the demo drawn whole, kWholeFramesPerScreen times each in kRounds rounds over every screen,
// so each screen's frames are spread over the whole run; the busiest screen's figure.
void ScreensDrawnWhole(benchmark::State& state) {
    bench::RunningDemo demo;
    if (!bench::Require(state, demo.problem.empty(), demo.problem)) return;
    platform::Timers().Kill(TheGameLogicLayer->DrawTimerID());
    std::vector<std::string> screens;
    for (const auto& entry : TheGameLogicLayer->Keeper()->Catalogue())
        if (!IEquals(entry.value.m_strScreenName, "tools") &&
            !IEquals(entry.value.m_strScreenName, "cursors"))
            screens.push_back(entry.value.m_strScreenName);
    // Each frame is followed by a memcpy of a frame; a screen's figure is its quickest frame over the
    // quickest of the memcpys beside its frames, so what else the machine does at a moment weighs on both
    // alike.
    std::vector<double> quickest(screens.size(), 1e9), copy(screens.size(), 1e9);
    std::vector<std::byte> from(800 * 600 * 4, std::byte{7}), to(from.size());
    int shown = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            for (size_t s = 0; s < screens.size(); ++s) {
                if (!demo.Show(screens[s])) continue;
                ++shown;
                const int64_t framesBefore = demo.display.frames;
                for (int i = 0; i < kWholeFramesPerScreen / kRounds; ++i) {
                    TheDisplay->BackSurface(); // forgets what the last frame drew
                    double start = bench::ThreadCpuSeconds();
                    TheGameLogicLayer->draw();
                    quickest[s] = std::min(quickest[s], bench::ThreadCpuSeconds() - start);
                    start = bench::ThreadCpuSeconds();
                    std::memcpy(to.data(), from.data(), from.size());
                    benchmark::DoNotOptimize(to.data());
                    benchmark::ClobberMemory();
                    copy[s] = std::min(copy[s], bench::ThreadCpuSeconds() - start);
                }
                if (!bench::Require(state,
                                    demo.display.frames - framesBefore == kWholeFramesPerScreen / kRounds &&
                                        demo.display.lastChanged == platform::FrameArea{0, 0, 800, 600},
                                    "every frame of " + screens[s] + " drawn whole"))
                    return;
            }
    }
    if (!bench::Require(state, !screens.empty() && shown == kRounds * static_cast<int>(screens.size()),
                        "every screen of the catalogue shown (" + std::to_string(shown) + " of " +
                            std::to_string(kRounds * screens.size()) + ")"))
        return;
    size_t busiest = 0;
    for (size_t s = 0; s < screens.size(); ++s)
        if (quickest[s] / copy[s] > quickest[busiest] / copy[busiest]) busiest = s;
    state.SetIterationTime(quickest[busiest]);
    const std::string limit = bench::Limit("demo_screen_drawn_whole", quickest[busiest] / copy[busiest],
                                           kMostForTheBusiestFrame, "busiest screen in memcpys beside it");
    bench::ReportRatio(state, "demo_screen_drawn_whole", quickest[busiest], "memcpy_frame32",
                       "busiest: " + screens[busiest] + ", " + std::to_string(screens.size()) + " screens; " +
                           limit);
}

struct Frame {
    double seconds = 0;
    std::string screen;
    double changedShare = 0; // of the frame's pixels
    double coldCopy = 0;     // a screen's first frame: the memcpy from main memory beside it
};

// One play-through on a fresh copy of the demo; each frame's drawing, timed, every screen's first from main
// memory. problem says what did not happen.
std::vector<Frame> Play(bool drawnWhole, FromMemory& memory, std::string& problem) {
    std::string error;
    const std::string script = std::string(CB_SOURCE_DIR) + "/tests/e2e_playthrough.txt";
    auto steps = player::ParseScript(tests::ReadBytes(script).value_or(""), error);
    if (!steps || steps->empty()) {
        problem = "the play-through " + script + " read (" + error + ")";
        return {};
    }
    tests::TempDir dir;
    if (!bench::CopyDemo(dir.path())) {
        problem = "the demo game at " + bench::DemoGame().string() + " (build it, or set CB_BENCH_GAME_DIR)";
        return {};
    }
    bench::CountingDisplay device;
    tests::DemoReplay replay(dir.path(), device);
    if (!replay.Launch()) {
        problem = "the demo game started";
        return {};
    }
    std::vector<Frame> frames;
    replay.Play(*steps, [&] {
        if (drawnWhole) TheDisplay->BackSurface(); // forgets what the last frame drew
        const std::string& screen = TheGameLogicLayer->CurrentScreen()->ObjectName;
        const bool first = frames.empty() || frames.back().screen != screen;
        if (first) memory.PutOutPictures();
        const double start = bench::ThreadCpuSeconds();
        TheGameLogicLayer->draw();
        const double seconds = bench::ThreadCpuSeconds() - start;
        if (const int missed = first ? memory.Missed() : 0; missed > 0)
            problem = "every picture of " + screen + "'s first frame put out to main memory before it (" +
                      std::to_string(missed) + " drawn from pictures not found in its objects)";
        const platform::FrameArea& c = device.lastChanged;
        frames.push_back(Frame{seconds, screen,
                               c.IsEmpty() ? 0.0 : (c.right - c.left) * (c.bottom - c.top) / (800.0 * 600.0),
                               first ? memory.Copy() : 0.0});
    });
    if (!replay.Ended() || replay.Screens().size() < kDemoScreens ||
        device.frames != static_cast<int64_t>(frames.size()))
        problem = "the play-through drawing every frame and showing every screen to its end";
    if (!memory.putOut)
        problem = "pictures put out to main memory (no way of doing it is known for this processor)";
    return frames;
}

void PlayFrames(benchmark::State& state, bool drawnWhole, const char* row) {
    std::vector<Frame> quickest;
    FromMemory memory;
    for (auto _ : state) {
        for (int play = 0; play < kPlays; ++play) {
            std::string problem;
            std::vector<Frame> frames = Play(drawnWhole, memory, problem);
            if (!bench::Require(state, problem.empty(), problem)) return;
            if (!bench::Require(state, quickest.empty() || frames.size() == quickest.size(),
                                "the same frames in every play (" + std::to_string(frames.size()) +
                                    " against " + std::to_string(quickest.size()) + ")"))
                return;
            if (quickest.empty()) {
                quickest = std::move(frames);
                continue;
            }
            for (size_t f = 0; f < frames.size(); ++f) {
                quickest[f].seconds = std::min(quickest[f].seconds, frames[f].seconds);
                quickest[f].coldCopy = std::min(quickest[f].coldCopy, frames[f].coldCopy);
            }
        }
    }
    size_t busiest = 0;
    double sum = 0, coldCopy = 0;
    int partly = 0, fromMemory = 0;
    for (size_t f = 0; f < quickest.size(); ++f) {
        sum += quickest[f].seconds;
        partly += quickest[f].changedShare > 0 && quickest[f].changedShare < 1;
        if (quickest[f].seconds > quickest[busiest].seconds) busiest = f;
        if (quickest[f].coldCopy > 0) {
            ++fromMemory;
            coldCopy = coldCopy > 0 ? std::min(coldCopy, quickest[f].coldCopy) : quickest[f].coldCopy;
        }
    }
    if (!bench::Require(state, fromMemory >= kDemoScreens,
                        "every screen's first frame drawn from main memory (" + std::to_string(fromMemory) +
                            " with a memcpy beside them)"))
        return;
    const double coldOverWarm = bench::RatioTo("memcpy_frame32", coldCopy);
    bench::KeepQuickest("memcpy_frame32_cold", coldCopy);
    const double mean = sum / static_cast<double>(quickest.size());
    state.SetIterationTime(quickest[busiest].seconds);
    char note[320];
    std::snprintf(note, sizeof note,
                  "busiest: frame %zu on %s, %.0f%% changed%s; mean frame %.3f memcpy_frame32; %d of %zu "
                  "frames changed in part; %d drawn from main memory, memcpy_frame32_cold %.2f warm ones",
                  busiest, quickest[busiest].screen.c_str(), quickest[busiest].changedShare * 100,
                  quickest[busiest].coldCopy > 0 ? ", from main memory" : "",
                  bench::RatioTo("memcpy_frame32", mean), partly, quickest.size(), fromMemory, coldOverWarm);
    std::string told = note;
    if (!drawnWhole)
        told += "; " + bench::Limit(row, bench::RatioTo("memcpy_frame32_cold", quickest[busiest].seconds),
                                    kMostForTheBusiestFrame, "busiest frame in cold memcpys");
    bench::ReportRatio(state, row, quickest[busiest].seconds, "memcpy_frame32_cold", told);
}

auto* const memcpyFrame32 = bench::FrameMemcpyRow(4);
BENCHMARK(ScreensDrawnWhole)
    ->Name("demo_screen_drawn_whole")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayFrames, changed, false, "demo_play_frame")
    ->Name("demo_play_frame")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayFrames, whole, true, "demo_play_frame_drawn_whole")
    ->Name("demo_play_frame_drawn_whole")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    cb::bench::OnOneProcessor();
    return cb::bench::Main(argc, argv);
}
