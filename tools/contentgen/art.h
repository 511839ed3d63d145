// Pictures of the game: which files to draw, the frames each holds, and the drawing helpers the painters
// share.
#pragma once

#include <QColor>
#include <QPainter>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace cb::contentgen {

// Paints one frame: the painter's origin is the frame's top-left corner, the frame is w x h pixels.
using FramePainter = std::function<void(QPainter&, const QString& frame, int w, int h)>;

// One picture file: where it goes, where its frames are listed (a frame file of the content, read for the
// frames' names and rectangles) or, for a picture without a frame file, its one frame's size.
struct PictureJob {
    std::string output;        // relative to the game directory
    std::string frameFile;     // relative to the content directory, or "" for a single frame
    int width = 0, height = 0; // the single frame's size when frameFile is ""
    FramePainter paint;
};

std::vector<PictureJob> PictureJobs();

// Draws every picture under gameDir; returns the number of failures (each reported on stderr).
int WritePictures(const std::string& contentDir, const std::string& gameDir);

// ---- drawing helpers ----
extern const QColor kInk;
QPen Ink(double width = 3);
void Blob(QPainter& p, const QRectF& r, const QColor& fill, double pen = 3);
void Box(QPainter& p, const QRectF& r, double radius, const QColor& fill, double pen = 3);
void Label(QPainter& p, const QRectF& r, const QString& text, int pixels, const QColor& color,
           int flags = Qt::AlignCenter);
void Heart(QPainter& p, QPointF centre, double size, const QColor& fill);
void Star(QPainter& p, QPointF centre, double radius, const QColor& fill);
void Line(QPainter& p, QPointF a, QPointF b, const QColor& color, double width);
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color);
void Sparkle(QPainter& p, QPointF centre, double radius);
enum class Mood { Sad, Ok, Happy, Ow };
// Eyes, brows and mouth around a face centre; `scale` scales the whole face.
void Face(QPainter& p, QPointF centre, double scale, Mood mood, bool eyesWide = false);
// A push button's face for the frames "normal", "bright" and "brighter".
void ButtonFace(QPainter& p, int w, int h, const QString& frame, const QColor& base, const QString& text,
                int pixels, bool round);
// A room's wall and tiled floor, 800 x 600.
void Wall(QPainter& p, const QColor& wall, const QColor& floorA, const QColor& floorB);
// The tool pictures, drawn to fill `box`.
void ToolIcon(QPainter& p, const QString& tool, const QRectF& box);
// The critters, drawn in a 280 x 240 box: stage 0 poorly, 1 mending, 2 well; pose as in the frame names.
void Dog(QPainter& p, int stage, const QString& pose);
void Giraffe(QPainter& p, int stage, const QString& pose);
void Penguin(QPainter& p, int stage, const QString& pose);
void Bunny(QPainter& p, int stage, const QString& pose);

// The pictures of the arcade games, the light lab and the star watch.
void AddGamePictures(std::vector<PictureJob>& jobs);

} // namespace cb::contentgen
