// Drawing the button pictures: rounded, brightly coloured buttons with a picture on the left and big words.
#include "shell/buttonart.h"

#include "shell/chrome.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace cb {

namespace {

// The pixel sizes are the twips values beside them through Twips(): 3975 / 15 = 265, 1455 / 15 =
// 97 and 495 / 15 = 33.
constexpr int kLargeWidth = 265; // 3975 twips
constexpr int kLargeHeight = 97; // 1455 twips
constexpr int kSmallSize = 33;   // 495 twips

// The colour and the two lines of words of a large button; the words are string literals, so the
// pointers stay valid after LookOf returns.
struct LargeLook {
    QColor base;
    const char* title;
    const char* subtitle;
};

// Ok, and every art without a case of its own, gets the green "OK" look; ButtonPicture sends only
// the large arts here.
LargeLook LookOf(ButtonArt art) {
    switch (art) {
    case ButtonArt::Play:
        return {QColor(46, 160, 67), "Play!", "Start the game"};
    case ButtonArt::WebPage:
        return {QColor(142, 68, 173), "Visit Us", "Our web page"};
    case ButtonArt::Photo:
        return {QColor(230, 110, 40), "My Photo", "Put your child in the game"};
    case ButtonArt::Options:
        return {QColor(41, 108, 196), "Options", "Age, photo and reset"};
    default:
        return {QColor(46, 160, 67), "OK", "Carry on"};
    }
}

// Shapes are laid out around the box centre in units of r, half the box width, so they scale with
// the box: the 62-pixel icon box of a large button gives r = 31. save/restore keeps the pen, brush
// and hint changes from reaching the caller's painter.
void DrawIcon(QPainter& p, ButtonArt art, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    const double r = box.width() / 2;
    switch (art) {
    case ButtonArt::Play: {
        QPainterPath triangle;
        // A triangle pointing right; it starts 0.45r left of centre and its tip is 0.65r right of
        // centre, so it sits a little right of the middle, as a play sign does.
        triangle.moveTo(c.x() - r * 0.45, c.y() - r * 0.6);
        triangle.lineTo(c.x() + r * 0.65, c.y());
        triangle.lineTo(c.x() - r * 0.45, c.y() + r * 0.6);
        triangle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(triangle);
        break;
    }
    case ButtonArt::WebPage: {
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r * 0.7, r * 0.7);
        // A narrow ellipse inside the round one, with the two lines after it, makes a globe.
        p.drawEllipse(c, r * 0.3, r * 0.7);
        p.drawLine(QPointF(c.x() - r * 0.7, c.y()), QPointF(c.x() + r * 0.7, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r * 0.7), QPointF(c.x(), c.y() + r * 0.7));
        break;
    }
    case ButtonArt::Photo: {
        // A smiling face in a picture frame.
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(c.x() - r * 0.75, c.y() - r * 0.75, r * 1.5, r * 1.5), 5, 5);
        p.setBrush(QColor(255, 224, 150));
        p.drawEllipse(c, r * 0.45, r * 0.45);
        p.setBrush(QColor(60, 60, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(c.x() - r * 0.16, c.y() - r * 0.1), 2.5, 2.5);
        p.drawEllipse(QPointF(c.x() + r * 0.16, c.y() - r * 0.1), 2.5, 2.5);
        p.setPen(QPen(QColor(60, 60, 60), 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree: the arc starts at 200° and sweeps 140° to
        // 340°, along the lower part of the ellipse, which makes the smile.
        p.drawArc(QRectF(c.x() - r * 0.22, c.y() - r * 0.1, r * 0.44, r * 0.3), 200 * 16, 140 * 16);
        break;
    }
    case ButtonArt::Options: {
        // A cog.
        QPainterPath cog;
        // The 16 segments each cover pi / 8 (22.5°) and alternate between an outer radius of 0.75r
        // and an inner one of 0.55r. Each segment begins with a radial step from the end of the
        // previous one, so 8 teeth result.
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            const double a0 = (i * M_PI) / teeth, a1 = ((i + 1) * M_PI) / teeth;
            const double rr = (i % 2 == 0) ? r * 0.75 : r * 0.55;
            QPointF p0(c.x() + rr * std::cos(a0), c.y() + rr * std::sin(a0));
            QPointF p1(c.x() + rr * std::cos(a1), c.y() + rr * std::sin(a1));
            if (i == 0)
                cog.moveTo(p0);
            else
                cog.lineTo(p0);
            cog.lineTo(p1);
        }
        cog.closeSubpath();
        // Under the odd-even fill rule the ellipse inside the outline is left unfilled, which
        // punches the hub hole.
        cog.addEllipse(c, r * 0.22, r * 0.22);
        cog.setFillRule(Qt::OddEvenFill);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(cog);
        break;
    }
    // Ok, and any art not handled above, gets a tick.
    default: {
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(c.x() - r * 0.5, c.y());
        tick.lineTo(c.x() - r * 0.1, c.y() + r * 0.4);
        tick.lineTo(c.x() + r * 0.55, c.y() - r * 0.45);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    }
    p.restore();
}

// Layers paint over earlier ones in this order: shadow, body, icon disc, icon, title shadow, title
// and subtitle.
QPixmap LargeButton(ButtonArt art, bool highlighted) {
    const LargeLook look = LookOf(art);
    QPixmap pixmap(kLargeWidth, kLargeHeight);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QColor base = highlighted ? look.base.lighter(125) : look.base;
    // The body is inset 3 pixels (259 x 91) to leave room for the 2-pixel shadow offset and the
    // edge pen.
    const QRectF body(3, 3, kLargeWidth - 6, kLargeHeight - 6);
    // A soft shadow, then the body with a glossy top.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(body.translated(2, 2), 22, 22);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, base.lighter(140));
    fill.setColorAt(0.5, base);
    fill.setColorAt(1, base.darker(125));
    p.setBrush(fill);
    // The highlighted look has a 4-pixel gold edge; the normal look has a 2-pixel edge in a darker
    // shade of the base colour.
    p.setPen(QPen(highlighted ? QColor(255, 215, 0) : base.darker(160), highlighted ? 4 : 2));
    p.drawRoundedRect(body, 22, 22);

    // The 62-pixel icon disc is centred vertically: (97 - 62) / 2 = 17.5.
    const QRectF icon(14, (kLargeHeight - 62) / 2.0, 62, 62);
    p.setPen(Qt::NoPen);
    p.setBrush(base.darker(130));
    p.drawEllipse(icon);
    DrawIcon(p, art, icon);

    // The words occupy x from 88 to 253 and y from 12 to 85. The title is aligned to the top of
    // this box and the subtitle to its bottom.
    const QRectF words(88, 12, kLargeWidth - 100, kLargeHeight - 24);
    QFont title = DesignFont(22, true);
    QFont subtitle = DesignFont(10, true);
    p.setFont(title);
    // The title is drawn twice; the first pass, in translucent black offset by 1.5 pixels, is its
    // shadow.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(words.translated(1.5, 1.5), Qt::AlignLeft | Qt::AlignTop, look.title);
    p.setPen(highlighted ? QColor(255, 250, 200) : Qt::white);
    p.drawText(words, Qt::AlignLeft | Qt::AlignTop, look.title);
    p.setFont(subtitle);
    p.setPen(Qt::white);
    p.drawText(words, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, look.subtitle);
    return pixmap;
}

QPixmap SmallButton(ButtonArt art, bool highlighted) {
    QPixmap pixmap(kSmallSize, kSmallSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Close is red and the other title-bar buttons are blue.
    const QColor base = art == ButtonArt::Close ? QColor(214, 48, 49) : QColor(41, 108, 196);
    const QRectF body(1.5, 1.5, kSmallSize - 3, kSmallSize - 3);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    const QColor face = highlighted ? base.lighter(130) : base;
    fill.setColorAt(0, face.lighter(140));
    fill.setColorAt(1, face.darker(115));
    p.setBrush(fill);
    p.setPen(QPen(highlighted ? QColor(255, 215, 0) : face.darker(160), highlighted ? 3 : 1.5));
    p.drawRoundedRect(body, 7, 7);

    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // m is the centre of the 33-pixel square, 16.5.
    const double m = kSmallSize / 2.0;
    switch (art) {
    case ButtonArt::Minimise:
        p.drawLine(QPointF(9, 23), QPointF(kSmallSize - 9, 23));
        break;
    case ButtonArt::Close:
        // The two diagonals run from 10 to 23 on both axes, 10 pixels in from each side.
        p.drawLine(QPointF(10, 10), QPointF(kSmallSize - 10, kSmallSize - 10));
        p.drawLine(QPointF(kSmallSize - 10, 10), QPointF(10, kSmallSize - 10));
        break;
    // Beep, and any other art, gets a bell.
    default: {
        // A bell.
        QPainterPath bell;
        bell.moveTo(m - 8, m + 6);
        bell.cubicTo(m - 6, m + 2, m - 7, m - 9, m, m - 9);
        bell.cubicTo(m + 7, m - 9, m + 6, m + 2, m + 8, m + 6);
        bell.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(bell);
        p.drawEllipse(QPointF(m, m + 9), 2.5, 2.5);
        break;
    }
    }
    return pixmap;
}

} // namespace

// Only the three title-bar arts are drawn small; all other arts are drawn large.
QPixmap ButtonPicture(ButtonArt art, bool highlighted) {
    switch (art) {
    case ButtonArt::Minimise:
    case ButtonArt::Beep:
    case ButtonArt::Close:
        return SmallButton(art, highlighted);
    default:
        return LargeButton(art, highlighted);
    }
}

// Art k (counting from 0) lands at positions 2k and 2k + 1. Once numbered from 1 by AddImages,
// these become image 2k + 1 for the normal picture and 2k + 2 for the highlighted one, which is
// the odd/even pairing that HighlightButton relies on.
std::vector<QPixmap> ButtonPairs(std::initializer_list<ButtonArt> arts) {
    std::vector<QPixmap> pictures;
    for (ButtonArt art : arts) {
        pictures.push_back(ButtonPicture(art, false));
        pictures.push_back(ButtonPicture(art, true));
    }
    return pictures;
}

} // namespace cb
