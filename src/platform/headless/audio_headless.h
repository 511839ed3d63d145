// Deterministic audio: sound files decoded for real, voices moved on by the platform clock, no device.
//
// A voice that runs for as long as its decoded length on the virtual clock has played through, so tests
// and the headless player see the same lengths and endings as a player at the speakers.
#pragma once

#include "platform/audio.h"
#include "platform/mixer.h"

#include <vector>

namespace cb::platform {

class HeadlessAudio : public AudioService {
public:
    // Installs itself for its lifetime (the one installed before comes back afterwards).
    HeadlessAudio();
    ~HeadlessAudio() override;
    HeadlessAudio(const HeadlessAudio&) = delete;
    HeadlessAudio& operator=(const HeadlessAudio&) = delete;

    OpenedSound Open(std::string_view realPath) override;
    std::unique_ptr<Voice> CreateVoice(std::shared_ptr<SoundSource> source) override;
    void SetMasterVolume(int32_t hundredthsDb) override;
    int32_t MasterVolume() const override { return mixer_.MasterVolume(); }
    void SetMuted(bool muted) override;
    bool Muted() const override { return mixer_.Muted(); }

    // Mixes up to the clock's present.
    void CatchUp();
    // From now on the mixed samples are kept (instead of only moving the voices on).
    void StartCapture();
    // The samples mixed since StartCapture, stereo float at kMixRate; capturing stops.
    std::vector<float> TakeCapture();

    size_t VoiceCount() const { return mixer_.VoiceCount(); }
    // The loudest sample level given to the limiter since the last call.
    float TakeLoudestBeforeLimiter() { return mixer_.TakeLoudestBeforeLimiter(); }
    // Files opened so far, in order (to see which sounds were rendered and how often).
    std::vector<std::string> opened;

private:
    Mixer mixer_;
    ClockDrivenMixer clock_{mixer_};
    AudioService* previous_;
};

} // namespace cb::platform
