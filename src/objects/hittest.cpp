// Whether a point is on an object, and which named region of its frames it is on.
#include "objects/gameobject.h"

#include "text/strings.h"

namespace cb {

bool GameObject::AreWeOnTheObject(int16_t x, int16_t y) {
    // An object without a picture is never hit.
    if (!m_ptrPictureDD) return false;
    if (y == -1) {
        int32_t dx = x - xpos;
        return dx >= 0 && dx < width;
    }
    int32_t dx = x - xpos;
    int32_t dy = y - ypos;
    if (dx < 0 || dy < 0 || dx > width || dy > height) return false;
    // Frames are drawn with a colour key but tested by their rectangles alone: a transparent pixel inside a
    // frame still counts, so thin outlines stay easy to click.
    for (const auto& frame : m_colCurrentFrames) {
        int32_t left = ResolvePlacement(frame->ScreenX, xpos);
        int32_t top = ResolvePlacement(frame->ScreenY, ypos);
        if (left < x && x < left + frame->width && top < y && y < top + frame->height) return true;
    }
    return false;
}

std::string GameObject::GetRegionAt(int16_t x, int16_t y) {
    if (m_colRegionLists.empty()) {
        m_strCurrentRegion.clear();
        return "";
    }
    const AnimationFrame* under = nullptr;
    int32_t lx = 0, ly = 0;
    for (const auto& frame : m_colCurrentFrames) {
        int32_t left = ResolvePlacement(frame->ScreenX, xpos);
        int32_t top = ResolvePlacement(frame->ScreenY, ypos);
        if (left <= x && x <= left + frame->width && top <= y && y <= top + frame->height) {
            under = frame.get();
            lx = x - left;
            ly = y - top;
        }
    }
    const std::vector<Region>* regions = under && !IEquals(under->RegionName, "nothing")
                                             ? m_colRegionLists.Find(under->RegionName)
                                             : nullptr;
    if (!regions || regions->empty()) {
        m_strCurrentRegion.clear();
        return "";
    }
    std::string result;
    for (const Region& region : *regions) {
        if (region.X1 <= lx && lx <= region.X2 && region.Y1 <= ly && ly <= region.Y2) {
            m_strCurrentRegion = region.Name;
            result = region.Name;
        }
    }
    return result;
}

std::string GameObject::PeekCurrentState(int16_t x, int16_t y, const std::string& action) {
    if (!AreWeOnTheObject(x, y)) return "nothing";
    return GetRegionAt(x, y) + action;
}

} // namespace cb
