// The game window on Qt: shows the 800 x 600 frames scaled to fit with black bars, full screen or in an
// 800 x 600 window, and reports the mouse and keys in picture coordinates.
#pragma once

#include "platform/display.h"
#include "platform/frameconversion.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

namespace cb::platform {

// The desktop's resolution is never touched: "full screen" is a borderless window covering the screen,
// the picture scaled into it. Alt+Enter and F11 switch between that and an 800 x 600 window at any time.
class GameWindow : public QWidget, public DisplayDevice {
public:
    explicit GameWindow(QWidget* parent = nullptr);

    bool Open() override;
    std::optional<PixelMasks> SetFullScreenMode(int width, int height, int bitsPerPixel) override;
    bool TakeFullScreen() override;
    bool TestWindowMode(int width, int height, int bitsPerPixel) override;
    std::optional<PixelMasks> OpenWindow(int width, int height, int bitsPerPixel) override;
    void Present(const FrameView& frame) override;
    void Close() override;
    void SetInput(DisplayInput input) override { input_ = std::move(input); }
    void ShowSystemCursor(bool visible) override;

    // Full screen becomes an 800 x 600 window centred on the screen, and back.
    void ToggleFullScreen();
    // Called once, when the first frame has been presented and the window has come up with it (the
    // loading progress can go then: nothing black or stale is ever shown in between).
    std::function<void()> onFirstFrameShown;
    bool ShownYet() const { return shown_; }
    bool PresentingFullScreen() const { return fullScreen_; }
    // The last frame presented, as the window draws it.
    const QImage& Frame() const { return frame_; }
    // Frames given to Present, and of those the ones that changed the picture (only they are drawn).
    int64_t FramesPresented() const { return presented_; }
    int64_t FramesDrawn() const { return drawn_; }
    // Where the picture is drawn inside the window now.
    FrameViewport Viewport() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowCoveringScreen();
    void ShowWindowed();
    static std::optional<PixelMasks> MasksFor(int bitsPerPixel);
    void ReportActive();

    DisplayInput input_;
    QImage frame_; // always RGB32
    FrameConversion conversion_{kScreenArgb};
    bool fullScreen_ = false;
    bool chosen_ = false; // a presentation (full screen or window) has been asked for
    bool active_ = false; // what was last reported through activeChanged
    bool shown_ = false;  // the window waits for its first frame before it appears
    int64_t presented_ = 0;
    int64_t drawn_ = 0;
};

} // namespace cb::platform
