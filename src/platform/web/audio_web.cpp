// Sound in the browser: files decoded as they are opened, the mixer on the game clock handing its blocks to
// Web Audio.
#include "platform/web/soundreaders.h"
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>

namespace cb::platform {

namespace {

OpenedSound Fail(std::string why) { return OpenedSound{nullptr, std::move(why)}; }

} // namespace

WebAudio::WebAudio() : previous_(InstalledAudio()) {
    mixer_.SetBeforeVoiceCall([this] { CatchUp(); });
    clock_.StartCapture();
    InstallAudio(this);
}

WebAudio::~WebAudio() {
    mixer_.SetBeforeVoiceCall({});
    if (InstalledAudio() == this) InstallAudio(previous_);
}

OpenedSound WebAudio::Open(std::string_view realPath) {
    std::string path(realPath);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Fail("cannot be opened");
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return DecodeSoundBytes(bytes);
}

std::unique_ptr<Voice> WebAudio::CreateVoice(std::shared_ptr<SoundSource> source) {
    CatchUp();
    return mixer_.CreateVoice(std::move(source));
}

void WebAudio::SetMasterVolume(int32_t hundredthsDb) {
    CatchUp();
    mixer_.SetMasterVolume(hundredthsDb);
}

void WebAudio::SetMuted(bool muted) {
    CatchUp();
    mixer_.SetMuted(muted);
}

void WebAudio::CatchUp() { clock_.CatchUp(Time().NowMs()); }

void WebAudio::Pump() {
    CatchUp();
    std::vector<float> block = clock_.TakeCapture();
    clock_.StartCapture();
    bool heard = false;
    for (float s : block)
        if (s != 0.0f) {
            heard = true;
            break;
        }
    SetSoundHeard(heard);
    // Silence is only counted (0 for its samples): the page keeps its place in time without a buffer.
    if (block.empty()) return;
    EM_ASM(
        {
            if (Module.cbPlayBlock) Module.cbPlayBlock($0, $1);
        },
        heard ? block.data() : nullptr, static_cast<int>(block.size() / kMixChannels));
}

} // namespace cb::platform
