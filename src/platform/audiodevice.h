// The mixer as a sound device takes it: 16-bit samples mixed on the device's own thread well ahead of what
// is heard, and a device that rests while there is nothing to hear.
//
// A device (the sound server's stream on the desktop, a stand-in in the tests) keeps a buffer of samples
// ahead of the speakers and asks for more on a thread of its own whenever a stretch of it has been played.
// Because the mix is made there, on demand, and the buffer holds a tenth of a second or more, neither a late
// wake-up of the game thread nor a busy machine starves the speakers. When nothing can be heard (no voice
// runs, or the sound is muted) and the buffer holds only silence, the device is told to hold: it then asks
// for nothing and costs nothing until a voice starts or the sound is turned up again. Muted voices go on
// moving meanwhile, by the wall clock, so the music comes back where it would have been.
#pragma once

#include "platform/mixer.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace cb::platform {

// What the desktop asks of its sound device: the buffer kept ahead of the speakers, and the stretch of it
// that must have been played before more is asked for. A wake-up of the device's thread may come this much
// late before anything is missed: kDeviceBufferMs - kDeviceRequestMs. The request is long so that the
// thread wakes only twenty times a second while music plays; the buffer is what a click's sound waits
// behind, a couple of frames at most.
inline constexpr int kDeviceBufferMs = 150;
inline constexpr int kDeviceRequestMs = 50;

class DeviceOutput;

// A device as the output drives it.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // From any thread, without waiting: the device's thread is to call DeviceOutput::Apply soon.
    virtual void Poke() = 0;
    // On the device's thread: hold (ask for nothing, play nothing, keep what is buffered) or go on; `drop`
    // throws away what is buffered and not yet heard before going on.
    virtual void Hold(bool hold, bool drop) = 0;
};

class DeviceOutput {
public:
    // Feeds a device from the mixer of what is heard. The device rests once `restAfterFrames` of silence
    // have been mixed since the last sound (more than its buffer, so what it holds is all silence). The
    // wall clock (milliseconds, steady) moves muted voices on while the device rests.
    DeviceOutput(Mixer& heard, int64_t restAfterFrames, std::function<int64_t()> wallMs = {});
    ~DeviceOutput();
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    // The device fed, or none. It starts held, as the output starts at rest. Set on the game thread while
    // no device thread runs.
    void Attach(SoundDevice* device);

    // The device's thread: the next frames as 16-bit stereo.
    void Fill(int16_t* out, int64_t frames);
    // The device's thread, after a Poke: holds or lets the device go as the game and the sound now want.
    void Apply();

    // The game thread. The game paused (its window left): the device holds, keeping what it buffered.
    void SetPaused(bool paused);
    // A voice started or the sound was turned up: a resting device wakes if there is something to hear.
    void Wake();

    // True while the output rests for want of anything to hear.
    bool Resting() const;

private:
    void Reconcile(); // with mutex_ held
    int64_t NowMs() const;

    Mixer& heard_;
    const int64_t restAfterFrames_;
    std::function<int64_t()> wallMs_;
    std::vector<float> mixed_; // the device's thread only
    int64_t quiet_ = 0;        // frames of silence mixed in a row; the device's thread only

    mutable std::mutex mutex_;
    SoundDevice* device_ = nullptr;
    bool paused_ = false;
    bool resting_ = true;
    bool held_ = true;
    bool dropOnRelease_ = true;
    // Moves the heard voices on while the device rests (muted voices still run).
    ClockDrivenMixer restClock_;
};

} // namespace cb::platform
