// Stepping the tracks of an animation state and telling when a one-shot animation is done.
#include "objects/animationstate.h"

#include "text/strings.h"

#include <algorithm>

namespace cb {

int16_t AnimationState::GetNumFrames() const {
    size_t longest = 0;
    for (const Track& t : tracks_) longest = std::max(longest, t.frames.size());
    return static_cast<int16_t>(std::min<size_t>(longest, INT16_MAX));
}

void AnimationState::AddFrameSet(std::vector<std::string> frameset) {
    tracks_.push_back(Track{std::move(frameset), 0, loop_, false});
}

void AnimationState::SetLoopState(const std::string& text) { loop_ = IEquals(text, "loop"); }

bool AnimationState::IsLoopDone() const {
    return std::all_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.done; });
}

void AnimationState::Reset() {
    for (Track& t : tracks_) {
        t.position = 0;
        t.done = false;
    }
}

void AnimationState::UpdateAnimationPos() {
    if (IsLoopDone()) return;
    for (Track& t : tracks_) {
        if (t.frames.empty()) {
            // An empty track has nothing to show; it counts as done so a one-shot state can still end.
            t.done = !t.loops;
            continue;
        }
        t.position = static_cast<int16_t>((t.position + 1) % static_cast<int>(t.frames.size()));
        if (t.position == 0 && !t.loops) t.done = true;
    }
}

void AnimationState::EnumerateAllFrames(std::vector<std::string>& frameList) const {
    for (const Track& t : tracks_) frameList.insert(frameList.end(), t.frames.begin(), t.frames.end());
}

std::vector<std::string> AnimationState::GetCurrAnimationPos() const {
    std::vector<std::string> names;
    names.reserve(tracks_.size());
    for (const Track& t : tracks_)
        if (!t.frames.empty()) names.push_back(t.frames[static_cast<size_t>(t.position)]);
    return names;
}

} // namespace cb
