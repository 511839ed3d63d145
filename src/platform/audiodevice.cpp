// The output that feeds a sound device from the mixer on the device's thread and lets it rest in silence.
#include "platform/audiodevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace cb::platform {

DeviceOutput::DeviceOutput(Mixer& heard, int64_t restAfterFrames, std::function<int64_t()> wallMs)
    : heard_(heard), restAfterFrames_(restAfterFrames), wallMs_(std::move(wallMs)), restClock_(heard) {
    restClock_.Restart(NowMs());
    // While the device rests nothing mixes, so each change to a voice first moves the running ones on to
    // now, as the clock-driven outputs do.
    heard_.SetBeforeVoiceCall([this] {
        std::lock_guard lock(mutex_);
        if (resting_ && !paused_) restClock_.CatchUp(NowMs());
    });
    heard_.SetAfterPlay([this] { Wake(); });
}

DeviceOutput::~DeviceOutput() {
    heard_.SetBeforeVoiceCall({});
    heard_.SetAfterPlay({});
}

int64_t DeviceOutput::NowMs() const {
    if (wallMs_) return wallMs_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void DeviceOutput::Attach(SoundDevice* device) {
    std::lock_guard lock(mutex_);
    device_ = device;
    held_ = true;
}

void DeviceOutput::Fill(int16_t* out, int64_t frames) {
    if (frames <= 0) return;
    const bool before = heard_.Audible();
    mixed_.resize(static_cast<size_t>(frames) * kMixChannels);
    heard_.Mix(mixed_.data(), frames);
    // Rounded half away from zero, in a loop the compiler vectorises (lrint is a call a sample).
    for (size_t i = 0; i < mixed_.size(); ++i) {
        const float v = std::clamp(mixed_[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
    }
    // A block counts as silence only when nothing could be heard as it began or once it was mixed: a sound
    // that ended inside it was in it.
    quiet_ = before || heard_.Audible() ? 0 : quiet_ + frames;
    if (quiet_ < restAfterFrames_) return;
    std::lock_guard lock(mutex_);
    // Asked again under the lock that Wake takes: a voice started since is either seen here or wakes us.
    if (!resting_ && !heard_.Audible()) {
        resting_ = true;
        restClock_.Restart(NowMs());
    }
    Reconcile();
}

void DeviceOutput::Apply() {
    std::lock_guard lock(mutex_);
    Reconcile();
}

void DeviceOutput::Reconcile() {
    const bool hold = paused_ || resting_;
    if (!device_ || hold == held_) return;
    // Leaving a rest, the buffer holds nothing but silence: dropping it lets the new sound start at once.
    device_->Hold(hold, !hold && dropOnRelease_);
    if (!hold) {
        dropOnRelease_ = false;
        quiet_ = 0;
    }
    held_ = hold;
}

void DeviceOutput::SetPaused(bool paused) {
    SoundDevice* poke = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (paused == paused_) return;
        if (resting_) {
            // Muted voices stand still while the game does.
            if (paused)
                restClock_.CatchUp(NowMs());
            else
                restClock_.Restart(NowMs());
        }
        paused_ = paused;
        poke = device_;
    }
    if (poke) poke->Poke();
}

void DeviceOutput::Wake() {
    SoundDevice* poke = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!resting_ || !heard_.Audible()) return;
        if (!paused_) restClock_.CatchUp(NowMs());
        resting_ = false;
        dropOnRelease_ = true;
        poke = device_;
    }
    if (poke) poke->Poke();
}

bool DeviceOutput::Resting() const {
    std::lock_guard lock(mutex_);
    return resting_;
}

} // namespace cb::platform
