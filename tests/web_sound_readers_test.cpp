// Tests of the browser build's sound readers, run natively: the WAV chunk walk on lengths near 4 GiB, Ogg
// Vorbis streams the platform's encoder wrote (lengths, both sides, rates, streams cut short) and the choice
// of reader by a file's content.
#include "platform/web/soundreaders.h"
#include "sound_fixtures.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cb {
namespace {

using platform::DecodeSoundBytes;
using platform::DecodeVorbis;
using platform::DecodeWav;
using platform::kMixRate;
using platform::OpenedSound;

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A chunk header that claims `length` bytes, whatever follows it.
std::string Header(const char* id, uint32_t length) {
    std::string out(id, 4);
    Put(out, length, 4);
    return out;
}

std::string Riff(const std::string& chunks) {
    std::string out = "RIFF";
    Put(out, static_cast<uint32_t>(4 + chunks.size()), 4);
    return out + "WAVE" + chunks;
}

// 16-bit mono at the mix rate.
std::string Fmt() {
    std::string body;
    for (auto [value, bytes] : {std::pair{1u, 2}, {1u, 2}, {44100u, 4}, {88200u, 4}, {2u, 2}, {16u, 2}})
        Put(body, value, bytes);
    return Header("fmt ", 16) + body;
}

std::string Frames(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        Put(out, static_cast<uint32_t>(1000 * (i + 1)), 2);
    return out;
}

TEST(WebSoundReaders, WavChunkLengthsNearFourGibEndTheWalk) {
    struct Case {
        const char* name;
        std::string file;
        int64_t frames; // -1: refused for want of sound data
    };
    const std::vector<Case> cases = {
        // The chunk claims the rest of the file and more: a data chunk inside it is not one of the file's.
        {"a chunk of 0xFFFFFFFF bytes before the data",
         Riff(Fmt() + Header("JUNK", 0xFFFFFFFF) + Header("data", 8) + Frames(4)), -1},
        // 8 + length + 1 is exactly 4 GiB: a 32-bit walk that wraps stays on this chunk for ever.
        {"a chunk whose step is 4 GiB",
         Riff(Fmt() + Header("JUNK", 0xFFFFFFF7) + Header("data", 8) + Frames(4)), -1},
        // Streamed WAV files leave the data's length at 0xFFFFFFFF: the file's end is the sound's.
        {"data of unknown length", Riff(Fmt() + Header("data", 0xFFFFFFFF) + Frames(5)), 5},
        {"a chunk of 0xFFFFFFFF bytes after the data",
         Riff(Fmt() + Header("data", 6) + Frames(3) + Header("LIST", 0xFFFFFFFF) + "abc"), 3},
        {"a chunk header cut short after the data", Riff(Fmt() + Header("data", 4) + Frames(2) + "LI"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedSound sound = DecodeWav(c.file);
        if (c.frames < 0) {
            EXPECT_FALSE(sound.source);
            EXPECT_NE(sound.error.find("without sound data"), std::string::npos) << sound.error;
        } else {
            ASSERT_TRUE(sound.source) << sound.error;
            EXPECT_EQ(sound.source->Frames(), c.frames);
        }
    }
}

class VorbisTest : public ::testing::Test {
protected:
    // A tone as an Ogg Vorbis file, written by the platform's encoder; its bytes.
    std::string Ogg(double seconds, int rate, int channels, double hz = 440.0) {
        const std::string path = dir.path() + "/tone.ogg";
        tests::WriteOgg(path, tests::Tone(seconds, rate, channels, 0.5f, hz), rate, channels);
        auto bytes = tests::ReadBytes(path);
        if (!bytes) throw std::runtime_error("cannot read " + path);
        return *bytes;
    }

    tests::TempDir dir;
};

TEST_F(VorbisTest, DecodesToneAtTheMixRateWithItsLength) {
    struct Case {
        const char* name;
        double seconds;
        int rate;
        int channels;
    };
    for (const Case& c :
         {Case{"stereo at the mix rate", 1.0, 44100, 2}, Case{"mono at half the rate", 0.5, 22050, 1},
          Case{"stereo at 48 kHz", 0.3, 48000, 2}}) {
        SCOPED_TRACE(c.name);
        const OpenedSound sound = DecodeVorbis(Ogg(c.seconds, c.rate, c.channels));
        ASSERT_TRUE(sound.source) << sound.error;
        // The encoder pads its last block; the stream's end position trims most of it.
        const double expected = c.seconds * kMixRate;
        EXPECT_NEAR(static_cast<double>(sound.source->Frames()), expected, 0.01 * expected + 64);
        std::vector<float> samples(static_cast<size_t>(sound.source->Frames()) * 2);
        ASSERT_EQ(sound.source->Read(0, samples.data(), sound.source->Frames()), sound.source->Frames());
        // The tone at the mix rate, compared in the middle (away from the codec's edges).
        const std::vector<float> tone = tests::Tone(c.seconds, kMixRate, 2);
        double error = 0;
        size_t counted = 0;
        for (size_t i = samples.size() / 4; i < samples.size() * 3 / 4 && i < tone.size(); ++i, ++counted)
            error += std::pow(samples[i] - tone[i], 2);
        ASSERT_GT(counted, 0u);
        EXPECT_LT(std::sqrt(error / static_cast<double>(counted)), 0.05)
            << "the decoded sound is not the tone";
        EXPECT_NEAR(tests::Peak(samples), 0.5f, 0.05f);
        // Mono reaches both sides alike.
        if (c.channels == 1) {
            for (size_t i = 0; i < samples.size(); i += 2)
                ASSERT_EQ(samples[i], samples[i + 1]) << "frame " << i / 2;
        }
    }
}

TEST_F(VorbisTest, DamagedStreamsPlayWhatTheyHaveOrAreRefused) {
    // Long enough that a cut half-way lands among the sound, past the headers (about 4 KB of codebooks).
    const std::string whole = Ogg(3.0, 44100, 2);
    const OpenedSound full = DecodeVorbis(whole);
    ASSERT_TRUE(full.source) << full.error;

    const OpenedSound half = DecodeVorbis(whole.substr(0, whole.size() / 2));
    ASSERT_TRUE(half.source) << half.error;
    EXPECT_GT(half.source->Frames(), 0);
    EXPECT_LT(half.source->Frames(), full.source->Frames());

    std::string scrambled = whole;
    for (size_t i = 40; i < scrambled.size(); i += 7)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"the first page only", whole.substr(0, 58)}, Case{"\"OggS\" alone", "OggS"},
                          Case{"headers scrambled", scrambled}, Case{"not Ogg", "RIFF0000WAVE"}}) {
        SCOPED_TRACE(c.name);
        const OpenedSound sound = DecodeVorbis(c.bytes);
        EXPECT_FALSE(sound.source);
        EXPECT_FALSE(sound.error.empty());
    }
}

TEST_F(VorbisTest, TheReaderIsChosenByContent) {
    const OpenedSound vorbis = DecodeSoundBytes(Ogg(0.2, 44100, 2));
    ASSERT_TRUE(vorbis.source) << vorbis.error;
    const OpenedSound wav = DecodeSoundBytes(Riff(Fmt() + Header("data", 6) + Frames(3)));
    ASSERT_TRUE(wav.source) << wav.error;
    EXPECT_EQ(wav.source->Frames(), 3);
    // An ASF (WMA) header: the pack converts these, so one left over says what the browser plays.
    const OpenedSound wma =
        DecodeSoundBytes(std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8) + std::string(40, '\0'));
    EXPECT_FALSE(wma.source);
    EXPECT_NE(wma.error.find("neither WAV nor Ogg Vorbis"), std::string::npos) << wma.error;
}

} // namespace
} // namespace cb
