// Whether a point is on an object, and which named region of its frames it is on.
#include "objects/gameobject.h"

#include "display/display.h"
#include "objects/drawing.h"
#include "text/strings.h"

namespace cb {

namespace {

// Whether the picture pixel under a point of a frame counts as the object. On the full-screen path every
// pixel does: the frame rectangle alone decides, so thin outlines stay easy to click. On the window path,
// where pictures are copied without their colour key, a transparent pixel is not part of the object.
bool PixelCounts(const Surface& picture, const AnimationFrame& frame, int32_t lx, int32_t ly) {
    if (!ActiveDisplay || ActiveDisplay->Path() != DisplayPath::Window) return true;
    return picture.PixelAt(frame.textureX + lx, frame.textureY + ly) !=
           ActiveDisplay->ColorToPixel(kTransparentColor);
}

} // namespace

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
    for (const auto& frame : m_colCurrentFrames) {
        int32_t left = ResolvePlacement(frame->ScreenX, xpos);
        int32_t top = ResolvePlacement(frame->ScreenY, ypos);
        if (left < x && x < left + frame->width && top < y && y < top + frame->height &&
            PixelCounts(*m_ptrPictureDD, *frame, x - left, y - top))
            return true;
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
        if (left <= x && x <= left + frame->width && top <= y && y <= top + frame->height &&
            (!m_ptrPictureDD || PixelCounts(*m_ptrPictureDD, *frame, x - left, y - top))) {
            under = frame.get();
            lx = x - left;
            ly = y - top;
        }
    }
    const std::vector<Region>* regions =
        under && !IEquals(under->RegionName, "nothing") ? m_colRegionLists.Find(under->RegionName) : nullptr;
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
