// Sound files through FFmpeg (decoding WMA, WAV, OGG, MP3; writing WMA and WAV) and the real audio
// output: the voice mixer feeding the desktop's sound server (PulseAudio, or PipeWire in its place) on
// libpulse's own thread.
#pragma once

#include "platform/audio.h"
#include "platform/audiodevice.h"
#include "platform/mixer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform {

// Sounds up to this length are decoded whole when opened; longer ones (the music) decode as they play,
// holding about a second of samples at a time.
inline constexpr double kWholeDecodeSeconds = 30.0;

// Opens a sound file at a real path and converts it to stereo float at kMixRate.
OpenedSound DecodeSoundFile(std::string_view realPath, double wholeUpToSeconds = kWholeDecodeSeconds);

// Writes interleaved float samples (channels 1 or 2) to a sound file at a real path: ".wma" as
// WMA version 2, ".ogg" as Ogg Vorbis, anything else as 16-bit PCM WAV. Returns "" or the reason it failed.
std::string EncodeSoundFile(std::string_view realPath, const std::vector<float>& samples, int sampleRate,
                            int channels);

// The desktop's audio output. What the game sees of a voice (its position, whether it has played
// through) moves with the platform clock, exactly as on the headless platform, while the device plays
// the same voices in real time: so a state that waits for its sound ends at the same game time in the
// game and in a replay, with or without speakers. Without a sound server only the clock's voices run.
// While nothing can be heard (no voice runs, or the sound is muted) the stream rests and costs nothing.
class QtAudio : public AudioService {
public:
    QtAudio();
    ~QtAudio() override;
    QtAudio(const QtAudio&) = delete;
    QtAudio& operator=(const QtAudio&) = delete;

    OpenedSound Open(std::string_view realPath) override;
    std::unique_ptr<Voice> CreateVoice(std::shared_ptr<SoundSource> source) override;
    void SetMasterVolume(int32_t hundredthsDb) override;
    int32_t MasterVolume() const override { return mixer_.MasterVolume(); }
    void SetMuted(bool muted) override;
    bool Muted() const override { return mixer_.Muted(); }
    void SetPaused(bool paused) override;

    // True when a sound server was there to connect to.
    bool HasDevice() const;
    // True while the output rests for want of anything to hear.
    bool Resting() const;

private:
    class PulseDevice;
    class PairedVoice;
    Mixer mixer_;   // what is heard
    Mixer counted_; // what the game sees: the same voices, moved on by the platform clock
    ClockDrivenMixer countedClock_{counted_};
    DeviceOutput output_;
    std::unique_ptr<PulseDevice> device_;
};

} // namespace cb::platform
