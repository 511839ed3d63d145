// Tests of the platform audio: decoding sound files, the voice mixer, and the clock-driven outputs.
#include "demo_content.h"
#include "platform/audio.h"
#include "platform/headless/audio_headless.h"
#include "platform/headless/headless.h"
#include "platform/mixer.h"
#include "platform/qt/audio_qt.h"
#include "player.h"
#include "sound_fixtures.h"
#include "temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>

namespace cb::platform {
namespace {

using tests::Peak;
using tests::TempDir;
using tests::Tone;

std::vector<float> ReadAll(SoundSource& source, int64_t first = 0, int64_t chunk = 1000) {
    std::vector<float> all;
    std::vector<float> buffer(static_cast<size_t>(chunk) * kMixChannels);
    for (int64_t at = first;;) {
        const int64_t got = source.Read(at, buffer.data(), chunk);
        all.insert(all.end(), buffer.begin(), buffer.begin() + got * kMixChannels);
        at += got;
        if (got < chunk) break;
    }
    return all;
}

// ---- Decoding -------------------------------------------------------------------------------------------

struct DecodeCase {
    const char* name;
    const char* file;
    int rate;
    int channels;
    double seconds;
    double lengthTolerance; // seconds: the WMA encoder pads to whole blocks
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesToStereoAtTheMixRateWithTheLengthAndLevelOfTheFile) {
    const DecodeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.path() + "/" + c.file;
    const auto samples = Tone(c.seconds, c.rate, c.channels, 0.5f);
    if (std::string(c.file).ends_with(".wma"))
        tests::WriteWma(path, samples, c.rate, c.channels);
    else
        tests::WriteWav(path, samples, c.rate, c.channels);

    OpenedSound opened = DecodeSoundFile(path);
    ASSERT_TRUE(opened.source) << opened.error;
    EXPECT_NEAR(static_cast<double>(opened.source->Frames()) / kMixRate, c.seconds, c.lengthTolerance);
    const auto decoded = ReadAll(*opened.source);
    EXPECT_EQ(static_cast<int64_t>(decoded.size()), opened.source->Frames() * kMixChannels);
    // Both sides carry the tone (mono is spread to both), at the level it was written with.
    EXPECT_NEAR(Peak(decoded, 0, 2), 0.5f, 0.06f);
    EXPECT_NEAR(Peak(decoded, 1, 2), 0.5f, 0.06f);
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeTest,
                         ::testing::Values(DecodeCase{"WavStereo44k", "a.wav", 44100, 2, 1.0, 0.0},
                                           DecodeCase{"WavMono22k", "b.wav", 22050, 1, 0.5, 0.002},
                                           DecodeCase{"WmaStereo44k", "c.wma", 44100, 2, 2.0, 0.1},
                                           DecodeCase{"WmaMono22k", "d.wma", 22050, 1, 1.0, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, WavSamplesComeThroughUnchangedAtTheMixRate) {
    TempDir dir;
    const std::string path = dir.path() + "/exact.wav";
    const auto samples = Tone(0.1, kMixRate, 2, 0.8f, 1000.0);
    tests::WriteWav(path, samples, kMixRate, 2);
    OpenedSound opened = DecodeSoundFile(path);
    ASSERT_TRUE(opened.source) << opened.error;
    const auto decoded = ReadAll(*opened.source);
    ASSERT_EQ(decoded.size(), samples.size());
    for (size_t i = 0; i < samples.size(); i += 97)
        EXPECT_NEAR(decoded[i], samples[i], 1.0f / 16000) << i;
}

struct BadFileCase {
    const char* name;
    std::string bytes;
};

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFileTest, GivesNoSourceAndAReason) {
    TempDir dir;
    const std::string path = dir.Write("bad.wma", GetParam().bytes);
    OpenedSound opened = DecodeSoundFile(path);
    EXPECT_FALSE(opened.source);
    EXPECT_FALSE(opened.error.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest,
                         ::testing::Values(BadFileCase{"Empty", ""},
                                           BadFileCase{"Text", "this is not a sound at all, only words\r\n"},
                                           BadFileCase{"HeaderOnly",
                                                       std::string("RIFF\x10\0\0\0WAVEfmt ", 16)},
                                           BadFileCase{"Garbage", std::string(4096, '\x5a')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, MissingFileGivesAReason) {
    OpenedSound opened = DecodeSoundFile("/nonexistent/critterbet/none.wma");
    EXPECT_FALSE(opened.source);
    EXPECT_FALSE(opened.error.empty());
}

TEST(Decode, TruncatedWmaPlaysWhatIsThere) {
    TempDir dir;
    const std::string whole = dir.path() + "/whole.wma";
    tests::WriteWma(whole, Tone(2.0, kMixRate, 2), kMixRate, 2);
    std::string bytes = dir.Read("whole.wma");
    const std::string cut = dir.Write("cut.wma", bytes.substr(0, bytes.size() / 2));
    OpenedSound opened = DecodeSoundFile(cut);
    ASSERT_TRUE(opened.source) << opened.error;
    // The header still says two seconds; whatever could not be decoded reads as nothing.
    const auto decoded = ReadAll(*opened.source);
    EXPECT_GT(decoded.size(), 0u);
    EXPECT_LE(static_cast<int64_t>(decoded.size()), opened.source->Frames() * kMixChannels);
}

// A long sound decodes as it is read; reading it must give what decoding it whole gives, from the
// start, after going back, and after jumping ahead.
TEST(Decode, StreamedSoundReadsLikeTheWholeOne) {
    TempDir dir;
    const std::string path = dir.path() + "/music.wma";
    tests::WriteWma(path, Tone(3.0, kMixRate, 2, 0.5f, 220.0), kMixRate, 2);
    OpenedSound whole = DecodeSoundFile(path);
    OpenedSound streamed = DecodeSoundFile(path, 1.0);
    ASSERT_TRUE(whole.source && streamed.source);
    EXPECT_EQ(dynamic_cast<PcmSource*>(streamed.source.get()), nullptr)
        << "a 3 s sound over a 1 s limit streams";

    const auto reference = ReadAll(*whole.source);
    const int64_t common = std::min(whole.source->Frames(), streamed.source->Frames());
    const auto first = ReadAll(*streamed.source, 0, 777);
    ASSERT_GE(static_cast<int64_t>(first.size()), (common - 2048) * kMixChannels);
    for (int64_t i = 0; i < (common - 2048) * kMixChannels; i += 101)
        ASSERT_NEAR(first[static_cast<size_t>(i)], reference[static_cast<size_t>(i)], 1e-4f) << i;

    // Back to the start, then a jump ahead.
    std::vector<float> again(200 * kMixChannels);
    ASSERT_EQ(streamed.source->Read(0, again.data(), 200), 200);
    for (size_t i = 0; i < again.size(); ++i)
        ASSERT_NEAR(again[i], reference[i], 1e-4f);
    const int64_t ahead = 2 * kMixRate;
    ASSERT_EQ(streamed.source->Read(ahead, again.data(), 200), 200);
    for (size_t i = 0; i < again.size(); ++i)
        ASSERT_NEAR(again[i], reference[static_cast<size_t>(ahead * kMixChannels) + i], 1e-4f);
}

TEST(Decode, WritingAWmaFileThatCannotBeCreatedSaysWhy) {
    EXPECT_FALSE(
        EncodeSoundFile("/nonexistent/critterbet/x.wma", Tone(0.1, kMixRate, 2), kMixRate, 2).empty());
    EXPECT_FALSE(EncodeSoundFile("/tmp/x.wma", Tone(0.1, kMixRate, 2), kMixRate, 3).empty());
}

// ---- Mixing ---------------------------------------------------------------------------------------------

std::shared_ptr<PcmSource> Constant(int64_t frames, float left, float right) {
    std::vector<float> samples(static_cast<size_t>(frames) * kMixChannels);
    for (int64_t i = 0; i < frames; ++i) {
        samples[static_cast<size_t>(2 * i)] = left;
        samples[static_cast<size_t>(2 * i + 1)] = right;
    }
    return std::make_shared<PcmSource>(std::move(samples));
}

// Rises by 0.0001 a frame: 0.3 at frame 3000, below the limiter's knee.
std::shared_ptr<PcmSource> Ramp(int64_t frames) {
    std::vector<float> samples(static_cast<size_t>(frames) * kMixChannels);
    for (int64_t i = 0; i < frames; ++i)
        samples[static_cast<size_t>(2 * i)] = samples[static_cast<size_t>(2 * i + 1)] =
            static_cast<float>(i) / 10000.0f;
    return std::make_shared<PcmSource>(std::move(samples));
}

std::vector<float> MixFrames(Mixer& mixer, int64_t frames) {
    std::vector<float> out(static_cast<size_t>(frames) * kMixChannels, 123.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

struct GainCase {
    const char* name;
    int32_t volume;
    int32_t balance;
    float left;
    float right;
};

class MixerGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixerGainTest, VolumeAndBalanceAreHundredthsOfADecibel) {
    const GainCase& c = GetParam();
    Mixer mixer;
    auto voice = mixer.CreateVoice(Constant(100, 0.5f, 0.5f));
    voice->SetVolume(c.volume);
    voice->SetBalance(c.balance);
    voice->Play();
    const auto out = MixFrames(mixer, 10);
    EXPECT_NEAR(out[8], 0.5f * c.left, 1e-4f);
    EXPECT_NEAR(out[9], 0.5f * c.right, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Levels, MixerGainTest,
                         ::testing::Values(GainCase{"Full", 0, 0, 1.0f, 1.0f},
                                           GainCase{"MinusSixDb", -600, 0, 0.501187f, 0.501187f},
                                           GainCase{"Silent", -10000, 0, 0.0f, 0.0f},
                                           GainCase{"RightOnly", 0, 10000, 0.0f, 1.0f},
                                           GainCase{"LeftOnly", 0, -10000, 1.0f, 0.0f},
                                           GainCase{"RightLeaning", -600, 2000, 0.0501187f, 0.501187f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, AddsRunningVoicesOnlyAndOverwritesTheOutput) {
    Mixer mixer;
    auto a = mixer.CreateVoice(Constant(100, 0.25f, 0.1f));
    auto b = mixer.CreateVoice(Constant(100, 0.5f, -0.3f));
    auto paused = mixer.CreateVoice(Constant(100, 0.9f, 0.9f));
    a->Play();
    b->Play();
    const auto out = MixFrames(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[1], -0.2f);
    EXPECT_EQ(mixer.VoiceCount(), 3u);
    paused.reset();
    EXPECT_EQ(mixer.VoiceCount(), 2u);
}

TEST(Mixer, AVoiceEndsAtItsLengthAndThenAddsNothing) {
    Mixer mixer;
    auto voice = mixer.CreateVoice(Constant(10, 0.5f, 0.5f));
    voice->Play();
    const auto out = MixFrames(mixer, 16);
    EXPECT_FLOAT_EQ(out[2 * 9], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 10], 0.0f);
    EXPECT_TRUE(voice->Completed());
    EXPECT_DOUBLE_EQ(voice->PositionSeconds(), 10.0 / kMixRate);
    voice->Pause(); // a paused or stopped voice is not "completed", even at its end
    EXPECT_FALSE(voice->Completed());
    voice->Play();
    MixFrames(mixer, 1);
    EXPECT_TRUE(voice->Completed());
    voice->Stop();
    EXPECT_FALSE(voice->Completed());
    EXPECT_DOUBLE_EQ(voice->PositionSeconds(), 0.0);
}

TEST(Mixer, RateStretchesOrSqueezesTheSoundWithInterpolation) {
    Mixer mixer;
    auto fast = mixer.CreateVoice(Ramp(3000));
    fast->SetRate(2.0);
    fast->Play();
    auto out = MixFrames(mixer, 1000);
    EXPECT_NEAR(out[2 * 100], 0.02f, 1e-7f);
    EXPECT_NEAR(fast->PositionSeconds(), 2000.0 / kMixRate, 1e-9);
    fast.reset();

    auto slow = mixer.CreateVoice(Ramp(3000));
    slow->SetRate(0.5);
    slow->Play();
    out = MixFrames(mixer, 1000);
    EXPECT_NEAR(out[2 * 101], 0.00505f, 1e-7f); // halfway between frames 50 and 51
    EXPECT_NEAR(slow->PositionSeconds(), 500.0 / kMixRate, 1e-9);
}

TEST(Mixer, MuteAndMasterVolumeActOnTheWholeMix) {
    Mixer mixer;
    auto voice = mixer.CreateVoice(Constant(100, 0.5f, 0.5f));
    voice->Play();
    mixer.SetMasterVolume(-600);
    EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.5f * 0.501187f, 1e-4f);
    mixer.SetMuted(true);
    EXPECT_EQ(MixFrames(mixer, 1)[0], 0.0f);
    mixer.SetMuted(false);
    mixer.SetMasterVolume(5000);
    EXPECT_EQ(mixer.MasterVolume(), 0);
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.5f);
    // Muted voices still move on, so sounds end when they would have.
    EXPECT_NEAR(voice->PositionSeconds(), 3.0 / kMixRate, 1e-9);
}

TEST(Mixer, AnEmptyVoiceCompletesAsSoonAsItRuns) {
    Mixer mixer;
    auto voice = mixer.CreateVoice(nullptr);
    EXPECT_EQ(voice->DurationSeconds(), 0.0);
    voice->Play();
    mixer.Mix(nullptr, 0);
    EXPECT_TRUE(voice->Completed());
}

TEST(Mixer, VoicesOutliveTheirMixer) {
    std::unique_ptr<Voice> voice;
    {
        Mixer mixer;
        voice = mixer.CreateVoice(Constant(10, 1.0f, 1.0f));
    }
    voice->Play();
    EXPECT_FALSE(voice->Completed());
}

// ---- The limiter at the end of the mix ------------------------------------------------------------------

std::shared_ptr<PcmSource> ToneSource(double seconds, float amplitude, double hz) {
    return std::make_shared<PcmSource>(Tone(seconds, kMixRate, kMixChannels, amplitude, hz));
}

// A sound at the level of the game's loudest (-0.5 dB), or just under the knee, comes out bit for bit,
// also right after a loud moment has passed and the gain has come back.
TEST(Limiter, ASingleSoundBelowTheKneeComesOutBitForBit) {
    for (const float level : {0.944f, Limiter::kKnee}) {
        Mixer mixer;
        auto loud = mixer.CreateVoice(Constant(kMixRate / 10, 1.5f, -1.5f));
        loud->Play();
        MixFrames(mixer, kMixRate / 10);
        MixFrames(mixer, kMixRate); // a second of silence: the gain is back at 1
        const auto source = ToneSource(0.5, level, 1000.0);
        auto voice = mixer.CreateVoice(source);
        voice->Play();
        const auto out = MixFrames(mixer, source->Frames());
        ASSERT_EQ(out.size(), source->Samples().size());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], source->Samples()[i]) << "level " << level << ", sample " << i;
    }
}

struct LoudCase {
    const char* name;
    std::vector<float> amplitudes; // one tone a voice, all in phase
    double hz;
};

class LimiterLoudTest : public ::testing::TestWithParam<LoudCase> {};

// The sum never passes full scale, and it is turned down, not cut: once the gain holds, every sample is
// the sum times one factor, so the wave keeps its shape.
TEST_P(LimiterLoudTest, TheSumStaysUnderFullScaleAndKeepsItsShape) {
    const LoudCase& c = GetParam();
    Mixer mixer;
    std::vector<std::unique_ptr<Voice>> voices;
    float sum = 0;
    for (float amplitude : c.amplitudes) {
        voices.push_back(mixer.CreateVoice(ToneSource(1.0, amplitude, c.hz)));
        voices.back()->Play();
        sum += amplitude;
    }
    const auto expected = Tone(1.0, kMixRate, kMixChannels, sum, c.hz);
    const auto out = MixFrames(mixer, kMixRate);
    EXPECT_GT(mixer.TakeLoudestBeforeLimiter(), 1.0f) << "the case must be loud enough to need the limiter";
    EXPECT_LE(Peak(out), 1.0f);
    EXPECT_EQ(mixer.TakeLoudestBeforeLimiter(), 0.0f) << "taken once";

    // From the second period on the peak is known and held: one factor for every sample (within a
    // thousandth: a sampled tone's peaks differ a little from period to period; cutting the wave would
    // change its loudest samples by a third).
    const auto period = static_cast<size_t>(kMixRate / c.hz) + 1;
    size_t compared = 0;
    double factor = 0;
    for (size_t i = 2 * period * kMixChannels; i < out.size(); i += kMixChannels) {
        if (std::fabs(expected[i]) < 0.05f) continue;
        const double ratio = out[i] / expected[i];
        if (compared++ == 0) factor = ratio;
        ASSERT_NEAR(ratio, factor, 1e-3 * factor) << "frame " << i / kMixChannels;
    }
    EXPECT_GT(compared, 1000u);
    EXPECT_NEAR(factor * sum, Limiter::Curve(sum), 5e-3) << "the held gain brings the peak to the curve";
}

INSTANTIATE_TEST_SUITE_P(Sums, LimiterLoudTest,
                         ::testing::Values(LoudCase{"TwoTones", {0.8f, 0.67f}, 440.0},
                                           LoudCase{"FiveVoices", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 1000.0},
                                           LoudCase{"LowHum", {0.7f, 0.7f}, 60.0},
                                           LoudCase{"JustOver", {0.6f, 0.45f}, 1000.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a loud moment the gain holds, then comes back smoothly, never jumping, and reaches 1 exactly.
TEST(Limiter, TheGainComesBackSmoothlyAfterALoudMoment) {
    Mixer mixer;
    auto music = mixer.CreateVoice(Constant(2 * kMixRate, 0.5f, 0.5f));
    auto bang = mixer.CreateVoice(Constant(kMixRate / 20, 1.0f, 1.0f));
    music->Play();
    bang->Play();
    const auto out = MixFrames(mixer, 2 * kMixRate);
    const size_t bangEnd = kMixRate / 20;
    EXPECT_NEAR(out[0], Limiter::Curve(1.5f), 1e-6f);
    // Held for the hold time after the bang (the music alone, at the gain of the loud moment) ...
    const auto held = static_cast<size_t>(Limiter::kHoldSeconds * kMixRate) - 10;
    EXPECT_NEAR(out[2 * (bangEnd + held)], 0.5f * Limiter::Curve(1.5f) / 1.5f, 1e-6f);
    // ... then rising, a little every frame, back to the music's own level.
    float previous = out[2 * (bangEnd + held)];
    size_t back = 0;
    for (size_t i = bangEnd + held; i < static_cast<size_t>(2 * kMixRate); ++i) {
        ASSERT_GE(out[2 * i], previous) << i;
        ASSERT_LE(out[2 * i] - previous, 0.001f) << "no step at frame " << i;
        previous = out[2 * i];
        if (out[2 * i] == 0.5f && back == 0) back = i;
    }
    ASSERT_GT(back, 0u) << "the gain never came back to 1";
    EXPECT_LT(static_cast<double>(back - bangEnd) / kMixRate, 0.5);
}

// The limiter keeps its state from one mix to the next: the blocks a device asks for do not change what
// is heard.
TEST(Limiter, TheResultDoesNotDependOnTheBlocks) {
    std::vector<std::vector<float>> results;
    for (const int64_t block : {int64_t{1}, int64_t{37}, int64_t{441}, int64_t{kMixRate}}) {
        Mixer mixer;
        auto a = mixer.CreateVoice(ToneSource(0.5, 0.9f, 300.0));
        auto b = mixer.CreateVoice(ToneSource(0.3, 0.8f, 500.0));
        a->Play();
        b->Play();
        std::vector<float> all;
        for (int64_t done = 0; done < kMixRate; done += block) {
            const auto part = MixFrames(mixer, std::min(block, kMixRate - done));
            all.insert(all.end(), part.begin(), part.end());
        }
        results.push_back(std::move(all));
    }
    for (size_t r = 1; r < results.size(); ++r)
        EXPECT_EQ(results[r], results[0]) << "blocks of case " << r;
}

// A float file with numbers that are no sound (NaN, infinity) plays silence there, and what follows is
// heard as it is.
TEST(Limiter, SamplesThatAreNotNumbersBecomeSilence) {
    std::vector<float> samples(200, 0.25f);
    samples[10] = std::numeric_limits<float>::quiet_NaN();
    samples[21] = std::numeric_limits<float>::infinity();
    Mixer mixer;
    auto voice = mixer.CreateVoice(std::make_shared<PcmSource>(samples));
    voice->Play();
    const auto out = MixFrames(mixer, 100);
    EXPECT_EQ(out[10], 0.0f);
    EXPECT_EQ(out[11], 0.0f) << "the frame as a whole";
    EXPECT_EQ(out[20], 0.0f);
    EXPECT_EQ(out[21], 0.0f);
    EXPECT_EQ(out[30], 0.25f);
    EXPECT_EQ(out[199], 0.25f);
}

// The demo's loudest moment: the bandage taken in the tool room, its sound over the doctor's words and the
// music, goes well past full scale before the limiter; what is heard stays under it.
TEST(Limiter, TheDemosLoudestMomentStaysUnderFullScale) {
    namespace fs = std::filesystem;
    const fs::path game = CB_GAME_DIR;
    if (!fs::is_directory(game / "Info")) CB_MISSING_CONTENT("no demo content at " << game / "Info");
    TempDir dir;
    for (const auto& entry : fs::directory_iterator(game))
        if (entry.is_directory())
            fs::copy(entry.path(), fs::path(dir.path()) / entry.path().filename(),
                     fs::copy_options::recursive);
    std::string error;
    const auto steps = player::ParseScript("wait 500\n"
                                           "click 320 420\n" // Play
                                           "wait 500\n"
                                           "click 230 300\n" // the tool room
                                           "wait 500\n"
                                           "click 240 230\n" // the bandage
                                           "wait 2500\n",
                                           error);
    ASSERT_TRUE(steps) << error;
    player::Options options;
    options.gameDir = dir.path();
    options.keepMix = true;
    std::ostringstream trace, errors;
    const player::Outcome outcome = player::Play(options, *steps, trace, errors);
    ASSERT_EQ(outcome.exitCode, 0) << errors.str();
    ASSERT_THAT(trace.str(), ::testing::HasSubstr("message tool_yes_bandage")) << "the bandage must be taken";
    ASSERT_EQ(outcome.mix.size(), size_t{4000} * kMixRate / 1000 * kMixChannels) << "the whole run is mixed";

    const float peak = Peak(outcome.mix);
    const auto over =
        std::count_if(outcome.mix.begin(), outcome.mix.end(), [](float s) { return std::fabs(s) > 1.0f; });
    std::printf(
        "[ measured ] the bandage taken: %.3f before the limiter, %.4f heard, %zd samples over full scale\n",
        outcome.loudestBeforeLimiter, peak, static_cast<ptrdiff_t>(over));
    EXPECT_GT(outcome.loudestBeforeLimiter, 1.2f) << "the moment the limiter is for";
    EXPECT_LE(peak, 1.0f);
    EXPECT_EQ(over, 0);
}

// ---- Clock-driven outputs -------------------------------------------------------------------------------

class HeadlessAudioTest : public ::testing::Test {
protected:
    HeadlessPlatform platform;
    HeadlessAudio audio;
    TempDir dir;
};

TEST_F(HeadlessAudioTest, VoicesMoveWithTheVirtualClockOnly) {
    auto voice = audio.CreateVoice(Constant(kMixRate / 2, 0.5f, 0.5f)); // half a second
    voice->Play();
    platform.timers.Advance(250);
    EXPECT_NEAR(voice->PositionSeconds(), 0.25, 1e-9);
    voice->Pause();
    platform.timers.Advance(1000);
    EXPECT_NEAR(voice->PositionSeconds(), 0.25, 1e-9);
    voice->Play();
    platform.timers.Advance(249);
    EXPECT_FALSE(voice->Completed());
    platform.timers.Advance(1);
    EXPECT_TRUE(voice->Completed());
    EXPECT_TRUE(voice->WaitCompleted(1000)); // answered at once: virtual time does not pass by waiting
}

TEST_F(HeadlessAudioTest, TheMixWrittenToAWavFileHasTheLengthAndPeakOfItsVoices) {
    const std::string effect = dir.path() + "/effect.wma";
    tests::WriteWma(effect, Tone(1.0, 22050, 1, 0.4f), 22050, 1);
    OpenedSound music = audio.Open(effect);
    ASSERT_TRUE(music.source) << music.error;
    auto a = audio.CreateVoice(music.source);
    auto b = audio.CreateVoice(Constant(kMixRate / 4, 0.3f, 0.3f));
    b->SetBalance(-10000); // left only
    audio.StartCapture();
    a->Play();
    b->Play();
    platform.timers.Advance(2000);
    const auto mixed = audio.TakeCapture();
    ASSERT_EQ(mixed.size(), static_cast<size_t>(2 * kMixRate * kMixChannels));

    const std::string out = dir.path() + "/mix.wav";
    ASSERT_EQ(EncodeSoundFile(out, mixed, kMixRate, kMixChannels), "");
    OpenedSound written = DecodeSoundFile(out);
    ASSERT_TRUE(written.source) << written.error;
    EXPECT_EQ(written.source->Frames(), 2 * kMixRate);
    const auto back = ReadAll(*written.source);
    EXPECT_NEAR(Peak(back, 0, 2), 0.7f, 0.06f); // tone and constant together on the left
    EXPECT_NEAR(Peak(back, 1, 2), 0.4f, 0.06f);
    // After both voices ended the mix is silent.
    EXPECT_EQ(Peak(std::vector<float>(back.end() - kMixRate / 2, back.end())), 0.0f);
}

TEST_F(HeadlessAudioTest, InstallsItselfAndPutsBackThePreviousAudio) {
    EXPECT_EQ(&Audio(), &audio);
    {
        HeadlessAudio inner;
        EXPECT_EQ(&Audio(), &inner);
    }
    EXPECT_EQ(&Audio(), &audio);
}

TEST_F(HeadlessAudioTest, ANewVirtualClockStartsCountingAfresh) {
    auto voice = audio.CreateVoice(Constant(kMixRate, 0.5f, 0.5f));
    voice->Play();
    platform.timers.Advance(400);
    EXPECT_NEAR(voice->PositionSeconds(), 0.4, 1e-9);
    {
        HeadlessPlatform next; // its clock starts at 0 again
        next.timers.Advance(100);
        EXPECT_NEAR(voice->PositionSeconds(), 0.4, 1e-9);
        next.timers.Advance(100);
        EXPECT_NEAR(voice->PositionSeconds(), 0.5, 1e-9);
    }
}

// A program that installed no audio still runs: nothing decodes, every file says why, voices keep time.
TEST(NoAudioInstalled, FilesAreUnplayableAndVoicesStillKeepTime) {
    HeadlessPlatform platform;
    InstallAudio(nullptr); // the platform's own headless audio steps aside
    TempDir dir;
    const std::string path = dir.path() + "/tone.wav";
    tests::WriteWav(path, Tone(0.2, kMixRate, 2), kMixRate, 2);
    OpenedSound opened = Audio().Open(path);
    EXPECT_FALSE(opened.source);
    EXPECT_EQ(opened.error, "no audio output is installed");
    auto voice = Audio().CreateVoice(Constant(kMixRate / 10, 0.5f, 0.5f));
    voice->Play();
    platform.timers.Advance(100);
    EXPECT_TRUE(voice->Completed());
}

// What the game sees of a desktop voice moves with the platform clock, with a device or without one, so a
// sound ends at the same game time as on the headless platform, and stands still while the clock does (a
// paused game). Here the virtual clock stands in for the game clock.
TEST(QtAudio, VoicesEndByTheClockDeviceOrNot) {
    HeadlessPlatform platform;
    QtAudio audio;
    auto voice = audio.CreateVoice(Constant(kMixRate / 10, 0.5f, 0.5f));
    voice->Play();
    platform.timers.Advance(60);
    audio.SetPaused(true); // the device holds; the clock stands still below
    const double held = voice->PositionSeconds();
    EXPECT_NEAR(held, 0.06, 0.001);
    EXPECT_DOUBLE_EQ(voice->PositionSeconds(), held);
    audio.SetPaused(false);
    platform.timers.Advance(39);
    EXPECT_FALSE(voice->Completed());
    platform.timers.Advance(1);
    EXPECT_TRUE(voice->Completed());
    audio.SetMuted(true);
    EXPECT_TRUE(audio.Muted());
}

} // namespace
} // namespace cb::platform
