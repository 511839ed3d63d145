// The browser build's sound readers: WAV chunks walked and their samples converted, Ogg Vorbis decoded by
// stb_vorbis, both brought to the mixer's stereo float at its rate.
#include "platform/web/soundreaders.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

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

bool RateFits(uint32_t rate) { return rate >= 1000 && rate <= 384000; }

std::string ShapeRefused(const char* kind, int channels, uint32_t rate) {
    return std::string(kind) + " with " + std::to_string(channels) + " channels at " + std::to_string(rate) +
           " Hz";
}

// Frames that would pass the longest sound once brought to the mix rate.
bool TooLong(uint64_t frames, uint32_t rate) {
    return frames * static_cast<uint64_t>(kMixRate) / rate > static_cast<uint64_t>(kLongestSoundFrames);
}

// Stereo frames at a file's own rate as a source at the mix rate (linear interpolation).
OpenedSound AtMixRate(std::vector<float> stereo, uint32_t rate) {
    if (rate == static_cast<uint32_t>(kMixRate))
        return OpenedSound{std::make_shared<PcmSource>(std::move(stereo)), ""};
    const size_t inFrames = stereo.size() / 2;
    if (inFrames == 0) return OpenedSound{std::make_shared<PcmSource>(), ""};
    const size_t outFrames = static_cast<size_t>(static_cast<uint64_t>(inFrames) * kMixRate / rate);
    std::vector<float> out(outFrames * 2);
    const double step = static_cast<double>(rate) / kMixRate;
    for (size_t i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * step;
        const size_t a = std::min(static_cast<size_t>(position), inFrames - 1);
        const size_t b = std::min(a + 1, inFrames - 1);
        const float t = static_cast<float>(position - static_cast<double>(a));
        out[2 * i] = stereo[2 * a] * (1.0f - t) + stereo[2 * b] * t;
        out[2 * i + 1] = stereo[2 * a + 1] * (1.0f - t) + stereo[2 * b + 1] * t;
    }
    return OpenedSound{std::make_shared<PcmSource>(std::move(out)), ""};
}

// The Vorbis comment header (the stream's second packet: vendor, then a count of comments) checked before
// stb_vorbis reads it, the same way it reads it: from the second page on, through continued pages. stb_vorbis
// takes its lengths and count on trust, and a count its memory cannot hold leaves it reading a list that was
// never made. Gives the packet's size when every length and the count fit inside it, nothing otherwise.
std::optional<size_t> CheckedCommentHeader(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    std::string packet;
    size_t at = 0;
    for (int page = 0;; ++page) {
        if (size - at < 27 || std::memcmp(data + at, "OggS", 4) != 0) return std::nullopt;
        const bool continued = (data[at + 5] & 1) != 0;
        const size_t segments = data[at + 26];
        if (size - at - 27 < segments) return std::nullopt;
        const unsigned char* lacing = data + at + 27;
        size_t body = at + 27 + segments;
        if (page == 0) { // the identification header, read on its own
            for (size_t i = 0; i < segments; ++i)
                body += lacing[i];
            if (body > size) return std::nullopt;
            at = body;
            continue;
        }
        // The packet must start on the second page, and go on only on pages that say they continue it.
        if ((page == 1) == continued) return std::nullopt;
        bool ended = false;
        for (size_t i = 0; i < segments && !ended; ++i) {
            if (size - body < lacing[i]) return std::nullopt;
            packet.append(reinterpret_cast<const char*>(data + body), lacing[i]);
            body += lacing[i];
            ended = lacing[i] < 255;
        }
        if (ended) break;
        at = body;
    }
    size_t read = 7; // the packet's type and "vorbis"
    auto field = [&](uint32_t& value) {
        if (packet.size() - read < 4) return false;
        value = Le(reinterpret_cast<const unsigned char*>(packet.data()) + read, 4);
        read += 4;
        return true;
    };
    uint32_t length = 0, count = 0;
    if (packet.size() < read || !field(length) || length > packet.size() - read) return std::nullopt;
    read += length;
    if (!field(count) || count > (packet.size() - read) / 4) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i) {
        if (!field(length) || length > packet.size() - read) return std::nullopt;
        read += length;
    }
    if (packet.size() - read < 1) return std::nullopt; // the framing bit
    return packet.size();
}

} // namespace

OpenedSound DecodeWav(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail("not a WAV file");
    int tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    for (size_t at = 12; size - at >= 8;) {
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
        // The step is counted in 64 bits and weighed against what is left: a length near 4 GiB must end the
        // walk, not wrap a 32-bit size_t (WebAssembly's) round to an earlier chunk.
        const uint64_t step = uint64_t{8} + length + (length & 1);
        if (step > size - at) break;
        at += static_cast<size_t>(step);
    }
    if (!samples) return Fail("a WAV file without sound data");
    const bool isFloat = tag == 3;
    if (!((tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) || (isFloat && bits == 32)))
        return Fail("a WAV file in an encoding other than PCM or 32-bit float");
    if (channels < 1 || channels > 8 || !RateFits(rate))
        return Fail(ShapeRefused("a WAV file", channels, rate));

    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    const size_t frames = sampleBytes / frameBytes;
    if (TooLong(frames, rate)) return Fail("a WAV file longer than ten minutes");
    // Mono to both sides, channels past the second dropped.
    std::vector<float> stereo(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const unsigned char* frame = samples + i * frameBytes;
        stereo[2 * i] = SampleAt(frame, bits, isFloat);
        stereo[2 * i + 1] = channels > 1 ? SampleAt(frame + bits / 8, bits, isFloat) : stereo[2 * i];
    }
    return AtMixRate(std::move(stereo), rate);
}

OpenedSound DecodeVorbis(std::string_view bytes) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return Fail("not an Ogg file");
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail("an Ogg file larger than 2 GiB");
    const std::optional<size_t> comments = CheckedCommentHeader(bytes);
    if (!comments) return Fail("an Ogg file whose Vorbis headers are damaged");
    // The decoder works in memory of ours, never its own: what a damaged stream makes it set up is bounded
    // and freed with the arena (its own allocations leak when a stream's headers fail half-way). The arena
    // grows while the decoder says it is too small, up to kLargestArena; the first holds the comments
    // whatever they are (their text, a pointer to each and the rounding of each to 8 bytes take at most six
    // times the packet), since running short of memory among them is the decoder's undoing.
    constexpr size_t kLargestArena = size_t{4} * 1024 * 1024;
    if (*comments > kLargestArena / 8) return Fail("an Ogg file whose Vorbis comments are too long");
    std::vector<char> arena(std::max(size_t{256} * 1024, 8 * *comments + 64 * 1024));
    stb_vorbis* stream = nullptr;
    int error = 0;
    for (;;) {
        const stb_vorbis_alloc memory{arena.data(), static_cast<int>(arena.size())};
        stream = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &error, &memory);
        if (stream || error != VORBIS_outofmem || arena.size() >= kLargestArena) break;
        arena.assign(arena.size() * 2, 0);
    }
    if (!stream)
        return Fail("an Ogg file without a Vorbis stream that can be read (error " + std::to_string(error) +
                    ")");
    struct Closer {
        stb_vorbis* stream;
        ~Closer() { stb_vorbis_close(stream); }
    } closer{stream};

    const stb_vorbis_info info = stb_vorbis_get_info(stream);
    const int channels = info.channels;
    const uint32_t rate = info.sample_rate;
    if (channels < 1 || channels > 8 || !RateFits(rate))
        return Fail(ShapeRefused("an Ogg Vorbis stream", channels, rate));

    // The stream's own count of its samples only sizes the first allocation, and only as far as its bytes
    // could hold (a few frames a byte at the qualities sounds are kept in): a damaged stream may claim any
    // length.
    std::vector<float> stereo;
    const uint64_t claimed = stb_vorbis_stream_length_in_samples(stream);
    stereo.reserve(static_cast<size_t>(std::min<uint64_t>(claimed, uint64_t{16} * bytes.size())) * 2);
    stb_vorbis_seek_start(stream);
    uint64_t frames = 0;
    for (;;) {
        float** outputs = nullptr;
        int outputChannels = 0;
        const int got = stb_vorbis_get_frame_float(stream, &outputChannels, &outputs);
        if (got <= 0) break; // the end, or damage from here on: what came before plays
        frames += static_cast<uint64_t>(got);
        if (TooLong(frames, rate)) return Fail("an Ogg Vorbis stream longer than ten minutes");
        const float* left = outputs[0];
        const float* right = outputChannels > 1 ? outputs[1] : outputs[0];
        for (int i = 0; i < got; ++i) {
            stereo.push_back(left[i]);
            stereo.push_back(right[i]);
        }
    }
    if (frames == 0) return Fail("an Ogg Vorbis stream without sound");
    return AtMixRate(std::move(stereo), rate);
}

OpenedSound DecodeSoundBytes(std::string_view bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeVorbis(bytes);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes);
    return Fail("neither WAV nor Ogg Vorbis (the browser build plays the sounds its content pack converted)");
}

} // namespace cb::platform
