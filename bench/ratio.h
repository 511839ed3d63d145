// Every benchmark program's one yardstick and its alarm: rows reported as multiples of a reference row of the
// same run (the counter "ratio"), and a program that ends with a failing status, saying why, when a row's
// set-up did not happen or a row missed the limit it names.
//
// Each row times its own loop with a RowClock (thread CPU time, so other work on the machine weighs less) and
// keeps its time per iteration by name: the quickest of the library's runs of that row (it runs a row a few
// times to find how many iterations to time, and again for each --benchmark_repetitions), so a run that
// shared the processor's caches with other work counts no more for a row than for its reference. ReportRatio
// then gives the row the counter "ratio": its time over the reference row's, the label naming the reference.
// The library's CSV output needs every row of a program to carry the same counters, so every row reports
// "ratio" (a reference row against itself: 1). A row whose reference did not run first fails: a ratio against
// nothing would read as a figure.
//
// A program runs its rows through Main, which watches every row the library reports: a row skipped with an
// error (Fail, Require, or the library's own), a limit missed (Limit), no row run at all, each makes the exit
// status 1 and is listed again at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>

namespace cb::bench {

inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds per iteration of the rows run so far, by row name (the quickest run of each).
inline std::map<std::string, double>& RowSeconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

// Keeps seconds for the row of that name unless an earlier run of it was quicker; returns the quickest.
inline double KeepQuickest(const std::string& name, double seconds) {
    auto [kept, fresh] = RowSeconds().emplace(name, seconds);
    if (!fresh && seconds < kept->second) kept->second = seconds;
    return kept->second;
}

// What went wrong in this run, one line each, told again when the program ends.
inline std::vector<std::string>& Failures() {
    static std::vector<std::string> failures;
    return failures;
}

// Ends the row as failed: the library reports it as an error and Main's exit status is 1.
inline void Fail(benchmark::State& state, const std::string& why) {
    if (!state.error_occurred()) state.SkipWithError(why.c_str());
}

// Fails the row unless what it needs held; returns whether it did.
inline bool Require(benchmark::State& state, bool held, const std::string& what) {
    if (!held) Fail(state, "set-up did not happen: " + what);
    return held;
}

// Ends the whole program before any row ran, when what every row needs could not be made.
[[noreturn]] inline void Abort(const std::string& why) {
    std::fprintf(stderr, "benchmark set-up failed: %s\n", why.c_str());
    std::exit(1);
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
    // Ends the timing (the first call) and keeps the time per iteration under the row's name; returns the
    // row's quickest.
    double Stop(const benchmark::State& state) {
        if (!stopped_) {
            stopped_ = true;
            spent_ += ThreadCpuSeconds() - start_;
            const auto iterations = std::max<benchmark::IterationCount>(state.iterations(), 1);
            KeepQuickest(name_, spent_ / static_cast<double>(iterations));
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

// Gives the row the counter "ratio": seconds (its time per iteration, or whatever one figure it measures,
// kept under its name) over the reference row's; the label names the reference, followed by note when there
// is one. Returns the ratio; a reference that has not run fails the row (and gives 0).
inline double ReportRatio(benchmark::State& state, const std::string& name, double seconds,
                          const std::string& reference, const std::string& note = "") {
    seconds = KeepQuickest(name, seconds);
    auto found = RowSeconds().find(reference);
    if (found == RowSeconds().end() || !(found->second > 0)) {
        state.counters["ratio"] = 0;
        Fail(state, "its reference row " + reference +
                        " did not run before it (a --benchmark_filter must let the reference through)");
        return 0;
    }
    const double ratio = seconds / found->second;
    state.counters["ratio"] = ratio;
    state.SetLabel("ratio to " + reference + (note.empty() ? note : ", " + note));
    return ratio;
}

// seconds over the reference row's time; 0 when it has not run (ReportRatio then fails the row).
inline double RatioTo(const std::string& reference, double seconds) {
    auto found = RowSeconds().find(reference);
    return found == RowSeconds().end() || !(found->second > 0) ? 0 : seconds / found->second;
}

// The same for a row timed by its clock, which it stops.
inline double ReportRatio(benchmark::State& state, RowClock& clock, const std::string& reference,
                          const std::string& note = "") {
    const double seconds = clock.Stop(state);
    return ReportRatio(state, clock.Name(), seconds, reference, note);
}

// A limit a row must keep: "pass: what 1.234, at most 2.000", or "FAIL: ..." and a missed limit that makes
// the exit status 1. The row puts the text in its label (the note of ReportRatio).
inline std::string Limit(const std::string& row, double value, double most, const std::string& what) {
    char text[160];
    const bool kept = value <= most;
    std::snprintf(text, sizeof text, "%s: %s %.3f, at most %.3f", kept ? "pass" : "FAIL", what.c_str(), value,
                  most);
    if (!kept) Failures().push_back(row + ": limit missed: " + text);
    return text;
}

// The yardstick of the frame rows: one memcpy of an 800 x 600 frame of bytesPerPixel-byte pixels.
inline void MemcpyFrame(benchmark::State& state, size_t bytesPerPixel) {
    std::vector<std::byte> from(800 * 600 * bytesPerPixel, std::byte{7}), to(from.size());
    const std::string name = "memcpy_frame" + std::to_string(bytesPerPixel * 8);
    RowClock clock(name);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    ReportRatio(state, clock, name);
}

// Registers the row "memcpy_frame32" (or "memcpy_frame16" for 2 bytes a pixel); register it before the rows
// measured against it: rows run in the order they were registered.
inline benchmark::internal::Benchmark* FrameMemcpyRow(size_t bytesPerPixel) {
    const std::string name = "memcpy_frame" + std::to_string(bytesPerPixel * 8);
    return benchmark::RegisterBenchmark(name.c_str(), MemcpyFrame, bytesPerPixel);
}

// The library's own display (console, JSON or CSV as asked), with every row that ended in an error noted.
class WatchingReporter : public benchmark::BenchmarkReporter {
public:
    WatchingReporter() : inner_(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override { return inner_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) Failures().push_back(run.benchmark_name() + ": " + run.error_message);
        inner_->ReportRuns(runs);
    }
    void Finalize() override { inner_->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> inner_;
};

// Keeps the program (and any process made from it afterwards) on the processor it runs on now, and says
// which. A row and its reference are timed a moment apart, and the processors of a shared machine need not
// run alike: one of two was seen taking a third longer over the same work, so a program moved from one to the
// other between the two would compare the processors, not the rows.
inline void OnOneProcessor() {
    const int processor = ::sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    if (processor >= 0) CPU_SET(processor, &set);
    if (processor < 0 || ::sched_setaffinity(0, sizeof set, &set) != 0)
        Abort("cannot keep the program on one processor");
    std::printf("Runs on processor %d only.\n", processor);
}

// The program: the library's flags, the rows asked for, then the verdict. 1 when a row failed, a limit was
// missed or no row ran at all.
inline int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    WatchingReporter reporter;
    const size_t rows = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    if (rows == 0) {
        std::fprintf(stderr, "FAILED: no row ran (does --benchmark_filter match any?)\n");
        return 1;
    }
    if (Failures().empty()) return 0;
    std::fprintf(stderr, "FAILED:\n");
    for (const std::string& failure : Failures())
        std::fprintf(stderr, "  %s\n", failure.c_str());
    return 1;
}

} // namespace cb::bench
