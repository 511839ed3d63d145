// The sound keys, their settings file and the volume indicator.
#include "flow/soundcontrols.h"

#include "flow/settings.h"
#include "platform/audio.h"
#include "platform/services.h"
#include "text/convert.h"
#include "text/eventlog.h"
#include "text/strings.h"

#include <algorithm>

namespace cb {

SoundChoice ReadSoundChoice() {
    SoundChoice choice;
    auto words = SplitNonEmpty(ReadSettingLine(kSoundVolumeFile), " ");
    if (!words.empty()) {
        if (auto volume = ToInt32(words[0]); volume && *volume >= 0 && *volume <= SoundChoice::kSteps)
            choice.volume = static_cast<int>(*volume);
        choice.muted = words.size() > 1 && IEquals(words[1], "muted");
    }
    return choice;
}

bool SaveSoundChoice(const SoundChoice& choice) {
    std::string line = std::to_string(choice.volume);
    if (choice.muted) line += " muted";
    return WriteSettingLine(kSoundVolumeFile, line);
}

int32_t VolumeLevel(int volume) {
    if (volume <= 0) return platform::kSilentVolume;
    return static_cast<int32_t>(-300 * (SoundChoice::kSteps - std::min(volume, SoundChoice::kSteps)));
}

// ---- the indicator ----

namespace {

// A panel in the top right corner: the speaker on the left, ten bars rising to the right.
constexpr Rect kPanel{620, 16, 784, 64};
constexpr int kBarLeft = 672;
constexpr int kBarWidth = 8;
constexpr int kBarGap = 3;

} // namespace

void SoundIndicator::Show(const SoundChoice& choice, int64_t nowMs) {
    choice_ = choice;
    until_ = nowMs + kShownMs;
}

Rect SoundIndicator::Area(int64_t nowMs) const { return nowMs < until_ ? kPanel : Rect{}; }

void SoundIndicator::Draw(Surface& surface, int64_t nowMs) const {
    if (nowMs >= until_) return;
    const uint32_t panel = surface.ToPixel(Rgb(30, 34, 52));
    const uint32_t edge = surface.ToPixel(Rgb(250, 250, 250));
    const uint32_t lit = surface.ToPixel(choice_.muted ? Rgb(120, 120, 130) : Rgb(120, 220, 90));
    const uint32_t dim = surface.ToPixel(Rgb(70, 74, 92));
    const uint32_t cross = surface.ToPixel(Rgb(235, 60, 50));
    surface.Fill(kPanel, edge);
    surface.Fill(Rect{kPanel.left + 2, kPanel.top + 2, kPanel.right - 2, kPanel.bottom - 2}, panel);

    // The speaker: a box and a cone widening to the right.
    surface.Fill(Rect{632, 34, 640, 46}, edge);
    for (int x = 640; x < 652; ++x) {
        const int spread = (x - 640) / 2 + 6;
        surface.Fill(Rect{x, 40 - spread, x + 1, 40 + spread}, edge);
    }
    if (choice_.muted) {
        // A cross over the speaker: two diagonals of small squares.
        for (int i = 0; i < 24; i += 2) {
            surface.Fill(Rect{630 + i, 28 + i, 634 + i, 32 + i}, cross);
            surface.Fill(Rect{630 + i, 50 - i, 634 + i, 54 - i}, cross);
        }
    }

    // The bars: one per step, taller to the right, lit up to the volume.
    for (int step = 1; step <= SoundChoice::kSteps; ++step) {
        const int left = kBarLeft + (step - 1) * (kBarWidth + kBarGap);
        const int height = 6 + step * 3;
        surface.Fill(Rect{left, 56 - height, left + kBarWidth, 56}, step <= choice_.volume ? lit : dim);
    }
}

// ---- the keys ----

void SoundControls::Start() {
    choice_ = ReadSoundChoice();
    Apply();
}

bool SoundControls::HandleKey(int charCode) {
    switch (charCode) {
    case 'm':
    case 'M':
        choice_.muted = !choice_.muted;
        break;
    case '-':
        choice_.volume = std::max(0, choice_.volume - 1);
        choice_.muted = false;
        break;
    case '+':
    case '=': // the + key without Shift
        choice_.volume = std::min(SoundChoice::kSteps, choice_.volume + 1);
        choice_.muted = false;
        break;
    default:
        return false;
    }
    Apply();
    // It still applies to this run when it cannot be kept.
    if (!SaveSoundChoice(choice_)) LogEvent("The sound choice could not be saved", kError);
    indicator_.Show(choice_, platform::Time().NowMs());
    return true;
}

void SoundControls::Apply() {
    platform::Audio().SetMasterVolume(VolumeLevel(choice_.volume));
    platform::Audio().SetMuted(choice_.muted);
}

} // namespace cb
