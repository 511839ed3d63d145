// The platform in a web browser (Emscripten, no threads): the game clock on the page's main loop, the frame
// in a canvas, sound handed to Web Audio in blocks, pictures decoded with stb, page dialogs.
//
// Everything runs on the browser's one main thread. The page's main loop moves the game clock on by the wall
// clock, with the desktop's rules, running when a timer falls due; input events first bring it up to the
// present.
#pragma once

#include "platform/audio.h"
#include "platform/display.h"
#include "platform/frameconversion.h"
#include "platform/gameclock.h"
#include "platform/mixer.h"
#include "platform/services.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform {

// The page's wall clock in milliseconds (performance.now()).
double WallMs();

// The page's main loop runs when there is something to do, not on every frame the browser draws: when the
// clock's next timer falls due, or at least every kIdleLoopWaitMs (the saved files are looked at); while
// sound is heard, on a steady beat of kSoundLoopWaitMs (the game's drawing tick), its blocks handed to Web
// Audio a little ahead of time, and of kStillSoundLoopWaitMs once the picture has stood still for
// kStillMs (the first frame that changes brings the quicker beat back). A still screen costs the page one
// short run per game tick, or every other tick while sound plays.
inline constexpr int64_t kSoundLoopWaitMs = 50;
inline constexpr int64_t kStillSoundLoopWaitMs = 100;
inline constexpr double kStillMs = 1000;
inline constexpr int64_t kIdleLoopWaitMs = 100;

// Game time on the page: the page's main loop catches the clock up on every run (and input first brings it
// up to the present); the clock tells the loop when its next timer falls due.
class WebClock : public GameClock {
public:
    explicit WebClock(std::function<double()> wallMs = WallMs) : GameClock(std::move(wallMs)) {}

protected:
    void WakeIn(std::optional<int64_t> waitMs) override;
};

// Whether the last block of the mix had sound in it (the main loop keeps a steady beat while it does).
void SetSoundHeard(bool heard);
// Whether the picture has stood still for kStillMs (the beat slows while it does).
void SetPictureStill(bool still);

// window.alert and window.confirm: the page's own dialogs, which hold the game as a message box does.
class PageDialogs : public MessageBoxes {
public:
    Answer Show(std::string_view title, std::string_view text, Buttons buttons) override;
};

class PageShell : public Shell {
public:
    // Web pages and mail links only, in a new tab.
    bool OpenUrl(std::string_view url) override;
    void Beep() override;
    // A page has no other copy to keep out: each tab plays on its own.
    bool AcquireSingleInstance(std::string_view) override { return true; }
};

// BMP, JPEG and GIF through stb_image; BMP and PNG written with stb_image_write.
class StbImages : public Images {
public:
    std::optional<Picture> Load(std::string_view path, PictureFault* fault = nullptr) override;
    std::optional<Picture> LoadFromMemory(std::string_view bytes, PictureFault* fault = nullptr) override;
    bool SaveBmp(const Picture& picture, std::string_view path) override;
    bool SavePng(const Picture& picture, std::string_view path) override;
};

// Sound on the game clock: the mixer runs on the main loop, every frame that fell due mixed as game time
// moves, and the block handed to the page's Web Audio output, which plays it a moment later.
class WebAudio : public AudioService {
public:
    WebAudio();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    OpenedSound Open(std::string_view realPath) override;
    std::unique_ptr<Voice> CreateVoice(std::shared_ptr<SoundSource> source) override;
    void SetMasterVolume(int32_t hundredthsDb) override;
    int32_t MasterVolume() const override { return mixer_.MasterVolume(); }
    void SetMuted(bool muted) override;
    bool Muted() const override { return mixer_.Muted(); }

    // Mixes up to the clock's present and hands what was mixed to the page.
    void Pump();

private:
    void CatchUp();

    Mixer mixer_;
    ClockDrivenMixer clock_{mixer_};
    AudioService* previous_;
};

// The frame in the page's canvas (800 x 600, scaled by the page with its aspect kept).
class CanvasDisplay : public DisplayDevice {
public:
    bool Open() override { return true; }
    std::optional<PixelMasks> SetFullScreenMode(int width, int height, int bitsPerPixel) override;
    bool TakeFullScreen() override { return true; }
    bool TestWindowMode(int width, int height, int bitsPerPixel) override;
    std::optional<PixelMasks> OpenWindow(int width, int height, int bitsPerPixel) override;
    void Present(const FrameView& frame) override;
    void Close() override {}
    void SetInput(DisplayInput input) override { input_ = std::move(input); }
    void ShowSystemCursor(bool visible) override;

    const DisplayInput& Input() const { return input_; }
    int64_t FramesPresented() const { return presented_; }
    int64_t FramesDrawn() const { return drawn_; }
    // Tells the main loop whether the picture has stood still for kStillMs up to nowMs (wall time): no
    // frame that changed was presented meanwhile, or none at all while the game's frame timer slept.
    void LookWhetherStill(double nowMs);

private:
    DisplayInput input_;
    FrameConversion conversion_{kScreenRgbaBytes};
    std::vector<uint32_t> rgba_; // the canvas's bytes R, G, B, A
    int64_t presented_ = 0;
    int64_t drawn_ = 0;
    double changedAtMs_ = 0; // wall time of the last frame that changed
};

// Owns the page's services and installs them for its lifetime.
class WebPlatform {
public:
    WebPlatform();
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    WebClock clock;
    PageDialogs dialogs;
    PageShell shell;
    StbImages images;

private:
    Services previous_;
};

} // namespace cb::platform
