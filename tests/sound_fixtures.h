// Sound fixture files made by the tests themselves: tones of a known length as WAV (written byte by
// byte here) and as WMA and Ogg Vorbis (encoded with the platform's encoder).
#pragma once

#include "platform/qt/audio_qt.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace cb::tests {

// A sine tone, interleaved over the channels.
inline std::vector<float> Tone(double seconds, int rate, int channels, float amplitude = 0.5f,
                               double hz = 440.0) {
    const auto frames = static_cast<size_t>(std::llround(seconds * rate));
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(
            amplitude * std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
    }
    return samples;
}

// A 16-bit PCM WAV file of the samples.
inline void WriteWav(const std::string &path, const std::vector<float> &samples, int rate, int channels) {
    std::string bytes;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xff));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    bytes += "data";
    put32(dataBytes);
    for (float s : samples) {
        const float clamped = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        put16(static_cast<uint16_t>(static_cast<int16_t>(std::lrint(clamped * 32767.0f))));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A WMA (version 2) file of the samples.
inline void WriteWma(const std::string &path, const std::vector<float> &samples, int rate, int channels) {
    const std::string error = platform::EncodeSoundFile(path, samples, rate, channels);
    if (!error.empty()) throw std::runtime_error("cannot encode " + path + ": " + error);
}

// An Ogg Vorbis file of the samples.
inline void WriteOgg(const std::string &path, const std::vector<float> &samples, int rate, int channels) {
    const std::string error = platform::EncodeSoundFile(path, samples, rate, channels);
    if (!error.empty()) throw std::runtime_error("cannot encode " + path + ": " + error);
}

inline float Peak(const std::vector<float> &samples, size_t first = 0, size_t step = 1) {
    float peak = 0;
    for (size_t i = first; i < samples.size(); i += step)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

} // namespace cb::tests
