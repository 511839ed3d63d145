// Composing one full frame (an 800 x 600 background and 40 keyed sprites, some cut at the edges) on a
// 32-bit and a 16-bit back surface, timed against a memcpy of one frame in the same run.
#include "display/surface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using cb::Keying;
using cb::Rect;
using cb::Surface;

constexpr int kSprites = 40;
constexpr int kSpriteSide = 96;

// A background of bands and a sprite sheet of kSprites sprites with about 30% of pixels transparent
// (a ring around each sprite plus scattered holes), converted to the given layout.
struct Scene {
    Surface back;
    Surface background;
    Surface sprites;
    std::vector<std::pair<int, int>> positions;
    double transparentShare = 0;

    explicit Scene(const cb::platform::PixelMasks &masks) : back(800, 600, masks) {
        cb::platform::Picture bg{800, 600, std::vector<uint32_t>(800 * 600)};
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                bg.pixels[y * 800 + x] = 0xFF000000u | (x * 255 / 800) << 16 | (y % 256);
        background = Surface::FromPicture(bg, masks);

        cb::platform::Picture sheet{kSpriteSide * kSprites, kSpriteSide,
                                    std::vector<uint32_t>(kSpriteSide * kSprites * kSpriteSide)};
        uint32_t noise = 12345;
        int transparent = 0;
        for (int y = 0; y < kSpriteSide; ++y)
            for (int x = 0; x < kSpriteSide * kSprites; ++x) {
                noise = noise * 1103515245u + 12345u;
                const int lx = x % kSpriteSide - kSpriteSide / 2, ly = y - kSpriteSide / 2;
                const bool outside =
                    lx * lx + ly * ly > 46 * 46; // about 27% of the square lies outside the circle
                const bool hole = (noise >> 16) % 100 < 3;
                uint32_t &p = sheet.pixels[y * kSpriteSide * kSprites + x];
                p = (outside || hole) ? 0xFFC8C8C8u : 0xFF000000u | (noise >> 8 & 0xFFFFFF);
                if (p == 0xFFC8C8C8u) ++transparent;
            }
        sprites = Surface::FromPicture(sheet, masks);
        sprites.SetColorKey(sprites.ToPixel(cb::kTransparentColor));
        transparentShare = static_cast<double>(transparent) / (kSpriteSide * kSpriteSide * kSprites);
        // A grid over the screen, the first and last columns and rows hanging over the edges.
        for (int i = 0; i < kSprites; ++i)
            positions.emplace_back(-40 + (i % 8) * 118, -30 + (i / 8) * 150);
    }

    void Compose() {
        cb::Blit(back, 0, 0, background, background.Bounds(), Keying::Opaque);
        for (int i = 0; i < kSprites; ++i) {
            const Rect source{i * kSpriteSide, 0, (i + 1) * kSpriteSide, kSpriteSide};
            cb::Blit(back, positions[i].first, positions[i].second, sprites, source, Keying::SourceKey);
        }
    }
};

void MemcpyFrame(benchmark::State &state, size_t bytesPerPixel) {
    std::vector<std::byte> from(800 * 600 * bytesPerPixel, std::byte{7}), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void ComposeScene(benchmark::State &state, cb::platform::PixelMasks masks) {
    Scene scene(masks);
    state.counters["transparent"] = scene.transparentShare;
    for (auto _ : state) {
        scene.Compose();
        benchmark::DoNotOptimize(scene.back.Row(0));
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(MemcpyFrame, memcpy_frame32, 4)->Name("memcpy_frame32");
BENCHMARK_CAPTURE(MemcpyFrame, memcpy_frame16, 2)->Name("memcpy_frame16");
BENCHMARK_CAPTURE(ComposeScene, scene32, cb::platform::kXrgb8888)->Name("scene32");
BENCHMARK_CAPTURE(ComposeScene, scene16, cb::platform::kRgb565)->Name("scene16");

// Prints the usual table, then each scene as a multiple of the frame memcpy of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the row; CPU time, so other work on the machine weighs less.
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !times_.count(run.run_name.str()))
                times_[run.run_name.str()] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times_[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char *row, const char *reference) {
            if (times_.count(row) && times_.count(reference) && times_[reference] > 0)
                std::printf("%-8s / %-15s = %.2f\n", row, reference, times_[row] / times_[reference]);
        };
        ratio("scene32", "memcpy_frame32");
        ratio("scene16", "memcpy_frame16");
        ratio("scene16", "memcpy_frame32");
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
