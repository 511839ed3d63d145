// The voice mixer every audio output shares, and the clock that drives it where no device pulls.
//
// The game thread changes voices; one mixing thread at a time (the audio device's, or the game thread
// itself for a clock-driven output) adds the running voices with their gains and rates. Voice settings
// sit behind one short lock that is never held while a source decodes or samples are added, so the
// game thread never waits for a mix.
#pragma once

#include "platform/audio.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace cb::platform {

class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A paused voice over the source. Voices may outlive the mixer object: they hold its shared core.
    std::unique_ptr<Voice> CreateVoice(std::shared_ptr<SoundSource> source);

    // Mixes the next `frames` frames of every running voice into out (2 floats a frame, overwritten),
    // or, with out null, only moves the running voices on as if they had been heard.
    void Mix(float* out, int64_t frames);

    // Called on the game thread before every voice call, so a clock-driven output can mix up to now
    // first. Cleared by the output when it goes away.
    void SetBeforeVoiceCall(std::function<void()> hook);

    void SetMasterVolume(int32_t hundredthsDb);
    int32_t MasterVolume() const;
    void SetMuted(bool muted);
    bool Muted() const;

    size_t VoiceCount() const;
    bool AnyRunning() const;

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
