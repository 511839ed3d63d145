// The shared window chrome: border lines, picture buttons, hover images and link labels.
#include "shell/chrome.h"

#include "platform/services.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace cb {

// The low byte is red and the high byte is blue. For example, kDarkBlue 0x00800000 gives red 0,
// green 0 and blue 128.
QColor DesignColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QFont DesignFont(double points, bool bold) {
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    // Points become pixels at 96 / 72: 9 points gives 12 pixels, and 22 points gives 29.33,
    // rounded to 29.
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

void LoadBorders(QWidget& window) {
    // Lines of an earlier call go first, so a window drawn twice still has exactly 16.
    for (QWidget* old :
         window.findChildren<QWidget*>(QRegularExpression("^Lines\\d+$"), Qt::FindDirectChildrenOnly))
        delete old;
    // The size is read once, when the lines are made; a window that is resized needs another call.
    const int w = window.width();
    const int h = window.height();
    const QColor light = DesignColor(0x00C0C0C0), lightInner = DesignColor(0x00E0E0E0);
    const QColor dark = DesignColor(0x00404040), darkInner = DesignColor(0x00808080);
    // Numbering the lines Lines1..Lines16 is what lets the deletion above and HighlightButton find
    // them by name.
    int number = 1;
    // A line from (x1, y1) to (x2, y2), horizontal or vertical, its end point drawn as well.
    auto line = [&](int x1, int y1, int x2, int y2, const QColor& color) {
        auto* widget = new QWidget(&window);
        widget->setObjectName(QString("Lines%1").arg(number++));
        // A QRect built from two points includes both of them, so (0, 0) to (w, 0) is one pixel
        // tall. normalized() handles points given in either order.
        widget->setGeometry(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized());
        widget->setAutoFillBackground(true);
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
        // The border lets mouse moves through to the window and images underneath it.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget->show();
        widget->raise();
    };
    // Each side gets 4 lines at depth i; the three outer lines take the main colour and the
    // innermost one takes the softer inner shade. Each line is raised above the earlier ones, so
    // where lines cross, the right column covers the top row and the left column covers the bottom
    // row.
    for (int i = 0; i < 4; ++i)
        line(0, i, w - i, i, i < 3 ? light : lightInner);
    for (int i = 0; i < 4; ++i)
        line(i, h - i - 1, w, h - i - 1, i < 3 ? dark : darkInner);
    for (int i = 0; i < 4; ++i)
        line(w - i - 1, i, w - i - 1, h - i - 1, i < 3 ? dark : darkInner);
    for (int i = 0; i < 4; ++i)
        line(i, i, i, h - i - 1, i < 3 ? light : lightInner);
}

PictureImage::PictureImage(DialogWindow& owner, int index, const QPixmap& picture)
    : QLabel(&owner), owner_(owner), index_(index) {
    // The index is the image's 1-based number in its window.
    setObjectName(QString("Picture1_%1").arg(index));
    setPixmap(picture);
    setFixedSize(picture.size());
    // Mouse tracking makes moves without a pressed button reach mouseMoveEvent, which is what
    // drives hovering.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void PictureImage::mouseMoveEvent(QMouseEvent* event) {
    owner_.MouseOverImage(index_);
    // The move is accepted so it does not reach DialogWindow::mouseMoveEvent, which would clear
    // the highlight again.
    event->accept();
}

void PictureImage::mousePressEvent(QMouseEvent* event) {
    event->accept();
    owner_.PressButton(index_);
}

LinkLabel::LinkLabel(DialogWindow& owner, const QString& text) : QLabel(&owner), owner_(owner) {
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetLinkText(text);
}

// The text starts at 12 pixels (9 points) and shrinks one pixel at a time until its longest line
// fits. It never goes below 8 pixels, even if the text still does not fit.
void LinkLabel::SetLinkText(const QString& text) {
    QFont f = DesignFont(9, true);
    f.setUnderline(hovered_);
    f.setItalic(hovered_);
    // Measured in the hover look, which is the wider one, so the size does not jump under the mouse.
    QFont widest = f;
    widest.setItalic(true);
    // Before the label has a real width, 1815 twips (121 pixels) is used; AddLink calls this again
    // after setting the geometry.
    const int room = width() > 1 ? width() : Twips(1815);
    while (f.pixelSize() > 8) {
        QFontMetrics metrics(widest);
        int longest = 0;
        for (const QString& line : text.split('\n'))
            longest = std::max(longest, metrics.horizontalAdvance(line));
        if (longest <= room) break;
        f.setPixelSize(f.pixelSize() - 1);
        widest.setPixelSize(f.pixelSize());
    }
    setFont(f);
    setText(text);
}

// Only underline and italics change, so the size chosen by SetLinkText is kept.
void LinkLabel::SetHover(bool on) {
    hovered_ = on;
    QFont f = font();
    f.setUnderline(on);
    f.setItalic(on);
    setFont(f);
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event) {
    owner_.MouseOverLink(this);
    event->accept();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    owner_.LinkClicked(this);
}

// Qt delivers a quick second click as a double-click rather than a press, so it is handled here
// too to keep that click from being lost.
void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    owner_.LinkClicked(this);
}

DialogWindow::DialogWindow(const QString& caption, int widthTwips, int heightTwips, uint32_t background) {
    // A tool window stays out of the task bar; the frame and title come from the window's own chrome.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(caption);
    // Twips divides by 15, rounding down.
    setFixedSize(Twips(widthTwips), Twips(heightTwips));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DesignColor(background));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setMouseTracking(true);
}

PictureImage* DialogWindow::Image(int index) const {
    if (index < 1 || index > ImageCount()) return nullptr;
    return images_[static_cast<size_t>(index - 1)];
}

void DialogWindow::AddImages(const std::vector<QPixmap>& pictures) {
    for (const QPixmap& picture : pictures)
        images_.push_back(new PictureImage(*this, static_cast<int>(images_.size()) + 1, picture));
}

void DialogWindow::PlaceImage(int index, int leftTwips, int topTwips) {
    if (PictureImage* image = Image(index)) image->move(Twips(leftTwips), Twips(topTwips));
}

// The buttons start 105 pixels from the right edge, 32 pixels apart at y = 9; being 33 pixels
// wide, neighbours overlap by one pixel. Indexes outside the window's images are skipped.
void DialogWindow::PlaceTitleButtons(int a, int b, int c) {
    const int w = width();
    int left = w - 105;
    for (int index : {a, b, c}) {
        if (PictureImage* image = Image(index)) image->move(left, 9);
        left += 32;
    }
}

// An even image whose odd partner comes before `first` is left where it is.
void DialogWindow::PlaceHoverImages(int first, int last) {
    PictureImage* remembered = nullptr;
    for (int index = first; index <= last; ++index) {
        PictureImage* image = Image(index);
        if (!image) continue;
        if (index % 2 == 1)
            remembered = image;
        else if (remembered)
            image->move(remembered->pos() + QPoint(1, 1));
    }
}

void DialogWindow::HighlightButton(int k) {
    // In C++, -1 % 2 is -1, so -1 gets past this check, while every even k returns here.
    if (k % 2 == 0) return;
    for (PictureImage* image : images_)
        image->setVisible(image->Index() % 2 == 1);
    if (k > 0) {
        if (PictureImage* normal = Image(k)) normal->hide();
        if (PictureImage* lit = Image(k + 1)) {
            lit->show();
            lit->raise();
        }
    }
    // The border stays in front of every image.
    for (QWidget* line :
         findChildren<QWidget*>(QRegularExpression("^Lines\\d+$"), Qt::FindDirectChildrenOnly))
        line->raise();
}

LinkLabel* DialogWindow::AddLink(const char* name, const QString& text, int left, int top, int width,
                                 int height) {
    auto* label = new LinkLabel(*this, text);
    label->setObjectName(name);
    label->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    // Called again now that the label has its real width; the constructor measured against a
    // fallback width.
    label->SetLinkText(text);
    label->setCursor(Qt::PointingHandCursor);
    links_.push_back(label);
    return label;
}

QLabel* DialogWindow::AddLabel(const char* name, const QString& text, const QFont& font, int left, int top,
                               int width, int height) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setFont(font);
    label->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void DialogWindow::MouseOverLink(LinkLabel* label) {
    for (LinkLabel* link : links_)
        link->SetHover(link == label);
}

void DialogWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves over images and links are accepted there, so reaching the window itself means the
    // mouse is over no button or link, and everything is unlit.
    HighlightButton(-1);
    for (LinkLabel* link : links_)
        link->SetHover(false);
    event->accept();
}

void DialogWindow::leaveEvent(QEvent* event) {
    // Leaving the window from a button would otherwise keep it lit until the mouse comes back.
    HighlightButton(-1);
    for (LinkLabel* link : links_)
        link->SetHover(false);
    QWidget::leaveEvent(event);
}

void DialogWindow::showEvent(QShowEvent* event) {
    // A window comes back (after a dialog) with no button lit: the mouse may be anywhere by now.
    HighlightButton(-1);
    for (LinkLabel* link : links_)
        link->SetHover(false);
    QWidget::showEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The window decides what closing means; it never just disappears and leaves the player with nothing.
    event->ignore();
    SystemClose();
}

std::string WebAddress(const std::string& setting) {
    if (setting.find(':') != std::string::npos) return setting;
    std::string address = "https://";
    address.append(setting);
    return address;
}

void DialogWindow::PressConfirmOrTitleButton(int index, const std::function<void()>& confirm) {
    // The expression maps each image to its pair: images 1 and 2 go to pair 1, 3 and 4 to pair 2,
    // 5 and 6 to pair 3, and 7 and 8 to pair 4. Any other index does nothing.
    switch ((index + 1) / 2) {
    case 1:
    case 4:
        confirm();
        break;
    case 2:
        showMinimized();
        break;
    case 3:
        platform::Desktop().Beep();
        break;
    default:
        break;
    }
}

} // namespace cb
