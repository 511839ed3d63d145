// The photo wizard's picture work: outline points, scroll ranges, the winding-rule cut, the bilinear shrink
// and the composed cursor picture.
#include "personalize/facecut.h"

#include "platform/files.h"
#include "text/convert.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace cb {

namespace {

// A click at pixel (10, 4) is stored as (150, 60) twips.
constexpr int kTwipsPerPixel = 15;

// Checked before the cast to int16_t, because casting a double outside that range is undefined
// behaviour.
bool FitsInt16(double v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

// Rounds half to even: 45 twips gives 3 pixels, 22 twips gives 1.47 and so 1 pixel.
int ToPixels(int16_t twips) {
    return static_cast<int>(RoundHalfEven(static_cast<double>(twips) / kTwipsPerPixel));
}

// Shift 0 gives blue, 8 green and 16 red in a 0xAARRGGBB pixel.
uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

} // namespace

bool FaceOutline::AddPoint(double xTwips, double yTwips) {
    // The count is checked first, so the 100th click is refused even when its position fits.
    if (Count() >= kMaxPoints) return false;
    double x = RoundHalfEven(xTwips);
    double y = RoundHalfEven(yTwips);
    if (!FitsInt16(x) || !FitsInt16(y)) return false;
    PolygonLine line;
    line.m_nTrueX1 = static_cast<int16_t>(x);
    line.m_nTrueY1 = static_cast<int16_t>(y);
    // The first point's segment has zero length; each later one runs back to the click before it,
    // so the stored outline is never closed here.
    if (lines_.empty()) {
        line.m_nTrueX2 = line.m_nTrueX1;
        line.m_nTrueY2 = line.m_nTrueY1;
    } else {
        line.m_nTrueX2 = lines_.back().m_nTrueX1;
        line.m_nTrueY2 = lines_.back().m_nTrueY1;
    }
    lines_.push_back(line);
    return true;
}

void FaceOutline::UndoLine() {
    // Two points are cleared together, as a lone segment is no outline; with three, only the third
    // goes.
    if (lines_.size() <= 2)
        lines_.clear();
    else
        lines_.pop_back();
}

ScrollRanges ComputeScrollRanges(int photoWidth, int photoHeight, int windowWidth, int windowHeight,
                                 int headerHeight) {
    ScrollRanges ranges;
    // The pixels the window cannot show, after a scroll bar's width. Photo 800 wide, window 600:
    // 800 + 17 - 600 = 217, 217 / 20 = 10.85, so horizontalMax is 11.
    int spareX = photoWidth + kScrollBarThickness - windowWidth;
    if (spareX > 0) {
        ranges.horizontal = true;
        ranges.horizontalMax = static_cast<int>(RoundHalfEven(static_cast<double>(spareX) / kScrollStep));
    }
    // The vertical spare also counts the header above the photo.
    int spareY = photoHeight + kScrollBarThickness + headerHeight - windowHeight;
    if (spareY > 0) {
        ranges.vertical = true;
        ranges.verticalMax = static_cast<int>(RoundHalfEven(static_cast<double>(spareY) / kScrollStep));
    }
    return ranges;
}

// 1.25 gives round(0.75) = 1, so the blend weight is 0.25; 3.0 gives round(2.5) = 2, weight 1.
int FloorHalf(double v) { return static_cast<int>(RoundHalfEven(v - 0.5)); }

std::vector<uint8_t> PolygonMask(const std::vector<PixelPoint>& points, int width, int height) {
    // The mask is sized before the checks, so the caller always gets width x height bytes, all
    // zero when nothing is inside.
    std::vector<uint8_t> mask(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 0);
    if (points.size() < 3 || width <= 0 || height <= 0) return mask;
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = 0; y < height; ++y) {
        // Vertices are whole pixels and the row is sampled at its centre, so no vertex lies on the line.
        double yc = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const PixelPoint& a = points[i];
            // Wraps the last point back to the first, closing the polygon that the stored lines
            // leave open.
            const PixelPoint& b = points[(i + 1) % points.size()];
            int direction = 0;
            // Strict comparisons skip horizontal edges; downward edges count +1 and upward ones
            // -1.
            if (a.y < yc && yc < b.y) direction = 1;
            if (b.y < yc && yc < a.y) direction = -1;
            if (direction == 0) continue;
            // The crossing's x by linear interpolation; b.y differs from a.y here, since direction
            // is not zero.
            double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            crossings.push_back({x, direction});
        }
        // Sorting lets one left-to-right sweep add each crossing once the pixel centre has passed
        // it.
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        size_t next = 0;
        int winding = 0;
        for (int x = 0; x < width; ++x) {
            double xc = x + 0.5;
            while (next < crossings.size() && crossings[next].x < xc)
                winding += crossings[next++].direction;
            // Any non-zero winding is inside, so a region the outline circles twice stays inside.
            if (winding != 0) mask[static_cast<size_t>(y) * width + x] = 1;
        }
    }
    return mask;
}

Picture CutFace(const Picture& photo, const std::vector<PolygonLine>& lines) {
    int minX = photo.width, minY = photo.height, maxX = 0, maxY = 0;
    auto widen = [&](int x, int y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    std::vector<PixelPoint> points;
    points.reserve(lines.size());
    for (const PolygonLine& line : lines) {
        PixelPoint p{ToPixels(line.m_nTrueX1), ToPixels(line.m_nTrueY1)};
        points.push_back(p);
        widen(p.x, p.y);
        widen(ToPixels(line.m_nTrueX2), ToPixels(line.m_nTrueY2));
    }
    Picture cut;
    int width = maxX - minX;
    int height = maxY - minY;
    // Points that all share one row or one column give an empty picture.
    if (width <= 0 || height <= 0) return cut;
    cut.width = width;
    cut.height = height;
    cut.pixels.assign(static_cast<size_t>(width) * height, kKeyPixel);
    // Points are moved into the box's coordinates so the mask lines up with the cut's pixels.
    for (PixelPoint& p : points) {
        p.x -= minX;
        p.y -= minY;
    }
    std::vector<uint8_t> inside = PolygonMask(points, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t at = static_cast<size_t>(y) * width + x;
            if (!inside[at]) continue;
            // Inside the outline the photo shows; where the box runs past the photo there is nothing (black).
            int px = minX + x, py = minY + y;
            bool onPhoto = px >= 0 && py >= 0 && px < photo.width && py < photo.height;
            // Photo pixels are forced opaque.
            cut.pixels[at] = onPhoto ? (photo.At(px, py) | 0xFF000000u) : kBlackPixel;
        }
    }
    return cut;
}

Picture Resize(const Picture& source, int width, int height) {
    Picture result;
    // A target with no area gives an empty picture.
    if (width <= 0 || height <= 0) return result;
    result.width = width;
    result.height = height;
    result.pixels.assign(static_cast<size_t>(width) * height, kBlackPixel);
    auto read = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= source.width || y >= source.height) return 0;
        return source.At(x, y);
    };
    // Shrinking 64 wide to 32 gives scale 2, so target column 5 samples source x 10.
    double scaleX = static_cast<double>(source.width) / width;
    double scaleY = static_cast<double>(source.height) / height;
    for (int j = 0; j < height; ++j) {
        double c = scaleY * j;
        int y1 = FloorHalf(c);
        // On the last row or column the second sample repeats the first, so reads stay inside the
        // source.
        int y2 = y1 + 1 < source.height ? y1 + 1 : y1;
        double fy = c - y1;
        for (int i = 0; i < width; ++i) {
            double a = scaleX * i;
            int x1 = FloorHalf(a);
            int x2 = x1 + 1 < source.width ? x1 + 1 : x1;
            double fx = a - x1;
            uint32_t p11 = read(x1, y1), p21 = read(x2, y1), p12 = read(x1, y2), p22 = read(x2, y2);
            uint32_t out = 0xFF000000u;
            // Only blue, green and red are blended; the alpha byte stays 0xFF.
            for (int shift : {0, 8, 16}) {
                auto blend = [](double f, uint32_t first, uint32_t second) {
                    // The mask keeps each blended channel inside one byte.
                    return static_cast<uint32_t>(
                        static_cast<int64_t>(RoundHalfEven((1 - f) * first + f * second)) & 255);
                };
                uint32_t top = blend(fx, Channel(p11, shift), Channel(p21, shift));
                uint32_t bottom = blend(fx, Channel(p12, shift), Channel(p22, shift));
                out |= blend(fy, top, bottom) << shift;
            }
            result.pixels[static_cast<size_t>(j) * width + i] = out;
        }
    }
    return result;
}

Picture MakeFace(const Picture& photo, const std::vector<PolygonLine>& lines) {
    // The cut's box has any shape, so the shrink to a square can stretch the face.
    return Resize(CutFace(photo, lines), kFaceSize, kFaceSize);
}

void DrawWithColorKey(Picture& destination, const Picture& source, int x, int y, int width, int height,
                      uint32_t key) {
    // Rows and columns stop at the requested block and at the source's size; destination pixels
    // outside its bounds are skipped one by one.
    for (int sy = 0; sy < height && sy < source.height; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= destination.height) continue;
        for (int sx = 0; sx < width && sx < source.width; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= destination.width) continue;
            uint32_t pixel = source.At(sx, sy);
            // Only the exact key colour is see-through; alpha plays no part, as a bitmap has none.
            if ((pixel & 0xFFFFFFu) == (key & 0xFFFFFFu)) continue;
            destination.pixels[static_cast<size_t>(dy) * destination.width + dx] = pixel | 0xFF000000u;
        }
    }
}

Picture CompositeCursor(const Picture* face, const Picture* suit, int dx, int dy) {
    Picture canvas;
    canvas.width = kCursorWidth;
    canvas.height = kCursorHeight;
    // Every pixel starts as the key colour, so whatever the suit and face do not cover stays
    // transparent.
    canvas.pixels.assign(static_cast<size_t>(kCursorWidth) * kCursorHeight, kKeyPixel);
    if (suit) {
        for (int y = 0; y < 96 && y < suit->height; ++y)
            for (int x = 0; x < kCursorWidth && x < suit->width; ++x)
                canvas.pixels[static_cast<size_t>(y + 32) * kCursorWidth + x] = suit->At(x, y) | 0xFF000000u;
    }
    // The face is drawn after the suit so it covers it, but the key pixels CutFace put outside the
    // outline let the suit show through.
    if (face) DrawWithColorKey(canvas, *face, 16 + dx, dy, kFaceSize, kFaceSize, kKeyPixel);
    return canvas;
}

std::string PersonPicturePath(const std::string& name) {
    std::string path;
    path.reserve(GamePath.size() + 48 + name.size());
    // The folders are joined with backslashes after GamePath.
    path.append(GamePath).append("\\Info\\GlobalReferences\\images\\person\\").append(name);
    return path;
}

bool SavePersonPicture(const Picture& picture, const std::string& name) {
    std::string path = PersonPicturePath(name);
    std::string real = platform::Files().ResolveForWrite(path);
    std::error_code ignored;
    // Folder errors are not reported here; only SaveBmp's result is returned.
    std::filesystem::create_directories(std::filesystem::path(real).parent_path(), ignored);
    platform::Files().Touched(real);
    // SaveBmp gets the path as built, while the folder was made for the resolved one.
    return platform::Pictures().SaveBmp(picture, path);
}

} // namespace cb
