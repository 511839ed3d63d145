// Rows reported as multiples of a reference row of the same run, through a user counter, so that every output
// format of the library (console, JSON, CSV, --benchmark_out) carries them.
//
// Each row times its own loop with a RowClock (thread CPU time, so other work on the machine weighs less) and
// keeps its time per iteration by name. ReportRatio then gives the row the counter "ratio": its time over the
// reference row's, the label naming the reference. The library's CSV output needs every row of a program to
// carry the same counters, so every row reports "ratio" (a reference row against itself: 1); a row whose
// reference was filtered out reports 0 (not NaN, which JSON readers refuse) and says so in its label.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>

namespace cb::bench {

inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds per iteration of the rows run so far, by row name (the last run of each).
inline std::map<std::string, double>& RowSeconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

// Times a row's loop: made just before it, stopped just after (by Stop or ReportRatio); Pause and Resume
// stand in for the State's PauseTiming and ResumeTiming and leave the same part out.
class RowClock {
public:
    explicit RowClock(std::string name) : name_(std::move(name)), start_(ThreadCpuSeconds()) {}

    void Pause(benchmark::State& state) {
        spent_ += ThreadCpuSeconds() - start_;
        state.PauseTiming();
    }
    void Resume(benchmark::State& state) {
        state.ResumeTiming();
        start_ = ThreadCpuSeconds();
    }
    // Ends the timing (the first call) and keeps the time per iteration under the row's name; returns it.
    double Stop(const benchmark::State& state) {
        if (!stopped_) {
            stopped_ = true;
            spent_ += ThreadCpuSeconds() - start_;
            const auto iterations = std::max<benchmark::IterationCount>(state.iterations(), 1);
            RowSeconds()[name_] = spent_ / static_cast<double>(iterations);
        }
        return RowSeconds()[name_];
    }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    double start_;
    double spent_ = 0;
    bool stopped_ = false;
};

// Stops the row's clock and gives the row the counter "ratio" against the reference row of that name (0 when
// it has not run); the label names the reference, followed by note when there is one.
inline void ReportRatio(benchmark::State& state, RowClock& clock, const std::string& reference,
                        const std::string& note = "") {
    const double seconds = clock.Stop(state);
    const std::string suffix = note.empty() ? note : ", " + note;
    auto found = RowSeconds().find(reference);
    if (found == RowSeconds().end() || !(found->second > 0)) {
        state.counters["ratio"] = 0;
        state.SetLabel("ratio to " + reference + " (not run)" + suffix);
        return;
    }
    state.counters["ratio"] = seconds / found->second;
    state.SetLabel("ratio to " + reference + suffix);
}

} // namespace cb::bench
