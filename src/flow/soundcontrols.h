// The family's sound keys: M mutes and unmutes, - and + step the master volume. The choice is kept in
// "SoundVolume.txt" for the next start, and a small indicator shows it over the picture for a moment.
#pragma once

#include "display/display.h"

#include <cstdint>
#include <string>

namespace cb {

struct SoundChoice {
    static constexpr int kSteps = 10;
    int volume = kSteps; // 0 (silent) to kSteps (full), 3 dB a step
    bool muted = false;
    bool operator==(const SoundChoice&) const = default;
};

// The file's one line: the volume step, then "muted" when the sound is off ("7", "7 muted").
inline constexpr const char* kSoundVolumeFile = "SoundVolume.txt";
// What the file says; a missing or unreadable file gives full volume, not muted.
SoundChoice ReadSoundChoice();
bool SaveSoundChoice(const SoundChoice& choice);
// The master volume of a step, in hundredths of a decibel.
int32_t VolumeLevel(int volume);

// The indicator drawn over the picture: the speaker (crossed out when muted) and the volume steps.
class SoundIndicator : public Overlay {
public:
    static constexpr int64_t kShownMs = 1500;
    void Show(const SoundChoice& choice, int64_t nowMs);
    Rect Area(int64_t nowMs) const override;
    void Draw(Surface& surface, int64_t nowMs) const override;

private:
    SoundChoice choice_;
    int64_t until_ = -1;
};

// The sound keys of a running game.
class SoundControls {
public:
    // Reads the kept choice and gives it to the audio output.
    void Start();
    // Acts on a key when it is one of the sound keys (M, m, -, +, =); false for any other key.
    bool HandleKey(int charCode);
    const SoundChoice& Choice() const { return choice_; }
    const SoundIndicator& Indicator() const { return indicator_; }

private:
    void Apply();

    SoundChoice choice_;
    SoundIndicator indicator_;
};

} // namespace cb
