// The browser platform's own pieces, compiled with Emscripten and run under Node: the WAV reader (on a
// 32-bit size_t), the number reading the engine does through the C++ library's fill-in, the game clock on
// the page's loop and the text handed to the page. (The page as a whole is tests/web/e2e.py.)
#include "platform/files.h"
#include "platform/web/soundreaders.h"
#include "platform/web/web_platform.h"
#include "text/convert.h"
#include "text/strings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace cb;
using namespace cb::platform;

int failures = 0;

void Check(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAIL %s\n", what.c_str());
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// ---- WAV files ----

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Chunk(const char* id, const std::string& body) {
    std::string out(id, 4);
    Put(out, static_cast<uint32_t>(body.size()), 4);
    out += body;
    if (body.size() % 2) out.push_back('\0');
    return out;
}

std::string Format(int tag, int channels, uint32_t rate, int bits, bool extensible = false) {
    std::string body;
    Put(body, extensible ? 0xFFFE : static_cast<uint32_t>(tag), 2);
    Put(body, static_cast<uint32_t>(channels), 2);
    Put(body, rate, 4);
    Put(body, rate * channels * bits / 8, 4);
    Put(body, static_cast<uint32_t>(channels * bits / 8), 2);
    Put(body, static_cast<uint32_t>(bits), 2);
    if (extensible) {
        Put(body, 22, 2);
        Put(body, static_cast<uint32_t>(bits), 2);
        Put(body, 3, 4); // channel mask
        Put(body, static_cast<uint32_t>(tag), 2);
        body.append(14, '\x01'); // the rest of the sub-format's identifier
    }
    return Chunk("fmt ", body);
}

std::string Riff(const std::string& chunks) {
    std::string out = "RIFF";
    Put(out, static_cast<uint32_t>(chunks.size() + 4), 4);
    return out + "WAVE" + chunks;
}

// A chunk's header alone, claiming `length` bytes whatever follows.
std::string Header(const char* id, uint32_t length) {
    std::string out(id, 4);
    Put(out, length, 4);
    return out;
}

std::string Samples(const std::vector<uint32_t>& values, int bytes) {
    std::string out;
    for (uint32_t v : values)
        Put(out, v, bytes);
    return out;
}

std::string FloatSamples(const std::vector<float>& values) {
    std::string out;
    for (float f : values) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Put(out, bits, 4);
    }
    return out;
}

struct WavCase {
    const char* name;
    std::string file;
    size_t frames;              // expected at the mix rate
    std::vector<float> leading; // the first samples, interleaved left and right
    const char* error;          // expected in the error, or null for a good file
};

void WavFiles() {
    const std::string pcm16 = Format(1, 2, 44100, 16);
    std::string truncated = Riff(pcm16 + Chunk("data", Samples({0x4000, 0xC000, 0x2000, 0xE000}, 2)));
    truncated.resize(truncated.size() - 4); // the last frame cut off, the sizes left as they were
    const std::vector<WavCase> cases = {
        {"16-bit stereo",
         Riff(pcm16 + Chunk("data", Samples({0x4000, 0xC000, 0x7FFF, 0x8000}, 2))),
         2,
         {0.5f, -0.5f, 1.0f, -1.0f},
         nullptr},
        {"8-bit mono to both sides",
         Riff(Format(1, 1, 44100, 8) + Chunk("data", Samples({128, 192, 0}, 1))),
         3,
         {0.0f, 0.0f, 0.5f, 0.5f, -1.0f, -1.0f},
         nullptr},
        {"24-bit",
         Riff(Format(1, 1, 44100, 24) + Chunk("data", Samples({0x400000, 0xC00000}, 3))),
         2,
         {0.5f, 0.5f, -0.5f, -0.5f},
         nullptr},
        {"32-bit integer",
         Riff(Format(1, 1, 44100, 32) + Chunk("data", Samples({0x40000000u}, 4))),
         1,
         {0.5f, 0.5f},
         nullptr},
        {"32-bit float",
         Riff(Format(3, 2, 44100, 32) + Chunk("data", FloatSamples({0.25f, -0.75f}))),
         1,
         {0.25f, -0.75f},
         nullptr},
        {"extensible PCM",
         Riff(Format(1, 2, 44100, 16, true) + Chunk("data", Samples({0x4000, 0x2000}, 2))),
         1,
         {0.5f, 0.25f},
         nullptr},
        {"a chunk of odd length before the data",
         Riff(pcm16 + Chunk("LIST", "abc") + Chunk("data", Samples({0x4000, 0x4000}, 2))),
         1,
         {0.5f, 0.5f},
         nullptr},
        {"half the rate, interpolated",
         Riff(Format(1, 1, 22050, 16) + Chunk("data", Samples({0, 0x4000, 0x4000, 0}, 2))),
         8,
         {0.0f, 0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f},
         nullptr},
        {"cut short: what is there plays", truncated, 1, {0.5f, -0.5f}, nullptr},
        {"not a WAV file",
         std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8) + std::string(40, '\0'),
         0,
         {},
         "not a WAV file"},
        {"no sound data", Riff(pcm16), 0, {}, "without sound data"},
        {"ADPCM", Riff(Format(2, 1, 44100, 4) + Chunk("data", "xx")), 0, {}, "other than PCM"},
        {"no channels", Riff(Format(1, 0, 44100, 16) + Chunk("data", "xx")), 0, {}, "0 channels"},
        // Here size_t has 32 bits: a chunk length near 4 GiB must end the walk, not wrap it round.
        {"a chunk of 0xFFFFFFFF bytes before the data",
         Riff(pcm16 + Header("JUNK", 0xFFFFFFFF) + Chunk("data", Samples({0x4000, 0x4000}, 2))),
         0,
         {},
         "without sound data"},
        {"a chunk whose step is 4 GiB (a wrapped walk never ends)",
         Riff(pcm16 + Header("JUNK", 0xFFFFFFF7) + Chunk("data", Samples({0x4000, 0x4000}, 2))),
         0,
         {},
         "without sound data"},
        {"data of unknown length, as streamed",
         Riff(pcm16 + Header("data", 0xFFFFFFFF) + Samples({0x4000, 0xC000, 0x2000, 0xE000}, 2)),
         2,
         {0.5f, -0.5f, 0.25f, -0.25f},
         nullptr},
    };
    for (const WavCase& c : cases) {
        OpenedSound sound = DecodeWav(c.file);
        const std::string name = std::string("WAV ") + c.name;
        if (c.error) {
            Check(!sound.source, name + ": refused");
            Check(sound.error.find(c.error) != std::string::npos, name + ": error '" + sound.error + "'");
            continue;
        }
        if (!sound.source) {
            Check(false, name + ": refused with '" + sound.error + "'");
            continue;
        }
        Check(static_cast<size_t>(sound.source->Frames()) == c.frames,
              name + ": " + std::to_string(sound.source->Frames()) + " frames");
        std::vector<float> out(c.frames * 2);
        sound.source->Read(0, out.data(), static_cast<int64_t>(c.frames));
        for (size_t i = 0; i < c.leading.size() && i < out.size(); ++i)
            Check(Near(out[i], c.leading[i]),
                  name + ": sample " + std::to_string(i) + " is " + std::to_string(out[i]));
    }
}

// ---- Numbers the engine reads (through the C++ library's decimal reading, filled in for Emscripten) ----

void Numbers() {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases = {
        {"1.5", 1.5},          {"-2", -2.0},          {".5", 0.5},
        {"5.", 5.0},           {"+3", 3.0},           {" 7 ", 7.0},
        {"-.25", -0.25},       {"1e5", std::nullopt}, {"1.2.3", std::nullopt},
        {"", std::nullopt},    {"-", std::nullopt},   {".", std::nullopt},
        {"abc", std::nullopt}, {"++1", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<double> got = ToDouble(c.text);
        const bool same = got.has_value() == c.value.has_value() && (!got || *got == *c.value);
        Check(same,
              std::string("ToDouble(\"") + c.text + "\") gave " + (got ? std::to_string(*got) : "nothing"));
    }
}

// ---- The game clock on the page's main loop ----

void GameClockOnThePage() {
    double wall = 1000.0; // the page's clock, moved by the test
    WebClock clock([&wall] { return wall; });
    int ticks = 0;
    clock.Start(50, [&] { ++ticks; });
    // The page's frames come every 16.7 ms: the fractions add up, no game time is lost.
    for (int i = 1; i <= 6; ++i) {
        wall = 1000.0 + i * 16.7;
        clock.CatchUp();
    }
    Check(clock.NowMs() == 100, "60 Hz frames moved game time to " + std::to_string(clock.NowMs()));
    Check(ticks == 2, "two 50 ms ticks in 100 ms, got " + std::to_string(ticks));

    // A tab the browser stopped for ten seconds costs the game a quarter of a second at most.
    wall = 11100.2;
    clock.CatchUp();
    Check(clock.NowMs() == 100 + WebClock::kLongestStep,
          "a stall moved game time to " + std::to_string(clock.NowMs()));

    // Paused, time stands still, and the time away does not count when it goes on.
    const int64_t before = clock.NowMs();
    wall = 11200.2;
    clock.SetPaused(true);
    wall = 12000.0;
    clock.CatchUp();
    Check(clock.NowMs() == before + 100, "the time up to the pause counts, none after it");
    wall = 20000.0;
    clock.SetPaused(false);
    wall = 20050.0;
    clock.CatchUp();
    Check(clock.NowMs() == before + 150, "after the pause game time went on from where it stood");

    // A callback that asks for a catch-up (an input in a dialog) does not move time under itself.
    double nestedWall = 0;
    WebClock nested([&nestedWall] { return nestedWall; });
    int64_t seen = -1;
    nested.Start(50, [&] {
        nestedWall = 500.0;
        nested.CatchUp();
        seen = nested.NowMs();
    });
    nestedWall = 60.0;
    nested.CatchUp();
    Check(seen == 50, "a catch-up inside a tick moved time to " + std::to_string(seen));

    // Without a clock of its own the page's performance.now() moves game time.
    WebClock page;
    const double from = WallMs();
    while (WallMs() - from < 20) {
    }
    page.CatchUp();
    Check(page.NowMs() >= 20 && page.NowMs() <= WebClock::kLongestStep,
          "20 ms of the page's clock moved game time by " + std::to_string(page.NowMs()));
}

// ---- Pictures ----

void PicturesWrittenAndRead() {
    StbImages images;
    Picture picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF123456u, 0xFFFFFFFFu, 0xFF000000u};
    // Written and read back in each format the browser build writes; rows and channels must not turn.
    struct Case {
        const char* name;
        bool (StbImages::*save)(const Picture&, std::string_view);
    };
    for (const Case& c : {Case{"png", &StbImages::SavePng}, Case{"bmp", &StbImages::SaveBmp}}) {
        const std::string path = std::string("/tmp/picture.") + c.name;
        Check((images.*c.save)(picture, path), std::string(c.name) + ": written");
        std::optional<Picture> back = images.Load(path);
        Check(back && back->width == 3 && back->height == 2 && back->pixels == picture.pixels,
              std::string(c.name) + ": read back the same");
    }
    // What is not a picture, or claims a size no game picture has, is refused rather than allocated.
    std::string huge = "BM";
    huge.append(16, '\0');
    huge += std::string("\x00\x00\x01\x00", 4) + std::string("\x01\x00\x00\x00", 4); // 65536 x 1
    huge.append(32, '\0');
    for (const std::string& bytes : {std::string("hello"), std::string(), huge})
        Check(!images.LoadFromMemory(bytes), "a file of " + std::to_string(bytes.size()) + " bytes refused");
    Check(!images.Load("/tmp/no-such-picture.bmp"), "a missing picture refused");
    // A file cut short, at any length, is refused as a missing one is: never read with pixels it did not
    // hold (only the bytes after the pixels, a PNG's end chunk, may be missing from a file that is read).
    for (const char* name : {"bmp", "png"}) {
        const std::string whole = Files().ReadAllBytes(std::string("/tmp/picture.") + name).value_or("");
        Check(!whole.empty(), std::string(name) + ": read as bytes");
        size_t shown = 0;
        for (size_t length = 0; length < whole.size(); ++length) {
            PictureFault fault = PictureFault::None;
            std::optional<Picture> cut =
                images.LoadFromMemory(std::string_view(whole).substr(0, length), &fault);
            if (!cut) continue;
            ++shown;
            Check(length + 12 >= whole.size() && cut->pixels == picture.pixels,
                  std::string(name) + " cut to " + std::to_string(length) +
                      " bytes: read with pixels it lacks");
        }
        Check(shown <= 12, std::string(name) + ": " + std::to_string(shown) + " cuts read");
    }
    PictureFault fault = PictureFault::None;
    images.Load("/tmp/no-such-picture.bmp", &fault);
    Check(fault == PictureFault::Missing, "a missing picture is reported as missing");
}

// ---- Game text for the page ----

void Text() {
    struct Case {
        const char* game;
        const char* utf8;
    };
    const std::vector<Case> cases = {
        {"Play!", "Play!"},           {"caf\xE9", "caf\xC3\xA9"},
        {"\x80 5", "\xE2\x82\xAC 5"}, {"\x93hi\x94", "\xE2\x80\x9Chi\xE2\x80\x9D"},
        {"\x81", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        Check(Windows1252ToUtf8(c.game) == c.utf8,
              std::string("game text '") + c.game + "' became '" + Windows1252ToUtf8(c.game) + "'");
}

} // namespace

int main() {
    WavFiles();
    Numbers();
    GameClockOnThePage();
    Text();
    PicturesWrittenAndRead();
    std::printf(failures ? "%d checks failed\n" : "the browser platform's pieces: all checks passed\n",
                failures);
    return failures ? 1 : 0;
}
