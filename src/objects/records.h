// The small records a game object is made of: states, frames, regions, and the frame placement rule.
#pragma once

#include <cstdint>
#include <string>

namespace cb {

// One named state: the sound state started, the animation run and the script that answers user actions.
struct ObjState {
    std::string Name;
    std::string SoundState;
    std::string AnimationState;
    std::string ScriptState;
};

// One frame: a rectangle of the object's picture and where it is shown.
struct AnimationFrame {
    std::string Name;
    std::string RegionName = "nothing";
    std::string RegionFile; // the full path of the region file read for it; "" when none
    int32_t textureX = 0;
    int32_t textureY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t ScreenX = -1;
    int32_t ScreenY = -1;
    int32_t FrameSetWidth = 0;
    int32_t FrameSetHeight = 0;
    bool IsVirt = false;
};

// A rectangle in the coordinates of the frame it belongs to.
struct Region {
    std::string Name;
    int16_t X1 = 0;
    int16_t Y1 = 0;
    int16_t X2 = 0;
    int16_t Y2 = 0;

    // Right and bottom edges excluded.
    bool AreWeInRegion(int32_t x, int32_t y) const { return X1 <= x && x < X2 && Y1 <= y && y < Y2; }
};

// A frame placement code against the object's own position: -1 is the position itself, below -1 an offset of
// the code's size from it, 0 or more an absolute coordinate in the parent's space.
inline int32_t ResolvePlacement(int32_t code, int32_t position) {
    if (code == -1) return position;
    if (code < -1) return position - code;
    return code;
}

} // namespace cb
