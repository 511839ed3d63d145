// The chrome every start-up and personalisation window shares: window designs in twips, the bevelled border,
// picture buttons with their highlighted images, the title-bar buttons and the two link labels.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <functional>

#include <string>
#include <vector>

namespace cb {

// Window designs are in twips: 15 to a pixel.
constexpr int Twips(int twips) { return twips / 15; }
// A colour written as the designs write it, &H00BBGGRR.
QColor DesignColor(uint32_t bgr);
// Arial at a design's point size (the designs were made at 96 dots an inch, so the size is fixed in pixels
// and the layout does not depend on the screen). Arial is Liberation Sans where Arial itself is missing.
QFont DesignFont(double points, bool bold = false);

// The window colours and the dark blue of headings.
inline constexpr uint32_t kLightGreen = 0x0080FF80;
inline constexpr uint32_t kLightOrange = 0x0080C0FF;
inline constexpr uint32_t kDarkBlue = 0x00800000;

// Draws the bevelled border, 4 pixels wide, as 16 line widgets on top of everything else in the window:
// light on the top and left, dark on the bottom and right. Drawing it again replaces the old lines.
void LoadBorders(QWidget& window);

class DialogWindow;

// One image of a picture button: odd indexes are the normal images, the even one after each is its
// highlighted image. The window hears of the mouse moving over it and of presses on it.
class PictureImage : public QLabel {
public:
    PictureImage(DialogWindow& owner, int index, const QPixmap& picture);
    int Index() const { return index_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    DialogWindow& owner_;
    int index_;
};

// A label that opens something when clicked and is underlined and in italics while the mouse is over it.
class LinkLabel : public QLabel {
public:
    LinkLabel(DialogWindow& owner, const QString& text);
    // Sets the text, in a smaller type when its longest line would not fit the label's width (addresses
    // come from the settings and can be long).
    void SetLinkText(const QString& text);
    void SetHover(bool on);
    bool Hovered() const { return hovered_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    DialogWindow& owner_;
    bool hovered_ = false;
};

// A borderless start-up window (not in the task bar) of a design size and colour, with picture buttons
// numbered from 1. Kinds give the buttons their actions in PressButton.
class DialogWindow : public QWidget {
public:
    DialogWindow(const QString& caption, int widthTwips, int heightTwips, uint32_t background);

    // Picture image i (1-based); nullptr outside the window's images.
    PictureImage* Image(int index) const;
    int ImageCount() const { return static_cast<int>(images_.size()); }

    // Puts the normal images of the three title-bar buttons at the top right: minimise, beep, close.
    void PlaceTitleButtons(int a, int b, int c);
    // Each even image goes 1 pixel right of and 1 pixel below the odd image before it.
    void PlaceHoverImages(int first, int last);
    // k odd or -1: every odd image shown and every even one hidden; then for k > 0 image k hidden and k + 1
    // shown. An even k changes nothing.
    void HighlightButton(int k);
    // The action of the pair that image index belongs to.
    virtual void PressButton(int index) = 0;
    // For windows with one large button (pair 1) and the three title-bar buttons (pairs 2 to 4): the large
    // button and the third title-bar button run confirm, the first minimises, the second beeps.
    void PressConfirmOrTitleButton(int index, const std::function<void()>& confirm);

    // The mouse over an image, a link label or the window itself.
    void MouseOverImage(int index) { HighlightButton(index); }
    void MouseOverLink(LinkLabel* label);
    virtual void LinkClicked(LinkLabel* /*label*/) {}

    // Where the window's design puts a picture image (twips).
    void PlaceImage(int index, int leftTwips, int topTwips);

protected:
    // Adds images 1..n in order (each at 0, 0 until placed).
    void AddImages(const std::vector<QPixmap>& pictures);
    LinkLabel* AddLink(const char* name, const QString& text, int left, int top, int width, int height);
    QLabel* AddLabel(const char* name, const QString& text, const QFont& font, int left, int top, int width,
                     int height);

    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Closing through the window system; what it means depends on the window.
    void closeEvent(QCloseEvent* event) override;
    virtual void SystemClose() = 0;

private:
    std::vector<PictureImage*> images_;
    std::vector<LinkLabel*> links_;
};

// The web address to hand to the desktop for a setting: an address without a scheme is a web page.
std::string WebAddress(const std::string& setting);

} // namespace cb
