// Tests of the sound player and the sound states: lengths and endings on the virtual clock, limits,
// the shared player of an object, the ".wav" rule, missing and damaged files.
#include "objects/gameobject.h"
#include "platform/files.h"
#include "platform/headless/audio_headless.h"
#include "platform/headless/headless.h"
#include "sound/dshowobj.h"
#include "sound/soundstate.h"
#include "sound_fixtures.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

using platform::kMixRate;

// An object with the one sound player its sound file gives it.
class SoundingObject : public GameObject {
public:
    // The object's one player, which GetDShowObj hands to every sound state parented to it.
    SoundingObject() { m_ptrSoundPlayer = std::make_shared<DShowObj>(); }
};

// Gives each test its own temp folder as GamePath, headless message boxes and timers, and a
// headless audio output that counts voices, records opened files and captures the mix.
class SoundTest : public ::testing::Test {
protected:
    // GamePath is global: it is saved before pointing it at the temp folder and restored in the
    // destructor, so no later test sees this folder.
    SoundTest() : savedGamePath_(GamePath) { GamePath = dir.path(); }
    ~SoundTest() override { GamePath = savedGamePath_; }

    // A tone of the given length as a WAV file at a game path; returns the full game path (GamePath + name)
    // as the loaders build it. The decoder goes by what a file holds, so sound states whose files must end
    // in ".wma" get WAV contents under that name where a test needs exact lengths.
    std::string Wav(std::string_view name, double seconds) const {
        // Stereo at the mixing rate; the tests compare these lengths exactly.
        tests::WriteWav(Real(name), tests::Tone(seconds, kMixRate, 2), kMixRate, 2);
        return GamePath + std::string(name);
    }
    std::string Wma(std::string_view name, double seconds) const {
        // A real encoded WMA at 22050 Hz mono. Its length is only checked approximately.
        tests::WriteWma(Real(name), tests::Tone(seconds, 22050, 1), 22050, 1);
        return GamePath + std::string(name);
    }
    std::string Raw(std::string_view name, std::string_view bytes) const {
        // Leading slashes are dropped so the write lands inside the temp folder. The returned game
        // path keeps its backslashes, as the loaders would pass it.
        std::string relative = platform::NormalizePath(name);
        while (!relative.empty() && relative.front() == '/')
            relative.erase(0, 1);
        dir.Write(relative, bytes);
        return GamePath + std::string(name);
    }
    std::string Real(std::string_view name) const {
        // Resolve is dereferenced unchecked, so this relies on the empty file just written being
        // found. The encoder then writes over it.
        Raw(name, "");
        return *platform::Files().Resolve(GamePath + std::string(name));
    }
    // Sounds advance only on this virtual clock, so an end falls exactly where the test moves
    // time.
    void Advance(int64_t ms) { platform.timers.Advance(ms); }
    const std::vector<platform::ShownMessage> &Boxes() const { return platform.messages.shown; }

    tests::TempDir dir;
    platform::HeadlessPlatform platform;
    platform::HeadlessAudio audio;

private:
    std::string savedGamePath_;
};

// ---- The player -----------------------------------------------------------------------------------------

TEST_F(SoundTest, APlayerWithoutASoundDoesNothingAndReportsZeros) {
    // Never initialized: every setter is ignored, every getter is zero and no voice is made.
    DShowObj player;
    player.Play();
    player.SetVolume(-500);
    player.SetRate(2);
    player.SetPosition(1);
    EXPECT_FALSE(player.StillPlaying(0));
    EXPECT_EQ(player.GetDuration(), 0);
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.GetRate(), 0);
    EXPECT_EQ(player.GetVolume(), 0);
    EXPECT_EQ(player.GetBalance(), 0);
    EXPECT_EQ(audio.VoiceCount(), 0u);
}

TEST_F(SoundTest, ASoundHasPlayedThroughOnlyAfterItsLengthOfTime) {
    DShowObj player;
    player.Initialize(Wav("\\Info\\knock.wav", 0.5));
    EXPECT_DOUBLE_EQ(player.GetDuration(), 0.5);
    EXPECT_EQ(player.GetRate(), 1.0);
    EXPECT_TRUE(player.StillPlaying(0)) << "never started counts as playing";
    player.Play();
    // A 0.5 s sound is still playing at 499 ms and done at exactly 500.
    Advance(499);
    EXPECT_TRUE(player.StillPlaying(0));
    Advance(1);
    EXPECT_FALSE(player.StillPlaying(0));
    // Position stops at the length rather than running on with the clock.
    EXPECT_DOUBLE_EQ(player.GetPosition(), 0.5);
    Advance(5000);
    EXPECT_FALSE(player.StillPlaying(0)) << "it stays played through until it is started or stopped";
    player.StopSound();
    EXPECT_TRUE(player.StillPlaying(0)) << "stopped counts as playing";
    EXPECT_EQ(player.GetPosition(), 0);
}

TEST_F(SoundTest, PausedSoundsHoldTheirPlaceAndCountAsPlaying) {
    DShowObj player;
    player.Initialize(Wav("\\Info\\knock.wav", 0.5));
    player.Play();
    Advance(200);
    // Paused at 200 ms; the following 1000 ms do not move the position.
    player.Pause();
    Advance(1000);
    EXPECT_TRUE(player.StillPlaying(0));
    EXPECT_NEAR(player.GetPosition(), 0.2, 1e-9);
}

// Play always starts from the beginning, whatever came before.
TEST_F(SoundTest, PlayStartsFromTheBeginningAfterPauseStopOrTheEnd) {
    DShowObj player;
    player.Initialize(Wav("\\Info\\knock.wav", 0.5));
    // Each case leaves the player in a different condition before Play. Every time, Play must
    // reset to 0 and again take the full 500 ms.
    for (const char *before : {"pause", "stop", "end", "playing"}) {
        SCOPED_TRACE(before);
        player.Play();
        Advance(300);
        if (std::string(before) == "pause") player.Pause();
        if (std::string(before) == "stop") player.StopSound();
        // 300 + 300 ms passes the 500 ms length, so this case starts from a sound that has played
        // through.
        if (std::string(before) == "end") Advance(300);
        player.Play();
        EXPECT_EQ(player.GetPosition(), 0);
        Advance(499);
        EXPECT_TRUE(player.StillPlaying(0));
        Advance(1);
        EXPECT_FALSE(player.StillPlaying(0));
    }
}

// Setter and getter take and return doubles, so integer volume and balance share one table with
// rate and position.
struct ClampCase {
    const char *name;
    void (*set)(DShowObj &, double);
    double (*get)(const DShowObj &);
    double given;
    double expected;
};

// Volume is held within -10000..0, balance within -10000..10000, rate at least 0.1, and position
// and seek within 0..0.5, the length of the test sound.
const ClampCase kClamps[] = {
    {"VolumeAboveFull", [](DShowObj &p, double v) { p.SetVolume(static_cast<int32_t>(v)); },
     [](const DShowObj &p) { return double(p.GetVolume()); }, 200, 0},
    {"VolumeBelowSilent", [](DShowObj &p, double v) { p.SetVolume(static_cast<int32_t>(v)); },
     [](const DShowObj &p) { return double(p.GetVolume()); }, -20000, -10000},
    {"VolumeInRange", [](DShowObj &p, double v) { p.SetVolume(static_cast<int32_t>(v)); },
     [](const DShowObj &p) { return double(p.GetVolume()); }, -500, -500},
    {"BalanceRightOfFull", [](DShowObj &p, double v) { p.SetBalance(static_cast<int32_t>(v)); },
     [](const DShowObj &p) { return double(p.GetBalance()); }, 20000, 10000},
    {"BalanceLeftOfFull", [](DShowObj &p, double v) { p.SetBalance(static_cast<int32_t>(v)); },
     [](const DShowObj &p) { return double(p.GetBalance()); }, -20000, -10000},
    {"RateZero", [](DShowObj &p, double v) { p.SetRate(v); }, [](const DShowObj &p) { return p.GetRate(); },
     0, 0.1},
    {"RateNegative", [](DShowObj &p, double v) { p.SetRate(v); },
     [](const DShowObj &p) { return p.GetRate(); }, -3, 0.1},
    {"RateDouble", [](DShowObj &p, double v) { p.SetRate(v); }, [](const DShowObj &p) { return p.GetRate(); },
     2, 2},
    {"PositionBeforeStart", [](DShowObj &p, double v) { p.SetPosition(v); },
     [](const DShowObj &p) { return p.GetPosition(); }, -1, 0},
    {"PositionAfterEnd", [](DShowObj &p, double v) { p.SetPosition(v); },
     [](const DShowObj &p) { return p.GetPosition(); }, 7, 0.5},
    {"SeekBeforeStart", [](DShowObj &p, double v) { p.SeekSound(v); },
     [](const DShowObj &p) { return p.GetPosition(); }, -10, 0},
    {"SeekAfterEnd", [](DShowObj &p, double v) { p.SeekSound(v); },
     [](const DShowObj &p) { return p.GetPosition(); }, 10, 0.5},
};

class PlayerLimitTest : public SoundTest, public ::testing::WithParamInterface<ClampCase> {};

// Every case runs on the same 0.5 s sound, which sets the upper end for position and seek.
TEST_P(PlayerLimitTest, ValuesAreHeldWithinTheirLimits) {
    DShowObj player;
    player.Initialize(Wav("\\Info\\knock.wav", 0.5));
    GetParam().set(player, GetParam().given);
    EXPECT_DOUBLE_EQ(GetParam().get(player), GetParam().expected);
}

// Each case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Limits, PlayerLimitTest, ::testing::ValuesIn(kClamps),
                         [](const auto &info) { return std::string(info.param.name); });

// Seeks add to the current position: 0.25 + 0.25 = 0.5, then 0.5 - 0.125 = 0.375.
TEST_F(SoundTest, SeekMovesFromTheCurrentPosition) {
    DShowObj player;
    player.Initialize(Wav("\\Info\\knock.wav", 1.0));
    player.SeekSound(0.25);
    player.SeekSound(0.25);
    EXPECT_DOUBLE_EQ(player.GetPosition(), 0.5);
    player.SeekSound(-0.125);
    EXPECT_DOUBLE_EQ(player.GetPosition(), 0.375);
}

// At rate 2 a 1 s sound ends after 500 ms of clock.
TEST_F(SoundTest, RateChangesHowLongTheSoundTakes) {
    DShowObj player;
    player.Initialize(Wav("\\Info\\knock.wav", 1.0));
    player.SetRate(2);
    player.Play();
    Advance(499);
    EXPECT_TRUE(player.StillPlaying(0));
    Advance(1);
    EXPECT_FALSE(player.StillPlaying(0));
}

// -600 hundredths of a decibel is a gain of 10^(-6/20) ≈ 0.501. Balance 10000 silences the left
// channel, so the right one peaks at 0.5 × 0.501.
TEST_F(SoundTest, VolumeAndBalanceReachTheOutput) {
    DShowObj player;
    player.Initialize(Wav("\\Info\\knock.wav", 0.5)); // a tone at half level on both sides
    player.SetVolume(-600);
    player.SetBalance(10000);
    audio.StartCapture();
    player.Play();
    Advance(500);
    const auto mixed = audio.TakeCapture();
    // Samples alternate left, right, so step 2 from 0 reads the left channel and from 1 the right.
    EXPECT_EQ(tests::Peak(mixed, 0, 2), 0.0f);
    EXPECT_NEAR(tests::Peak(mixed, 1, 2), 0.5f * 0.501f, 0.01f);
}

// Initializing the same file again opens nothing and keeps the rate. A different file is opened,
// gets its own duration, and resets rate and volume, while the player still holds one voice.
TEST_F(SoundTest, TheSameFileAgainKeepsTheSoundAndAnotherReplacesIt) {
    DShowObj player;
    const std::string knock = Wav("\\Info\\knock.wav", 0.5);
    const std::string bell = Wav("\\Info\\bell.wav", 1.0);
    player.Initialize(knock);
    player.SetRate(2);
    player.SetVolume(-300);
    player.Initialize(SF_replace(knock, "knock", "KNOCK"));
    EXPECT_EQ(audio.opened.size(), 1u);
    EXPECT_EQ(player.GetRate(), 2);
    player.Initialize(bell);
    EXPECT_EQ(audio.opened.size(), 2u);
    EXPECT_DOUBLE_EQ(player.GetDuration(), 1.0);
    EXPECT_EQ(player.GetRate(), 1) << "a new sound plays at normal speed";
    EXPECT_EQ(player.GetVolume(), 0);
    EXPECT_EQ(audio.VoiceCount(), 1u) << "one file, one voice per player";
}

// Remove gives up the voice and the duration but remembers the file, so a later Initialize with it
// opens the sound again.
TEST_F(SoundTest, RemoveStopsAndLetsGoButKeepsTheFileName) {
    DShowObj player;
    const std::string knock = Wav("\\Info\\knock.wav", 0.5);
    player.Initialize(knock);
    player.Play();
    player.Remove();
    EXPECT_FALSE(player.HasGraph());
    EXPECT_EQ(player.FileName(), knock);
    EXPECT_EQ(player.GetDuration(), 0);
    EXPECT_EQ(audio.VoiceCount(), 0u);
    player.Initialize(knock); // takes the sound again rather than staying silent
    EXPECT_DOUBLE_EQ(player.GetDuration(), 0.5);
}

// The decoded length of an encoded file is only near 2 s, so the end is checked 5 ms either side
// of the reported length.
TEST_F(SoundTest, ARealWmaFilePlaysForItsLength) {
    DShowObj player;
    player.Initialize(Wma("\\Info\\doodle.wma", 2.0));
    ASSERT_TRUE(Boxes().empty()) << Boxes()[0].text;
    const double length = player.GetDuration();
    EXPECT_NEAR(length, 2.0, 0.2);
    player.Play();
    Advance(static_cast<int64_t>(length * 1000) - 5);
    EXPECT_TRUE(player.StillPlaying(0));
    Advance(10);
    EXPECT_FALSE(player.StillPlaying(0));
}

struct BadSoundCase {
    const char *name;
    const char *bytes; // nullptr: no file at all
};

class BadSoundTest : public SoundTest, public ::testing::WithParamInterface<BadSoundCase> {};

// One box names the file; the player plays silence that ends at once, so nothing waits for it; playing
// it again, in this or another player, shows no further box.
TEST_P(BadSoundTest, ShowsOneBoxAndLeavesASilentPlayer) {
    // A null bytes entry names a path that is never written; the others write the given bytes
    // under a .wma name.
    const std::string file = GetParam().bytes ? Raw("\\Info\\broken.wma", GetParam().bytes)
                                              : GamePath + std::string("\\Info\\missing.wma");
    DShowObj player;
    player.Initialize(file);
    // Exactly one box, titled "Critterbet", with the full game path in its text and only an OK
    // button.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "Critterbet");
    EXPECT_NE(Boxes()[0].text.find(file), std::string::npos) << Boxes()[0].text;
    EXPECT_EQ(Boxes()[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(player.GetDuration(), 0);
    EXPECT_EQ(player.FileName(), file);
    audio.StartCapture();
    player.Play();
    // The silent player has already ended right after Play, and 100 ms of it mix to nothing.
    EXPECT_FALSE(player.StillPlaying(0));
    Advance(100);
    EXPECT_EQ(tests::Peak(audio.TakeCapture()), 0.0f);
    // Playing again, initializing again and a second player with the same file add no box.
    player.Play();
    player.Initialize(file);
    DShowObj other;
    other.Initialize(file);
    other.Play();
    EXPECT_EQ(Boxes().size(), 1u);
}

// No file at all, an empty file, and a RIFF/WAVE header followed by text.
INSTANTIATE_TEST_SUITE_P(Files, BadSoundTest,
                         ::testing::Values(BadSoundCase{"Missing", nullptr}, BadSoundCase{"Empty", ""},
                                           BadSoundCase{"NotASound", "RIFF....WAVEfmt this is text"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Sound states ---------------------------------------------------------------------------------------

struct WavRuleCase {
    const char *name;
    const char *given;
    const char *expected;
};

class WavRuleTest : public SoundTest, public ::testing::WithParamInterface<WavRuleCase> {};

// The first ".wav" in any capitals becomes lower-case ".wma", even inside a folder name. The rest
// of the path keeps its capitals, and any other extension is left alone.
TEST_P(WavRuleTest, TheFirstWavInAnyCapitalsBecomesWma) {
    SoundState sound;
    sound.Initialize(GetParam().given, false);
    EXPECT_EQ(sound.Sound(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, WavRuleTest,
                         ::testing::Values(WavRuleCase{"Lower", "\\a\\knock.wav", "\\a\\knock.wma"},
                                           WavRuleCase{"Capitals", "\\A\\KNOCK.WAV", "\\A\\KNOCK.wma"},
                                           WavRuleCase{"FirstOnly", "\\a\\x.Wav.wav", "\\a\\x.wma.wav"},
                                           WavRuleCase{"InsideThePath", "\\b.wavs\\x.ogg", "\\b.wmas\\x.ogg"},
                                           WavRuleCase{"WmaStays", "\\a\\knock.wma", "\\a\\knock.wma"},
                                           WavRuleCase{"OtherStays", "\\a\\knock.mp3", "\\a\\knock.mp3"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The record's path differs in capitals from the file on disk and ends in .WAV. After the wav
// rule, Resolve still finds the .wma, and that real path is the one opened.
TEST_F(SoundTest, ARecordNamingAWavInCapitalsPlaysTheWmaBesideIt) {
    const std::string wma = Wma("\\Info\\Sounds\\knock.wma", 0.5);
    SoundState sound;
    sound.Initialize(GamePath + "\\INFO\\Sounds\\Knock.WAV", false);
    ASSERT_TRUE(sound.IsPlayable());
    sound.PlaySound();
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(audio.opened.size(), 1u);
    EXPECT_EQ(audio.opened[0], *platform::Files().Resolve(wma));
    EXPECT_TRUE(sound.IsPlaying());
}

// The second Initialize argument, true, gives the sound its own player at once but opens the file
// only at the first PlaySound; later plays and LoadSound reuse it.
TEST_F(SoundTest, AGlobalSoundHasItsOwnPlayerAndLoadsAtItsFirstPlay) {
    SoundState sound;
    sound.SetName("ding");
    sound.Initialize(Wav("\\Info\\ding.wma", 0.5), true);
    EXPECT_TRUE(sound.IsPlayable());
    EXPECT_FALSE(sound.IsLoaded());
    ASSERT_NE(sound.Player(), nullptr);
    EXPECT_TRUE(audio.opened.empty());
    sound.PlaySound();
    EXPECT_TRUE(sound.IsLoaded());
    sound.PlaySound();
    sound.LoadSound();
    EXPECT_EQ(audio.opened.size(), 1u) << "the file is rendered once and kept";
    Advance(500);
    EXPECT_FALSE(sound.IsPlaying());
    sound.StopSound();
    EXPECT_TRUE(sound.IsPlaying()) << "a stopped sound counts as playing";
}

// A global sound whose file is missing gets no player, and every call is ignored.
TEST_F(SoundTest, ASoundWithoutItsFileIsNotPlayableAndDoesNothing) {
    SoundState global;
    global.Initialize(GamePath + "\\Info\\none.wav", true);
    EXPECT_FALSE(global.IsPlayable());
    EXPECT_EQ(global.Player(), nullptr);
    global.LoadSound();
    global.PlaySound();
    global.StopSound();
    global.Pause();
    global.SetVolume(-100);
    global.SetRate(2);
    global.SetPosition(1);
    EXPECT_FALSE(global.IsPlaying());

    // With a parent, the missing file is likewise not playable and PlaySound opens nothing and
    // shows no box.
    auto object = std::make_shared<SoundingObject>();
    SoundState own;
    own.SetParent(object.get());
    own.Initialize(GamePath + "\\Info\\none.wav", false);
    EXPECT_FALSE(own.IsPlayable());
    own.PlaySound();
    EXPECT_FALSE(own.IsPlaying());
    EXPECT_FALSE(object->GetDShowObj()->HasGraph());
    EXPECT_TRUE(Boxes().empty());
    // Preloading an object's sound does not ask whether the file is there: the player says it is not.
    own.LoadSound();
    EXPECT_TRUE(own.IsLoaded());
    EXPECT_EQ(Boxes().size(), 1u);
}

// An object sounds one file at a time: its sounds take turns in its one player.
TEST_F(SoundTest, TwoSoundsOfOneObjectReplaceEachOtherInItsPlayer) {
    auto object = std::make_shared<SoundingObject>();
    SoundState knock, bell;
    knock.SetParent(object.get());
    bell.SetParent(object.get());
    knock.Initialize(Wav("\\Info\\knock.wma", 0.5), false);
    bell.Initialize(Wav("\\Info\\bell.wma", 1.0), false);
    DShowObj *player = object->GetDShowObj();
    EXPECT_EQ(knock.Player(), player);

    knock.PlaySound();
    Advance(100);
    bell.PlaySound();
    EXPECT_EQ(player->FileName(), bell.Sound());
    EXPECT_EQ(audio.VoiceCount(), 1u);
    EXPECT_DOUBLE_EQ(player->GetPosition(), 0);
    Advance(600);
    EXPECT_TRUE(bell.IsPlaying()) << "the bell is a second long";
    // Opening order is knock, bell, knock: repeating the bell reuses it, and returning to knock
    // opens it again.
    bell.PlaySound();  // the same sound again restarts without rendering
    knock.PlaySound(); // the first one again is rendered again
    ASSERT_EQ(audio.opened.size(), 3u);
    EXPECT_NE(audio.opened[0], audio.opened[1]);
    EXPECT_EQ(audio.opened[0], audio.opened[2]);
    Advance(500);
    EXPECT_FALSE(knock.IsPlaying());
    EXPECT_FALSE(bell.IsPlaying()) << "both ask the one player";
}

// The loop state is read in any capitals, yet the sound still ends once at its length and stays
// ended.
TEST_F(SoundTest, ALoopingSoundPlaysOnceAndStopsAtItsEnd) {
    SoundState music;
    music.SetLoopState("LOOP");
    EXPECT_TRUE(music.DoWeLoop());
    music.Initialize(Wav("\\Info\\doodle.wma", 0.5), false);
    ASSERT_TRUE(music.IsPlayable());
    music.PlaySound();
    Advance(499);
    EXPECT_TRUE(music.IsPlaying());
    Advance(1);
    EXPECT_FALSE(music.IsPlaying());
    Advance(1000);
    EXPECT_FALSE(music.IsPlaying());
    music.SetLoopState("once");
    EXPECT_FALSE(music.DoWeLoop());
}

// The game's music: a parentless sound played with rate 1 and volume -500, restarted from the beginning.
TEST_F(SoundTest, TheMusicTakesRateVolumeAndPositionOnItsOwnPlayer) {
    SoundState music;
    // The file is missing at first, so the sound is not playable. Written as "Doodle.wma" under
    // "Info", it is then found through the lower-case path.
    music.Initialize(GamePath + "\\info\\doodle.wma", false);
    EXPECT_FALSE(music.IsPlayable());
    Wma("\\Info\\Doodle.wma", 3.0);
    music.Initialize(GamePath + "\\info\\doodle.wma", false);
    ASSERT_TRUE(music.IsPlayable());
    music.SetLoopState("loop");
    music.PlaySound();
    music.SetRate(1);
    music.SetVolume(-500);
    EXPECT_EQ(music.Player()->GetVolume(), -500);
    EXPECT_EQ(music.Player()->GetRate(), 1);
    music.SetPosition(1.5);
    EXPECT_DOUBLE_EQ(music.Player()->GetPosition(), 1.5);
    Advance(1000);
    music.PlaySound();
    EXPECT_EQ(music.Player()->GetPosition(), 0);
    EXPECT_EQ(music.Player()->GetVolume(), -500) << "restarting keeps the volume";
    music.StopSound();
    EXPECT_TRUE(music.IsPlaying());
}

// SetPosition is ignored on an object's sound, while volume and rate reach the player. Rate 0
// becomes 0.1, so 100 ms of clock move it 0.01 s, and pausing holds it there.
TEST_F(SoundTest, ASoundOfAnObjectIsNotMovedButIsPausedAndTuned) {
    auto object = std::make_shared<SoundingObject>();
    SoundState knock;
    knock.SetParent(object.get());
    knock.Initialize(Wav("\\Info\\knock.wma", 1.0), false);
    knock.PlaySound();
    knock.SetPosition(0.5);
    EXPECT_EQ(object->GetDShowObj()->GetPosition(), 0);
    knock.SetVolume(-700);
    knock.SetRate(0);
    EXPECT_EQ(object->GetDShowObj()->GetVolume(), -700);
    EXPECT_DOUBLE_EQ(object->GetDShowObj()->GetRate(), 0.1);
    Advance(100);
    knock.Pause();
    Advance(1000);
    EXPECT_NEAR(object->GetDShowObj()->GetPosition(), 0.01, 1e-9);
}

// Release frees the global sound's own player, dropping from two voices to one. The object's sound
// keeps playing on the object's player.
TEST_F(SoundTest, ReleaseLetsGoOfTheOwnPlayerButNotTheObjects) {
    auto object = std::make_shared<SoundingObject>();
    SoundState knock, ding;
    knock.SetParent(object.get());
    knock.Initialize(Wav("\\Info\\knock.wma", 1.0), false);
    ding.Initialize(Wav("\\Info\\ding.wma", 1.0), true);
    knock.PlaySound();
    ding.PlaySound();
    EXPECT_EQ(audio.VoiceCount(), 2u);
    knock.Release();
    ding.Release();
    EXPECT_EQ(audio.VoiceCount(), 1u);
    EXPECT_EQ(ding.Player(), nullptr);
    EXPECT_TRUE(object->GetDShowObj()->StillPlaying(0));
    ding.PlaySound(); // a released sound has no player and does nothing
    EXPECT_EQ(audio.VoiceCount(), 1u);
}

} // namespace
} // namespace cb
