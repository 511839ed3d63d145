// The audio the engine asks of its platform: sound files decoded to PCM, and an output that mixes any
// number of voices, each played, paused, stopped, moved, sped up, turned down and panned on its own.
//
// All calls come from the game thread. The real output mixes what is heard on the audio backend's own
// thread; what the game sees of a voice advances with the platform clock on every output, so a sound that
// has played through is known from the clock and the sound's decoded length alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform {

// Every sound is decoded to interleaved stereo float samples at this rate before it reaches the mixer.
inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

// Volume and balance are hundredths of a decibel, as the players count them: volume from
// kSilentVolume (nothing heard) to 0 (full); balance from -10000 (left only) to 10000 (right only).
inline constexpr int32_t kSilentVolume = -10000;
inline constexpr int32_t kFullBalance = 10000;

// The linear gain of a level in hundredths of a decibel; -10000 or less is silence.
float GainOfHundredthsDb(int32_t hundredthsDb);

// Sound data as the mixer reads it: stereo float frames at kMixRate, read from any frame on. Short
// sounds are held whole in memory; long ones decode as they are read so their memory stays bounded.
// Read is called by one thread at a time (the mixing one); Frames may be asked from any thread.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    // The length in frames, fixed when the source is made.
    virtual int64_t Frames() const = 0;
    // Copies up to `count` frames starting at frame `first` into out (2 floats a frame). Returns the
    // number copied: fewer than count only at the end of the sound.
    virtual int64_t Read(int64_t first, float* out, int64_t count) = 0;
};

// A sound held whole in memory.
class PcmSource : public SoundSource {
public:
    PcmSource() = default;
    explicit PcmSource(std::vector<float> samples) : samples_(std::move(samples)) {}
    int64_t Frames() const override { return static_cast<int64_t>(samples_.size() / kMixChannels); }
    int64_t Read(int64_t first, float* out, int64_t count) override;
    const std::vector<float>& Samples() const { return samples_; }

private:
    std::vector<float> samples_;
};

// What opening a sound file gives: a source, or no source and the reason in words.
struct OpenedSound {
    std::shared_ptr<SoundSource> source;
    std::string error;
};

// One sound in the output. A new voice is paused at its start with full volume, centre balance and
// normal rate. Destroying it takes it out of the output.
class Voice {
public:
    virtual ~Voice() = default;
    // Runs from the current position.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Pauses and goes back to the start.
    virtual void Stop() = 0;
    // True while the voice runs and has reached its end since it was last run, moved, paused or stopped.
    virtual bool Completed() = 0;
    // Completed, waiting up to timeoutMs for it. What the game sees of a voice moves only with the
    // platform clock, which does not pass by waiting, so every output answers at once.
    virtual bool WaitCompleted(int32_t timeoutMs) = 0;
    virtual double DurationSeconds() const = 0;
    virtual double PositionSeconds() = 0;
    // Limited to 0 and the duration.
    virtual void SetPositionSeconds(double seconds) = 0;
    // A factor of normal speed; the pitch moves with it.
    virtual void SetRate(double factor) = 0;
    virtual void SetVolume(int32_t hundredthsDb) = 0;
    virtual void SetBalance(int32_t hundredthsDb) = 0;
};

class AudioService {
public:
    virtual ~AudioService() = default;
    // Decodes a sound file at a real path (WMA, WAV, OGG, MP3, whatever the decoder reads).
    virtual OpenedSound Open(std::string_view realPath) = 0;
    // A new voice over a source (an empty source gives a voice that completes as soon as it runs).
    virtual std::unique_ptr<Voice> CreateVoice(std::shared_ptr<SoundSource> source) = 0;
    // The family's volume over every voice, and the mute key.
    virtual void SetMasterVolume(int32_t hundredthsDb) = 0;
    virtual int32_t MasterVolume() const = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool Muted() const = 0;
    // Holds every voice where it is (the game window was left) and lets them go on. An output driven by
    // the platform clock needs nothing: its voices stand still while the clock does.
    virtual void SetPaused(bool) {}
};

// The audio in force. The shell installs the real one, tests and the headless player the clock-driven
// one. With none installed, Audio() gives a silent one that decodes nothing (every file is reported as
// unplayable) and moves its voices with the platform clock.
void InstallAudio(AudioService* audio);
AudioService* InstalledAudio();
AudioService& Audio();

} // namespace cb::platform
