// The painters: critters, the doctor, tools, doors, buttons and the rooms, and the list of picture files.
#include "art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace cb::contentgen {

namespace {
// Star and Sparkle use this to place their points around a circle in radians.
constexpr double kPi = 3.14159265358979323846;
} // namespace

// The outline colour behind every helper's default pen; Line and Arrow calls also pass it for dark
// strokes, pupils and noses.
const QColor kInk(45, 35, 50);

// Round caps and joins keep thick outlines from showing spikes at polygon corners and stroke ends.
// The width is in painter units, so it scales with whatever transform is in force.
QPen Ink(double width) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A pen width of zero or less draws the ellipse with no outline, which the painters use for
// pupils, cheeks and highlights laid over an outlined shape. The pen and brush stay set on the
// painter after the call, so later raw draw calls inherit them.
void Blob(QPainter& p, const QRectF& r, const QColor& fill, double pen) {
    p.setPen(pen > 0 ? Ink(pen) : Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(r);
}

// Same pen rule as Blob; the one radius is used for both the x and y rounding of every corner. Pen
// and brush stay set afterwards.
void Box(QPainter& p, const QRectF& r, double radius, const QColor& fill, double pen) {
    p.setPen(pen > 0 ? Ink(pen) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

// Each call sets a bold font of the given pixel size and a pen of the given colour. The flags
// default to centring in r; because the caller fixes the size, long text is not fitted to r.
void Label(QPainter& p, const QRectF& r, const QString& text, int pixels, const QColor& color, int flags) {
    QFont font("Liberation Sans");
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, flags, text);
}

// Two mirrored cubic curves run from the bottom tip, 0.9*s below the centre, up to the notch 0.3*s
// above it. With s = 20 and centre (100, 100) the tip is at (100, 118) and the notch at (100, 94),
// and the control points reach 1.3*s to each side.
void Heart(QPainter& p, QPointF c, double s, const QColor& fill) {
    QPainterPath path;
    path.moveTo(c.x(), c.y() + s * 0.9);
    path.cubicTo(c.x() - s * 1.3, c.y() + s * 0.1, c.x() - s * 0.9, c.y() - s * 0.9, c.x(), c.y() - s * 0.3);
    path.cubicTo(c.x() + s * 0.9, c.y() - s * 0.9, c.x() + s * 1.3, c.y() + s * 0.1, c.x(), c.y() + s * 0.9);
    p.setPen(Ink(3));
    p.setBrush(fill);
    p.drawPath(path);
}

// Ten points alternate between the full radius and 45 percent of it, 36 degrees apart, starting
// straight up at -pi/2. So i = 0 lands at (c.x, c.y - r), and i = 1 lands at radius 0.45*r, 36
// degrees clockwise on screen.
void Star(QPainter& p, QPointF c, double r, const QColor& fill) {
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
        double a = -kPi / 2 + i * kPi / 5;
        double rr = i % 2 ? r * 0.45 : r;
        poly << QPointF(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    }
    p.setPen(Ink(3));
    p.setBrush(fill);
    p.drawPolygon(poly);
}

// ---- small pieces ----

void Line(QPainter& p, QPointF a, QPointF b, const QColor& color, double width) {
    // Builds its own pen rather than using Ink, so any colour can be used. The brush is left as it
    // was; drawLine ignores it.
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(a, b);
}

// The shaft is drawn twice, a width-11 ink stroke under a width-6 coloured one. This gives it a
// 2.5 unit outline on each side without building a path.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
    Line(p, from, to, kInk, 11);
    Line(p, from, to, color, 6);
    // The shaft's direction in radians. The head's tip lies 12 units beyond `to` along it, and its
    // back corners sit 12 units away at plus and minus 2.2 radians (about 126 degrees), so the
    // head points the way the shaft runs.
    double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    QPolygonF head;
    head << to + QPointF(12 * std::cos(a), 12 * std::sin(a))
         << to + QPointF(12 * std::cos(a + 2.2), 12 * std::sin(a + 2.2))
         << to + QPointF(12 * std::cos(a - 2.2), 12 * std::sin(a - 2.2));
    p.setPen(Ink(2));
    p.setBrush(color);
    p.drawPolygon(head);
}

// Eyes, brows and mouth around a face centre; `s` scales the whole face.
void Face(QPainter& p, QPointF c, double s, Mood mood, bool eyesWide) {
    // Eyes sit 18*s left and right of the centre and 8*s above it; at s = 0.7, as for the giraffe,
    // that is 12.6 and 5.6 units.
    double ex = 18 * s, ey = -8 * s;
    for (int side : {-1, 1}) {
        QPointF e(c.x() + side * ex, c.y() + ey);
        // An Ow eye is two strokes meeting at a point 5*s right of the eye centre, a squeezed-shut
        // > shape. It skips the open eye and the brows.
        if (mood == Mood::Ow) {
            Line(p, e + QPointF(-6 * s, -5 * s), e + QPointF(5 * s, 0), kInk, 3);
            Line(p, e + QPointF(-6 * s, 5 * s), e + QPointF(5 * s, 0), kInk, 3);
            continue;
        }
        // An open eye is a white oval 2.3*r tall, a dark pupil set a little low, and a white
        // glint. eyesWide raises r from 7*s to 8*s.
        double r = (eyesWide ? 8 : 7) * s;
        Blob(p, QRectF(e.x() - r, e.y() - r * 1.15, 2 * r, 2.3 * r), Qt::white, 2);
        Blob(p, QRectF(e.x() - r * 0.5, e.y() - r * 0.4, r, r * 1.2), kInk, 0);
        Blob(p, QRectF(e.x() - r * 0.2, e.y() - r * 0.3, r * 0.35, r * 0.35), Qt::white, 0);
        if (mood == Mood::Sad) // worried brows
            Line(p, e + QPointF(-side * 9 * s, -18 * s), e + QPointF(side * 7 * s, -12 * s), kInk, 3);
    }
    // The mouth sits 16*s below the face centre. The brush is cleared here because the last branch
    // strokes an unfilled path and would otherwise take the fill of the last Blob.
    QPointF m(c.x(), c.y() + 16 * s);
    p.setBrush(Qt::NoBrush);
    // A closed quad path makes a filled open grin, with a pink tongue oval laid over its lower
    // part.
    if (mood == Mood::Happy) {
        QPainterPath smile;
        smile.moveTo(m + QPointF(-13 * s, -3 * s));
        smile.quadTo(m + QPointF(0, 16 * s), m + QPointF(13 * s, -3 * s));
        smile.closeSubpath();
        p.setPen(Ink(3));
        p.setBrush(QColor(190, 40, 60));
        p.drawPath(smile);
        Blob(p, QRectF(m.x() - 5 * s, m.y() + 2 * s, 10 * s, 6 * s), QColor(250, 120, 140), 0);
    } else if (mood == Mood::Ow) {
        Blob(p, QRectF(m.x() - 8 * s, m.y() - 6 * s, 16 * s, 14 * s), QColor(150, 30, 50), 3);
    } else {
        QPainterPath mouth;
        // The control point lies `bend` below the mouth ends in screen coordinates. At -7*s it
        // pulls the curve up into a frown for Sad; at +7*s it pulls it down into a slight smile
        // for Ok.
        double bend = mood == Mood::Sad ? -7 * s : 7 * s;
        mouth.moveTo(m + QPointF(-10 * s, 0));
        mouth.quadTo(m + QPointF(0, bend), m + QPointF(10 * s, 0));
        p.setPen(Ink(3));
        p.drawPath(mouth);
    }
}

namespace {

// How a critter frame differs from the rest pose. dx and dy shift the whole critter, mood picks
// the face, and ow and hop mark those pose families. phase is the frame's step within its family;
// the critters read it to tilt heads, wag tails or flap wings.
struct Pose {
    double dx = 0, dy = 0;
    Mood mood = Mood::Ok;
    bool ow = false, hop = false;
    int phase = 0;
};

// The mood starts from the stage (0 Sad, 1 Ok, anything else Happy) and is then overridden by the
// ow and hop families. A name that matches no test, such as rest, keeps no shift and phase 0.
Pose PoseOf(int stage, const QString& pose, double hopScale) {
    Pose p;
    p.mood = stage == 0 ? Mood::Sad : stage == 1 ? Mood::Ok : Mood::Happy;
    // Breathe lifts the critter 3 units and marks phase 1.
    if (pose == "breathe") p.dy = -3, p.phase = 1;
    if (pose.startsWith("ow")) {
        p.ow = true;
        p.mood = Mood::Ow;
        // The last character is the step: ow0, ow1 and ow2 shift the critter by -7, 0 and +7
        // units. The phase lets the head tilt by (phase - 1) times a few degrees the same way.
        int k = pose.right(1).toInt();
        p.dx = (k - 1) * 7;
        p.phase = k;
    }
    if (pose.startsWith("hop")) {
        p.hop = true;
        // A hop step lifts the critter by a share of a stage-dependent height. A well critter
        // (stage 2) on hop2 with hopScale 1 rises 1.8 * 14 = 25.2 units; the giraffe, at 0.45,
        // rises only 11.34. hop0 stays on the ground.
        int k = pose.right(1).toInt();
        double amount[] = {0, 1, 1.8};
        double height = stage == 0 ? 4 : stage == 1 ? 9 : 14;
        p.dy = -amount[k] * height * hopScale;
        // A hopping critter never looks sad: a poorly one hops with the Ok face.
        p.mood = stage == 0 ? Mood::Ok : Mood::Happy;
        p.phase = k;
    }
    return p;
}

// A teardrop made of two quad curves, hanging 16 units below `at` and 8 units wide to each side.
void Sweat(QPainter& p, QPointF at) {
    QPainterPath drop;
    drop.moveTo(at);
    drop.quadTo(at + QPointF(8, 12), at + QPointF(0, 16));
    drop.quadTo(at + QPointF(-8, 12), at);
    p.setPen(Ink(2));
    p.setBrush(QColor(120, 200, 255));
    p.drawPath(drop);
}

// Three short blue strokes stacked 9 units apart, each rising 3 units toward its right end.
void Shiver(QPainter& p, QPointF at) {
    for (int i = 0; i < 3; ++i)
        Line(p, at + QPointF(0, i * 9), at + QPointF(10, i * 9 - 3), QColor(90, 150, 230), 3);
}

} // namespace

// ---- critters ----

void Dog(QPainter& p, int stage, const QString& pose) {
    // Dog is painted back to front in its 280 x 240 box: tail, body, legs, then the head, so each
    // later shape covers the roots of the earlier ones. The outer save scopes the pose shift to
    // this critter.
    Pose o = PoseOf(stage, pose, 1.0);
    p.save();
    p.translate(o.dx, o.dy);
    const QColor fur(214, 148, 82), light(248, 226, 188), dark(128, 78, 42);
    // Tail: wagging when well.
    double wag = stage == 2 ? (o.phase % 2 ? -18 : 14) : 10;
    // The tail end's height comes from wag. When well, the tail swings between y 142 (odd phase)
    // and 174 (even phase); otherwise it rests at 170. Ink under fur again gives an outlined
    // stroke.
    Line(p, QPointF(205, 200), QPointF(252, 160 + wag), kInk, 17);
    Line(p, QPointF(205, 200), QPointF(252, 160 + wag), fur, 11);
    Blob(p, QRectF(75, 120, 130, 112), fur);     // body
    Blob(p, QRectF(108, 148, 64, 74), light, 0); // belly
    Blob(p, QRectF(68, 208, 48, 26), fur);       // back feet
    Blob(p, QRectF(164, 208, 48, 26), fur);
    Blob(p, QRectF(168, 180, 36, 50), fur); // right front leg
    // The left front paw shows the illness. At stage 0 it is raised with red scratches, at stage 1
    // it is raised in a bandage with a pink cross, and at stage 2 it is set down on the ground.
    if (stage < 2) {                        // the sore paw, held up
        Blob(p, QRectF(38, 160, 58, 46), fur);
        if (stage == 0) {
            Line(p, QPointF(52, 176), QPointF(70, 190), QColor(220, 30, 40), 4);
            Line(p, QPointF(62, 172), QPointF(80, 186), QColor(220, 30, 40), 4);
        } else {
            Box(p, QRectF(42, 166, 50, 28), 6, QColor(246, 232, 205), 2);
            Line(p, QPointF(66, 170), QPointF(66, 190), QColor(240, 120, 130), 3);
            Line(p, QPointF(56, 180), QPointF(76, 180), QColor(240, 120, 130), 3);
        }
    } else {
        Blob(p, QRectF(84, 196, 44, 34), fur);
    }
    // Head and ears.
    double droop = stage == 0 ? 10 : 0;
    // A nested save puts the head's origin at (150, 88) so ears, muzzle and face rotate together.
    // Ow frames tilt it by (phase - 1) * 6 degrees, e.g. -6 for ow0. The two restores at the end
    // undo this and then the pose shift.
    p.save();
    p.translate(150, 88);
    p.rotate(o.ow ? (o.phase - 1) * 6 : 0);
    // The ears are drawn before the head so it covers their tops. droop lowers them 10 units at
    // stage 0.
    Blob(p, QRectF(-70, -40 + droop, 38, 78), dark);
    Blob(p, QRectF(32, -40 + droop, 38, 78), dark);
    Blob(p, QRectF(-52, -52, 104, 104), fur);
    Blob(p, QRectF(-28, 6, 56, 40), light);
    Blob(p, QRectF(-10, 2, 20, 14), kInk, 0);
    Face(p, QPointF(0, -6), 1.0, o.mood);
    // The illness marks are left off ow frames, where the face already shows the reaction.
    if (stage == 0 && !o.ow) Sweat(p, QPointF(36, -10));
    if (stage == 1 && !o.ow) { // a little queasy: green cheeks
        Blob(p, QRectF(-44, 4, 16, 10), QColor(150, 210, 120), 0);
        Blob(p, QRectF(28, 4, 16, 10), QColor(150, 210, 120), 0);
    }
    if (stage == 2 && !o.ow) Blob(p, QRectF(-6, 24, 12, 16), QColor(250, 110, 130), 2); // tongue
    p.restore();
    p.restore();
}

void Giraffe(QPainter& p, int stage, const QString& pose) {
    // hopScale 0.45 keeps the tall giraffe's hops lower than the other critters'. The coat is
    // paler while poorly.
    Pose o = PoseOf(stage, pose, 0.45);
    p.save();
    p.translate(o.dx, o.dy);
    const QColor coat = stage == 0 ? QColor(236, 214, 150) : QColor(250, 204, 80);
    const QColor spot(184, 112, 50), snout(255, 228, 160);
    Line(p, QPointF(48, 150), QPointF(28, 190), kInk, 5); // tail
    Blob(p, QRectF(22, 184, 12, 18), spot, 2);
    // The legs are drawn first and the hooves after, so each hoof overlaps the foot of its leg.
    for (double x : {55.0, 85.0, 140.0, 168.0})
        Box(p, QRectF(x, 168, 18, 66), 6, coat); // legs
    for (double x : {55.0, 85.0, 140.0, 168.0})
        Box(p, QRectF(x - 1, 224, 20, 12), 4, spot, 2);
    Blob(p, QRectF(38, 128, 160, 76), coat); // body
    // Spots are filled with no pen so they read as markings, not outlined shapes. The pen and
    // brush are set again before the next outlined part.
    p.setPen(Qt::NoPen);
    p.setBrush(spot);
    for (QPointF s :
         {QPointF(70, 150), QPointF(104, 168), QPointF(138, 146), QPointF(166, 172), QPointF(92, 140)})
        p.drawEllipse(s, 9, 7);
    // Neck, leaning up to the head at the top right.
    QPolygonF neck;
    // The neck is a four-cornered polygon from the shoulders at y 158 up to near the head origin
    // at (212, 62). It is drawn over the body and under the head.
    neck << QPointF(128, 158) << QPointF(170, 158) << QPointF(212, 76) << QPointF(184, 66);
    p.setPen(Ink(3));
    p.setBrush(coat);
    p.drawPolygon(neck);
    p.setPen(Qt::NoPen);
    p.setBrush(spot);
    for (QPointF s : {QPointF(160, 130), QPointF(178, 100), QPointF(150, 148), QPointF(192, 78)})
        p.drawEllipse(s, 7, 6);
    // At stage 1 a striped scarf with a hanging end is drawn over the neck. The head is drawn
    // afterwards, so it stays on top.
    if (stage == 1) { // the scarf keeps the sore neck warm
        QColor red(230, 40, 50);
        Box(p, QRectF(146, 100, 58, 24), 8, red);
        for (double x : {158.0, 176.0, 194.0})
            Line(p, QPointF(x, 102), QPointF(x - 4, 122), Qt::white, 5);
        QPolygonF end;
        end << QPointF(160, 120) << QPointF(178, 120) << QPointF(172, 170) << QPointF(152, 166);
        p.setPen(Ink(3));
        p.setBrush(red);
        p.drawPolygon(end);
        Line(p, QPointF(156, 138), QPointF(175, 140), Qt::white, 5);
    }
    // Head.
    p.save();
    p.translate(212, 62);
    // The head origin is the top of the neck. Ow frames tilt it 5 degrees per phase step;
    // otherwise a poorly giraffe's head turns 8 degrees.
    p.rotate(o.ow ? (o.phase - 1) * 5 : stage == 0 ? 8 : 0);
    Line(p, QPointF(-10, -26), QPointF(-12, -42), kInk, 5);
    Line(p, QPointF(6, -26), QPointF(8, -42), kInk, 5);
    Blob(p, QRectF(-18, -50, 12, 12), spot, 2);
    Blob(p, QRectF(2, -50, 12, 12), spot, 2);
    Blob(p, QRectF(-36, -16, 16, 10), coat, 2); // ear
    Blob(p, QRectF(-28, -30, 60, 50), coat);
    Blob(p, QRectF(6, -12, 44, 34), snout);
    Blob(p, QRectF(34, -4, 6, 6), kInk, 0);
    Face(p, QPointF(-2, -8), 0.7, o.mood);
    if (stage < 2) Blob(p, QRectF(40, 4, 12, 10), QColor(235, 80, 80), 2); // sniffly red nose
    p.restore();
    // The shiver marks are drawn after the head's restore, so they sit in body coordinates at both
    // sides of the giraffe.
    if (stage == 0 && !o.ow) {
        Shiver(p, QPointF(16, 120));
        Shiver(p, QPointF(232, 120));
    }
    p.restore();
}

void Penguin(QPainter& p, int stage, const QString& pose) {
    Pose o = PoseOf(stage, pose, 1.0);
    p.save();
    p.translate(o.dx, o.dy);
    const QColor black(40, 44, 70), orange(250, 150, 40);
    Blob(p, QRectF(96, 220, 44, 16), orange);
    Blob(p, QRectF(142, 220, 44, 16), orange);
    // flap sets the wing angle. A hop raises the wings through 0, -30 and -50 as phase goes 0, 1,
    // 2; otherwise a well penguin holds -10 and an unwell one 10. Each wing turns by -side * (20 -
    // flap), so at -50 the right wing turns -70 degrees and swings out from the body.
    double flap = o.hop ? (o.phase == 1 ? -30 : o.phase == 2 ? -50 : 0) : (stage == 2 ? -10 : 10);
    // Each wing pivots at its shoulder, 62 units either side of the centre line. Both are drawn
    // before the body so it covers their roots.
    for (int side : {-1, 1}) {
        p.save();
        p.translate(140 + side * 62, 118);
        p.rotate(-side * (20 - flap));
        Blob(p, QRectF(-14, 0, 28, 82), black);
        p.restore();
    }
    Blob(p, QRectF(72, 24, 136, 208), black);
    Blob(p, QRectF(98, 84, 84, 138), QColor(250, 250, 250), 0);
    p.save();
    p.translate(140, 74);
    p.rotate(o.ow ? (o.phase - 1) * 6 : 0);
    Blob(p, QRectF(-44, -26, 88, 54), QColor(250, 250, 250), 0);
    // eyesWide gives the penguin the larger eyes.
    Face(p, QPointF(0, -4), 0.95, o.mood, true);
    QPolygonF beak;
    beak << QPointF(-12, 4) << QPointF(12, 4) << QPointF(0, 20);
    p.setPen(Ink(2));
    p.setBrush(orange);
    p.drawPolygon(beak);
    // The fever cheeks are a deeper red at stage 0 than at stage 1.
    if (stage < 2) { // fever cheeks
        QColor cheek = stage == 0 ? QColor(250, 90, 90) : QColor(250, 160, 160);
        Blob(p, QRectF(-42, 4, 16, 10), cheek, 0);
        Blob(p, QRectF(26, 4, 16, 10), cheek, 0);
    }
    // The ice pack is drawn after the face so it sits on top of the head; the white strokes cross
    // at its centre as a snowflake.
    if (stage == 1) { // the ice pack on its head
        Box(p, QRectF(-42, -60, 84, 30), 12, QColor(150, 215, 255));
        Line(p, QPointF(-10, -45), QPointF(10, -45), Qt::white, 3);
        Line(p, QPointF(0, -55), QPointF(0, -35), Qt::white, 3);
        Line(p, QPointF(-7, -52), QPointF(7, -38), Qt::white, 3);
        Line(p, QPointF(7, -52), QPointF(-7, -38), Qt::white, 3);
    }
    p.restore();
    if (stage == 0 && !o.ow) {
        Sweat(p, QPointF(64, 40));
        Sweat(p, QPointF(214, 56));
    }
    p.restore();
}

void Bunny(QPainter& p, int stage, const QString& pose) {
    Pose o = PoseOf(stage, pose, 1.0);
    p.save();
    p.translate(o.dx, o.dy);
    const QColor fur(246, 242, 236), inner(250, 176, 200), shade(222, 214, 206);
    // At stage 1, stacked grey ovals under each foot form springs. They are drawn first so the
    // feet cover their tops.
    if (stage == 1) { // the Hop-o-matic springs under the feet
        for (double x : {92.0, 160.0}) {
            for (int i = 0; i < 4; ++i)
                Blob(p, QRectF(x + 2, 208 + i * 7, 28, 9), QColor(190, 200, 215), 2.5);
        }
    }
    Blob(p, QRectF(190, 150, 40, 40), Qt::white);                // tail puff
    Blob(p, QRectF(80, 110, 130, 118), fur);                     // body
    Blob(p, QRectF(108, 140, 74, 80), QColor(255, 252, 248), 0); // tummy
    Blob(p, QRectF(78, 196, 56, 30), fur);                       // feet
    Blob(p, QRectF(152, 196, 56, 30), fur);
    Blob(p, QRectF(96, 170, 28, 34), shade, 2.5); // paws
    Blob(p, QRectF(164, 170, 28, 34), shade, 2.5);
    p.save();
    p.translate(145, 84);
    p.rotate(o.ow ? (o.phase - 1) * 6 : 0);
    // Ears: flopped when poorly, one up when mending, both tall when well.
    double left = stage == 2 ? -10 : -100, right = stage == 0 ? 100 : 10;
    // Ear angles are -100 and 100 when flopped and -10 and 10 when upright. Stage 0 flops both
    // ears, stage 1 only the left, stage 2 neither. Each hop step adds 6 degrees to the left ear
    // and takes 6 from the right, so hop2 at stage 2 gives 2 and -2.
    if (o.hop) left += 6 * o.phase, right -= 6 * o.phase;
    // Each ear pivots at its own root, 22 units from the head centre and 30 above it, so the
    // rotation swings it about its base.
    for (auto [side, angle] : {std::pair<int, double>{-1, left}, std::pair<int, double>{1, right}}) {
        p.save();
        p.translate(side * 22, -30);
        p.rotate(angle);
        Blob(p, QRectF(-15, -88, 30, 92), fur);
        Blob(p, QRectF(-8, -78, 16, 72), inner, 0);
        p.restore();
    }
    Blob(p, QRectF(-54, -50, 108, 96), fur);
    Blob(p, QRectF(-46, 8, 22, 14), QColor(255, 190, 205), 0); // cheeks
    Blob(p, QRectF(24, 8, 22, 14), QColor(255, 190, 205), 0);
    Face(p, QPointF(0, -6), 0.95, o.mood, true);
    Blob(p, QRectF(-7, 4, 14, 10), QColor(240, 110, 140), 2); // nose
    Line(p, QPointF(-40, 10), QPointF(-70, 4), kInk, 2);      // whiskers
    Line(p, QPointF(40, 10), QPointF(70, 4), kInk, 2);
    if (stage == 0 && !o.ow) Sweat(p, QPointF(44, -30));
    p.restore();
    p.restore();
}

// ---- tools ----

void ToolIcon(QPainter& p, const QString& tool, const QRectF& box) {
    // Tools are drawn in an 80 x 80 design space scaled to box. A 60 x 60 box scales by 0.75, so
    // Box radii and pen widths shrink with it. Branches that translate or rotate without their own
    // save rely on the outer restore. A name that matches no branch draws nothing.
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 80.0, box.height() / 80.0);
    if (tool == "hand") {
        const QColor skin(255, 214, 170);
        for (int i = 0; i < 4; ++i)
            Box(p, QRectF(22 + i * 10, 10 + (i == 0 || i == 3 ? 8 : 0), 11, 34), 5, skin, 2.5);
        p.save();
        p.translate(20, 48);
        p.rotate(-40);
        Box(p, QRectF(-6, -6, 12, 28), 6, skin, 2.5);
        p.restore();
        Box(p, QRectF(20, 36, 44, 34), 14, skin, 3);
    } else if (tool == "medicalbook") {
        // A cream page block sits behind the red cover, offset to the right, and the white cross
        // is drawn on the cover.
        Box(p, QRectF(16, 10, 52, 62), 5, QColor(250, 250, 240), 3);
        Box(p, QRectF(12, 8, 50, 62), 5, QColor(220, 40, 50), 3);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(31, 22, 12, 34));
        p.drawRect(QRectF(20, 33, 34, 12));
    } else if (tool == "bandage") {
        // The bandage is turned -35 degrees about the icon centre; the pad sits in the middle and
        // the dotted holes near both ends.
        p.translate(40, 40);
        p.rotate(-35);
        Box(p, QRectF(-34, -12, 68, 24), 11, QColor(245, 205, 160), 3);
        Box(p, QRectF(-12, -9, 24, 18), 4, QColor(255, 240, 225), 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 150, 110));
        for (double x : {-26.0, -20.0, 20.0, 26.0})
            for (double y : {-4.0, 4.0})
                p.drawEllipse(QPointF(x, y), 1.6, 1.6);
    } else if (tool == "medicine") {
        // A pink bottle with a white cap and label, with a dropper leaning 30 degrees at its
        // right.
        Box(p, QRectF(14, 24, 30, 46), 8, QColor(240, 110, 170), 3);
        Box(p, QRectF(20, 12, 18, 14), 3, QColor(255, 255, 255), 3);
        Box(p, QRectF(18, 40, 22, 16), 3, QColor(255, 250, 220), 2);
        p.save();
        p.translate(58, 44);
        p.rotate(30);
        Box(p, QRectF(-3, -8, 6, 34), 3, QColor(190, 200, 220), 2);
        Blob(p, QRectF(-9, -24, 18, 20), QColor(190, 200, 220), 2.5);
        Blob(p, QRectF(-6, -20, 12, 10), QColor(240, 110, 170), 0);
        p.restore();
    } else if (tool == "thermometer") {
        // The thermometer is turned 45 degrees about the centre; the red bulb and the column run
        // along its length, with four tick marks.
        p.translate(40, 40);
        p.rotate(45);
        Box(p, QRectF(-8, -34, 16, 58), 8, QColor(250, 250, 255), 3);
        Blob(p, QRectF(-11, 18, 22, 22), QColor(230, 40, 50), 3);
        Line(p, QPointF(0, 20), QPointF(0, -14), QColor(230, 40, 50), 5);
        for (int i = 0; i < 4; ++i)
            Line(p, QPointF(4, -24 + i * 9), QPointF(7, -24 + i * 9), kInk, 1.5);
    } else if (tool == "scarf") {
        QPainterPath wave;
        // The scarf body is a closed band between two wavy cubic edges, with a hanging end and
        // yellow fringe.
        wave.moveTo(10, 26);
        wave.cubicTo(30, 10, 50, 40, 70, 22);
        wave.lineTo(70, 40);
        wave.cubicTo(50, 58, 30, 28, 10, 44);
        wave.closeSubpath();
        p.setPen(Ink(3));
        p.setBrush(QColor(230, 40, 50));
        p.drawPath(wave);
        for (double x : {24.0, 40.0, 56.0})
            Line(p, QPointF(x, 22 + (x == 40 ? 6 : 0)), QPointF(x, 40 + (x == 40 ? 4 : 0)), Qt::white, 5);
        QPolygonF tail;
        tail << QPointF(54, 36) << QPointF(68, 38) << QPointF(62, 70) << QPointF(48, 66);
        p.setPen(Ink(3));
        p.setBrush(QColor(230, 40, 50));
        p.drawPolygon(tail);
        for (double x : {50.0, 55.0, 60.0})
            Line(p, QPointF(x, 67), QPointF(x - 1, 76), QColor(250, 200, 60), 3);
    } else if (tool == "icepack") {
        Box(p, QRectF(10, 16, 60, 50), 16, QColor(150, 215, 255), 3);
        Box(p, QRectF(30, 8, 20, 12), 4, QColor(90, 150, 230), 2.5);
        // Three white bars 60 degrees apart, crossing at the bag's centre, form a snowflake.
        for (double a : {0.0, 60.0, 120.0}) {
            p.save();
            p.translate(40, 42);
            p.rotate(a);
            Line(p, QPointF(0, -14), QPointF(0, 14), Qt::white, 4);
            p.restore();
        }
    } else if (tool == "stethoscope") {
        // One path holds both the earpiece loop and the tube down to the chest piece. It is
        // stroked twice, thick ink and then thinner blue-grey, to give the tube an outline.
        QPainterPath tube;
        tube.moveTo(22, 10);
        tube.cubicTo(16, 44, 64, 44, 58, 10);
        tube.moveTo(40, 38);
        tube.cubicTo(40, 60, 56, 58, 58, 50);
        p.setPen(QPen(kInk, 8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tube);
        p.setPen(QPen(QColor(80, 90, 120), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(tube);
        Blob(p, QRectF(18, 5, 9, 9), kInk, 0);
        Blob(p, QRectF(53, 5, 9, 9), kInk, 0);
        Blob(p, QRectF(48, 42, 26, 26), QColor(210, 215, 225), 3);
        Blob(p, QRectF(54, 48, 14, 14), QColor(160, 170, 190), 2);
    } else if (tool == "leftmirror" || tool == "rightmirror") {
        // A mirror on its stand; the yellow arrows show where the light comes from and where it goes.
        const bool down = tool == "rightmirror";
        // rightmirror shows light arriving from the left and leaving downward; leftmirror shows it
        // arriving from the top and leaving to the right. The mirror bar is turned 45 degrees
        // where the two arrows meet and is coloured orange or blue by kind.
        const QColor beam(255, 200, 30);
        if (down) {
            Arrow(p, QPointF(2, 30), QPointF(28, 30), beam);
            Arrow(p, QPointF(40, 40), QPointF(40, 66), beam);
        } else {
            Arrow(p, QPointF(30, 2), QPointF(30, 26), beam);
            Arrow(p, QPointF(40, 40), QPointF(66, 40), beam);
        }
        p.save();
        p.translate(down ? 40 : 30, down ? 30 : 40);
        p.rotate(45);
        Box(p, QRectF(-26, -7, 52, 14), 4, down ? QColor(250, 150, 40) : QColor(70, 130, 230), 3);
        Box(p, QRectF(-21, -3, 42, 6), 2, QColor(225, 245, 255), 0);
        p.restore();
    }
    p.restore();
}

namespace {

// ---- the doctor ----

void DoctorBody(QPainter& p, const QString& frame) {
    // Frame names combine a pose with an optional open or shut suffix for the mouth. Every
    // occurrence of both words is removed to get the pose, so pointopen gives the pose point with
    // the mouth open. blink must be the whole name.
    const QColor skin(250, 212, 172), coat(252, 252, 252), hair(112, 70, 40), trousers(60, 80, 150);
    QString pose = frame;
    bool open = frame.endsWith("open");
    bool blink = frame == "blink";
    pose.remove("open");
    pose.remove("shut");
    Box(p, QRectF(52, 196, 18, 36), 4, trousers);
    Box(p, QRectF(80, 196, 18, 36), 4, trousers);
    Box(p, QRectF(44, 226, 28, 12), 5, kInk, 0);
    Box(p, QRectF(78, 226, 28, 12), 5, kInk, 0);
    // An arm is an ink stroke under a coat-coloured stroke, with a round hand at its end. Both
    // arms are drawn before the coat, so the body covers the shoulders.
    auto arm = [&](QPointF shoulder, QPointF hand) {
        Line(p, shoulder, hand, kInk, 22);
        Line(p, shoulder, hand, coat, 16);
        Blob(p, QRectF(hand.x() - 10, hand.y() - 10, 20, 20), skin, 2.5);
    };
    QPointF ls(46, 92), rs(104, 92);
    QPointF lh(30, 170), rh(120, 170);
    // By default the hands hang low at the sides; the pose names move one or both of them.
    if (pose == "point") rh = QPointF(142, 62);
    if (pose == "cheer") lh = QPointF(16, 26), rh = QPointF(134, 26);
    if (pose == "shrug") lh = QPointF(10, 128), rh = QPointF(140, 128);
    if (pose == "wave") rh = QPointF(132, 30);
    arm(ls, lh);
    arm(rs, rh);
    QPolygonF body;
    body << QPointF(44, 80) << QPointF(106, 80) << QPointF(120, 204) << QPointF(30, 204);
    p.setPen(Ink(3));
    p.setBrush(coat);
    p.drawPolygon(body);
    // A seam down the front, a breast pocket with a blue pen, then the stethoscope hung round the
    // neck.
    Line(p, QPointF(75, 84), QPointF(75, 200), QColor(190, 200, 215), 2);
    Box(p, QRectF(84, 128, 22, 18), 3, coat, 2);
    Line(p, QPointF(90, 122), QPointF(90, 134), QColor(60, 90, 220), 3);
    QPainterPath steth; // the stethoscope round the neck
    steth.moveTo(58, 82);
    steth.cubicTo(56, 120, 94, 120, 92, 82);
    p.setPen(QPen(QColor(70, 80, 110), 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(steth);
    Blob(p, QRectF(68, 112, 14, 14), QColor(200, 205, 220), 2);
    // Head.
    Blob(p, QRectF(40, 34, 12, 16), skin, 2);
    Blob(p, QRectF(98, 34, 12, 16), skin, 2);
    Blob(p, QRectF(44, 10, 62, 66), skin);
    QPainterPath hairPath;
    hairPath.moveTo(44, 36);
    hairPath.cubicTo(40, 0, 110, 0, 106, 36);
    hairPath.cubicTo(92, 22, 60, 22, 44, 36);
    p.setPen(Ink(2.5));
    p.setBrush(hair);
    p.drawPath(hairPath);
    // The head mirror is drawn over the hair at the top right of the head.
    Blob(p, QRectF(84, 14, 18, 18), QColor(215, 225, 240), 2.5); // head mirror
    for (int side : {-1, 1}) {
        QPointF e(75 + side * 12, 42);
        if (blink)
            Line(p, e + QPointF(-5, 0), e + QPointF(5, 0), kInk, 3);
        else
            Blob(p, QRectF(e.x() - 4, e.y() - 5, 8, 10), kInk, 0);
    }
    Blob(p, QRectF(71, 46, 8, 8), QColor(235, 170, 140), 0);
    if (open) {
        Blob(p, QRectF(64, 56, 22, 14), QColor(170, 40, 60), 2.5);
        Blob(p, QRectF(69, 63, 12, 6), QColor(250, 130, 150), 0);
    } else {
        QPainterPath smile;
        smile.moveTo(64, 58);
        smile.quadTo(75, 68, 86, 58);
        p.setPen(Ink(3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(smile);
    }
    // Fingers are spread on the right hand for wave and on both hands for cheer.
    if (pose == "wave" || pose == "cheer") { // spread fingers on the raised hands
        for (QPointF h : {rh, pose == "cheer" ? lh : rh})
            for (int i = -1; i <= 1; ++i)
                Line(p, h, h + QPointF(i * 7, -14), skin, 5);
    }
}

// The doctor's speech bubble: a picture of the hint and a short caption.
void DoctorBubble(QPainter& p, const QString& hint) {
    // The rounded body is united with the tail triangle into one path, so a single outline goes
    // round both.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(16, 4, 190, 140), 28, 28);
    QPolygonF tail;
    tail << QPointF(20, 44) << QPointF(2, 62) << QPointF(24, 72);
    QPainterPath tailPath;
    tailPath.addPolygon(tail);
    bubble = bubble.united(tailPath);
    p.setPen(Ink(3));
    p.setBrush(Qt::white);
    p.drawPath(bubble);
    QString caption;
    const QColor blue(40, 80, 200), gold(255, 200, 40), red(230, 40, 50), green(60, 180, 80);
    // Each hint draws a small picture in the upper part of the bubble and sets the caption. An
    // unrecognised hint leaves the bubble empty with no caption.
    if (hint == "helpmedicalbook") {
        ToolIcon(p, "medicalbook", QRectF(40, 14, 76, 76));
        Arrow(p, QPointF(140, 30), QPointF(150, 84), blue);
        caption = "Use the book!";
    } else if (hint == "helppatientroom") {
        ToolIcon(p, "medicalbook", QRectF(30, 16, 64, 64));
        Arrow(p, QPointF(98, 50), QPointF(128, 50), blue);
        Heart(p, QPointF(162, 50), 22, QColor(250, 110, 140));
        caption = "Book on a critter!";
    } else if (hint == "helptoolroom") {
        ToolIcon(p, "bandage", QRectF(30, 14, 60, 60));
        ToolIcon(p, "thermometer", QRectF(90, 14, 60, 60));
        ToolIcon(p, "hand", QRectF(140, 44, 48, 48));
        caption = "Take the tools!";
    } else if (hint == "helpelevator") {
        for (int i = 0; i < 2; ++i) {
            Blob(p, QRectF(52 + i * 64, 22, 58, 58), i ? QColor(255, 170, 60) : QColor(90, 200, 250));
            Label(p, QRectF(52 + i * 64, 22, 58, 58), QString::number(i + 1), 38, kInk);
        }
        caption = "Pick a floor!";
    } else if (hint == "helptoolitem") {
        ToolIcon(p, "bandage", QRectF(36, 14, 70, 70));
        Arrow(p, QPointF(130, 24), QPointF(140, 84), blue);
        caption = "Tools go here!";
    } else if (hint == "floordone") {
        Star(p, QPointF(108, 52), 40, gold);
        Heart(p, QPointF(48, 56), 16, QColor(250, 110, 140));
        Heart(p, QPointF(168, 56), 16, QColor(250, 110, 140));
        caption = "Floor done!";
    } else if (hint == "alreadyhaveone") {
        ToolIcon(p, "medicalbook", QRectF(44, 14, 72, 72));
        Line(p, QPointF(130, 52), QPointF(146, 70), green, 9);
        Line(p, QPointF(146, 70), QPointF(176, 28), green, 9);
        caption = "You have it!";
    } else if (hint == "toomany") {
        for (int i = 0; i < 3; ++i)
            ToolIcon(p, i == 0 ? "scarf" : i == 1 ? "icepack" : "medicine", QRectF(34 + i * 44, 18, 56, 56));
        Line(p, QPointF(60, 20), QPointF(160, 90), red, 8);
        Line(p, QPointF(160, 20), QPointF(60, 90), red, 8);
        caption = "Too many!";
    } else if (hint == "startover" || hint == "tryagain") {
        // drawArc takes angles in sixteenths of a degree. The arc starts at 60 degrees and runs
        // 280, leaving a gap at the top right where the arrowhead is drawn. The width-13 ink pass
        // under the width-8 colour pass outlines it.
        p.setPen(QPen(kInk, 13, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(70, 16, 72, 72), 60 * 16, 280 * 16);
        p.setPen(QPen(hint == "startover" ? QColor(250, 140, 40) : green, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(70, 16, 72, 72), 60 * 16, 280 * 16);
        QPolygonF head;
        head << QPointF(118, 8) << QPointF(140, 24) << QPointF(114, 34);
        p.setPen(Ink(2));
        p.setBrush(hint == "startover" ? QColor(250, 140, 40) : green);
        p.drawPolygon(head);
        caption = hint == "startover" ? "Start over!" : "Try again!";
    } else if (hint == "greatjob1") {
        Star(p, QPointF(110, 52), 42, gold);
        caption = "Great job!";
    } else if (hint == "greatjob2") {
        Blob(p, QRectF(70, 12, 80, 80), gold);
        Face(p, QPointF(110, 50), 1.3, Mood::Happy);
        caption = "Super!";
    } else if (hint == "greatjob3") {
        Heart(p, QPointF(110, 54), 38, QColor(250, 90, 130));
        caption = "Well done!";
    } else if (hint == "better1bunny") {
        for (int i = 0; i < 5; ++i)
            Blob(p, QRectF(84, 20 + i * 12, 50, 14), QColor(190, 200, 215), 2.5);
        Star(p, QPointF(156, 36), 22, gold);
        Heart(p, QPointF(58, 40), 18, QColor(250, 110, 140));
        caption = "It works!";
    } else if (hint == "hello") {
        ToolIcon(p, "hand", QRectF(60, 10, 84, 84));
        caption = "Hello!";
    }
    // The caption is drawn for every hint along the bottom of the bubble.
    Label(p, QRectF(20, 100, 182, 40), caption, 20, QColor(30, 60, 170));
}

// ---- doors, buttons, boards ----

enum class DoorKind { Plain, Lift };

void DoorFrame(QPainter& p, const QString& frame, DoorKind kind, const QColor& leaf,
               const std::function<void(QPainter&)>& inside) {
    // The names closed, ajar1 and ajar2 give steps 0 to 2; any other name is drawn fully open as
    // step 3.
    int step = frame == "closed" ? 0 : frame == "ajar1" ? 1 : frame == "ajar2" ? 2 : 3;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 34, 44));
    p.drawRect(QRectF(0, 0, 110, 190));
    // The inside is painted only while the door is open. It is clipped to 2 units inside the dark
    // opening, leaving a dark rim, and the save and restore drop the clip again.
    if (step > 0) {
        p.save();
        p.setClipRect(QRectF(2, 2, 106, 186), Qt::IntersectClip);
        inside(p);
        p.restore();
    }
    if (kind == DoorKind::Lift) {
        // Lift panels slide 17 units apart per step, so at step 3 each has moved 51 units out of
        // the opening.
        double gap = step * 17;
        const QColor steel(170, 185, 205);
        Box(p, QRectF(0 - gap, 0, 55, 190), 2, steel);
        Box(p, QRectF(55 + gap, 0, 55, 190), 2, steel);
        Line(p, QPointF(10 - gap, 20), QPointF(10 - gap, 170), QColor(215, 225, 240), 4);
        Line(p, QPointF(65 + gap, 20), QPointF(65 + gap, 170), QColor(215, 225, 240), 4);
        // The two yellow call buttons show only while the lift is shut.
        if (step == 0) { // the call button
            Blob(p, QRectF(83, 88, 20, 20), QColor(255, 210, 60), 3);
            Blob(p, QRectF(7, 88, 20, 20), QColor(255, 210, 60), 3);
        }
        return;
    }
    // A swinging leaf, hinged on the left: narrower as it opens.
    double width[] = {110, 74, 40, 14};
    // The leaf narrows by the table, and its free edge pulls in by 7 units per step at top and
    // bottom, so it looks swung away: at step 2 the free edge runs from (40, 14) to (40, 176).
    double w = width[step];
    double skew = step * 7;
    QPolygonF door;
    door << QPointF(0, 0) << QPointF(w, skew) << QPointF(w, 190 - skew) << QPointF(0, 190);
    p.setPen(Ink(3));
    p.setBrush(leaf);
    p.drawPolygon(door);
    // A closed leaf gets two lighter panels and a knob; an open one only a knob near its free
    // edge.
    if (step == 0) {
        Box(p, QRectF(16, 18, 78, 64), 6, leaf.lighter(118), 2.5);
        Box(p, QRectF(16, 100, 78, 74), 6, leaf.lighter(118), 2.5);
        Blob(p, QRectF(80, 90, 22, 22), QColor(255, 214, 60), 3); // the knob
        Blob(p, QRectF(85, 94, 7, 7), QColor(255, 250, 200), 0);
    } else {
        Blob(p, QRectF(w - 16, 92, 12, 18), QColor(255, 214, 60), 2.5);
    }
}

// Wraps a critter painter as an inside painter for DoorFrame. A wall and floor fill the opening,
// then the well critter in its rest pose is drawn offset and scaled. critter and the numbers are
// captured by value, so the returned closure can outlive the call.
std::function<void(QPainter&)> Peek(const std::function<void(QPainter&, int, const QString&)>& critter,
                                    double dx, double dy, double scale) {
    return [=](QPainter& p) {
        p.fillRect(QRectF(0, 0, 110, 190), QColor(255, 236, 200));
        p.fillRect(QRectF(0, 150, 110, 40), QColor(220, 190, 150));
        p.save();
        p.translate(dx, dy);
        p.scale(scale, scale);
        critter(p, 2, "rest");
        p.restore();
    };
}

} // namespace

void ButtonFace(QPainter& p, int w, int h, const QString& frame, const QColor& base, const QString& text,
                int pixels, bool round) {
    // Any name other than bright or brighter counts as the normal frame. lighter(100 + glow * 14)
    // makes the face 0, 14 or 28 percent brighter.
    int glow = frame == "bright" ? 1 : frame == "brighter" ? 2 : 0;
    QColor fill = base.lighter(100 + glow * 14);
    QRectF r(4, 4, w - 8, h - 8);
    // A lit button gets a yellow halo filling the whole picture behind the face, shaped to match
    // round or rounded buttons.
    if (glow) {
        QColor halo(255, 240, 120);
        if (round)
            Blob(p, QRectF(0, 0, w, h), halo, 0);
        else
            Box(p, QRectF(0, 0, w, h), 22, halo, 0);
    }
    // The face is inset 7 units from each edge: for a 200 x 100 button it covers (7, 7) to (193,
    // 93).
    QRectF face = r.adjusted(3, 3, -3, -3);
    if (round)
        Blob(p, face, fill, 4);
    else
        Box(p, face, 20, fill, 4);
    // A translucent black copy, shifted 2 right and 4 down, goes under the white text as its
    // shadow.
    Label(p, face.adjusted(2, 4, 2, 4), text, pixels, QColor(0, 0, 0, 90));
    Label(p, face, text, pixels, Qt::white);
}

// Eight points alternate between r and 0.3*r, 45 degrees apart from angle 0. This gives a
// four-pointed glint with its points right, down, left and up.
void Sparkle(QPainter& p, QPointF c, double r) {
    QPolygonF s;
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4;
        double rr = i % 2 ? r * 0.3 : r;
        s << QPointF(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    }
    p.setPen(QPen(QColor(230, 170, 20), 1.5));
    p.setBrush(QColor(255, 245, 150));
    p.drawPolygon(s);
}

// ---- backgrounds ----

void Wall(QPainter& p, const QColor& wall, const QColor& floorA, const QColor& floorB) {
    // The wall fades from 10 percent lighter at the top to the base colour at y 430. A darker
    // skirting band then covers 360 to 430, with a dark line on its top edge.
    QLinearGradient g(0, 0, 0, 430);
    g.setColorAt(0, wall.lighter(110));
    g.setColorAt(1, wall);
    p.fillRect(QRectF(0, 0, 800, 430), g);
    p.fillRect(QRectF(0, 360, 800, 70), wall.darker(112));
    Line(p, QPointF(0, 360), QPointF(800, 360), wall.darker(135), 4);
    // Floor tiles are 50 x 34, in five rows from y 430 to exactly 600. A tile's column plus row
    // index picks its colour, with odd sums taking floorA: the tile at (50, 464) has 1 + 1 = 2 and
    // takes floorB.
    for (int x = 0; x < 800; x += 50)
        for (int y = 430; y < 600; y += 34)
            p.fillRect(QRectF(x, y, 50, 34), ((x / 50 + (y - 430) / 34) % 2) ? floorA : floorB);
    Line(p, QPointF(0, 430), QPointF(800, 430), kInk, 4);
}

namespace {

// Draws a frame, a dark 110 x 190 opening at (x, 240), and a sign above it with the icon at its
// left. Signs over six characters, such as Giraffe, get the 15 pixel font so they fit.
void DoorWay(QPainter& p, double x, const QString& sign, const std::function<void(QPainter&, QRectF)>& icon) {
    Box(p, QRectF(x - 10, 230, 130, 204), 4, QColor(150, 100, 60));
    p.fillRect(QRectF(x, 240, 110, 190), QColor(40, 34, 44));
    Box(p, QRectF(x - 14, 172, 138, 50), 10, QColor(255, 252, 235), 3);
    icon(p, QRectF(x - 8, 175, 44, 44));
    Label(p, QRectF(x + 34, 172, 88, 50), sign, sign.size() > 6 ? 15 : 18, QColor(40, 50, 120));
}

// Five leaves fan from -60 to +60 degrees in 30 degree steps around the top centre of the pot.
void Plant(QPainter& p, double x) {
    Box(p, QRectF(x, 380, 50, 50), 6, QColor(210, 110, 60));
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(x + 25, 382);
        p.rotate(-60 + i * 30);
        Blob(p, QRectF(-9, -56, 18, 56), QColor(80, 180, 90), 2.5);
        p.restore();
    }
}

// A white frame 8 units round r, a sky gradient from top to bottom, two overlapping cloud ovals, a
// sun at the top right, and white bars crossing at the centre.
void Window(QPainter& p, QRectF r) {
    Box(p, r.adjusted(-8, -8, 8, 8), 6, QColor(250, 250, 250));
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(120, 190, 250));
    sky.setColorAt(1, QColor(200, 235, 255));
    p.fillRect(r, sky);
    Blob(p, QRectF(r.x() + 20, r.y() + 30, 50, 24), Qt::white, 0);
    Blob(p, QRectF(r.x() + 44, r.y() + 20, 44, 30), Qt::white, 0);
    Blob(p, QRectF(r.right() - 50, r.y() + 10, 34, 34), QColor(255, 220, 60), 0);
    Line(p, QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()), QColor(250, 250, 250), 6);
    Line(p, QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()), QColor(250, 250, 250), 6);
}

void HallSign(QPainter& p, const QString& text) {
    Box(p, QRectF(300, 14, 200, 70), 14, QColor(60, 120, 220), 4);
    Label(p, QRectF(300, 14, 200, 70), text, 36, Qt::white);
}

// Floor 1 gets a yellow wall, the Tools, Dog and Giraffe doorways and the lift. Any other floor
// number gets a green wall, the Lab and Penguin doorways and the lift.
void FloorHall(QPainter& p, int floor) {
    Wall(p, floor == 1 ? QColor(255, 236, 170) : QColor(190, 240, 210), QColor(120, 170, 230),
         QColor(245, 245, 255));
    HallSign(p, floor == 1 ? "Floor 1" : "Floor 2");
    Plant(p, 120);
    // Adapts a critter painter to an icon slot by scaling the critter's 280 x 240 box to the rect.
    // A 44 x 44 slot scales by about 0.157 across and 0.183 down, in the rest pose at stage 2.
    auto animal = [](auto draw) {
        return [draw](QPainter& q, QRectF r) {
            q.save();
            q.translate(r.topLeft());
            q.scale(r.width() / 280.0, r.height() / 240.0);
            draw(q, 2, QString("rest"));
            q.restore();
        };
    };
    // A steel panel with an orange up arrow at its top and a down arrow at its bottom, each 8
    // units in from the edge.
    auto liftIcon = [](QPainter& q, QRectF r) {
        Box(q, r.adjusted(6, 2, -6, -2), 4, QColor(170, 185, 205), 2.5);
        QPolygonF up, down;
        up << QPointF(r.center().x(), r.top() + 8) << QPointF(r.center().x() - 9, r.top() + 19)
           << QPointF(r.center().x() + 9, r.top() + 19);
        down << QPointF(r.center().x(), r.bottom() - 8) << QPointF(r.center().x() - 9, r.bottom() - 19)
             << QPointF(r.center().x() + 9, r.bottom() - 19);
        q.setPen(Ink(2));
        q.setBrush(QColor(255, 170, 40));
        q.drawPolygon(up);
        q.drawPolygon(down);
    };
    if (floor == 1) {
        DoorWay(p, 190, "Tools", [](QPainter& q, QRectF r) { ToolIcon(q, "bandage", r); });
        DoorWay(p, 340, "Dog", animal(Dog));
        DoorWay(p, 490, "Giraffe", animal(Giraffe));
    } else {
        DoorWay(p, 190, "Lab", [](QPainter& q, QRectF r) { // a light bulb
            Blob(q, QRectF(r.x() + 10, r.y() + 4, 24, 24), QColor(255, 230, 80), 2.5);
            Box(q, QRectF(r.x() + 15, r.y() + 27, 14, 10), 2, QColor(170, 180, 200), 2);
        });
        DoorWay(p, 400, "Penguin", animal(Penguin));
    }
    DoorWay(p, 640, "Lift", liftIcon);
}

// A room background: wall and floor, a window, a framed picture filled by portrait, and an
// optional bed. At the right is a doorway whose green sign, with a white arrow and the word Hall,
// leads back.
void Room(QPainter& p, const QColor& wall, const std::function<void(QPainter&, QRectF)>& portrait, bool bed) {
    Wall(p, wall, QColor(230, 200, 150), QColor(245, 222, 180));
    Window(p, QRectF(190, 60, 150, 130));
    Box(p, QRectF(390, 40, 110, 100), 6, QColor(200, 150, 90));
    p.fillRect(QRectF(400, 50, 90, 80), QColor(255, 250, 230));
    portrait(p, QRectF(405, 55, 80, 70));
    if (bed) {
        Box(p, QRectF(262, 300, 24, 150), 6, QColor(110, 160, 230));  // head board
        Box(p, QRectF(580, 360, 18, 90), 6, QColor(110, 160, 230));   // foot board
        Box(p, QRectF(270, 370, 320, 50), 10, QColor(250, 250, 255)); // mattress
        Box(p, QRectF(276, 392, 310, 30), 8, QColor(120, 200, 255));  // blanket
    }
    // The way back to the hall.
    Box(p, QRectF(670, 230, 130, 204), 4, QColor(150, 100, 60));
    p.fillRect(QRectF(680, 240, 110, 190), QColor(40, 34, 44));
    Box(p, QRectF(666, 172, 128, 50), 10, QColor(90, 190, 100), 3);
    Arrow(p, QPointF(770, 197), QPointF(700, 197), Qt::white);
    Label(p, QRectF(700, 172, 70, 50), "Hall", 14, kInk, Qt::AlignRight | Qt::AlignBottom);
}

} // namespace

// ---- the list of pictures ----

std::vector<PictureJob> PictureJobs() {
    // Jobs are listed in the order written here. Outputs sit under Info/Screens/ unless they name
    // Info/GlobalReferences/ directly. Every painter gets the frame name from its frame file and
    // draws in that frame's own coordinates.
    std::vector<PictureJob> jobs;
    const std::string s = "Info/Screens/";
    // Maps a lower-case name to a critter painter; any name other than dog or giraffe gives the
    // penguin.
    auto critter = [](const QString& animal) -> std::function<void(QPainter&, int, const QString&)> {
        if (animal == "dog") return Dog;
        if (animal == "giraffe") return Giraffe;
        return Penguin;
    };

    // Intro.
    jobs.push_back({s + "IntroScreen/Background.bmp", s + "IntroScreen/Frames.txt", 0, 0,
                    [](QPainter& p, const QString&, int, int) {
                        QLinearGradient sky(0, 0, 0, 600);
                        sky.setColorAt(0, QColor(110, 190, 255));
                        sky.setColorAt(1, QColor(210, 240, 255));
                        p.fillRect(QRectF(0, 0, 800, 600), sky);
                        Blob(p, QRectF(-100, 430, 600, 300), QColor(110, 200, 90), 0);
                        Blob(p, QRectF(350, 450, 600, 300), QColor(90, 185, 80), 0);
                        Blob(p, QRectF(620, 150, 70, 70), QColor(255, 220, 60), 0);
                        for (QPointF c : {QPointF(90, 150), QPointF(560, 90)}) {
                            Blob(p, QRectF(c.x(), c.y(), 90, 40), Qt::white, 0);
                            Blob(p, QRectF(c.x() + 30, c.y() - 20, 70, 50), Qt::white, 0);
                        }
                        // The title is drawn twice, a dark copy 4 units right and 6 down first, so
                        // the orange text has a drop shadow.
                        Label(p, QRectF(4, 34, 800, 120), "Critterbet", 96, QColor(40, 40, 90));
                        Label(p, QRectF(0, 28, 800, 120), "Critterbet", 96, QColor(255, 120, 60));
                        Label(p, QRectF(0, 140, 800, 50), "A hospital for critters", 30, QColor(30, 60, 150));
                    }});
    jobs.push_back({s + "IntroScreen/PlayButton/Button.bmp", s + "IntroScreen/PlayButton/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int w, int h) {
                        // The leading spaces push the word right, leaving room for the play
                        // triangle drawn over the left of the face.
                        ButtonFace(p, w, h, f, QColor(60, 180, 70), "   Play", 52, false);
                        QPolygonF tri;
                        tri << QPointF(40, 32) << QPointF(78, 55) << QPointF(40, 78);
                        p.setPen(Ink(3));
                        p.setBrush(Qt::white);
                        p.drawPolygon(tri);
                    }});
    jobs.push_back({s + "IntroScreen/Parade/Parade.bmp", s + "IntroScreen/Parade/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int, int) {
                        // The frame's last digit k picks each critter's hop step, each one a step
                        // further along the cycle hop0, hop1, hop2, hop1. For k = 1 the dog is on
                        // hop1, the giraffe on hop2 and the penguin back on hop1, so they do not
                        // hop together.
                        int k = f.right(1).toInt();
                        const QString hops[] = {"hop0", "hop1", "hop2", "hop1"};
                        for (int i = 0; i < 3; ++i) {
                            p.save();
                            // Each critter gets a 170-unit column and is drawn at 62 percent size.
                            // The second translate is in scaled units, so it lowers the critter by
                            // 30 * 0.62 = 18.6 units.
                            p.translate(10 + i * 170, 0);
                            p.scale(0.62, 0.62);
                            p.translate(0, 30);
                            const auto draw = i == 0 ? Dog : i == 1 ? Giraffe : Penguin;
                            draw(p, 2, hops[(k + i) % 4]);
                            p.restore();
                        }
                    }});

    // Tool bar, arrows, quit button and the quit dialog.
    jobs.push_back(
        {s + "Tools/Background.bmp", s + "Tools/Frames.txt", 0, 0, [](QPainter& p, const QString&, int, int) {
             QLinearGradient g(0, 0, 0, 110);
             g.setColorAt(0, QColor(60, 170, 160));
             g.setColorAt(1, QColor(30, 120, 120));
             // Rounded top corners: the picture's corner pixel stays transparent for the virtual frame.
             p.setPen(Ink(4));
             p.setBrush(g);
             p.drawRoundedRect(QRectF(2, 2, 796, 130), 14, 14);
             // Six dark slots, 86 wide and 85 apart from x 57, so neighbours overlap by one unit.
             // The brown box at the right with a cross is the tool chest.
             for (int k = 0; k < 6; ++k)
                 Box(p, QRectF(57 + 85 * k, 7, 86, 86), 16, QColor(20, 90, 95), 0);
             Box(p, QRectF(686, 12, 104, 86), 14, QColor(170, 90, 50));
             Box(p, QRectF(718, 4, 40, 18), 6, QColor(120, 60, 30));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(731, 30, 14, 40));
             p.drawRect(QRectF(718, 43, 40, 14));
             Label(p, QRectF(686, 70, 104, 28), "Tools", 18, Qt::white);
         }});
    jobs.push_back({"Info/GlobalReferences/Pictures/Arrows.bmp", s + "Tools/ArrowFrames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int, int) {
                        Box(p, QRectF(2, 2, 36, 76), 10, QColor(255, 200, 60));
                        QPolygonF tri;
                        // Any frame other than left gets the right-pointing triangle.
                        if (f == "left")
                            tri << QPointF(28, 22) << QPointF(10, 40) << QPointF(28, 58);
                        else
                            tri << QPointF(12, 22) << QPointF(30, 40) << QPointF(12, 58);
                        p.setPen(Ink(2));
                        p.setBrush(kInk);
                        p.drawPolygon(tri);
                    }});
    jobs.push_back({"Info/GlobalReferences/Quit/Quit.bmp", "Info/GlobalReferences/Quit/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int w, int h) {
                        // The quit button's frame names are mapped to ButtonFace's: byelit is
                        // drawn bright, and anything else normal.
                        ButtonFace(p, w, h, f == "byelit" ? "bright" : "normal", QColor(240, 90, 60), "Bye",
                                   26, false);
                    }});
    jobs.push_back({s + "Cursors/QuitDialog/Dialog.bmp", s + "Cursors/QuitDialog/Frames.txt", 0, 0,
                    [](QPainter& p, const QString&, int, int) {
                        Box(p, QRectF(3, 3, 494, 174), 26, QColor(255, 250, 225), 5);
                        Label(p, QRectF(0, 10, 500, 60), "Leave the hospital?", 34, QColor(40, 50, 120));
                    }});
    jobs.push_back({s + "Cursors/QuitDialog/Yes/Button.bmp", s + "Cursors/QuitDialog/Yes/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int w, int h) {
                        ButtonFace(p, w, h, f, QColor(60, 180, 70), "Yes", 34, false);
                    }});
    jobs.push_back({s + "Cursors/QuitDialog/No/Button.bmp", s + "Cursors/QuitDialog/No/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int w, int h) {
                        ButtonFace(p, w, h, f, QColor(230, 60, 60), "No", 34, false);
                    }});

    // Halls, doors and charts.
    jobs.push_back({s + "Floor1Hall1/Background.bmp", s + "Floor1Hall1/Frames.txt", 0, 0,
                    [](QPainter& p, const QString&, int, int) { FloorHall(p, 1); }});
    jobs.push_back({s + "Floor2Hall1/Background.bmp", s + "Floor2Hall1/Frames.txt", 0, 0,
                    [](QPainter& p, const QString&, int, int) { FloorHall(p, 2); }});
    // All door pictures share this one frame file, so each Door.bmp has the same frame names that
    // DoorFrame maps to steps.
    const std::string doorFrames = s + "Common/Door/Frames.txt";
    auto liftInside = [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 110, 190), QColor(250, 240, 200));
        Box(p, QRectF(40, 60, 30, 60), 4, QColor(120, 130, 150), 2);
        Blob(p, QRectF(47, 70, 16, 16), QColor(255, 170, 60), 2);
        Blob(p, QRectF(47, 94, 16, 16), QColor(90, 200, 250), 2);
    };
    auto hallInside = [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 110, 190), QColor(255, 240, 180));
        p.fillRect(QRectF(0, 150, 110, 40), QColor(140, 180, 235));
    };
    auto toolInside = [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 110, 190), QColor(225, 210, 250));
        p.fillRect(QRectF(10, 90, 100, 8), QColor(150, 100, 60));
        ToolIcon(p, "medicine", QRectF(30, 40, 50, 50));
        ToolIcon(p, "scarf", QRectF(60, 40, 50, 50));
    };
    auto labInside = [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 110, 190), QColor(40, 50, 100));
        for (int i = 0; i < 3; ++i)
            Line(p, QPointF(10, 40 + i * 40), QPointF(100, 40 + i * 40), QColor(90, 110, 170), 2);
        Line(p, QPointF(0, 80), QPointF(70, 80), QColor(255, 220, 60), 6);
        Line(p, QPointF(70, 80), QPointF(70, 150), QColor(255, 220, 60), 6);
        Star(p, QPointF(70, 150), 14, QColor(255, 220, 60));
    };
    // One door picture: its folder under Info/Screens/, whether it slides or swings, the leaf
    // colour, and what is seen through the opening.
    struct Door {
        std::string file;
        DoorKind kind;
        QColor leaf;
        std::function<void(QPainter&)> inside;
    };
    const Door doors[] = {
        {"Floor1Hall1/ToolRoomDoor", DoorKind::Plain, QColor(160, 110, 220), toolInside},
        {"Floor1Hall1/DogDoor", DoorKind::Plain, QColor(250, 150, 60), Peek(Dog, 10, 50, 0.5)},
        {"Floor1Hall1/GiraffeDoor", DoorKind::Plain, QColor(130, 200, 80), Peek(Giraffe, -40, 40, 0.6)},
        {"Floor1Hall1/LiftDoor", DoorKind::Lift, QColor(170, 185, 205), liftInside},
        {"Floor2Hall1/PenguinDoor", DoorKind::Plain, QColor(90, 170, 240), Peek(Penguin, 0, 60, 0.5)},
        {"Floor2Hall1/LiftDoor", DoorKind::Lift, QColor(170, 185, 205), liftInside},
        {"EmptyToolRoom/BackDoor", DoorKind::Plain, QColor(90, 190, 100), hallInside},
        {"DogRoom/BackDoor", DoorKind::Plain, QColor(90, 190, 100), hallInside},
        {"GiraffeRoom/BackDoor", DoorKind::Plain, QColor(90, 190, 100), hallInside},
        {"PenguinRoom/BackDoor", DoorKind::Plain, QColor(90, 190, 100), hallInside},
        {"PuzzleRoom/BackDoor", DoorKind::Plain, QColor(90, 190, 100), hallInside},
        {"Floor2Hall1/LabDoor", DoorKind::Plain, QColor(250, 200, 60), labInside},
    };
    // Each lambda copies its Door, so the painter keeps the colour and inside after doors goes out
    // of scope.
    for (const Door& d : doors)
        jobs.push_back(
            {s + d.file + "/Door.bmp", doorFrames, 0, 0,
             [d](QPainter& p, const QString& f, int, int) { DoorFrame(p, f, d.kind, d.leaf, d.inside); }});
    for (int floor = 1; floor <= 2; ++floor) {
        // hearts is how many patients the floor's chart holds. The frame name's last digit is how
        // many are cured, and that many hearts from the left are filled red; the rest stay grey.
        int hearts = floor == 1 ? 2 : 1;
        std::string folder = s + "Floor" + std::to_string(floor) + "Hall1/Chart/";
        jobs.push_back({folder + "Chart.bmp", folder + "Frames.txt", 0, 0,
                        [hearts](QPainter& p, const QString& f, int, int) {
                            int cured = f.right(1).toInt();
                            Box(p, QRectF(3, 3, 184, 104), 12, QColor(255, 255, 250), 4);
                            Label(p, QRectF(0, 6, 190, 34), "Cured", 24, QColor(40, 50, 120));
                            for (int i = 0; i < hearts; ++i) {
                                // The hearts are centred on x 95 and spaced 64 apart: two hearts
                                // sit at 63 and 127, one at 95.
                                double x = 95 + (i - (hearts - 1) / 2.0) * 64;
                                Heart(p, QPointF(x, 70), 24,
                                      i < cured ? QColor(250, 70, 110) : QColor(235, 235, 240));
                            }
                        }});
    }

    // The lift.
    jobs.push_back({s + "Elevator/Background.bmp", s + "Elevator/Frames.txt", 0, 0,
                    [](QPainter& p, const QString&, int, int) {
                        QLinearGradient g(0, 0, 800, 0);
                        g.setColorAt(0, QColor(150, 165, 190));
                        g.setColorAt(0.5, QColor(215, 225, 240));
                        g.setColorAt(1, QColor(150, 165, 190));
                        p.fillRect(QRectF(0, 0, 800, 600), g);
                        // Pale vertical lines every 160 units suggest wall panels above the floor
                        // at y 440.
                        for (int x = 100; x < 800; x += 160)
                            Line(p, QPointF(x, 0), QPointF(x, 440), QColor(130, 145, 170), 3);
                        p.fillRect(QRectF(0, 440, 800, 160), QColor(110, 100, 120));
                        Line(p, QPointF(0, 440), QPointF(800, 440), kInk, 4);
                        Line(p, QPointF(0, 330), QPointF(800, 330), QColor(240, 200, 80), 10);
                        Box(p, QRectF(310, 150, 180, 340), 16, QColor(70, 80, 110), 4);
                        Box(p, QRectF(330, 40, 140, 70), 10, kInk, 0);
                        Label(p, QRectF(330, 40, 140, 70), "Lift", 40, QColor(255, 180, 60));
                    }});
    for (int floor = 1; floor <= 2; ++floor) {
        std::string folder = s + "Elevator/Floor" + std::to_string(floor) + "Button/";
        // The floor buttons use the round ButtonFace, blue for floor 1 and orange for floor 2,
        // with the floor number as the label.
        jobs.push_back({folder + "Button.bmp", folder + "Frames.txt", 0, 0,
                        [floor](QPainter& p, const QString& f, int w, int h) {
                            ButtonFace(p, w, h, f, floor == 1 ? QColor(60, 170, 240) : QColor(250, 150, 40),
                                       QString::number(floor), 72, true);
                        }});
    }

    // The rooms.
    auto portrait = [](auto draw) {
        // Same adaptor as the hall icons: it scales the critter's 280 x 240 box into the picture
        // frame on the room's wall.
        return [draw](QPainter& q, QRectF r) {
            q.save();
            q.translate(r.topLeft());
            q.scale(r.width() / 280.0, r.height() / 240.0);
            draw(q, 2, QString("rest"));
            q.restore();
        };
    };
    jobs.push_back({s + "DogRoom/Background.bmp", s + "DogRoom/Frames.txt", 0, 0,
                    [portrait](QPainter& p, const QString&, int, int) {
                        Room(p, QColor(255, 210, 170), portrait(Dog), true);
                    }});
    jobs.push_back({s + "GiraffeRoom/Background.bmp", s + "GiraffeRoom/Frames.txt", 0, 0,
                    [portrait](QPainter& p, const QString&, int, int) {
                        Room(p, QColor(215, 245, 170), portrait(Giraffe), true);
                    }});
    jobs.push_back({s + "PenguinRoom/Background.bmp", s + "PenguinRoom/Frames.txt", 0, 0,
                    [portrait](QPainter& p, const QString&, int, int) {
                        Room(p, QColor(190, 225, 255), portrait(Penguin), true);
                    }});
    jobs.push_back(
        {s + "EmptyToolRoom/Background.bmp", s + "EmptyToolRoom/Frames.txt", 0, 0,
         [](QPainter& p, const QString&, int, int) {
             // The tool room has no bed, and its wall picture shows the medical book. A shelf unit
             // with two boards and a Tool Room sign is drawn over the wall after Room.
             Room(
                 p, QColor(230, 215, 255),
                 [](QPainter& q, QRectF r) { ToolIcon(q, "medicalbook", r.adjusted(8, 0, -8, 0)); }, false);
             Box(p, QRectF(180, 160, 470, 270), 6, QColor(205, 160, 110));
             p.fillRect(QRectF(194, 174, 442, 242), QColor(245, 225, 190));
             Box(p, QRectF(186, 272, 458, 14), 3, QColor(160, 110, 65));
             Box(p, QRectF(186, 412, 458, 14), 3, QColor(160, 110, 65));
             Box(p, QRectF(330, 100, 170, 48), 10, QColor(160, 110, 220), 3);
             Label(p, QRectF(330, 100, 170, 48), "Tool Room", 24, Qt::white);
         }});
    // Each critter's patient picture lives in its room folder, but all three share
    // Common/Patient/Frames.txt, so they have the same frame names.
    for (const char* animal : {"dog", "giraffe", "penguin"}) {
        QString a(animal);
        std::string folder = s + (a == "dog"       ? "DogRoom/Dog"
                                  : a == "giraffe" ? "GiraffeRoom/Giraffe"
                                                   : "PenguinRoom/Penguin");
        auto draw = critter(a);
        jobs.push_back({folder + "/Patient.bmp", s + "Common/Patient/Frames.txt", 0, 0,
                        [draw](QPainter& p, const QString& f, int, int) {
                            // The fifth character of the frame name is the stage, and everything
                            // from the seventh character on is the pose handed to the critter.
                            int stage = f.mid(4, 1).toInt();
                            draw(p, stage, f.mid(6));
                        }});
    }
    jobs.push_back({s + "Common/Bubble/Bubble.bmp", s + "Common/Bubble/Frames.txt", 0, 0,
                    [](QPainter& p, const QString& f, int, int) {
                        // The bubble grows frame by frame: pop0 shows one small dot, pop1 adds a
                        // second dot and a small oval, and any other frame shows the full cloud.
                        Blob(p, QRectF(4, 130, 14, 14), Qt::white, 2.5);
                        if (f == "pop0") return;
                        Blob(p, QRectF(20, 106, 22, 22), Qt::white, 2.5);
                        if (f == "pop1") {
                            Blob(p, QRectF(44, 60, 60, 46), Qt::white, 3);
                            return;
                        }
                        // Five ellipses are united into one path, so the cloud has a single outer
                        // outline.
                        QPainterPath cloud;
                        for (QRectF r :
                             {QRectF(40, 30, 90, 80), QRectF(90, 10, 90, 80), QRectF(130, 36, 76, 70),
                              QRectF(60, 60, 110, 56), QRectF(34, 8, 80, 70)}) {
                            QPainterPath puff;
                            puff.addEllipse(r);
                            cloud = cloud.united(puff);
                        }
                        p.setPen(Ink(3));
                        p.setBrush(Qt::white);
                        p.drawPath(cloud);
                        // From the fifth character on, the frame name gives the need. hug draws a
                        // heart; anything else is passed to ToolIcon as a tool name.
                        QString need = f.mid(4);
                        if (need == "hug")
                            Heart(p, QPointF(120, 60), 30, QColor(250, 90, 130));
                        else
                            ToolIcon(p, need, QRectF(70, 22, 76, 76));
                        Label(p, QRectF(150, 20, 50, 60), "?", 44, QColor(40, 80, 200));
                    }});
    const std::string items = s + "Common/Item/";
    for (const char* tool : {"bandage", "medicine", "thermometer", "scarf", "icepack", "stethoscope",
                             "medicalbook", "leftmirror", "rightmirror"}) {
        QString t(tool);
        jobs.push_back(
            {items + tool + ".bmp", items + "Frames.txt", 0, 0, [t](QPainter& p, const QString& f, int, int) {
                 ToolIcon(p, t, QRectF(8, 2, 74, 74));
                 // The shelf frame is the plain icon. In every other frame the last digit k places
                 // two sparkles that move with k: k = 0 puts them at (14, 12) and (76, 60), k = 1
                 // at (42, 52) and (56, 16).
                 if (f == "shelf") return;
                 int k = f.right(1).toInt();
                 Sparkle(p, QPointF(14 + k * 28, 12 + (k % 2) * 40), 10);
                 Sparkle(p, QPointF(76 - k * 20, 60 - (k % 2) * 44), 7);
             }});
    }

    // The doctor, tools, cursors and the person cursor.
    jobs.push_back({"Info/GlobalReferences/Doctor/Doctor.bmp", "Info/GlobalReferences/Doctor/Frames.txt", 0,
                    0, [](QPainter& p, const QString& f, int, int) {
                        // Frames starting with bubble are hint bubbles, the hint being the rest of
                        // the name (bubblehello gives hello); all other frames are body poses.
                        if (f.startsWith("bubble"))
                            DoctorBubble(p, f.mid(6));
                        else
                            DoctorBody(p, f);
                    }});
    for (const char* tool : {"hand", "medicalbook", "bandage", "medicine", "thermometer", "scarf", "icepack",
                             "stethoscope", "leftmirror", "rightmirror"}) {
        QString t(tool);
        // The folder name is the tool name with its first letter upper-cased, so icepack goes to
        // Info/GlobalReferences/Tools/Icepack/.
        QString folder = "Info/GlobalReferences/Tools/" + t.left(1).toUpper() + t.mid(1) + "/";
        jobs.push_back({(folder + "Tool.bmp").toStdString(), "Info/GlobalReferences/Tools/ToolFrames.txt", 0,
                        0, [t](QPainter& p, const QString& f, int, int) {
                            // iconlit frames get a pale yellow disc with a thicker ring; any other
                            // frame gets the plain white one.
                            bool lit = f == "iconlit";
                            Blob(p, QRectF(3, 3, 74, 74), lit ? QColor(255, 245, 170) : QColor(250, 250, 250),
                                 lit ? 4 : 3);
                            ToolIcon(p, t, QRectF(10, 10, 60, 60));
                        }});
        jobs.push_back({(folder + "Cursor.bmp").toStdString(), "Info/GlobalReferences/Tools/CursorFrames.txt",
                        0, 0, [t](QPainter& p, const QString&, int, int) {
                            if (t == "hand") { // a pointing finger whose tip is the hot spot (16, 8)
                                const QColor skin(255, 214, 170);
                                Box(p, QRectF(10, 2, 12, 30), 6, skin, 2.5);
                                Box(p, QRectF(8, 22, 32, 24), 9, skin, 2.5);
                                for (int i = 0; i < 3; ++i)
                                    Line(p, QPointF(22 + i * 6, 26), QPointF(22 + i * 6, 34), kInk, 2);
                                return;
                            }
                            // Every other cursor draws the tool in a 40 x 40 box, with a small
                            // dark pointer whose tip is at (16, 8), the same point as the hand
                            // cursor's fingertip.
                            ToolIcon(p, t, QRectF(0, 0, 40, 40));
                            QPolygonF tip; // a small pointer so the child sees where the tool acts
                            tip << QPointF(16, 8) << QPointF(16, 22) << QPointF(26, 16);
                            p.setPen(QPen(Qt::white, 1.5));
                            p.setBrush(kInk);
                            p.drawPolygon(tip);
                        }});
    }
    // The doctor's coat, trousers and stethoscope in a space 64 units wide and about 92 tall; the
    // two person pictures share it.
    auto suit = [](QPainter& p) {
        const QColor coat(252, 252, 252);
        QPolygonF body;
        body << QPointF(14, 2) << QPointF(50, 2) << QPointF(60, 70) << QPointF(4, 70);
        p.setPen(Ink(2.5));
        p.setBrush(coat);
        p.drawPolygon(body);
        Line(p, QPointF(32, 4), QPointF(32, 68), QColor(190, 200, 215), 2);
        Box(p, QRectF(16, 70, 12, 22), 3, QColor(60, 80, 150), 2);
        Box(p, QRectF(36, 70, 12, 22), 3, QColor(60, 80, 150), 2);
        QPainterPath steth;
        steth.moveTo(22, 4);
        steth.cubicTo(20, 26, 44, 26, 42, 4);
        p.setPen(QPen(QColor(70, 80, 110), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(steth);
    };
    // These two pictures have no frame file, so the width and height given here set the single
    // frame's size.
    jobs.push_back({"Info/GlobalReferences/images/person/doctorsuit.bmp", "", 64, 96,
                    [suit](QPainter& p, const QString&, int, int) { suit(p); }});
    jobs.push_back({"Info/GlobalReferences/images/person/doctor.bmp", "", 64, 128, [suit](QPainter& p, const QString&, int, int) {
                        Blob(p, QRectF(17, 1, 30, 30), QColor(250, 212, 172), 2.5);
                        Blob(p, QRectF(25, 11, 4, 5), kInk, 0);
                        Blob(p, QRectF(35, 11, 4, 5), kInk, 0);
                        QPainterPath smile;
                        smile.moveTo(26, 21);
                        smile.quadTo(32, 26, 38, 21);
                        p.setPen(Ink(2));
                        p.setBrush(Qt::NoBrush);
                        p.drawPath(smile);
                        // The head fills the top 32 units and the suit is drawn below it: 32 + 92
                        // = 124, which fits the 128-unit frame.
                        p.translate(0, 32);
                        suit(p);
                    }});
    // The arcade, light lab and star watch pictures are appended after all the jobs above.
    AddGamePictures(jobs);
    return jobs;
}

} // namespace cb::contentgen
