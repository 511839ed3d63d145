// Tests of the output that feeds a sound device: resting in silence, waking for a sound, pausing, muted
// voices moving on, and a stand-in sound server played for ten seconds on a busy machine without a drop-out.
#include "platform/audiodevice.h"
#include "platform/qt/audio_qt.h"
#include "sound_fixtures.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <optional>
#include <random>
#include <thread>

namespace cb::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t FramesOfMs(int64_t ms) { return ms * kMixRate / 1000; }

std::shared_ptr<PcmSource> ToneSource(double seconds, float amplitude, double hz = 1000.0) {
    return std::make_shared<PcmSource>(tests::Tone(seconds, kMixRate, kMixChannels, amplitude, hz));
}

std::vector<int16_t> Int16(const std::vector<float>& samples, size_t from, size_t count) {
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::round(samples[from + i] * 32767.0f));
    return out;
}

// ---- The rules, one step at a time ----------------------------------------------------------------------

// A device that only notes what it is told; the test plays its thread.
struct NotingDevice : SoundDevice {
    int pokes = 0;
    std::vector<std::pair<bool, bool>> holds; // (hold, drop)
    void Poke() override { ++pokes; }
    void Hold(bool hold, bool drop) override { holds.emplace_back(hold, drop); }
};

class DeviceOutputTest : public ::testing::Test {
protected:
    static constexpr int64_t kRestAfter = FramesOfMs(100);

    DeviceOutputTest() { output.Attach(&device); }
    ~DeviceOutputTest() override { output.Attach(nullptr); }

    std::vector<int16_t> Pull(int64_t frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * kMixChannels);
        output.Fill(out.data(), frames);
        return out;
    }
    // The last thing the device was told, if anything.
    std::optional<std::pair<bool, bool>> LastHold() const {
        if (device.holds.empty()) return std::nullopt;
        return device.holds.back();
    }
    static std::optional<std::pair<bool, bool>> Told(bool hold, bool drop) {
        return std::make_pair(hold, drop);
    }
    // What the device's thread does when poked.
    void Serve() {
        ASSERT_GT(device.pokes, served) << "the device was not poked";
        served = device.pokes;
        output.Apply();
    }

    Mixer mixer;
    int64_t wall = 1000;
    DeviceOutput output{mixer, kRestAfter, [this] { return wall; }};
    NotingDevice device;
    int served = 0;
};

TEST_F(DeviceOutputTest, RestsOnceItsBufferHoldsOnlySilenceAndWakesForTheNextSound) {
    const auto click = ToneSource(0.2, 0.5f);
    auto voice = mixer.CreateVoice(click);
    EXPECT_TRUE(output.Resting()) << "nothing to hear yet";
    EXPECT_EQ(device.pokes, 0);

    voice->Play();
    EXPECT_FALSE(output.Resting());
    Serve();
    ASSERT_EQ(device.holds, (std::vector<std::pair<bool, bool>>{{false, true}}))
        << "let go, the silence it held dropped";
    const auto heard = Pull(click->Frames());
    EXPECT_EQ(heard, Int16(click->Samples(), 0, click->Samples().size())) << "the sound as it is";

    // Silence: the device goes on until a buffer's worth of it has been mixed, then holds.
    Pull(kRestAfter - 1);
    EXPECT_EQ(device.holds.size(), 1u);
    Pull(1);
    ASSERT_EQ(device.holds.size(), 2u);
    EXPECT_EQ(LastHold(), Told(true, false));
    EXPECT_TRUE(output.Resting());
    Pull(kRestAfter); // a request already on its way changes nothing
    EXPECT_EQ(device.holds.size(), 2u);

    // The next sound wakes it and starts at once, from its first sample.
    voice->Stop();
    EXPECT_EQ(device.pokes, 1) << "stopping a sound wakes nothing";
    voice->Play();
    Serve();
    EXPECT_EQ(LastHold(), Told(false, true));
    EXPECT_EQ(Pull(100), Int16(click->Samples(), 0, 200));
}

TEST_F(DeviceOutputTest, ASoundThatEndsInsideABlockIsNotCountedAsSilence) {
    const auto click = ToneSource(0.05, 0.5f);
    auto voice = mixer.CreateVoice(click);
    voice->Play();
    Serve();
    // One block holds the whole click and a lot of silence after it: the rest starts counting after it.
    Pull(click->Frames() + kRestAfter - 10);
    EXPECT_FALSE(output.Resting());
    Pull(kRestAfter);
    EXPECT_TRUE(output.Resting());
}

TEST_F(DeviceOutputTest, PausingHoldsWhatIsBufferedAndGoesOnFromIt) {
    auto voice = mixer.CreateVoice(ToneSource(2.0, 0.5f));
    voice->Play();
    Serve();
    Pull(FramesOfMs(100));
    output.SetPaused(true);
    Serve();
    EXPECT_EQ(LastHold(), Told(true, false));
    output.SetPaused(false);
    Serve();
    EXPECT_EQ(LastHold(), Told(false, false)) << "what was buffered is still to be heard";
    EXPECT_FALSE(output.Resting());

    // A sound started while paused and resting waits for the game to go on, then starts afresh.
    voice->Stop();
    Pull(kRestAfter);
    EXPECT_TRUE(output.Resting());
    output.SetPaused(true);
    Serve();
    voice->Play();
    Serve();
    EXPECT_EQ(LastHold(), Told(true, false)) << "still held while paused";
    output.SetPaused(false);
    Serve();
    EXPECT_EQ(LastHold(), Told(false, true));
}

// Muted, the device rests, but the music goes on by the wall clock (and stands while the game is paused),
// so it is heard again where it would have been.
TEST_F(DeviceOutputTest, MutedVoicesMoveOnByTheWallClockWhileTheDeviceRests) {
    auto music = mixer.CreateVoice(ToneSource(10.0, 0.3f));
    music->Play();
    Serve();
    Pull(FramesOfMs(500));
    mixer.SetMuted(true);
    Pull(kRestAfter);
    ASSERT_TRUE(output.Resting());
    EXPECT_EQ(LastHold(), Told(true, false));
    const double restedAt = music->PositionSeconds();
    EXPECT_NEAR(restedAt, 0.6, 0.001);

    wall += 1000;
    music->SetVolume(-300); // any change to a voice moves the voices on first
    EXPECT_NEAR(music->PositionSeconds(), restedAt + 1.0, 0.001);
    output.SetPaused(true);
    wall += 5000;
    output.SetPaused(false);
    wall += 500;
    music->SetVolume(0);
    EXPECT_NEAR(music->PositionSeconds(), restedAt + 1.5, 0.001) << "paused time does not count";

    const int pokes = device.pokes;
    music->SetBalance(0);
    output.Wake(); // as the desktop output does after every change of volume or mute
    EXPECT_EQ(device.pokes, pokes) << "still muted: nothing to wake for";
    mixer.SetMuted(false);
    wall += 250;
    output.Wake();
    Serve();
    EXPECT_EQ(LastHold(), Told(false, true));
    EXPECT_NEAR(music->PositionSeconds(), restedAt + 1.75, 0.001);
    const auto heard = Pull(FramesOfMs(10));
    EXPECT_NE(*std::max_element(heard.begin(), heard.end()), 0) << "the music is heard again";
}

// ---- A stand-in sound server on threads of its own ------------------------------------------------------

// A sound server in miniature, with the same buffer the desktop asks its server for. Its player thread
// takes what fell due from the buffer every 2 ms of real time and asks for more whenever
// kDeviceRequestMs of room are free; a second thread, as libpulse's is, answers the requests with
// DeviceOutput::Fill (now and then late, by a lag the test chooses) and the pokes with Apply. Every
// stretch of real time the player finds nothing to play while it is not held is a drop-out; after one it
// waits until the buffer is as full as a server waits for before it starts.
class StandInServer : public SoundDevice {
public:
    StandInServer(DeviceOutput& output, std::function<int()> lagMs)
        : output_(output), lagMs_(std::move(lagMs)) {}
    ~StandInServer() override { Stop(); }

    void Start() {
        player_ = std::thread([this] { Play(); });
        client_ = std::thread([this] { Serve(); });
    }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (player_.joinable()) player_.join();
        if (client_.joinable()) client_.join();
    }

    void Poke() override {
        {
            std::lock_guard lock(mutex_);
            poked_ = true;
        }
        wake_.notify_all();
    }
    void Hold(bool hold, bool drop) override {
        std::lock_guard lock(mutex_);
        held_ = hold;
        if (drop) {
            buffer_.clear();
            starting_ = true;
        }
    }

    // Every frame the player played, in order; the drop-outs in milliseconds; the requests answered.
    std::vector<int16_t> played;
    std::vector<double> dropOutsMs;
    int64_t answered = 0;

    static constexpr int64_t kCapacity = FramesOfMs(kDeviceBufferMs);
    static constexpr int64_t kRequest = FramesOfMs(kDeviceRequestMs);

private:
    void Play() {
        auto last = Clock::now();
        double due = 0;
        int64_t missing = 0; // frames of the drop-out going on
        std::unique_lock lock(mutex_);
        while (!stop_) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            lock.lock();
            const auto now = Clock::now();
            due += std::chrono::duration<double>(now - last).count() * kMixRate;
            last = now;
            const auto frames = static_cast<int64_t>(due);
            due -= static_cast<double>(frames);
            if (held_) continue;
            const int64_t buffered = static_cast<int64_t>(buffer_.size() / kMixChannels);
            if (starting_ && buffered >= kCapacity - kRequest) starting_ = false;
            if (starting_) {
                missing += missing > 0 ? frames : 0; // the wait after a drop-out is part of it
            } else {
                const int64_t take = std::min(frames, buffered);
                played.insert(played.end(), buffer_.begin(), buffer_.begin() + take * kMixChannels);
                buffer_.erase(buffer_.begin(), buffer_.begin() + take * kMixChannels);
                if (take < frames) {
                    missing += frames - take;
                    starting_ = true;
                } else if (missing > 0) {
                    dropOutsMs.push_back(1000.0 * static_cast<double>(missing) / kMixRate);
                    missing = 0;
                }
            }
            if (kCapacity - static_cast<int64_t>(buffer_.size() / kMixChannels) >= kRequest && !requested_) {
                requested_ = true;
                wake_.notify_all();
            }
        }
        if (missing > 0) dropOutsMs.push_back(1000.0 * static_cast<double>(missing) / kMixRate);
    }

    void Serve() {
        std::vector<int16_t> block;
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || poked_ || requested_; });
            if (stop_) return;
            if (poked_) {
                poked_ = false;
                lock.unlock();
                output_.Apply();
                lock.lock();
                continue;
            }
            lock.unlock();
            if (const int lag = lagMs_(); lag > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(lag));
            lock.lock();
            const int64_t room = kCapacity - static_cast<int64_t>(buffer_.size() / kMixChannels);
            lock.unlock();
            block.resize(static_cast<size_t>(room) * kMixChannels);
            output_.Fill(block.data(), room);
            lock.lock();
            buffer_.insert(buffer_.end(), block.begin(), block.end());
            requested_ = false;
            ++answered;
        }
    }

    DeviceOutput& output_;
    std::function<int()> lagMs_;
    std::thread player_;
    std::thread client_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<int16_t> buffer_;
    bool stop_ = false;
    bool poked_ = false;
    bool requested_ = false;
    bool held_ = true;
    bool starting_ = true;
};

// Keeps one core busy for as long as it lives, as another program would.
class BusyCore {
public:
    BusyCore()
        : thread_([this] {
              while (!stop_.load(std::memory_order_relaxed))
                  spins_.fetch_add(1, std::memory_order_relaxed);
          }) {}
    ~BusyCore() {
        stop_ = true;
        thread_.join();
    }
    uint64_t Spins() const { return spins_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> spins_{0};
    std::thread thread_;
};

// The music streams from a file as it does in the game (decoded on the device's thread), a click starts
// every quarter of a second and the volume moves, one core is kept busy, and every tenth request is
// answered 50 ms late: for ten seconds of real time the speakers never wait.
TEST(DeviceOutputUnderLoad, TenSecondsOfMusicWithoutADropOut) {
    tests::TempDir dir;
    const std::string file = dir.path() + "/music.wma";
    tests::WriteWma(file, tests::Tone(14.0, 22050, 1, 0.4f, 1000.0), 22050, 1);
    OpenedSound music = DecodeSoundFile(file, 1.0);
    ASSERT_TRUE(music.source) << music.error;
    ASSERT_EQ(dynamic_cast<PcmSource*>(music.source.get()), nullptr) << "the music must stream";

    Mixer mixer;
    DeviceOutput output(mixer, 2 * StandInServer::kCapacity);
    int requests = 0;
    // Half of what the buffer is meant to bear.
    constexpr int kLagMs = (kDeviceBufferMs - kDeviceRequestMs) / 2;
    StandInServer server(output, [&] { return ++requests % 10 == 0 ? kLagMs : 0; });
    output.Attach(&server);
    auto musicVoice = mixer.CreateVoice(music.source);
    auto click = mixer.CreateVoice(ToneSource(0.1, 0.5f, 660.0));
    server.Start();
    {
        BusyCore busy;
        musicVoice->Play();
        const auto start = Clock::now();
        for (int frame = 0; Clock::now() - start < std::chrono::seconds(10); ++frame) {
            if (frame % 5 == 0) {
                click->Stop();
                click->Play();
            }
            musicVoice->SetVolume(-(frame % 7) * 100);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(50 * (frame + 1)));
        }
        EXPECT_GT(busy.Spins(), 0u);
    }
    server.Stop();
    output.Attach(nullptr);

    const double playedSeconds = static_cast<double>(server.played.size() / kMixChannels) / kMixRate;
    EXPECT_GT(server.answered, 10 * 1000 / kDeviceRequestMs * 3 / 4)
        << "a request every " << kDeviceRequestMs << " ms";
    EXPECT_GE(requests / 10, 10) << "late answers must have happened";
    double longest = 0, total = 0;
    for (double ms : server.dropOutsMs) {
        longest = std::max(longest, ms);
        total += ms;
    }
    EXPECT_GT(playedSeconds + total / 1000, 9.5) << "the stand-in must have played the whole time";
    std::printf("[ measured ] %.1f s played, %zu drop-outs, %.1f ms in all, the longest %.1f ms\n",
                playedSeconds, server.dropOutsMs.size(), total, longest);
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers every mix and decode runs several times slower than the game's, which eats the
    // margin the buffer leaves: there the threads and the memory are checked, the drop-outs in the real
    // build.
    std::printf("[ measured ] (not held to the bound under the sanitizers)\n");
#else
    EXPECT_LE(longest, 5.0) << server.dropOutsMs.size() << " drop-outs, " << total << " ms in all";
#endif
}

// Short sounds with pauses between them, some long enough for the device to rest: each one is heard,
// whatever the threads' timing (a wake-up lost to a race would leave a sound unheard).
TEST(DeviceOutputUnderLoad, EverySoundAfterARestIsHeard) {
    Mixer mixer;
    DeviceOutput output(mixer, 2 * StandInServer::kCapacity);
    StandInServer server(output, [] { return 0; });
    output.Attach(&server);
    auto click = mixer.CreateVoice(ToneSource(0.03, 0.5f));
    server.Start();
    std::mt19937 random(7);
    int clicks = 0;
    int rests = 0;
    for (; clicks < 16; ++clicks) {
        click->Stop();
        click->Play();
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(90, 400)(random)));
        rests += output.Resting();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Stop();
    output.Attach(nullptr);
    EXPECT_GT(rests, 2) << "the device must have rested between some of the sounds";

    // The sounds in what was played: stretches of sound with at least 20 ms of silence between them.
    int heard = 0;
    int64_t silent = FramesOfMs(20);
    for (size_t i = 0; i < server.played.size(); i += kMixChannels) {
        if (server.played[i] != 0) {
            if (silent >= FramesOfMs(20)) ++heard;
            silent = 0;
        } else {
            ++silent;
        }
    }
    EXPECT_EQ(heard, clicks);
}

} // namespace
} // namespace cb::platform
