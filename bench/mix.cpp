// Sound costs: decoding a 2-second WMA effect against reading its bytes, mixing one second of 8 voices
// (varied rates, volumes and balance; their sum goes past full scale, so the limiter works all along) and
// limiting one second of a mix that is too loud throughout, against a memcpy of the same number of
// samples as the mix reads (the "ratio" counter); the labels add the share of the time each stands for
// (one second of sound, one 50 ms frame).
#include "platform/audio.h"
#include "platform/mixer.h"
#include "platform/qt/audio_qt.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using cb::platform::kMixChannels;
using cb::platform::kMixRate;

constexpr int kVoices = 8;
constexpr int64_t kBlock = 1024; // frames a device typically pulls at once

std::vector<float> Tone(double seconds, int rate, int channels, double hz) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<float>(0.3 * std::sin(6.283185307 * hz * static_cast<double>(i) / rate));
    return samples;
}

// A 2-second effect as the game ships them: mono WMA at 22050 Hz, in a folder removed at exit.
const std::string& EffectFile() {
    static const std::string path = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "critterbet-bench-XXXXXX").string();
        if (!::mkdtemp(dir.data())) cb::bench::Abort("cannot make a temporary folder for the effect");
        std::string file = dir + "/effect.wma";
        const std::string error = cb::platform::EncodeSoundFile(file, Tone(2.0, 22050, 1, 660.0), 22050, 1);
        if (!error.empty()) cb::bench::Abort("cannot write the effect: " + error);
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(EffectFile()).parent_path()); });
        return file;
    }();
    return path;
}

// "0.0123 of a 50 ms frame": how much of the time it stands for a row takes.
std::string Share(double share, const char* of) {
    char text[96];
    std::snprintf(text, sizeof text, "%.4f of %s", share, of);
    return text;
}

void DecodeWma(benchmark::State& state) {
    const std::string& file = EffectFile();
    cb::bench::RowClock clock("decode_wma_2s");
    for (auto _ : state) {
        auto opened = cb::platform::DecodeSoundFile(file);
        if (!cb::bench::Require(state, opened.source != nullptr, "the effect decoded: " + opened.error))
            break;
        benchmark::DoNotOptimize(opened.source);
    }
    const double seconds = clock.Stop(state);
    cb::bench::ReportRatio(state, clock, "read_bytes", Share(seconds / 0.05, "a 50 ms frame"));
}

void ReadBytes(benchmark::State& state) {
    const std::string& file = EffectFile();
    cb::bench::RowClock clock("read_bytes");
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!cb::bench::Require(state, !bytes.empty(), "the effect's bytes read from " + file)) break;
        benchmark::DoNotOptimize(bytes.data());
    }
    cb::bench::ReportRatio(state, clock, "read_bytes");
}

void Mix8(benchmark::State& state) {
    cb::platform::Mixer mixer;
    std::vector<std::unique_ptr<cb::platform::Voice>> voices;
    const double rates[kVoices] = {1.0, 1.0, 1.0, 1.0, 1.5, 0.8, 1.0, 2.0};
    for (int i = 0; i < kVoices; ++i) {
        auto samples = Tone(2.5, kMixRate, kMixChannels, 200.0 + 50 * i);
        voices.push_back(mixer.CreateVoice(std::make_shared<cb::platform::PcmSource>(std::move(samples))));
        voices.back()->SetRate(rates[i]);
        voices.back()->SetVolume(-300 * (i % 3));
        voices.back()->SetBalance(i % 2 ? 1500 : -800);
    }
    std::vector<float> out(kBlock * kMixChannels);
    float loudest = 0;
    cb::bench::RowClock clock("mix_8_voices_1s");
    for (auto _ : state) {
        for (auto& v : voices) {
            v->SetPositionSeconds(0);
            v->Play();
        }
        for (int64_t done = 0; done < kMixRate; done += kBlock) {
            mixer.Mix(out.data(), std::min(kBlock, kMixRate - done));
            benchmark::DoNotOptimize(out.data());
        }
        loudest = std::max(loudest, std::abs(out[0]) + std::abs(out[out.size() / 2]));
    }
    const double seconds = clock.Stop(state);
    if (!cb::bench::Require(state, loudest > 0, "the voices heard in the mix (it stayed silent)")) return;
    cb::bench::ReportRatio(state, clock, "memcpy_samples", Share(seconds / 1.0, "the 1 s of sound it mixes"));
}

// The limiter alone over a second of a stereo tone at 1.5 times full scale: every sample is turned down.
void LimitLoud(benchmark::State& state) {
    const auto loud = Tone(1.0, kMixRate, kMixChannels, 1000.0);
    std::vector<float> work(loud.size());
    cb::platform::Limiter limiter;
    cb::bench::RowClock clock("limit_loud_1s");
    for (auto _ : state) {
        for (size_t i = 0; i < loud.size(); ++i)
            work[i] = 5.0f * loud[i]; // the tone is made at 0.3
        limiter.Process(work.data(), kMixRate);
        benchmark::DoNotOptimize(work.data());
    }
    const double seconds = clock.Stop(state);
    if (*std::max_element(work.begin(), work.end()) > 1.0f)
        state.SkipWithError("the limiter let the sum past full scale");
    cb::bench::ReportRatio(state, clock, "memcpy_samples",
                           Share(seconds / 1.0, "the 1 s of sound it limits"));
}

// The same number of samples the mix reads (8 voices, one second of stereo), copied once.
void MemcpySamples(benchmark::State& state) {
    const size_t count = static_cast<size_t>(kVoices) * kMixRate * kMixChannels;
    std::vector<float> from(count, 0.25f), to(count);
    cb::bench::RowClock clock("memcpy_samples");
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count * sizeof(float));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    cb::bench::ReportRatio(state, clock, "memcpy_samples");
}

// Each reference before the rows measured against it.
BENCHMARK(ReadBytes)->Name("read_bytes")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeWma)->Name("decode_wma_2s")->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpySamples)->Name("memcpy_samples")->Unit(benchmark::kMillisecond);
BENCHMARK(Mix8)->Name("mix_8_voices_1s")->Unit(benchmark::kMillisecond);
BENCHMARK(LimitLoud)->Name("limit_loud_1s")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return cb::bench::Main(argc, argv); }
