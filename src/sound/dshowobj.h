// The sound player: one sound file at a time on one voice of the audio output, with the operations and
// limits the sound states use (play from the start, pause, stop, seek, rate, volume, balance).
#pragma once

#include "platform/audio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cb {

// Volume and balance are hundredths of a decibel: volume -10000 (silent) to 0 (full), balance -10000
// (left only) to 10000 (right only). Positions and durations are seconds; the rate is a factor of normal
// speed. While the player holds no sound (before Initialize, after Remove) every operation does nothing
// and every getter gives 0.
class DShowObj {
public:
    DShowObj() = default;
    ~DShowObj();
    DShowObj(const DShowObj &) = delete;
    DShowObj &operator=(const DShowObj &) = delete;

    // Takes the file (a game path, any capitals) unless it already holds that very file. A file that
    // cannot be decoded is reported once in a message box and leaves a player that plays silence.
    void Initialize(std::string_view file);
    // Stops and lets go of the sound; the file name stays.
    void Remove();

    // From the beginning, always.
    void Play();
    void Pause();
    // Stops and goes back to the beginning.
    void StopSound();
    // Moves by seconds, limited to 0 and the duration.
    void SeekSound(double seconds);
    // False only when the sound has played through to its end (or the player holds none): a stopped,
    // paused or never started sound counts as still playing.
    bool StillPlaying(int32_t timeoutMs);

    double GetRate() const;
    // A factor of 0 or less is set as 0.1.
    void SetRate(double factor);
    double GetDuration() const;
    double GetPosition() const;
    void SetPosition(double seconds);
    int32_t GetVolume() const;
    void SetVolume(int32_t volume);
    int32_t GetBalance() const;
    void SetBalance(int32_t balance);

    const std::string &FileName() const { return m_strFileName; }
    bool HasGraph() const { return m_ptrVoice != nullptr; }

private:
    std::string m_strFileName;
    std::unique_ptr<platform::Voice> m_ptrVoice;
    double m_dRate = 0;
    int32_t m_nVolume = 0;
    int32_t m_nBalance = 0;
};

} // namespace cb
