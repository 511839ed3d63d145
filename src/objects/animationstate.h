// An animation state: parallel tracks of frame names stepped together at one interval.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

class AnimationState {
public:
    std::string Name;
    int16_t Interval = 0;

    // Length of the longest track; 0 without tracks.
    int16_t GetNumFrames() const;
    // Appends a track that loops when the state loops now.
    void AddFrameSet(std::vector<std::string> frameset);
    bool GetLoopState() const { return loop_; }
    void SetLoopState(const std::string& text);
    // True when every track has wrapped around without looping (also without tracks).
    bool IsLoopDone() const;
    void Reset();
    // One step of every track.
    void UpdateAnimationPos();
    void EnumerateAllFrames(std::vector<std::string>& frameList) const;
    // The name each track shows now, track by track.
    std::vector<std::string> GetCurrAnimationPos() const;

    size_t TrackCount() const { return tracks_.size(); }

private:
    struct Track {
        std::vector<std::string> frames;
        int16_t position = 0;
        bool loops = false;
        bool done = false;
    };
    bool loop_ = false;
    std::vector<Track> tracks_;
};

} // namespace cb
