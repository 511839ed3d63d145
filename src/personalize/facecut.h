// The photo wizard's picture work without windows: the clicked outline, the scroll ranges of the outline
// window, cutting the face out along the outline, the bilinear shrink to 32 x 32, and the cursor picture
// composed from the face and the suit.
#pragma once

#include "platform/services.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

using platform::Picture;

// One clicked point of the outline, in twips relative to the photo's top-left corner, with the point
// before it (the first point's previous point is itself).
struct PolygonLine {
    int16_t m_nTrueX1 = 0;
    int16_t m_nTrueY1 = 0;
    int16_t m_nTrueX2 = 0;
    int16_t m_nTrueY2 = 0;
};

// The points clicked around the face, in click order.
class FaceOutline {
public:
    // The segment controls are numbered 1 to 99 below the template's 100.
    static constexpr int kMaxPoints = 99;

    // A click at (x, y) twips relative to the photo. False when it is not recorded: the outline is full
    // or the position does not fit a 16-bit integer.
    bool AddPoint(double xTwips, double yTwips);
    // No points: nothing; one or two points: all go (a lone segment is no outline); more: the last goes.
    void UndoLine();
    void ResetLines() { lines_.clear(); }

    int Count() const { return static_cast<int>(lines_.size()); }
    const std::vector<PolygonLine>& Lines() const { return lines_; }

private:
    std::vector<PolygonLine> lines_;
};

// The scroll bars of the outline window for a photo: each bar scrolls in steps of 20 pixels.
struct ScrollRanges {
    bool horizontal = false;
    int horizontalMax = 0;
    bool vertical = false;
    int verticalMax = 0;
};
inline constexpr int kScrollStep = 20;
inline constexpr int kScrollBarThickness = 17;
ScrollRanges ComputeScrollRanges(int photoWidth, int photoHeight, int windowWidth, int windowHeight,
                                 int headerHeight);

// The transparent colour of the game, RGB(200, 200, 200), as an opaque 0xAARRGGBB pixel.
inline constexpr uint32_t kKeyPixel = 0xFFC8C8C8u;
inline constexpr uint32_t kBlackPixel = 0xFF000000u;

// round-half-to-even(v - 0.5): for an odd whole v it gives v - 1, so the blend weight reaches 1.
int FloorHalf(double v);

// Which pixels of a w x h block lie inside the polygon (non-zero winding: the direction the points were
// clicked in does not matter). A pixel is inside when its centre is. Fewer than three points: none.
struct PixelPoint {
    int x = 0;
    int y = 0;
};
std::vector<uint8_t> PolygonMask(const std::vector<PixelPoint>& points, int width, int height);

// The face cut out of the photo along the outline, over the outline's bounding box: the photo inside,
// RGB(200, 200, 200) outside. An empty picture when the bounding box is empty.
Picture CutFace(const Picture& photo, const std::vector<PolygonLine>& lines);

// The bilinear shrink of a picture to width x height; source pixels that do not exist count as black.
Picture Resize(const Picture& source, int width, int height);

// The 32 x 32 face: the cut, shrunk.
inline constexpr int kFaceSize = 32;
Picture MakeFace(const Picture& photo, const std::vector<PolygonLine>& lines);

// Copies the width x height block at (0, 0) of source onto destination at (x, y), leaving destination
// pixels alone where the source pixel has exactly the key colour (or lies outside the source).
void DrawWithColorKey(Picture& destination, const Picture& source, int x, int y, int width, int height,
                      uint32_t key);

// The 64 x 128 cursor picture: the suit's top-left 64 x 96 block at (0, 32), the face over it at
// (16 + dx, dy) with its RGB(200, 200, 200) pixels left out, RGB(200, 200, 200) everywhere else. A missing
// face or suit (nullptr) is left out.
inline constexpr int kCursorWidth = 64;
inline constexpr int kCursorHeight = 128;
Picture CompositeCursor(const Picture* face, const Picture* suit, int dx, int dy);

// The personal pictures: "images\person\<name>" below the global references of the game.
std::string PersonPicturePath(const std::string& name);
inline constexpr const char* kFaceFile = "face.bmp";
inline constexpr const char* kSuitFile = "doctorsuit.bmp";
inline constexpr const char* kCursorFile = "doctor.bmp";

// Saves a personal picture as a 24-bit bitmap (every colour, RGB(200, 200, 200) included, kept exact),
// making its folder when needed. False when it could not be written.
bool SavePersonPicture(const Picture& picture, const std::string& name);

} // namespace cb
