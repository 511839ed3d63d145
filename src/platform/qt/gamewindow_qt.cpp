// The Qt game window: presentation of frames, full screen and window switching, mouse and key input.
#include "platform/qt/gamewindow_qt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <optional>

namespace cb::platform {

namespace {

MouseButton ButtonOf(Qt::MouseButton button) {
    if (button == Qt::LeftButton) return MouseButton::Left;
    if (button == Qt::RightButton) return MouseButton::Right;
    if (button == Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Other;
}

// The arrows, and undo and redo as this desktop spells them (Ctrl+Y and Ctrl+Shift+Z both redo).
std::optional<EditKey> EditKeyOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
        return EditKey::Left;
    case Qt::Key_Right:
        return EditKey::Right;
    case Qt::Key_Up:
        return EditKey::Up;
    case Qt::Key_Down:
        return EditKey::Down;
    default:
        break;
    }
    if (event.matches(QKeySequence::Undo)) return EditKey::Undo;
    if (event.matches(QKeySequence::Redo)) return EditKey::Redo;
    const bool control = (event.modifiers() & Qt::ControlModifier) != 0;
    if (control && event.key() == Qt::Key_Y) return EditKey::Redo;
    if (control && event.key() == Qt::Key_Z)
        return (event.modifiers() & Qt::ShiftModifier) ? EditKey::Redo : EditKey::Undo;
    return std::nullopt;
}

} // namespace

GameWindow::GameWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is painted on each update: the picture and the black bars.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    frame_ = QImage(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    frame_.fill(Qt::black);
}

std::optional<PixelMasks> GameWindow::MasksFor(int bitsPerPixel) {
    // Both depths are drawn by Qt onto whatever the screen is, so both are always on offer.
    if (bitsPerPixel == 32) return kXrgb8888;
    if (bitsPerPixel == 16) return kRgb565;
    return std::nullopt;
}

bool GameWindow::Open() { return QGuiApplication::primaryScreen() != nullptr; }

std::optional<PixelMasks> GameWindow::SetFullScreenMode(int width, int height, int bitsPerPixel) {
    if (width != kFrameWidth || height != kFrameHeight || !QGuiApplication::primaryScreen())
        return std::nullopt;
    return MasksFor(bitsPerPixel);
}

bool GameWindow::TakeFullScreen() {
    if (!QGuiApplication::primaryScreen()) return false;
    fullScreen_ = true;
    chosen_ = true;
    if (shown_) ShowCoveringScreen();
    return true;
}

bool GameWindow::TestWindowMode(int width, int height, int bitsPerPixel) {
    return width == kFrameWidth && height == kFrameHeight && QGuiApplication::primaryScreen() &&
           MasksFor(bitsPerPixel).has_value();
}

std::optional<PixelMasks> GameWindow::OpenWindow(int width, int height, int bitsPerPixel) {
    if (!TestWindowMode(width, height, bitsPerPixel)) return std::nullopt;
    fullScreen_ = false;
    chosen_ = true;
    if (shown_) ShowWindowed();
    return MasksFor(bitsPerPixel);
}

void GameWindow::ShowCoveringScreen() {
    QScreen* target = screen() ? screen() : QGuiApplication::primaryScreen();
    fullScreen_ = true;
    // Without a window manager the full-screen state alone does nothing: give the geometry as well.
    if (target) setGeometry(target->geometry());
    showFullScreen();
    raise();
    activateWindow();
}

void GameWindow::ShowWindowed() {
    QScreen* target = screen() ? screen() : QGuiApplication::primaryScreen();
    fullScreen_ = false;
    showNormal();
    QRect area(0, 0, kFrameWidth, kFrameHeight);
    if (target) area.moveCenter(target->geometry().center());
    setGeometry(area);
    raise();
    activateWindow();
}

void GameWindow::ToggleFullScreen() {
    if (!shown_) {
        fullScreen_ = !fullScreen_;
        return;
    }
    if (fullScreen_)
        ShowWindowed();
    else
        ShowCoveringScreen();
}

void GameWindow::Present(const FrameView& frame) {
    if (!FrameConversion::Presentable(frame)) return;
    ++presented_;
    // Until the window is up every frame is taken, so the first one presented brings it up.
    const bool changed = conversion_.Changed(frame);
    if (!changed && shown_) return;
    ++drawn_;
    // Only the part that changed is converted and painted again, unless the image is new or the window
    // not up yet.
    FrameArea area = changed && shown_ ? conversion_.Area() : FrameArea{};
    if (frame_.width() != frame.width || frame_.height() != frame.height) {
        frame_ = QImage(frame.width, frame.height, QImage::Format_RGB32);
        area = FrameArea{};
    }
    // RGB32 whatever the frame's depth: scaling it onto the screen is several times faster for Qt than
    // scaling a 16-bit image.
    conversion_.Convert(frame, reinterpret_cast<uint32_t*>(frame_.bits()),
                        static_cast<size_t>(frame_.bytesPerLine()) / 4, area);
    if (chosen_ && !shown_) {
        // The game has loaded and drawn its first picture: only now does the window come up.
        shown_ = true;
        if (fullScreen_)
            ShowCoveringScreen();
        else
            ShowWindowed();
        if (onFirstFrameShown) onFirstFrameShown();
    }
    if (area.IsEmpty()) {
        update();
        return;
    }
    // The changed part where the window shows it, a pixel wider all round for the smoothing of a scaled
    // picture.
    const FrameViewport v = Viewport();
    const auto toX = [&](int x) {
        return v.left + static_cast<int>(static_cast<int64_t>(x) * v.width / frame.width);
    };
    const auto toY = [&](int y) {
        return v.top + static_cast<int>(static_cast<int64_t>(y) * v.height / frame.height);
    };
    update(QRect(QPoint(toX(area.left) - 2, toY(area.top) - 2),
                 QPoint(toX(area.right) + 2, toY(area.bottom) + 2)));
}

void GameWindow::Close() {
    fullScreen_ = false;
    chosen_ = false;
    shown_ = false;
    conversion_.Forget();
    hide();
}

void GameWindow::ShowSystemCursor(bool visible) {
    if (visible)
        unsetCursor();
    else
        setCursor(Qt::BlankCursor);
}

FrameViewport GameWindow::Viewport() const {
    return FitFrame(width(), height(), frame_.width(), frame_.height());
}

void GameWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const FrameViewport v = Viewport();
    const QRect target(v.left, v.top, v.width, v.height);
    // The bars: everything around the picture.
    painter.fillRect(QRect(0, 0, width(), v.top), Qt::black);
    painter.fillRect(QRect(0, v.top + v.height, width(), height() - v.top - v.height), Qt::black);
    painter.fillRect(QRect(0, v.top, v.left, v.height), Qt::black);
    painter.fillRect(QRect(v.left + v.width, v.top, width() - v.left - v.width, v.height), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != frame_.size());
    painter.drawImage(target, frame_);
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_F11 || (enter && (event->modifiers() & Qt::AltModifier))) {
        if (!event->isAutoRepeat()) ToggleFullScreen();
        return;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        if (!event->isAutoRepeat() && input_.functionKey) input_.functionKey(key - Qt::Key_F1 + 1);
        return;
    }
    if (const auto edit = EditKeyOf(*event)) {
        if (input_.editKey) input_.editKey(*edit, (event->modifiers() & Qt::ShiftModifier) != 0);
        return;
    }
    int code = 0;
    if (key == Qt::Key_Escape) {
        code = 27;
    } else if (!event->text().isEmpty()) {
        const char16_t c = event->text().at(0).unicode();
        if (c < 256) code = c; // the game's text is 8-bit
    }
    if (code != 0 && input_.keyPress) input_.keyPress(code);
}

void GameWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!input_.mouseMove) return;
    const FramePoint p = WindowToFrame(event->position().x(), event->position().y(), Viewport(),
                                       frame_.width(), frame_.height());
    input_.mouseMove(p.x, p.y);
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
    if (!input_.mouseDown) return;
    const FramePoint p = WindowToFrame(event->position().x(), event->position().y(), Viewport(),
                                       frame_.width(), frame_.height());
    input_.mouseDown(p.x, p.y, ButtonOf(event->button()));
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!input_.mouseUp) return;
    const FramePoint p = WindowToFrame(event->position().x(), event->position().y(), Viewport(),
                                       frame_.width(), frame_.height());
    input_.mouseUp(p.x, p.y, ButtonOf(event->button()));
}

void GameWindow::closeEvent(QCloseEvent* event) {
    if (input_.closeRequested) input_.closeRequested();
    event->accept();
}

void GameWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        ReportActive();
}

void GameWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ReportActive();
}

void GameWindow::ReportActive() {
    const bool active = isVisible() && isActiveWindow() && !isMinimized();
    if (active == active_) return;
    active_ = active;
    if (input_.activeChanged) input_.activeChanged(active);
}

} // namespace cb::platform
