// Sound in the browser: WAV decoding, and the mixer on the game clock handing its blocks to Web Audio.
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>

namespace cb::platform {

namespace {

uint32_t Le(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

OpenedSound Fail(std::string why) { return OpenedSound{nullptr, std::move(why)}; }

// One sample of a channel as a float in [-1, 1].
float SampleAt(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    switch (bits) {
    case 8:
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
        return static_cast<float>(static_cast<int16_t>(Le(p, 2))) / 32768.0f;
    case 24:
        return static_cast<float>(static_cast<int32_t>(Le(p, 3) << 8) >> 8) / 8388608.0f;
    default:
        return static_cast<float>(static_cast<int32_t>(Le(p, 4))) / 2147483648.0f;
    }
}

} // namespace

OpenedSound DecodeWav(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail("not a WAV file (the web build plays the sounds its content pack converted to WAV)");
    int tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t length = Le(data + at + 4, 4);
        const unsigned char* body = data + at + 8;
        const size_t available = std::min<size_t>(length, size - at - 8);
        if (std::memcmp(data + at, "fmt ", 4) == 0 && available >= 16) {
            tag = static_cast<int>(Le(body, 2));
            channels = static_cast<int>(Le(body + 2, 2));
            rate = Le(body + 4, 4);
            bits = static_cast<int>(Le(body + 14, 2));
            if (tag == 0xFFFE && available >= 26) tag = static_cast<int>(Le(body + 24, 2));
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            samples = body;
            sampleBytes = available; // a file cut short plays what it has
        }
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    if (!samples) return Fail("a WAV file without sound data");
    const bool isFloat = tag == 3;
    if (!((tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) || (isFloat && bits == 32)))
        return Fail("a WAV file in an encoding other than PCM or 32-bit float");
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
        return Fail("a WAV file with " + std::to_string(channels) + " channels at " + std::to_string(rate) +
                    " Hz");

    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    const size_t inFrames = sampleBytes / frameBytes;
    // A frame of the file as stereo: mono to both sides, channels past the second dropped.
    auto frameAt = [&](size_t i, float& left, float& right) {
        const unsigned char* frame = samples + i * frameBytes;
        left = SampleAt(frame, bits, isFloat);
        right = channels > 1 ? SampleAt(frame + bits / 8, bits, isFloat) : left;
    };
    if (rate == static_cast<uint32_t>(kMixRate)) {
        std::vector<float> out(inFrames * 2);
        for (size_t i = 0; i < inFrames; ++i)
            frameAt(i, out[2 * i], out[2 * i + 1]);
        return OpenedSound{std::make_shared<PcmSource>(std::move(out)), ""};
    }
    // Another rate: linear interpolation to the mix rate.
    const size_t outFrames = static_cast<size_t>(static_cast<uint64_t>(inFrames) * kMixRate / rate);
    std::vector<float> out(outFrames * 2);
    const double step = static_cast<double>(rate) / kMixRate;
    for (size_t i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * step;
        const size_t a = static_cast<size_t>(position);
        const size_t b = std::min(a + 1, inFrames - 1);
        const float t = static_cast<float>(position - static_cast<double>(a));
        float aLeft, aRight, bLeft, bRight;
        frameAt(a, aLeft, aRight);
        frameAt(b, bLeft, bRight);
        out[2 * i] = aLeft * (1.0f - t) + bLeft * t;
        out[2 * i + 1] = aRight * (1.0f - t) + bRight * t;
    }
    return OpenedSound{std::make_shared<PcmSource>(std::move(out)), ""};
}

WebAudio::WebAudio() : previous_(InstalledAudio()) {
    mixer_.SetBeforeVoiceCall([this] { CatchUp(); });
    clock_.StartCapture();
    InstallAudio(this);
}

WebAudio::~WebAudio() {
    mixer_.SetBeforeVoiceCall({});
    if (InstalledAudio() == this) InstallAudio(previous_);
}

OpenedSound WebAudio::Open(std::string_view realPath) {
    std::string path(realPath);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Fail("cannot be opened");
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return DecodeWav(bytes);
}

std::unique_ptr<Voice> WebAudio::CreateVoice(std::shared_ptr<SoundSource> source) {
    CatchUp();
    return mixer_.CreateVoice(std::move(source));
}

void WebAudio::SetMasterVolume(int32_t hundredthsDb) {
    CatchUp();
    mixer_.SetMasterVolume(hundredthsDb);
}

void WebAudio::SetMuted(bool muted) {
    CatchUp();
    mixer_.SetMuted(muted);
}

void WebAudio::CatchUp() { clock_.CatchUp(Time().NowMs()); }

void WebAudio::Pump() {
    CatchUp();
    std::vector<float> block = clock_.TakeCapture();
    clock_.StartCapture();
    bool heard = false;
    for (float s : block)
        if (s != 0.0f) {
            heard = true;
            break;
        }
    // Silence is only counted (0 for its samples): the page keeps its place in time without a buffer.
    if (block.empty()) return;
    EM_ASM(
        {
            if (Module.cbPlayBlock) Module.cbPlayBlock($0, $1);
        },
        heard ? block.data() : nullptr, static_cast<int>(block.size() / kMixChannels));
}

} // namespace cb::platform
