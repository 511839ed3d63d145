// The installed audio service, level conversions and sounds held whole in memory.
#include "platform/audio.h"

#include "platform/mixer.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cb::platform {

namespace {

AudioService *&Installed() {
    static AudioService *audio = nullptr;
    return audio;
}

// What plays when no audio was installed: nothing can be decoded (each file says so once, through the
// player), and voices still move with the platform clock, so the game goes on as it would in silence.
class SilentAudio : public AudioService {
public:
    SilentAudio() {
        mixer_.SetBeforeVoiceCall([this] { clock_.CatchUp(Time().NowMs()); });
    }
    OpenedSound Open(std::string_view) override { return {nullptr, "no audio output is installed"}; }
    std::unique_ptr<Voice> CreateVoice(std::shared_ptr<SoundSource> source) override {
        return mixer_.CreateVoice(std::move(source));
    }
    void SetMasterVolume(int32_t hundredthsDb) override { mixer_.SetMasterVolume(hundredthsDb); }
    int32_t MasterVolume() const override { return mixer_.MasterVolume(); }
    void SetMuted(bool muted) override { mixer_.SetMuted(muted); }
    bool Muted() const override { return mixer_.Muted(); }

private:
    Mixer mixer_;
    ClockDrivenMixer clock_{mixer_};
};

} // namespace

float GainOfHundredthsDb(int32_t hundredthsDb) {
    if (hundredthsDb <= kSilentVolume) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

int64_t PcmSource::Read(int64_t first, float *out, int64_t count) {
    const int64_t frames = Frames();
    if (first < 0 || first >= frames || count <= 0) return 0;
    const int64_t n = std::min(count, frames - first);
    std::memcpy(out, samples_.data() + first * kMixChannels,
                static_cast<size_t>(n) * kMixChannels * sizeof(float));
    return n;
}

void InstallAudio(AudioService *audio) {
    Installed() = audio;
}

AudioService *InstalledAudio() {
    return Installed();
}

AudioService &Audio() {
    if (Installed()) return *Installed();
    static SilentAudio silent;
    return silent;
}

} // namespace cb::platform
