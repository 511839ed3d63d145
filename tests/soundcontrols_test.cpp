// The family's sound keys: mute and volume steps, kept in SoundVolume.txt for the next start, and the
// indicator over the picture while a change is fresh.
#include "player.h"
#include "small_game.h"

#include "flow/soundcontrols.h"
#include "platform/files.h"
#include "platform/headless/audio_headless.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <sstream>

namespace cb {
namespace {

TEST(SoundKeys, StepMuteAndComeBackAtTheNextStart) {
    tests::TempDir dir;
    tests::SmallGame game{dir};
    const std::string before = GamePath;
    GamePath = dir.path();
    platform::HeadlessPlatform platform;
    platform::HeadlessAudio audio;

    struct Case {
        int key;
        bool handled;
        SoundChoice after;
        const char* file;
    } cases[] = {
        {'-', true, {9, false}, "9\r\n"},      {'-', true, {8, false}, "8\r\n"},
        {'m', true, {8, true}, "8 muted\r\n"}, {'x', false, {8, true}, "8 muted\r\n"},
        {'+', true, {9, false}, "9\r\n"},      {'=', true, {10, false}, "10\r\n"},
        {'+', true, {10, false}, "10\r\n"},    {'M', true, {10, true}, "10 muted\r\n"},
    };
    {
        SoundControls controls;
        controls.Start();
        EXPECT_EQ(controls.Choice(), (SoundChoice{10, false})) << "no file: full volume";
        for (const Case& c : cases) {
            EXPECT_EQ(controls.HandleKey(c.key), c.handled) << char(c.key);
            EXPECT_EQ(controls.Choice(), c.after) << char(c.key);
            EXPECT_EQ(audio.Muted(), c.after.muted) << char(c.key);
            EXPECT_EQ(audio.MasterVolume(), VolumeLevel(c.after.volume)) << char(c.key);
            EXPECT_EQ(dir.Read("SoundVolume.txt"), c.file) << char(c.key);
        }
    }
    // The next start takes the choice up again; a damaged file gives full volume.
    game.File("\\SoundVolume.txt", {"3"});
    SoundControls next;
    next.Start();
    EXPECT_EQ(audio.MasterVolume(), -2100);
    EXPECT_FALSE(audio.Muted());
    for (const char* damaged : {"eleven", "-2", "99 muted"}) {
        game.File("\\SoundVolume.txt", {damaged});
        EXPECT_EQ(ReadSoundChoice().volume, SoundChoice::kSteps) << damaged;
    }
    EXPECT_EQ(VolumeLevel(0), platform::kSilentVolume);
    GamePath = before;
}

TEST(SoundKeys, TheIndicatorShowsOverThePictureForAMoment) {
    tests::TempDir dir;
    tests::SmallGame game{dir};
    tests::TempDir shots;
    platform::HeadlessPlatform outer; // the test's own services; the player installs its own
    std::string error;
    auto steps = player::ParseScript("wait 100\nshot before.png\nkey -\nkey -\nkey -\nkey m\nwait 50\n"
                                     "shot shown.png\nwait 1500\nshot gone.png\n",
                                     error);
    ASSERT_TRUE(steps) << error;
    player::Options options;
    options.gameDir = dir.path();
    options.shotsDir = shots.path();
    std::ostringstream trace, errors;
    player::Play(options, *steps, trace, errors);
    EXPECT_EQ(dir.Read("SoundVolume.txt"), "7 muted\r\n");

    auto pixel = [&](const char* shot, int x, int y) {
        auto picture = platform::Pictures().Load(shots.path() + "/" + shot);
        return picture ? picture->At(x, y) & 0xffffff : 0xdeadbeefu;
    };
    // The panel in the top right corner, its seventh bar lit (grey: muted), the eighth dark.
    EXPECT_EQ(pixel("shown.png", 700, 20), 0x1e2234u);
    EXPECT_EQ(pixel("shown.png", 672 + 6 * 11 + 2, 54), 0x787882u) << "the seventh bar";
    EXPECT_EQ(pixel("shown.png", 672 + 7 * 11 + 2, 54), 0x464a5cu) << "the eighth bar";
    // Before and a moment later the game's own picture is there.
    EXPECT_EQ(pixel("gone.png", 700, 20), pixel("before.png", 700, 20));
    EXPECT_EQ(pixel("gone.png", 680, 54), pixel("before.png", 680, 54));
}

} // namespace
} // namespace cb
