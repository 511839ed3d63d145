// The pictures of the three arcade games, the light lab with its light board and the star watch.
#include "art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace cb::contentgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
const std::string kScreens = "Info/Screens/";

// The frame's step number: the last digit of its name ("wiggle2" gives 2), or the letter a, b, c as 0, 1, 2.
int Step(const QString& frame) {
    // An empty frame name counts as the digit '0', so Step returns 0 rather than reading past the
    // string.
    QChar last = frame.isEmpty() ? QChar('0') : frame.back();
    if (last.isDigit()) return last.digitValue();
    // Any other last character gives its distance from 'a': 'c' gives 2, 't' gives 19, and
    // capitals or punctuation give negative numbers. Callers that only test Step(f) for truth
    // treat every such non-zero value as the second look.
    return last.unicode() - 'a';
}

// Scatters `count` dots of one colour over `area` from a fixed seed. The same seed always gives
// the same sky, so a regenerated background matches the previous one exactly.
void Stars(QPainter& p, const QRectF& area, int count, unsigned seed, const QColor& color, double size) {
    unsigned state = seed;
    auto next = [&state] {
        // A linear congruential step. Unsigned arithmetic wraps modulo 2 to the power of the
        // type's width instead of overflowing, and the seed alone fixes the whole sequence.
        state = state * 1664525u + 1013904223u;
        // With a 32-bit unsigned, the top 24 bits are divided by 2^24, so each draw lies in [0, 1)
        // and never reaches 1.
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < count; ++i) {
        // Each star takes three draws in a fixed order (x, y, then radius). Raising `count`
        // therefore leaves the earlier stars exactly where they were and only adds new ones.
        QPointF c(area.x() + next() * area.width(), area.y() + next() * area.height());
        // The radius runs from 0.4 × size up to just under 1.4 × size. For example, size 5 gives
        // radii between 2 and 7.
        double r = size * (0.4 + next());
        p.drawEllipse(c, r, r);
    }
}

// A button picture with three frames; `icon` draws over the face when given.
void AddButton(std::vector<PictureJob>& jobs, const std::string& folder, QColor color, QString text,
               int pixels, bool round, std::function<void(QPainter&, int w, int h)> icon = nullptr) {
    // The job names the picture and its frame list, and its painter paints one frame from its name
    // f at w by h. The button's colour, text and icon are captured by value, so they outlive this
    // call.
    jobs.push_back({folder + "/Button.bmp", folder + "/Frames.txt", 0, 0,
                    [=](QPainter& p, const QString& f, int w, int h) {
                        // The face is painted first and the icon after it, so the icon always lies
                        // on top. A null `icon` leaves just the face.
                        ButtonFace(p, w, h, f, color, text, pixels, round);
                        if (icon) icon(p, w, h);
                    }});
}

void PlayTriangle(QPainter& p, QPointF at, double size) {
    QPolygonF tri;
    // A right-pointing triangle whose top-left corner is `at`, `size` tall and 0.85 × size wide.
    // With (34, 30) and 40, it spans x 34–68 and y 30–70.
    tri << at << at + QPointF(0, size) << at + QPointF(size * 0.85, size / 2);
    p.setPen(Ink(3));
    p.setBrush(Qt::white);
    p.drawPolygon(tri);
}

void BackArrow(QPainter& p, QPointF at) {
    QPolygonF tri;
    // A left-pointing triangle with its tip at `at`, 16 pixels long and 24 tall. Callers pass h /
    // 2 so the tip sits on the button's middle line.
    tri << at << at + QPointF(16, -12) << at + QPointF(16, 12);
    p.setPen(Ink(2));
    p.setBrush(Qt::white);
    p.drawPolygon(tri);
}

// ---- Bobbler ----

const QColor kGermColours[] = {QColor(120, 210, 40), QColor(150, 80, 210), QColor(250, 140, 30),
                               QColor(30, 180, 170), QColor(230, 60, 170), QColor(200, 220, 30)};

// A germ in a 64 x 64 frame: a spiky ball with a cheeky face; knocked out, it is grey with crossed eyes.
void Germ(QPainter& p, const QColor& body, int phase, bool knocked, double scale = 1.0) {
    // The painter state is saved so that the translate, scale and rotations below do not leak into
    // the caller's later drawing.
    p.save();
    p.translate(32, 32);
    // The scale comes after the move to the frame's centre, so a scale of 0.85 shrinks the germ
    // around (32, 32) rather than towards the corner.
    p.scale(scale, scale);
    QColor fill = knocked ? QColor(176, 176, 186) : body;
    // Only the spikes turn with the phase, by 12 degrees per step. This rotation is undone before
    // the body so that the face stays upright.
    p.rotate(phase * 12);
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4;
        QPointF tip(27 * std::cos(a), 27 * std::sin(a));
        // Each spike is a wide ink line under a narrower fill line, which leaves a dark outline
        // 1.75 pixels wide on each side.
        Line(p, QPointF(0, 0), tip, kInk, 7);
        Line(p, QPointF(0, 0), tip, fill, 3.5);
        Blob(p, QRectF(tip.x() - 4, tip.y() - 4, 8, 8), fill, 2);
    }
    p.rotate(-phase * 12);
    // The squash widens or heightens the body by phase. Phase 1 gives the rectangle (-22, -17, 44,
    // 34), which is wider and flatter. Phase 2 gives (-18, -21, 36, 42), which is narrower and
    // taller. A knocked germ never squashes.
    double squash = knocked ? 0 : (phase == 1 ? 2 : phase == 2 ? -2 : 0);
    Blob(p, QRectF(-20 - squash, -19 + squash, 40 + 2 * squash, 38 - 2 * squash), fill, 3);
    if (knocked) {
        for (int side : {-1, 1}) {
            QPointF e(side * 8, -4);
            Line(p, e + QPointF(-4, -4), e + QPointF(4, 4), kInk, 2.5);
            Line(p, e + QPointF(-4, 4), e + QPointF(4, -4), kInk, 2.5);
        }
        Line(p, QPointF(-6, 9), QPointF(6, 9), kInk, 2.5);
    } else {
        for (int side : {-1, 1}) {
            Blob(p, QRectF(side * 8 - 5, -10, 10, 11), Qt::white, 2);
            // The pupils move by phase − 1 pixels: one pixel left at phase 0, centred at phase 1
            // and one pixel right at phase 2.
            Blob(p, QRectF(side * 8 - 2 + phase - 1, -7, 5, 6), kInk, 0);
        }
        QPainterPath grin;
        grin.moveTo(-9, 5);
        grin.lineTo(-5, 10);
        grin.lineTo(-1, 5);
        grin.lineTo(3, 10);
        grin.lineTo(8, 5);
        p.setPen(Ink(2.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(grin);
    }
    p.restore();
}

// A friendly red cell: a round pink cushion with a dimple and a smile.
void Friend(QPainter& p, int phase) {
    // Same squash rule as the germ. Phase 1 turns the cushion into (4, 10, 56, 44), phase 2 into
    // (8, 6, 48, 52), and any other phase leaves it as drawn.
    double s = phase == 1 ? 2 : phase == 2 ? -2 : 0;
    Blob(p, QRectF(6 - s, 8 + s, 52 + 2 * s, 48 - 2 * s), QColor(240, 90, 110), 3);
    Blob(p, QRectF(20, 18, 24, 14), QColor(250, 150, 165), 0);
    Face(p, QPointF(32, 34), 0.55, Mood::Happy);
    Heart(p, QPointF(52, 14), 6, QColor(255, 220, 230));
}

void AddBobbler(std::vector<PictureJob>& jobs) {
    const std::string d = kScreens + "BobblerGame/";
    jobs.push_back({d + "Background.bmp", d + "Frames.txt", 0, 0, [](QPainter& p, const QString&, int, int) {
                        // The gradient is lightest at the centre and reaches its edge colour 520
                        // pixels out, which is past the corners of the 800 by 600 picture.
                        QRadialGradient g(QPointF(400, 300), 520);
                        g.setColorAt(0, QColor(250, 252, 255));
                        g.setColorAt(1, QColor(200, 222, 250));
                        p.fillRect(QRectF(0, 0, 800, 600), g);
                        // The rings of the magnifying glass the germs are seen through.
                        p.setBrush(Qt::NoBrush);
                        // Four rings with radii 120, 220, 320 and 420, each squeezed to 0.8 of its
                        // width in height. The outer ones run off the picture.
                        for (int r = 120; r <= 420; r += 100) {
                            p.setPen(QPen(QColor(215, 230, 252), 10));
                            p.drawEllipse(QPointF(400, 320), r, r * 0.8);
                        }
                        Stars(p, QRectF(0, 0, 800, 600), 60, 5, QColor(225, 236, 255), 5);
                    }});
    jobs.push_back({d + "Banner/Picture.bmp", d + "Banner/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int, int) {
                        // The banner reads left to right: a germ, the words, then a friend crossed
                        // out by the red stroke below.
                        Box(p, QRectF(2, 2, 336, 60), 18, QColor(255, 255, 245), 3);
                        p.save();
                        p.translate(6, 0);
                        // The germ's scale works around its own centre after the 6-pixel move, so
                        // it stays inside the banner's height. The frame's step animates both
                        // characters together.
                        Germ(p, kGermColours[0], Step(f), false, 0.85);
                        p.restore();
                        Label(p, QRectF(70, 2, 210, 60), "Pop the germs!", 26, QColor(40, 60, 150));
                        p.save();
                        p.translate(276, 0);
                        Friend(p, Step(f));
                        p.restore();
                        Line(p, QPointF(284, 10), QPointF(330, 54), QColor(230, 50, 60), 4); // "not these"
                    }});
    // The label is padded with leading spaces, and the icon is drawn at the left of the face.
    AddButton(jobs, d + "Play1", QColor(60, 180, 70), "    Play", 44, false,
              [](QPainter& p, int, int) { PlayTriangle(p, QPointF(34, 30), 40); });
    AddButton(jobs, d + "Back", QColor(240, 120, 50), "   Back", 20, false,
              [](QPainter& p, int, int h) { BackArrow(p, QPointF(14, h / 2.0)); });
    const std::string c = "Info/BobblerGame/";
    // The cell sheet holds every animated character of the game. Each frame is picked by the
    // prefix and letters of its name.
    jobs.push_back({c + "Cells.bmp", c + "Frames.txt", 0, 0, [](QPainter& p, const QString& f, int, int) {
                        if (f.startsWith("friend")) {
                            Friend(p, Step(f));
                            return;
                        }
                        // The fifth character of a germ frame's name picks its colour, counted
                        // from 1. A '3' selects kGermColours[2], the orange. It must be a digit
                        // from 1 to 6 to index the six colours.
                        int kind = f.mid(4, 1).toInt();
                        // "pop" anywhere in the name paints the knocked-out germ.
                        bool knocked = f.contains("pop");
                        Germ(p, kGermColours[kind - 1], Step(f), knocked);
                        if (knocked) {
                            // The two sparkles swap corners between step 0 and any other step,
                            // which makes the pop flicker.
                            Sparkle(p, QPointF(Step(f) ? 12 : 52, 10), 8);
                            Sparkle(p, QPointF(Step(f) ? 54 : 14, 54), 6);
                        }
                    }});
}

// ---- Blinker ----

const QColor kBrickColours[] = {QColor(235, 70, 70), QColor(250, 150, 40), QColor(250, 215, 50),
                                QColor(90, 200, 80), QColor(70, 150, 240)};

void AddBlinker(std::vector<PictureJob>& jobs) {
    const std::string d = kScreens + "BlinkerGame/";
    jobs.push_back({d + "Background.bmp", d + "Frames.txt", 0, 0, [](QPainter& p, const QString&, int, int) {
                        QLinearGradient g(0, 0, 0, 600);
                        g.setColorAt(0, QColor(200, 240, 255));
                        g.setColorAt(1, QColor(245, 225, 255));
                        p.fillRect(QRectF(0, 0, 800, 600), g);
                        // The stars keep to x 100 and up and y below 520, so none land on the
                        // purple strip or the floor.
                        Stars(p, QRectF(100, 0, 700, 520), 40, 9, QColor(255, 255, 255), 6);
                        // A solid strip down the left edge, 98 pixels wide, with an ink edge line
                        // on its right.
                        p.fillRect(QRectF(0, 0, 98, 600), QColor(120, 90, 200));
                        Line(p, QPointF(98, 0), QPointF(98, 600), kInk, 4);
                        // The floor the ball must not touch.
                        p.fillRect(QRectF(98, 584, 702, 16), QColor(250, 120, 120));
                        // Light diagonal stripes every 40 pixels from x 110, across the red floor.
                        for (int x = 110; x < 800; x += 40)
                            Line(p, QPointF(x, 586), QPointF(x + 16, 598), QColor(255, 200, 200), 4);
                    }});
    jobs.push_back(
        {d + "Panel/Picture.bmp", d + "Panel/Frames.txt", 0, 0, [](QPainter& p, const QString& f, int, int) {
             Box(p, QRectF(2, 2, 88, 296), 16, QColor(255, 255, 245), 3);
             Label(p, QRectF(2, 6, 88, 30), "Bounce!", 18, QColor(120, 60, 190));
             // On any non-zero step the ball drops 18 pixels, so the panel's ball bounces between
             // two frames.
             double bounce = Step(f) ? 18 : 0;
             Blob(p, QRectF(34, 46 + bounce, 24, 24), QColor(255, 240, 90), 2.5);
             Box(p, QRectF(14, 100, 64, 14), 7, QColor(70, 150, 240), 2.5);
             Arrow(p, QPointF(40, 130), QPointF(12, 130), QColor(255, 200, 60));
             Arrow(p, QPointF(52, 130), QPointF(80, 130), QColor(255, 200, 60));
             // The three bricks fill a two-column grid: i / 2 gives the row and i % 2 the column.
             // Brick 0 is at (10, 160), brick 1 at (48, 160) and brick 2 at (10, 190).
             for (int i = 0; i < 3; ++i)
                 Box(p, QRectF(10 + (i % 2) * 38, 160 + (i / 2) * 30, 34, 20), 4, kBrickColours[i], 2.5);
             Label(p, QRectF(2, 222, 88, 30), "3 balls", 16, QColor(40, 60, 150));
             // One ball icon for each of the "3 balls" shown above it.
             for (int i = 0; i < 3; ++i)
                 Blob(p, QRectF(12 + i * 24, 256, 20, 20), QColor(255, 240, 90), 2);
         }});
    AddButton(jobs, d + "Play1", QColor(60, 180, 70), "    Play", 44, false,
              [](QPainter& p, int, int) { PlayTriangle(p, QPointF(34, 30), 40); });
    // This button has no icon, so its face carries only the text.
    AddButton(jobs, d + "Replay", QColor(250, 150, 40), "Again!", 30, false);
    AddButton(jobs, d + "Back", QColor(240, 120, 50), "   Back", 18, false,
              [](QPainter& p, int, int h) { BackArrow(p, QPointF(10, h / 2.0)); });
    const std::string c = "Info/BlinkerGame/";
    jobs.push_back({c + "Cells.bmp", c + "Frames.txt", 0, 0, [](QPainter& p, const QString& f, int w, int h) {
                        if (f.startsWith("brick")) {
                            // The sixth character of a brick frame's name picks its colour from 1
                            // to 5. A '4' gives kBrickColours[3], the green.
                            QColor colour = kBrickColours[f.mid(5, 1).toInt() - 1];
                            if (f.contains("pop")) {
                                // Cracked and sparkling, about to vanish.
                                Box(p, QRectF(2, 2, w - 4, h - 4), 6, colour.lighter(140), 2.5);
                                Line(p, QPointF(8, 4), QPointF(20, 14), kInk, 2);
                                Line(p, QPointF(20, 14), QPointF(14, 24), kInk, 2);
                                Line(p, QPointF(20, 14), QPointF(38, 10), kInk, 2);
                                Sparkle(p, QPointF(Step(f) ? 36 : 12, 14), 9);
                                return;
                            }
                            Box(p, QRectF(2, 2, w - 4, h - 4), 6, colour, 2.5);
                            // The shine slides from x 10 to x 28 on any non-zero step.
                            double shine = Step(f) ? 28 : 10;
                            Box(p, QRectF(shine, 6, 10, 5), 2, colour.lighter(150), 0);
                            Blob(p, QRectF(16, 12, 4, 5), kInk, 0);
                            Blob(p, QRectF(28, 12, 4, 5), kInk, 0);
                            return;
                        }
                        if (f == "ball") {
                            // One shiny picture: the ball keeps its look however it bounces, since a
                            // single-frame state has no animation for a sound to stop.
                            QRadialGradient shine(QPointF(9, 8), 15);
                            shine.setColorAt(0, QColor(255, 255, 235));
                            shine.setColorAt(0.35, QColor(255, 232, 70));
                            shine.setColorAt(1, QColor(245, 150, 20));
                            p.setPen(Ink(2.5));
                            p.setBrush(shine);
                            p.drawEllipse(QRectF(2, 2, 20, 20));
                            p.setPen(QPen(QColor(255, 255, 255), 2.2, Qt::SolidLine, Qt::RoundCap));
                            p.setBrush(Qt::NoBrush);
                            p.drawArc(QRectF(5.5, 5.5, 13, 13), 100 * 16, 70 * 16);
                            Blob(p, QRectF(14, 14, 3, 3), QColor(255, 250, 220), 0);
                            return;
                        }
                        // Any frame name that is neither a brick nor "ball" gets this blue bar,
                        // the same blue as the paddle on the panel.
                        Box(p, QRectF(2, 2, w - 4, h - 4), 11, QColor(70, 150, 240), 3);
                        for (int i = 0; i < 5; ++i) {
                            // The dots shift half a spacing (13 pixels) on non-zero steps. A dot
                            // is skipped once its centre reaches w − 14. With w = 100 and step 0,
                            // dots sit at 18, 44 and 70, while 96 is dropped.
                            double x = 18 + i * 26 + (Step(f) ? 13 : 0);
                            if (x < w - 14) Blob(p, QRectF(x - 3, 8, 6, 6), QColor(200, 230, 255), 0);
                        }
                    }});
}

// ---- Shooter ----

const QColor kBugColours[] = {QColor(110, 200, 60), QColor(240, 90, 170), QColor(80, 160, 250)};

// Draws a bug in frame coordinates, without saving the painter. The wings come first so that the
// body covers their roots.
void Bug(QPainter& p, const QColor& body, int phase, bool dizzy) {
    QColor fill = dizzy ? QColor(180, 180, 190) : body;
    // The flap moves the wing's control and end points: up by 8 at phase 1, down by 6 at phase 2,
    // and not at all at other phases.
    double flap = phase == 1 ? -8 : phase == 2 ? 6 : 0;
    for (int side : {-1, 1}) {
        QPainterPath wing;
        QPointF root(28 + side * 8, 16);
        wing.moveTo(root);
        // Each wing is a quadratic curve out from its root near the body, mirrored by `side`. It
        // is closed back to the root so that it fills.
        wing.quadTo(root + QPointF(side * 26, -14 + flap), root + QPointF(side * 22, 8 + flap));
        wing.closeSubpath();
        p.setPen(Ink(2));
        p.setBrush(QColor(230, 245, 255));
        p.drawPath(wing);
    }
    Blob(p, QRectF(12, 10, 32, 28), fill, 3);
    for (int side : {-1, 1}) {
        Line(p, QPointF(28 + side * 6, 12), QPointF(28 + side * 12, 2), kInk, 2);
        Blob(p, QRectF(28 + side * 12 - 3, 0, 6, 6), fill, 1.5);
    }
    // A dizzy bug gets crossed eyes and a sparkle that swaps sides between phase 0 and any other
    // phase. The return skips the open eyes and grin.
    if (dizzy) {
        for (int side : {-1, 1}) {
            QPointF e(28 + side * 7, 21);
            Line(p, e + QPointF(-3, -3), e + QPointF(3, 3), kInk, 2);
            Line(p, e + QPointF(-3, 3), e + QPointF(3, -3), kInk, 2);
        }
        Sparkle(p, QPointF(phase ? 10 : 46, 8), 7);
        return;
    }
    for (int side : {-1, 1}) {
        Blob(p, QRectF(28 + side * 7 - 4, 16, 8, 9), Qt::white, 1.5);
        Blob(p, QRectF(28 + side * 7 - 2, 19, 4, 5), kInk, 0);
    }
    QPainterPath grin;
    grin.moveTo(22, 30);
    grin.quadTo(28, 35, 34, 30);
    p.setPen(Ink(2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(grin);
}

void Ship(QPainter& p, int phase) {
    QPolygonF flame;
    // The flame is drawn before the wings and body so that they cover its top. Any non-zero phase
    // doubles its length from 6 to 12.
    double len = phase ? 12 : 6;
    flame << QPointF(24, 40) << QPointF(32, 40 + len) << QPointF(40, 40);
    p.setPen(Ink(2));
    p.setBrush(QColor(255, 170, 40));
    p.drawPolygon(flame);
    QPolygonF wings;
    wings << QPointF(6, 40) << QPointF(20, 22) << QPointF(44, 22) << QPointF(58, 40);
    p.setPen(Ink(2.5));
    p.setBrush(QColor(240, 70, 80));
    p.drawPolygon(wings);
    QPainterPath body;
    body.moveTo(32, 2);
    // The hull is two mirrored cubic curves meeting at the nose (32, 2), joined across the bottom
    // at y 42.
    body.cubicTo(46, 14, 44, 30, 40, 42);
    body.lineTo(24, 42);
    body.cubicTo(20, 30, 18, 14, 32, 2);
    p.setPen(Ink(3));
    p.setBrush(Qt::white);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 40, 50));
    // Two overlapping rectangles form the red cross on the hull.
    p.drawRect(QRectF(29, 18, 6, 16));
    p.drawRect(QRectF(24, 23, 16, 6));
}

void AddShooter(std::vector<PictureJob>& jobs) {
    const std::string d = kScreens + "ShooterGame/";
    jobs.push_back({d + "Background.bmp", d + "Frames.txt", 0, 0, [](QPainter& p, const QString&, int, int) {
                        QLinearGradient g(0, 0, 0, 600);
                        g.setColorAt(0, QColor(60, 80, 170));
                        g.setColorAt(1, QColor(150, 110, 200));
                        p.fillRect(QRectF(0, 0, 800, 600), g);
                        // More, smaller stars than the other games use, from their own seed, so
                        // this sky does not repeat another game's pattern.
                        Stars(p, QRectF(0, 0, 800, 600), 110, 3, QColor(255, 255, 220), 2.2);
                        // The two planets are drawn partly off the picture, in the bottom corners.
                        Blob(p, QRectF(640, 420, 220, 220), QColor(250, 190, 90), 0);
                        Blob(p, QRectF(680, 460, 40, 30), QColor(235, 160, 70), 0);
                        Blob(p, QRectF(-60, 470, 200, 200), QColor(120, 210, 170), 0);
                    }});
    jobs.push_back({d + "Banner/Picture.bmp", d + "Banner/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int, int) {
                        Box(p, QRectF(2, 2, 296, 40), 14, QColor(40, 170, 160), 3);
                        // The label colour alternates between white and pale yellow on non-zero
                        // steps.
                        Label(p, QRectF(2, 2, 296, 40), "Zap the germs!", 24,
                              Step(f) ? QColor(255, 250, 160) : Qt::white);
                    }});
    AddButton(jobs, d + "Play1", QColor(60, 180, 70), "    Play", 44, false,
              [](QPainter& p, int, int) { PlayTriangle(p, QPointF(34, 30), 40); });
    AddButton(jobs, d + "Back", QColor(240, 120, 50), "   Back", 20, false,
              [](QPainter& p, int, int h) { BackArrow(p, QPointF(14, h / 2.0)); });
    const std::string c = "Info/ShooterGame/";
    jobs.push_back({c + "Cells.bmp", c + "Frames.txt", 0, 0, [](QPainter& p, const QString& f, int, int) {
                        if (f.startsWith("ship")) {
                            Ship(p, Step(f));
                        } else if (f.startsWith("bug")) {
                            // The fourth character of a bug frame's name picks its colour from 1
                            // to 3. An 'x' anywhere in the name makes it dizzy.
                            Bug(p, kBugColours[f.mid(3, 1).toInt() - 1], Step(f), f.contains("x"));
                        } else if (f.startsWith("shot")) {
                            // The shot is a pale blue blob. Its white highlight moves between y 10
                            // and y 6 on non-zero steps.
                            Blob(p, QRectF(1, 3, 14, 18), QColor(150, 240, 255), 2);
                            Blob(p, QRectF(4, Step(f) ? 6 : 10, 4, 4), Qt::white, 0);
                        } else {
                            QPolygonF splat;
                            // Any frame name not matched above is a splat: twelve points
                            // alternating between radius 4 and 7, or 8 on non-zero steps. Each
                            // step turns it by 0.3 radians.
                            for (int i = 0; i < 12; ++i) {
                                double r = i % 2 ? 4 : (Step(f) ? 8 : 7);
                                double a = i * kPi / 6 + Step(f) * 0.3;
                                // The y radius is stretched by 1.3 around (8, 12), so the splat is
                                // taller than it is wide.
                                splat << QPointF(8 + r * std::cos(a), 12 + r * 1.3 * std::sin(a));
                            }
                            p.setPen(Ink(1.5));
                            p.setBrush(QColor(140, 220, 60));
                            p.drawPolygon(splat);
                        }
                    }});
}

// ---- the play buttons in the patient rooms ----

void AddRoomButtons(std::vector<PictureJob>& jobs) {
    // The room folder and button colour for one game button.
    struct Game {
        const char* room;
        QColor color;
    };
    const Game games[] = {{"DogRoom", QColor(120, 90, 220)},
                          {"GiraffeRoom", QColor(240, 110, 60)},
                          {"PenguinRoom", QColor(40, 160, 200)}};
    for (const Game& g : games) {
        // The name is copied into a QString that the icon lambda captures by value, because the
        // loop's `g` does not outlive this function.
        QString room(g.room);
        AddButton(jobs, kScreens + g.room + "/GameButton", g.color, "", 20, false,
                  [room](QPainter& p, int w, int) {
                      // A little screen showing the game, and the word under it.
                      Box(p, QRectF(18, 14, w - 36, 56), 8, QColor(250, 250, 240), 2.5);
                      p.save();
                      // The clip keeps the scaled characters inside the mini screen's border, even
                      // where a character's frame reaches past it.
                      p.setClipRect(QRectF(20, 16, w - 40, 52));
                      // DogRoom shows the germ game, GiraffeRoom shows the brick game, and every
                      // other room gets the bug and ship.
                      if (room == "DogRoom") {
                          p.save();
                          p.translate(22, 12);
                          p.scale(0.8, 0.8);
                          Germ(p, kGermColours[0], 0, false);
                          p.restore();
                          p.save();
                          p.translate(62, 16);
                          p.scale(0.7, 0.7);
                          Friend(p, 0);
                          p.restore();
                      } else if (room == "GiraffeRoom") {
                          // Four bricks of 19 pixels spaced 21 apart, across the top of the mini
                          // screen.
                          for (int i = 0; i < 4; ++i)
                              Box(p, QRectF(24 + i * 21, 20, 19, 10), 3, kBrickColours[i], 1.5);
                          Blob(p, QRectF(58, 38, 12, 12), QColor(255, 230, 60), 1.5);
                          Box(p, QRectF(40, 56, 44, 8), 4, QColor(70, 150, 240), 1.5);
                      } else {
                          for (int i = 0; i < 3; ++i) {
                              p.save();
                              p.translate(22 + i * 28, 16);
                              p.scale(0.45, 0.45);
                              // The bug index doubles as its phase, so the three bugs show three
                              // different wing positions.
                              Bug(p, kBugColours[i], i, false);
                              p.restore();
                          }
                          p.save();
                          p.translate(48, 40);
                          p.scale(0.45, 0.45);
                          Ship(p, 1);
                          p.restore();
                      }
                      p.restore();
                      // The first label is a shadow: 90-alpha black, offset 2 pixels right and
                      // down from the white label drawn over it.
                      Label(p, QRectF(0, 70, w, 32), "Play!", 26, QColor(0, 0, 0, 90));
                      Label(p, QRectF(-2, 68, w, 32), "Play!", 26, Qt::white);
                  });
    }
}

// ---- the light lab and its light board ----

// The board square (column, row) as a rectangle in the board picture, which starts at column 1, row 0.
QRectF Square(int column, int row) { return QRectF((column - 1) * 48, row * 48, 48, 48); }

void Lamp(QPainter& p, const QRectF& r, bool bright) {
    // When lit, a pale yellow glow 2 pixels larger on every side is drawn under the lamp.
    if (bright) Blob(p, r.adjusted(-2, -2, 2, 2), QColor(255, 250, 170), 0);
    Box(p, QRectF(r.x() + 4, r.y() + 12, 24, 24), 6, QColor(90, 100, 130), 2.5);
    QPolygonF cone;
    // The light's cone widens from the lamp body to the right edge of the square, from 20 pixels
    // at x 26 to 36 pixels at x 44.
    cone << QPointF(r.x() + 26, r.y() + 14) << QPointF(r.x() + 44, r.y() + 6)
         << QPointF(r.x() + 44, r.y() + 42) << QPointF(r.x() + 26, r.y() + 34);
    p.setPen(Ink(2.5));
    p.setBrush(QColor(255, 220, 60));
    p.drawPolygon(cone);
}

void StarMaker(QPainter& p, const QRectF& r, int phase) {
    Box(p, r.adjusted(3, 3, -3, -3), 8, QColor(200, 120, 230), 2.5);
    // The star is radius 12 at phase 0 and grows to 15 at any other phase.
    Star(p, r.center(), phase ? 15 : 12, QColor(255, 230, 80));
}

void Rock(QPainter& p, const QRectF& r) {
    QPolygonF rock;
    // A five-point rock outline inside its square, with one crack line drawn over it.
    rock << r.topLeft() + QPointF(6, 40) << r.topLeft() + QPointF(10, 14) << r.topLeft() + QPointF(24, 6)
         << r.topLeft() + QPointF(40, 14) << r.topLeft() + QPointF(44, 40);
    p.setPen(Ink(2.5));
    p.setBrush(QColor(150, 140, 130));
    p.drawPolygon(rock);
    Line(p, r.topLeft() + QPointF(18, 20), r.topLeft() + QPointF(26, 30), QColor(110, 100, 95), 2);
}

void Machine(QPainter& p, const QRectF& r, int phase) {
    Box(p, r.adjusted(2, 2, -2, -2), 10, QColor(60, 200, 150), 3);
    Blob(p, QRectF(r.x() + 10, r.y() + 10, 28, 28), QColor(30, 60, 90), 2);
    // The machine's star is grey at phase 0 and lit at any other phase.
    Star(p, r.center(), 9, phase ? QColor(255, 240, 150) : QColor(120, 130, 150));
}

// The light board: its squares, the dotted way the light should take, the lamp, the star maker, the two rocks
// and the machine. `shift` moves the whole drawing sideways (the board shakes its head); `red` rims it in
// red.
void LightBoard(QPainter& p, int w, int h, int phase, double shift, bool red) {
    // Everything, rim included, is drawn under the `shift` translate and restored at the end, so
    // the shake moves the whole board.
    p.save();
    p.translate(shift, 0);
    Box(p, QRectF(1, 1, w - 2, h - 2), 10, red ? QColor(110, 45, 70) : QColor(40, 55, 110), 3);
    const QColor grid = red ? QColor(170, 80, 110) : QColor(70, 90, 160);
    // Grid lines every 48 pixels give ten columns and eight rows, matching Square's 48-pixel
    // squares.
    for (int c = 0; c <= 10; ++c)
        Line(p, QPointF(c * 48, 4), QPointF(c * 48, h - 4), grid, 1.5);
    for (int r = 0; r <= 8; ++r)
        Line(p, QPointF(4, r * 48), QPointF(w - 4, r * 48), grid, 1.5);
    QPen dots(QColor(255, 230, 120), 4, Qt::DotLine, Qt::RoundCap);
    p.setPen(dots);
    // The intended path runs from the lamp at (1, 1) right to column 7, down to row 5, then right
    // to the machine at (10, 5).
    p.drawLine(Square(1, 1).center(), Square(7, 1).center());
    p.drawLine(Square(7, 1).center(), Square(7, 5).center());
    p.drawLine(Square(7, 5).center(), Square(10, 5).center());
    // The lamp glows only at phase 1. The star maker at (7, 3) lies on the path's downward leg,
    // while the rocks at (9, 1) and (7, 7) lie off it.
    Lamp(p, Square(1, 1), phase == 1);
    StarMaker(p, Square(7, 3), phase);
    Rock(p, Square(9, 1));
    Rock(p, Square(7, 7));
    Machine(p, Square(10, 5), phase);
    if (red) {
        // The red rim is drawn last so that it lies over the grid and pieces. It is 8 pixels wide
        // and inset 5 pixels from the edge.
        p.setPen(QPen(QColor(240, 50, 60), 8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(5, 5, w - 10, h - 10), 10, 10);
    }
    p.restore();
}

// The invention the light board builds: spring shoes that make a poorly bunny hop again.
void HopOMatic(QPainter& p, int w, int h, int k) {
    Box(p, QRectF(4, 4, w - 8, h - 8), 36, QColor(255, 250, 220), 4);
    Label(p, QRectF(0, 24, w, 40), "Hop-o-matic!", 30, QColor(200, 60, 120));
    // k is the frame's step. Each step lifts the shoes 10 pixels.
    double lift = k * 10;
    for (int side : {-1, 1}) {
        double x = w / 2.0 + side * 50 - 30;
        for (int i = 0; i < 5; ++i)
            Blob(p, QRectF(x + 6, 190 - i * (10 - k * 2) - lift * 0.2, 48, 14), QColor(190, 200, 215), 2.5);
        // Shoe and ankle boxes for each side, centred 50 pixels left and right of the middle.
        Box(p, QRectF(x - 6, 110 - lift, 72, 44), 18, QColor(250, 120, 160), 3);
        Box(p, QRectF(x + 4, 94 - lift, 34, 26), 8, QColor(250, 120, 160), 3);
    }
    // The three sparkles slide with k, so the frames differ even where the shoes overlap.
    Sparkle(p, QPointF(40 + k * 20, 80), 14);
    Sparkle(p, QPointF(w - 40 - k * 20, 210), 12);
    Sparkle(p, QPointF(w / 2.0, 240 - k * 10), 10);
}

// The light's beam: a warm yellow band with a bright core.
const QColor kBeamEdge(255, 190, 40), kBeamCore(255, 252, 215);

void BeamBand(QPainter& p, const QRectF& band, bool horizontal) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBeamEdge);
    p.drawRect(band);
    // The core is inset 5 pixels across the band's thickness only, so a 16-pixel band keeps a
    // 6-pixel core over its whole length.
    QRectF core = horizontal ? band.adjusted(0, 5, 0, -5) : band.adjusted(5, 0, -5, 0);
    p.setBrush(kBeamCore);
    p.drawRect(core);
}

// The stars the light carries once it has been through the star maker.
void BeamStars(QPainter& p, std::initializer_list<QPointF> at) {
    // Each point gets a small white star of radius 5.
    for (QPointF c : at)
        Star(p, c, 5, Qt::white);
}

// One piece of the beam, the size of its frame: "h" and "v" cross a square, "hs" and "vs" carry stars, "lamp"
// leaves the lamp, "turndown" and "turnright" bounce off a mirror, "star" goes through the star maker, "bonk"
// runs into a rock and "glow" lights the machine.
void BeamPiece(QPainter& p, const QString& kind, int w, int h) {
    // Frames that share one piece of the picture paint it afresh each time, so edges do not thicken.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // CompositionMode_Source makes the transparent fill replace the pixels instead of blending
    // onto them. SourceOver is restored straight after so that the beam itself blends normally.
    p.fillRect(QRectF(0, 0, w, h), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A 16-pixel band through the middle of a 48-pixel square, either across or down.
    const QRectF across(0, 16, 48, 16), down(16, 0, 16, 48);
    if (kind == "h") {
        BeamBand(p, across, true);
    } else if (kind == "hs") {
        BeamBand(p, across, true);
        BeamStars(p, {QPointF(12, 24), QPointF(36, 24)});
    } else if (kind == "v") {
        BeamBand(p, down, false);
    } else if (kind == "vs") {
        BeamBand(p, down, false);
        BeamStars(p, {QPointF(24, 12), QPointF(24, 36)});
    } else if (kind == "lamp") {
        Lamp(p, QRectF(0, 0, 48, 48), true);
        // The stub of beam leaves from the lamp cone's right edge to the square's edge.
        BeamBand(p, QRectF(40, 16, 8, 16), true);
    } else if (kind == "turndown") { // in from the left, off the mirror, away downwards
        BeamBand(p, QRectF(0, 16, 32, 16), true);
        // The two bands overlap on the centre patch (16 to 32 each way), which joins the turn
        // without a gap.
        BeamBand(p, QRectF(16, 16, 16, 32), false);
        Sparkle(p, QPointF(24, 24), 11);
    } else if (kind == "turnright") { // in from above, off the mirror, away to the right
        BeamBand(p, QRectF(16, 0, 16, 32), false);
        BeamBand(p, QRectF(16, 16, 32, 16), true);
        Sparkle(p, QPointF(24, 24), 11);
        BeamStars(p, {QPointF(40, 24)});
    } else if (kind == "star") { // through the star maker: it glows and stars fly off the light
        // Only 5-pixel stubs at the top and bottom: the middle is left for the glowing rim and
        // stars.
        BeamBand(p, QRectF(16, 0, 16, 5), false);
        BeamBand(p, QRectF(16, 43, 16, 5), false);
        p.setPen(QPen(QColor(255, 240, 120), 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
        BeamStars(p, {QPointF(7, 7), QPointF(41, 9), QPointF(40, 40)});
    } else if (kind == "bonk") { // the light runs into a rock: a puff and a jagged bang
        for (QRectF puff :
             {QRectF(6, 18, 26, 26), QRectF(26, 8, 28, 28), QRectF(30, 32, 26, 26), QRectF(12, 36, 22, 20)})
            Blob(p, puff, QColor(235, 235, 240), 2.5);
        QPolygonF bang;
        // Sixteen points alternating between radius 24 and 11 make the jagged bang, centred at
        // (32, 32), past the middle of a 48-pixel square.
        for (int i = 0; i < 16; ++i) {
            double a = i * kPi / 8;
            double r = i % 2 ? 11 : 24;
            bang << QPointF(32 + r * std::cos(a), 32 + r * std::sin(a));
        }
        p.setPen(Ink(2.5));
        p.setBrush(QColor(255, 120, 50));
        p.drawPolygon(bang);
        // The "!" is centred across 64 pixels, matching the bang's centre at x 32.
        Label(p, QRectF(0, 20, 64, 24), "!", 22, Qt::white);
    } else if (kind == "glow") { // the machine has its star: it lights up, with rays all round
        p.save();
        p.translate(36, 36);
        for (int i = 0; i < 12; ++i) {
            // The rotations add up, 30 degrees each, so twelve rays go round the whole circle
            // about (36, 36).
            p.rotate(30);
            Line(p, QPointF(0, -28), QPointF(0, -35), QColor(255, 220, 60), 5);
        }
        p.restore();
        Blob(p, QRectF(8, 8, 56, 56), QColor(255, 245, 160), 0);
        // The machine is drawn lit, inside its glow and centred on the rays. Its star is then
        // overdrawn larger.
        Machine(p, QRectF(12, 12, 48, 48), 1);
        Star(p, QPointF(36, 36), 13, QColor(255, 245, 120));
        Sparkle(p, QPointF(10, 10), 8);
        // A kind that matches none of the branches leaves the frame cleared and transparent.
        Sparkle(p, QPointF(62, 62), 8);
    }
}

// The lab's little screen on its game button: the lamp, a mirror and the machine, joined by light.
void LabGameIcon(QPainter& p, int w) {
    Box(p, QRectF(18, 14, w - 36, 56), 8, QColor(40, 55, 110), 2.5);
    p.save();
    // The clip keeps the half-scale drawing inside the screen's border.
    p.setClipRect(QRectF(21, 17, w - 42, 50));
    p.translate(22, 17);
    // At half scale, each 48-pixel square becomes 24 pixels.
    p.scale(0.5, 0.5);
    Lamp(p, QRectF(0, 0, 48, 48), true);
    // The beam runs right from the lamp, down, then right again into the machine, with a star
    // riding on the first leg.
    BeamBand(p, QRectF(44, 16, 52, 16), true);
    BeamBand(p, QRectF(80, 16, 16, 70), false);
    BeamBand(p, QRectF(80, 70, 60, 16), true);
    Star(p, QPointF(88, 24), 9, Qt::white);
    Machine(p, QRectF(132, 52, 48, 48), 1);
    p.restore();
}

void AddLab(std::vector<PictureJob>& jobs) {
    const std::string d = kScreens + "PuzzleRoom/";
    jobs.push_back({d + "Background.bmp", d + "Frames.txt", 0, 0, [](QPainter& p, const QString&, int, int) {
                        // Wall comes from art.h, and every item below is drawn on top of it.
                        Wall(p, QColor(220, 235, 255), QColor(200, 210, 230), QColor(235, 240, 250));
                        Box(p, QRectF(430, 14, 210, 64), 14, QColor(255, 200, 40), 4);
                        Label(p, QRectF(430, 14, 210, 64), "Light Lab", 34, QColor(60, 40, 110));
                        // The shelf the mirrors stand on.
                        Box(p, QRectF(174, 80, 196, 10), 3, QColor(160, 110, 65));
                        // The plan of the invention on the wall: the light board builds it.
                        Box(p, QRectF(316, 138, 228, 210), 8, QColor(70, 120, 200), 3);
                        // The wall plan outlines the shoes and springs from HopOMatic's geometry
                        // moved to the board's middle, x 430 ± 50 − 30, dashed and with four
                        // spring rings instead of five.
                        p.setPen(QPen(QColor(210, 230, 255), 3, Qt::DashLine, Qt::RoundCap));
                        p.setBrush(Qt::NoBrush);
                        for (int side : {-1, 1}) {
                            double x = 430 + side * 50 - 30;
                            p.drawRoundedRect(QRectF(x - 6, 206, 72, 44), 18, 18);
                            for (int i = 0; i < 4; ++i)
                                p.drawEllipse(QRectF(x + 6, 258 + i * 14, 48, 12));
                        }
                        // A large "?" over the plan.
                        Label(p, QRectF(316, 140, 228, 70), "?", 64, QColor(255, 230, 120));
                        // The workbench it will stand on.
                        Box(p, QRectF(270, 384, 320, 26), 6, QColor(190, 140, 90), 3);
                        Box(p, QRectF(290, 408, 20, 44), 4, QColor(160, 110, 65), 3);
                        Box(p, QRectF(550, 408, 20, 44), 4, QColor(160, 110, 65), 3);
                        // The way back to the hall.
                        Box(p, QRectF(670, 280, 130, 204), 4, QColor(150, 100, 60));
                        p.fillRect(QRectF(680, 290, 110, 190), QColor(40, 34, 44));
                        Box(p, QRectF(666, 236, 128, 42), 10, QColor(90, 190, 100), 3);
                        // The arrow points left, from x 770 to x 700, on the green sign above the
                        // doorway.
                        Arrow(p, QPointF(770, 257), QPointF(700, 257), Qt::white);
                        // The bunny's cushion.
                        Blob(p, QRectF(650, 200, 150, 40), QColor(250, 170, 200), 3);
                    }});
    // The same shadowed "Play!" label as the room buttons, over the lab's own mini screen.
    AddButton(jobs, d + "GameButton", QColor(250, 170, 40), "", 20, false, [](QPainter& p, int w, int) {
        LabGameIcon(p, w);
        Label(p, QRectF(0, 70, w, 32), "Play!", 26, QColor(0, 0, 0, 90));
        Label(p, QRectF(-2, 68, w, 32), "Play!", 26, Qt::white);
    });
    AddButton(jobs, d + "Telescope", QColor(80, 90, 190), "", 20, false, [](QPainter& p, int w, int) {
        p.save();
        // The telescope tube is drawn around (40, 40), tilted 25 degrees up. It is restored before
        // the legs, which are drawn untilted.
        p.translate(40, 40);
        p.rotate(-25);
        Box(p, QRectF(-26, -9, 52, 18), 6, QColor(230, 230, 245), 2.5);
        Box(p, QRectF(22, -12, 12, 24), 4, QColor(255, 200, 60), 2.5);
        p.restore();
        Line(p, QPointF(38, 46), QPointF(28, 70), kInk, 4);
        Line(p, QPointF(38, 46), QPointF(50, 70), kInk, 4);
        Star(p, QPointF(82, 28), 12, QColor(255, 230, 80));
        Label(p, QRectF(60, 40, w - 64, 34), "Stars", 20, Qt::white);
    });
    jobs.push_back({d + "Invention1/Picture.bmp", d + "Invention1/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int w, int h) { HopOMatic(p, w, h, Step(f)); }});
    jobs.push_back(
        {d + "Bunny/Patient.bmp", d + "Bunny/Frames.txt", 0, 0, [](QPainter& p, const QString& f, int, int) {
             // Everything in a bunny frame is drawn at half size.
             p.scale(0.5, 0.5);
             // The fifth character of the frame's name is read as a number, and everything from
             // the seventh character on goes to Bunny as text. A non-digit fifth character gives
             // 0.
             Bunny(p, f.mid(4, 1).toInt(), f.mid(6));
         }});
}

void AddLightBoard(std::vector<PictureJob>& jobs) {
    const std::string d = kScreens + "LightRoom/";
    jobs.push_back({d + "Background.bmp", d + "Frames.txt", 0, 0, [](QPainter& p, const QString&, int, int) {
                        Wall(p, QColor(220, 235, 255), QColor(200, 210, 230), QColor(235, 240, 250));
                        // The mirrors are on the lab's shelf, back through the Back button.
                        Box(p, QRectF(174, 10, 196, 70), 14, QColor(255, 252, 235), 3);
                        Arrow(p, QPointF(206, 45), QPointF(180, 45), QColor(240, 120, 50));
                        // Both mirror tools are shown on the sign, each in a 62-pixel square.
                        ToolIcon(p, "leftmirror", QRectF(214, 14, 62, 62));
                        ToolIcon(p, "rightmirror", QRectF(284, 14, 62, 62));
                        // What the board is for: from the lamp, by way of the stars, to the machine.
                        Box(p, QRectF(440, 12, 200, 68), 14, QColor(255, 200, 40), 4);
                        // A small copy of the board's goal: the lamp, an arrow, a star, another
                        // arrow and the lit machine.
                        Lamp(p, QRectF(452, 22, 48, 48), true);
                        Arrow(p, QPointF(502, 46), QPointF(528, 46), QColor(60, 40, 110));
                        Star(p, QPointF(546, 46), 14, QColor(255, 240, 150));
                        Arrow(p, QPointF(564, 46), QPointF(588, 46), QColor(60, 40, 110));
                        Machine(p, QRectF(590, 22, 48, 48), 1);
                        // The bunny waits for the invention by the window.
                        Box(p, QRectF(662, 96, 130, 130), 8, QColor(250, 250, 250));
                        QLinearGradient sky(QPointF(0, 104), QPointF(0, 218));
                        sky.setColorAt(0, QColor(120, 190, 250));
                        sky.setColorAt(1, QColor(200, 235, 255));
                        // The sky gradient is defined in picture coordinates from y 104 to 218, so
                        // it spans exactly the window pane it fills.
                        p.fillRect(QRectF(670, 104, 114, 114), sky);
                        p.save();
                        p.translate(660, 120);
                        // The bunny is drawn at just under half size, framed by the window.
                        p.scale(0.48, 0.48);
                        Bunny(p, 0, "rest");
                        p.restore();
                        Blob(p, QRectF(650, 226, 150, 36), QColor(250, 170, 200), 3);
                    }});
    jobs.push_back({d + "Board/Board.bmp", d + "Board/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int w, int h) {
                        // Frames whose names start with "red" shake: "redleft" moves the board 6
                        // pixels left, and any other red name moves it 6 right. These frames are
                        // drawn at phase 0 with the red rim.
                        if (f.startsWith("red"))
                            LightBoard(p, w, h, 0, f == "redleft" ? -6 : 6, true);
                        else
                            LightBoard(p, w, h, Step(f), 0, false);
                    }});
    jobs.push_back(
        {d + "Common/Spot.bmp", d + "Common/SpotFrames.txt", 0, 0,
         [](QPainter& p, const QString& f, int, int) {
             // The mirror a frame shows follows its kind's name: "readyright", "heldleftleft".
             auto tool = [&f](int kindLength) {
                 // The text after the kind's prefix decides the mirror. "readyright" with a
                 // 5-letter prefix leaves "right" and gives rightmirror. "heldleftleft" with 4
                 // letters leaves "leftleft" and gives leftmirror. Anything else also gives
                 // leftmirror.
                 return QString(f.mid(kindLength).startsWith("right") ? "rightmirror" : "leftmirror");
             };
             if (f.startsWith("dash")) {
                 // The dashed outline brightens on non-zero steps.
                 QPen pen(Step(f) ? QColor(255, 240, 120) : QColor(255, 170, 40), 4, Qt::DashLine);
                 p.setPen(pen);
                 p.setBrush(Qt::NoBrush);
                 p.drawRoundedRect(QRectF(4, 4, 40, 40), 6, 6);
                 Label(p, QRectF(0, 0, 48, 48), "?", 26, QColor(255, 240, 150));
             } else if (f.startsWith("ready")) { // the right mirror is over its spot: it fits
                 Box(p, QRectF(2, 2, 44, 44), 6, QColor(200, 250, 200), 3);
                 p.setPen(QPen(QColor(60, 200, 80), 4));
                 p.setBrush(Qt::NoBrush);
                 p.drawRoundedRect(QRectF(3, 3, 42, 42), 6, 6);
                 // The prefix "ready" is 5 letters, so tool(5) reads the text after it.
                 ToolIcon(p, tool(5), QRectF(6, 6, 36, 36));
             } else if (f.startsWith("mirror")) {
                 Box(p, QRectF(2, 2, 44, 44), 6, QColor(230, 240, 255), 2);
                 ToolIcon(p, tool(6), QRectF(2, 2, 44, 44));
             } else if (f.startsWith("beckon")) { // "this one goes here"
                 // Only step 1 counts as big. Every other step, including 2 or a letter's offset,
                 // draws the small version.
                 bool big = Step(f) == 1;
                 QPen pen(big ? QColor(255, 240, 120) : QColor(255, 170, 40), 4, Qt::DashLine);
                 Box(p, QRectF(4, 4, 40, 40), 6, big ? QColor(255, 250, 215) : QColor(255, 236, 180), 0);
                 p.setPen(pen);
                 p.setBrush(Qt::NoBrush);
                 p.drawRoundedRect(QRectF(4, 4, 40, 40), 6, 6);
                 ToolIcon(p, tool(6), big ? QRectF(4, 4, 40, 40) : QRectF(10, 10, 28, 28));
             } else if (f.startsWith("no")) { // a red shake: not here
                 // Only "noleft" shakes left. Every other "no" name shakes 3 pixels right.
                 double dx = f == "noleft" ? -3 : 3;
                 Box(p, QRectF(4 + dx, 4, 40, 40), 8, QColor(240, 70, 70), 3);
                 Line(p, QPointF(15 + dx, 15), QPointF(33 + dx, 33), Qt::white, 6);
                 Line(p, QPointF(33 + dx, 15), QPointF(15 + dx, 33), Qt::white, 6);
             } else if (f.startsWith("held")) { // already holds its mirror: a red shake
                 // The shake follows the end of the name, not the mirror part. "heldleftleft"
                 // moves left and "heldrightright" moves right.
                 double dx = f.endsWith("left") ? -3 : 3;
                 Box(p, QRectF(2 + dx, 2, 44, 44), 6, QColor(230, 240, 255), 0);
                 ToolIcon(p, tool(4), QRectF(2 + dx, 2, 44, 44));
                 p.setPen(QPen(QColor(240, 50, 60), 4));
                 p.setBrush(Qt::NoBrush);
                 // A name that matches none of these prefixes leaves its frame unpainted.
                 p.drawRoundedRect(QRectF(3 + dx, 3, 42, 42), 6, 6);
             }
         }});
    jobs.push_back(
        {d + "Beam/Beam.bmp", d + "Beam/Frames.txt", 0, 0, [](QPainter& p, const QString& f, int w, int h) {
             // The frames are named after their square; the letters before the number say which
             // piece of beam they show.
             QString kind = f;
             // Trailing digits are chopped, so "hs12" gives "hs" and "turn1" gives "turn". A name
             // made only of digits ends up empty.
             while (!kind.isEmpty() && kind.back().isDigit())
                 kind.chop(1);
             // "turn1" is the only turn frame that goes down. Every other turn number bounces
             // right.
             if (kind == "turn") kind = f == "turn1" ? "turndown" : "turnright";
             // Only these kinds reach BeamPiece. Any other name is skipped entirely, so its frame
             // is not even cleared.
             if (kind == "star" || kind == "bonk" || kind == "glow" || kind == "lamp" || kind == "h" ||
                 kind == "hs" || kind == "v" || kind == "vs" || kind == "turndown" || kind == "turnright")
                 BeamPiece(p, kind, w, h);
         }});
    AddButton(jobs, d + "Controls/Go", QColor(60, 180, 70), "   Go!", 30, false,
              [](QPainter& p, int, int) { PlayTriangle(p, QPointF(18, 18), 28); });
    AddButton(jobs, d + "Controls/Reset", QColor(250, 150, 40), "   Reset", 22, false,
              [](QPainter& p, int, int) {
                  p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
                  p.setBrush(Qt::NoBrush);
                  // Qt angles count in sixteenths of a degree, anticlockwise from three o'clock.
                  // The arc starts at 60 degrees and sweeps 280, which leaves an 80-degree gap for
                  // the reset circle.
                  p.drawArc(QRectF(14, 20, 26, 26), 60 * 16, 280 * 16);
              });
    AddButton(jobs, d + "Controls/Back", QColor(240, 120, 50), "   Back", 18, false,
              [](QPainter& p, int, int h) { BackArrow(p, QPointF(14, h / 2.0)); });
    jobs.push_back({d + "Invention1/Picture.bmp", d + "Invention1/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int w, int h) {
                        // The same invention as the lab's, plus a tapping hand that moves 4 pixels
                        // right and up per step.
                        int k = Step(f);
                        HopOMatic(p, w, h, k);
                        // Take it to the bunny: her face in a heart, and a hand that taps.
                        Heart(p, QPointF(w - 52, h - 56), 34, QColor(250, 150, 180));
                        p.save();
                        // The bunny's face is drawn at 0.28 scale, placed over the heart in the
                        // bottom-right corner.
                        p.translate(w - 92, h - 96);
                        p.scale(0.28, 0.28);
                        Bunny(p, 2, "rest");
                        p.restore();
                        ToolIcon(p, "hand", QRectF(18 + k * 4, h - 74 - k * 4, 52, 52));
                    }});
    jobs.push_back({"Info/GlobalReferences/PuzzlePieces/Pieces.bmp",
                    "Info/GlobalReferences/PuzzlePieces/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int, int) {
                        QRectF r(0, 0, 48, 48);
                        // Each puzzle piece is one 48-pixel square. The lamp and machine are drawn
                        // lit and the star maker at phase 1.
                        if (f == "light")
                            Lamp(p, r, true);
                        else if (f == "goal")
                            Machine(p, r, 1);
                        else if (f == "starfactory")
                            StarMaker(p, r, 1);
                        else if (f == "allobstacle")
                            Rock(p, r);
                        else if (f.endsWith("mirror"))
                            ToolIcon(p, f, r);
                        else
                            Box(p, r.adjusted(4, 4, -4, -4), 6, QColor(230, 230, 240), 2);
                    }});
}

// ---- the star watch ----

void Planet(QPainter& p, int w, int h, const QString& kind, int phase, bool glow) {
    // The planet fills its frame less a 12-pixel margin. A 120 by 120 frame gives the centre (60,
    // 60) and r = 48.
    QPointF c(w / 2.0, h / 2.0);
    double r = std::min(w, h) / 2.0 - 12;
    if (glow) Blob(p, QRectF(c.x() - r - 9, c.y() - r - 9, 2 * r + 18, 2 * r + 18), QColor(255, 250, 170), 0);
    // Any kind other than "blue" or "red", the ring planet included, gets the yellow base.
    QColor base = kind == "blue"  ? QColor(70, 150, 240)
                  : kind == "red" ? QColor(240, 110, 70)
                                  : QColor(250, 200, 90);
    // The top half of the ring is drawn before the ball, so the ball hides the part of the ring
    // behind it. The front half is drawn last, over the ball.
    if (kind == "ring") { // the back half of the ring
        p.setPen(QPen(kInk, 9));
        p.setBrush(Qt::NoBrush);
        // The ring's ellipse is 3.8 r wide and r tall. Arcs from 0 to 180 degrees are its upper
        // half, since Qt counts anticlockwise.
        p.drawArc(QRectF(c.x() - r * 1.9, c.y() - r * 0.5, r * 3.8, r), 0, 180 * 16);
        // Redrawing the same arc in a narrower colour pen over the 9-pixel ink arc leaves a
        // 2-pixel outline on each side.
        p.setPen(QPen(QColor(200, 170, 240), 5));
        p.drawArc(QRectF(c.x() - r * 1.9, c.y() - r * 0.5, r * 3.8, r), 0, 180 * 16);
    }
    Blob(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), base, 3);
    p.save();
    QPainterPath clip;
    // The clip is 1.5 pixels inside the ball, so the bands and continents never cover its outline.
    clip.addEllipse(c, r - 1.5, r - 1.5);
    p.setClipPath(clip);
    // Bands or continents drift round as the planet spins.
    double shift = phase * r / 3;
    if (kind == "blue") {
        // Four continents, spaced 1.1 r apart. In C++, -1 % 2 is -1, so the first sits half a
        // radius higher than the third, and the second and fourth sit lower.
        for (int i = -1; i < 3; ++i)
            Blob(p,
                 QRectF(c.x() - r + shift + i * r * 1.1 - r * 0.4, c.y() - r * 0.5 + (i % 2) * r * 0.5,
                        r * 0.7, r * 0.5),
                 QColor(110, 200, 90), 0);
    } else {
        // The bands are darkened to 125% on the red planet and to 115% otherwise.
        QColor band = base.darker(kind == "red" ? 125 : 115);
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(c.x() - r, c.y() - r * 0.7 + i * r * 0.45, 2 * r, r * 0.16), band);
        if (kind == "red")
            Blob(p, QRectF(c.x() - r + std::fmod(shift * 2, 2 * r), c.y() - 4, r * 0.5, r * 0.35),
                 base.darker(150), 0);
    }
    p.restore();
    // The face scales with the radius: r = 40 draws it at scale 1.
    Face(p, QPointF(c.x(), c.y() + 4), r / 40.0, Mood::Happy);
    if (kind == "ring") { // the front half of the ring
        p.setPen(QPen(kInk, 9));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - r * 1.9, c.y() - r * 0.5, r * 3.8, r), 180 * 16, 180 * 16);
        p.setPen(QPen(QColor(200, 170, 240), 5));
        p.drawArc(QRectF(c.x() - r * 1.9, c.y() - r * 0.5, r * 3.8, r), 180 * 16, 180 * 16);
    }
}

void AddStarWatch(std::vector<PictureJob>& jobs) {
    const std::string d = kScreens + "StarWatch/";
    jobs.push_back(
        {d + "Background.bmp", d + "Frames.txt", 0, 0, [](QPainter& p, const QString&, int, int) {
             QLinearGradient g(0, 0, 0, 600);
             g.setColorAt(0, QColor(30, 30, 100));
             g.setColorAt(1, QColor(90, 50, 140));
             p.fillRect(QRectF(0, 0, 800, 600), g);
             QRadialGradient cloud(QPointF(420, 300), 260);
             // A soft pink glow that fades to fully transparent 260 pixels from (420, 300).
             cloud.setColorAt(0, QColor(200, 110, 200, 120));
             cloud.setColorAt(1, QColor(200, 110, 200, 0));
             p.fillRect(QRectF(0, 0, 800, 600), cloud);
             Stars(p, QRectF(0, 0, 800, 600), 160, 11, QColor(255, 255, 230), 1.8);
             for (QPointF s : {QPointF(480, 90), QPointF(120, 520), QPointF(700, 250), QPointF(380, 500)})
                 Star(p, s, 9, QColor(255, 240, 150));
             // The round pad the space menu sits on.
             Blob(p, QRectF(630 - 118, 370 - 118, 236, 236), QColor(60, 70, 150), 4);
             Blob(p, QRectF(630 - 100, 370 - 100, 200, 200), QColor(80, 95, 180), 0);
             Label(p, QRectF(520, 480, 220, 40), "Space menu", 22, QColor(255, 240, 150));
         }});
    struct P {
        const char* folder;
        const char* kind;
    };
    // Each planet's folder name and kind. The kind is copied into the lambda by value.
    for (P planet : {P{"BluePlanet", "blue"}, P{"RingPlanet", "ring"}, P{"RedPlanet", "red"}}) {
        QString kind(planet.kind);
        jobs.push_back({d + planet.folder + "/Planet.bmp", d + planet.folder + "/Frames.txt", 0, 0,
                        [kind](QPainter& p, const QString& f, int w, int h) {
                            if (kind == "ring") {
                                // The ring planet's frame is wide: the ball sits in its middle.
                                p.translate((w - h) / 2.0, 0);
                                Planet(p, h, h, kind, Step(f), f.startsWith("glow"));
                                return;
                            }
                            Planet(p, w, h, kind, Step(f), f.startsWith("glow"));
                        }});
    }
    jobs.push_back(
        {d + "Comet/Comet.bmp", d + "Comet/Frames.txt", 0, 0, [](QPainter& p, const QString& f, int, int) {
             // Only "trail1" gets the wider tail and moved sparkle. Every other name draws the
             // first look.
             int k = f == "trail1" ? 1 : 0;
             QPolygonF tail;
             // The tail fans from the left edge, 8 or 12 pixels high, out to 16 pixels high where
             // it meets the comet's head at x 70.
             tail << QPointF(2, 20 - 4 - k * 2) << QPointF(70, 12) << QPointF(70, 28)
                  << QPointF(2, 20 + 4 + k * 2);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(255, 230, 140));
             p.drawPolygon(tail);
             Star(p, QPointF(76, 20), 16, QColor(255, 240, 120));
             Sparkle(p, QPointF(20 + k * 16, 10 + k * 18), 6);
         }});
    jobs.push_back(
        {d + "Rocket/Rocket.bmp", d + "Rocket/Frames.txt", 0, 0, [](QPainter& p, const QString& f, int, int) {
             // Names starting with "up" add the flame. Its tip alternates between y 126 and 118
             // with k's parity.
             bool flying = f.startsWith("up");
             int k = Step(f);
             if (flying) {
                 QPolygonF flame;
                 flame << QPointF(22, 100) << QPointF(35, 126 - (k % 2) * 8) << QPointF(48, 100);
                 p.setPen(Ink(2));
                 p.setBrush(QColor(255, 160, 40));
                 p.drawPolygon(flame);
             }
             QPolygonF fins;
             fins << QPointF(6, 104) << QPointF(18, 70) << QPointF(52, 70) << QPointF(64, 104);
             p.setPen(Ink(2.5));
             p.setBrush(QColor(70, 150, 240));
             p.drawPolygon(fins);
             QPainterPath body;
             body.moveTo(35, 4);
             body.cubicTo(58, 26, 54, 76, 48, 102);
             body.lineTo(22, 102);
             body.cubicTo(16, 76, 12, 26, 35, 4);
             p.setPen(Ink(3));
             p.setBrush(QColor(240, 240, 250));
             p.drawPath(body);
             // The porthole turns yellow only when the rocket is not flying and k is non-zero. It
             // is blue in all other frames.
             Blob(p, QRectF(24, 38, 22, 22), (!flying && k) ? QColor(255, 240, 120) : QColor(120, 200, 255),
                  3);
             Box(p, QRectF(22, 16, 26, 8), 3, QColor(240, 70, 80), 0);
         }});
    jobs.push_back({d + "Tally/Tally.bmp", d + "Tally/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int w, int h) {
                        // The points are read from the seventh character of the name on. A name
                        // with no number there gives 0.
                        int points = f.mid(6).toInt();
                        Box(p, QRectF(2, 2, w - 4, h - 4), 16, QColor(255, 250, 230), 3);
                        Label(p, QRectF(10, 4, 120, 34), "Stars", 22, QColor(60, 40, 130),
                              Qt::AlignLeft | Qt::AlignVCenter);
                        Label(p, QRectF(w - 70, 4, 60, 34), QString::number(points), 28, QColor(220, 80, 40),
                              Qt::AlignRight | Qt::AlignVCenter);
                        // Nine star slots; the first `points` are gold. Values above nine turn all
                        // of them gold, while the number label shows the full value.
                        for (int i = 0; i < 9; ++i)
                            Star(p, QPointF(20 + i * 24, 56), 10,
                                 i < points ? QColor(255, 210, 40) : QColor(225, 225, 235));
                    }});
    jobs.push_back({d + "SpaceMenu/Hub.bmp", d + "SpaceMenu/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int, int) {
                        Blob(p, QRectF(4, 4, 52, 52), QColor(250, 200, 60), 3);
                        // The hub's star pulses from radius 15 to 18 on non-zero steps.
                        Star(p, QPointF(30, 30), Step(f) ? 18 : 15, QColor(255, 250, 200));
                    }});
    struct C {
        const char* folder;
        QColor color;
        // `icon` picks which of the four menu icons is drawn on the button.
        int icon;
    };
    for (C choice : {C{"RocketChoice", QColor(70, 150, 240), 0}, C{"PlanetChoice", QColor(240, 110, 70), 1},
                     C{"HomeChoice", QColor(90, 190, 100), 2}, C{"WishChoice", QColor(200, 90, 210), 3}}) {
        int icon = choice.icon;
        // These menu buttons are round and have no text, only the icon.
        AddButton(jobs, d + "SpaceMenu/" + choice.folder, choice.color, "", 10, true,
                  [icon](QPainter& p, int, int) {
                      // Icon 0 is the rocket, 1 the ringed planet and 2 the house. Every other
                      // value gets the star.
                      if (icon == 0) {
                          QPolygonF rocket;
                          rocket << QPointF(30, 12) << QPointF(40, 34) << QPointF(36, 46) << QPointF(24, 46)
                                 << QPointF(20, 34);
                          p.setPen(Ink(2));
                          p.setBrush(Qt::white);
                          p.drawPolygon(rocket);
                          Blob(p, QRectF(26, 24, 8, 8), QColor(120, 200, 255), 1.5);
                      } else if (icon == 1) {
                          Blob(p, QRectF(18, 18, 24, 24), QColor(250, 200, 90), 2);
                          p.setPen(QPen(kInk, 3));
                          p.setBrush(Qt::NoBrush);
                          p.drawEllipse(QRectF(10, 26, 40, 10));
                      } else if (icon == 2) {
                          QPolygonF house;
                          house << QPointF(30, 14) << QPointF(46, 28) << QPointF(42, 28) << QPointF(42, 44)
                                << QPointF(18, 44) << QPointF(18, 28) << QPointF(14, 28);
                          p.setPen(Ink(2));
                          p.setBrush(Qt::white);
                          p.drawPolygon(house);
                      } else {
                          Star(p, QPointF(30, 30), 15, QColor(255, 240, 120));
                      }
                  });
    }
    // This back button reads "Lab" rather than "Back".
    AddButton(jobs, d + "Back", QColor(240, 120, 50), "   Lab", 22, false,
              [](QPainter& p, int, int h) { BackArrow(p, QPointF(14, h / 2.0)); });
}

} // namespace

void AddGamePictures(std::vector<PictureJob>& jobs) {
    // Each helper appends its jobs to the same vector, so this order is the order the jobs appear
    // in. The lab and the light board each add an Invention1 picture, but under different screen
    // folders.
    AddBobbler(jobs);
    AddBlinker(jobs);
    AddShooter(jobs);
    AddRoomButtons(jobs);
    AddLab(jobs);
    AddLightBoard(jobs);
    AddStarWatch(jobs);
}

} // namespace cb::contentgen
