// The voice mixer every audio output shares, its limiter, and the clock that drives it where no device pulls.
//
// The game thread changes voices; one mixing thread at a time (the audio device's, or the game thread
// itself for a clock-driven output) adds the running voices with their gains and rates. Voice settings
// sit behind one short lock that is never held while a source decodes or samples are added, so the
// game thread never waits for a mix.
#pragma once

#include "platform/audio.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace cb::platform {

// The last step of every mix: keeps the sum of the voices inside full scale without cutting it hard.
//
// Below the knee a sample passes untouched, bit for bit, so a single sound as loud as the game's loudest
// never changes. Above it the gain follows the louder side's peak: it drops at once as a peak rises past
// the knee (along a soft curve that bends towards full scale and never reaches past it), holds while the
// peak may come round again (longer than the period of a low tone, so the gain does not ripple with the
// wave) and then rises back slowly, so the sound ducks smoothly under a loud moment instead of crackling.
// Both sides get the same gain, which keeps a sound where it stood between the speakers. Samples that are
// not numbers (a broken float file) become silence. The state carries from one call to the next, so the
// result does not depend on how the mix is cut into blocks.
class Limiter {
public:
    // The level up to which samples pass unchanged; the game's loudest sound peaks at -0.5 dB (0.944).
    static constexpr float kKnee = 0.95f;
    // What the curve approaches: a hair under full scale, so no rounding of a gain can step over it.
    static constexpr float kCeiling = 0.9995f;
    static constexpr double kHoldSeconds = 0.025;
    // Time constant of the gain's return once the hold is over.
    static constexpr double kReleaseSeconds = 0.1;

    // The output level of a peak of the given level: the level itself up to the knee, then a curve that
    // leaves the knee at the same slope and approaches the ceiling.
    static float Curve(float peak);

    // Limits interleaved stereo frames in place.
    void Process(float* frames, int64_t count);
    // Forgets the peak being held (silence went by without being mixed).
    void Reset();
    // The loudest sample level that reached the limiter since the last call (before limiting).
    float TakeLoudest() { return loudest_.exchange(0.0f, std::memory_order_relaxed); }

private:
    float peak_ = 0;
    int64_t hold_ = 0;
    float gain_ = 1;
    std::atomic<float> loudest_{0.0f};
};

class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A paused voice over the source. Voices may outlive the mixer object: they hold its shared core.
    std::unique_ptr<Voice> CreateVoice(std::shared_ptr<SoundSource> source);

    // Mixes the next `frames` frames of every running voice into out (2 floats a frame, overwritten),
    // through the master volume and the limiter, or, with out null, only moves the running voices on as
    // if they had been heard.
    void Mix(float* out, int64_t frames);

    // Called on the game thread before every voice call, so a clock-driven output can mix up to now
    // first. Cleared by the output when it goes away.
    void SetBeforeVoiceCall(std::function<void()> hook);
    // Called on the game thread after a voice was set running, so an output resting in silence can wake.
    // Cleared by the output when it goes away.
    void SetAfterPlay(std::function<void()> hook);

    void SetMasterVolume(int32_t hundredthsDb);
    int32_t MasterVolume() const;
    void SetMuted(bool muted);
    bool Muted() const;

    size_t VoiceCount() const;
    bool AnyRunning() const;
    // Something can be heard: a voice runs, the sound is not muted and the volume is above silence.
    bool Audible() const;
    // The loudest sample level of the mixes since the last call, before the limiter (after the volume).
    float TakeLoudestBeforeLimiter();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// Drives a mixer by a clock: each catch-up mixes every frame that fell due since the last one, into a
// capture buffer when one is open and otherwise into nothing (positions move, no samples are read).
class ClockDrivenMixer {
public:
    explicit ClockDrivenMixer(Mixer& mixer) : mixer_(mixer) {}

    void CatchUp(int64_t nowMs);
    // Forgets the time mixed so far; the next catch-up counts from nowMs.
    void Restart(int64_t nowMs);

    // Keeps the mixed samples from now on (for tests and for writing the output to a file).
    void StartCapture();
    std::vector<float> TakeCapture();

private:
    Mixer& mixer_;
    bool started_ = false;
    int64_t baseMs_ = 0;
    int64_t lastMs_ = 0;
    int64_t baseFrames_ = 0;
    int64_t mixedFrames_ = 0;
    bool capturing_ = false;
    std::vector<float> capture_;
};

} // namespace cb::platform
