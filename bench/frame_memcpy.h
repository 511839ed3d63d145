// The yardstick of the game benchmarks: the seconds of one memcpy of a 32-bit 800 x 600 frame, measured once
// in the same run, and the counter that gives a row as a multiple of it.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace cb::bench {

inline double FrameMemcpySeconds() {
    static const double seconds = [] {
        std::vector<char> from(800 * 600 * 4, 1), to(800 * 600 * 4);
        const int rounds = 400;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    }();
    return seconds;
}

// The row's time per iteration as a multiple of a frame memcpy: the counter "x_frame_memcpy".
inline void ReportFrameMemcpyRatio(benchmark::State& state) {
    state.counters["x_frame_memcpy"] = benchmark::Counter(
        FrameMemcpySeconds(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace cb::bench
