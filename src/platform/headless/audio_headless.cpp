// Deterministic audio over the platform clock, with FFmpeg decoding as on the desktop.
#include "platform/headless/audio_headless.h"

#include "platform/qt/audio_qt.h"
#include "platform/services.h"

namespace cb::platform {

// previous_ is read before InstallAudio(this) runs, so the destructor can put back whatever audio
// service was installed before. The hook makes every voice call on this mixer first mix up to the
// platform clock's present.
HeadlessAudio::HeadlessAudio() : previous_(InstalledAudio()) {
    mixer_.SetBeforeVoiceCall([this] { CatchUp(); });
    InstallAudio(this);
}

HeadlessAudio::~HeadlessAudio() {
    // Voices can outlive this object, so the hook that captures this is cleared first. The
    // previous service is restored only if this one is still installed; a service installed later
    // is left in place.
    mixer_.SetBeforeVoiceCall({});
    if (InstalledAudio() == this) InstallAudio(previous_);
}

OpenedSound HeadlessAudio::Open(std::string_view realPath) {
    // The path is recorded before decoding, so a file that fails to decode still appears in the
    // list.
    opened.emplace_back(realPath);
    return DecodeSoundFile(realPath);
}

std::unique_ptr<Voice> HeadlessAudio::CreateVoice(std::shared_ptr<SoundSource> source) {
    CatchUp();
    return mixer_.CreateVoice(std::move(source));
}

void HeadlessAudio::SetMasterVolume(int32_t hundredthsDb) {
    // Catching up first mixes the frames that fell due before the change at the old volume, so a
    // capture changes volume at the right sample.
    CatchUp();
    mixer_.SetMasterVolume(hundredthsDb);
}

void HeadlessAudio::SetMuted(bool muted) {
    CatchUp();
    mixer_.SetMuted(muted);
}

void HeadlessAudio::CatchUp() {
    clock_.CatchUp(Time().NowMs());
}

void HeadlessAudio::StartCapture() {
    CatchUp();
    clock_.StartCapture();
}

std::vector<float> HeadlessAudio::TakeCapture() {
    CatchUp();
    return clock_.TakeCapture();
}

} // namespace cb::platform
