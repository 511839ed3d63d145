// Tests of the Qt game window without a screen: frames drawn with black bars, mouse positions mapped
// into the picture, Escape and other keys reported, Alt+Enter and F11 switching full screen.
#include "platform/qt/gamewindow_qt.h"
#include "qt_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstring>
#include <string>
#include <vector>

namespace cb::platform {
namespace {

using tests::EnsureApplication;

// An 800 x 600 frame, left half one colour and right half another, in the given layout.
struct TwoColourFrame {
    // Owns the pixel storage that `view` points into, so a frame must outlive every use of its
    // view.
    std::vector<std::byte> bytes;
    FrameView view;

    // Each pixel takes its colour from its column alone. With i as the pixel's index, i % 800
    // below 400 picks `left`. For example, i = 399 is left, i = 400 is right, and i = 800 (row 1,
    // column 0) is left again.
    TwoColourFrame(const PixelMasks& masks, uint32_t left, uint32_t right) {
        const size_t bpp = static_cast<size_t>(masks.bitsPerPixel / 8);
        bytes.resize(800 * 600 * bpp);
        for (size_t i = 0; i < 800 * 600; ++i) {
            const uint32_t p = i % 800 < 400 ? left : right;
            // Only bpp bytes of p are copied. For a 16-bit layout these are the two low bytes,
            // which hold the 565 value.
            std::memcpy(bytes.data() + i * bpp, &p, bpp); // little-endian: the low bytes
        }
        // The pitch is exactly the width in bytes, with no padding: 3200 for 32-bit pixels and
        // 1600 for 16-bit ones.
        view = FrameView{bytes.data(), 800, 600, 800 * bpp, masks};
    }
};

// Each input callback appends a short text to seen_, so a test checks both which events the window
// reported and in what order.
class GameWindowTest : public testing::Test {
protected:
    GameWindowTest() {
        // The application must exist before any QWidget is constructed, so this comes before the
        // window is made.
        EnsureApplication();
        window_ = std::make_unique<GameWindow>();
        DisplayInput input;
        input.mouseMove = [this](int x, int y) { seen_.push_back("move " + Point(x, y)); };
        input.mouseDown = [this](int x, int y, MouseButton b) {
            // Only the right button is logged as "right"; every other button is logged as "down".
            seen_.push_back(std::string(b == MouseButton::Right ? "right " : "down ") + Point(x, y));
        };
        input.keyPress = [this](int code) { seen_.push_back("key " + std::to_string(code)); };
        input.functionKey = [this](int number) {
            seen_.push_back(std::string("F").append(std::to_string(number)));
        };
        input.activeChanged = [this](bool active) { seen_.push_back(active ? "active" : "away"); };
        window_->SetInput(input);
    }

    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    void Mouse(QEvent::Type type, double x, double y, Qt::MouseButton button = Qt::NoButton) {
        // The same point is passed as both the local and the global position. The button is both
        // the one that changed and the only one held.
        QMouseEvent event(type, QPointF(x, y), QPointF(x, y), button, button, Qt::NoModifier);
        // sendEvent delivers the event synchronously, so seen_ already holds the result when this
        // returns.
        QCoreApplication::sendEvent(window_.get(), &event);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(window_.get(), &event);
    }

    std::unique_ptr<GameWindow> window_;
    std::vector<std::string> seen_;
};

TEST_F(GameWindowTest, OffersBothDepthsAt800By600Only) {
    EXPECT_TRUE(window_->Open());
    // A refused mode compares false, while an accepted one gives the pixel masks frames must then
    // use: 32 bits gives XRGB8888 and 16 bits gives RGB565.
    EXPECT_EQ(window_->SetFullScreenMode(800, 600, 32), kXrgb8888);
    EXPECT_EQ(window_->SetFullScreenMode(800, 600, 16), kRgb565);
    EXPECT_FALSE(window_->SetFullScreenMode(800, 600, 24));
    EXPECT_FALSE(window_->SetFullScreenMode(640, 480, 32));
    EXPECT_TRUE(window_->TestWindowMode(800, 600, 16));
    EXPECT_FALSE(window_->TestWindowMode(800, 600, 8));
}

TEST_F(GameWindowTest, FrameIsScaledIntoTheWindowBetweenBlackBars) {
    for (const auto& [masks, red, blue] :
         {std::tuple{kRgb565, 0xF800u, 0x001Fu}, std::tuple{kXrgb8888, 0x00FF0000u, 0x000000FFu}}) {
        TwoColourFrame frame(masks, red, blue);
        // The scale is min(1000 / 800, 500 / 600) = 0.833, so the picture is 667 wide, centred
        // from x 166 to 833. Its left half ends near x 500. The samples at x 10 and 990 fall in
        // the bars, x 300 lands in the left colour and x 700 in the right one.
        window_->resize(1000, 500); // picture 667 x 500 from x 166: bars left and right
        window_->Present(frame.view);
        const QImage shot = window_->grab().toImage();
        ASSERT_EQ(shot.size(), QSize(1000, 500));
        EXPECT_EQ(shot.pixel(10, 250), qRgb(0, 0, 0)) << masks.bitsPerPixel;
        EXPECT_EQ(shot.pixel(990, 250), qRgb(0, 0, 0)) << masks.bitsPerPixel;
        EXPECT_EQ(shot.pixel(300, 20), qRgb(255, 0, 0)) << masks.bitsPerPixel;
        EXPECT_EQ(shot.pixel(700, 480), qRgb(0, 0, 255)) << masks.bitsPerPixel;
    }
}

TEST_F(GameWindowTest, MousePositionsArriveInPictureCoordinates) {
    // The scale is min(1600 / 800, 900 / 600) = 1.5, so the picture is 1200 wide from x 200. The
    // first move maps (800, 450) to (400, 300).
    window_->resize(1600, 900); // picture 1200 x 900 from x 200: scale 1.5
    Mouse(QEvent::MouseMove, 200 + 1.5 * 400, 1.5 * 300);
    // (201.4 - 200) / 1.5 = 0.93 gives 0, not 1, so the fraction is dropped rather than rounded.
    Mouse(QEvent::MouseMove, 201.4, 1.4);
    Mouse(QEvent::MouseButtonPress, 50, 450, Qt::LeftButton);      // left bar: clamped to x 0
    // (899.9 / 1.5 = 599.93) drops to 599, the last row, and x beyond the picture clamps to 799.
    Mouse(QEvent::MouseButtonPress, 1590, 899.9, Qt::RightButton); // right bar: clamped to x 799
    EXPECT_EQ(seen_, (std::vector<std::string>{"move 400,300", "move 0,0", "down 0,300", "right 799,599"}));
}

TEST_F(GameWindowTest, KeysReportCharacterCodesAndSwitchKeysSwitch) {
    window_->TakeFullScreen();
    ASSERT_TRUE(window_->PresentingFullScreen());
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    Key(Qt::Key_A, Qt::NoModifier, "a");
    // Alt+Enter only switches the mode and reports no key; the plain Return below is the one
    // reported as "key 13".
    Key(Qt::Key_Return, Qt::AltModifier, "\r");
    EXPECT_FALSE(window_->PresentingFullScreen()) << "Alt+Enter leaves full screen";
    Key(Qt::Key_F11, Qt::NoModifier);
    EXPECT_TRUE(window_->PresentingFullScreen()) << "F11 goes back";
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    Key(Qt::Key_Shift, Qt::ShiftModifier);
    Key(Qt::Key_F12, Qt::NoModifier);
    Key(Qt::Key_Minus, Qt::KeypadModifier, "-");
    // Shift alone and F11 report nothing, F12 arrives through functionKey, and keypad minus
    // arrives as the character 45.
    EXPECT_EQ(seen_, (std::vector<std::string>{"key 27", "key 97", "key 13", "F12", "key 45"}));
}

TEST_F(GameWindowTest, TheWindowComesUpWithItsFirstFrame) {
    // While the game loads behind the progress window nothing of the game window shows, on either path;
    // the first finished frame brings it up, once.
    for (bool fullScreen : {true, false}) {
        // A fresh window for each round makes the count of first frames start again at zero. This
        // window has no input callbacks set.
        window_ = std::make_unique<GameWindow>();
        int shown = 0;
        window_->onFirstFrameShown = [&] { ++shown; };
        if (fullScreen)
            ASSERT_TRUE(window_->TakeFullScreen());
        else
            ASSERT_TRUE(window_->OpenWindow(800, 600, 32));
        EXPECT_FALSE(window_->isVisible()) << fullScreen;
        // Two toggles bring the window back to the mode it started in, so the check after the
        // first frame still expects that mode.
        window_->ToggleFullScreen(); // the switch keys work before it shows, too
        window_->ToggleFullScreen();
        EXPECT_FALSE(window_->isVisible()) << fullScreen;

        TwoColourFrame frame(kXrgb8888, 0x00FF0000u, 0x000000FFu);
        window_->Present(frame.view);
        EXPECT_TRUE(window_->isVisible()) << fullScreen;
        EXPECT_EQ(window_->PresentingFullScreen(), fullScreen);
        // A second frame must not raise the first-frame callback again.
        window_->Present(frame.view);
        EXPECT_EQ(shown, 1) << fullScreen;
        if (!fullScreen) {
            // The window path: an unscaled 800 x 600 window.
            EXPECT_EQ(window_->size(), QSize(800, 600));
            const FrameViewport v = window_->Viewport();
            EXPECT_EQ(std::tie(v.left, v.top, v.width, v.height), std::make_tuple(0, 0, 800, 600));
        }
        window_->Close();
        EXPECT_FALSE(window_->isVisible());
    }
}

TEST_F(GameWindowTest, OnlyFramesThatChangeThePictureAreDrawn) {
    ASSERT_TRUE(window_->TakeFullScreen());
    TwoColourFrame red(kXrgb8888, 0x00FF0000u, 0x00FF0000u), blue(kXrgb8888, 0x000000FFu, 0x000000FFu);
    window_->Present(red.view);
    window_->Present(red.view); // the same pixels
    FrameView still = red.view;
    still.unchanged = true; // the engine says so itself
    window_->Present(still);
    window_->Present(blue.view);
    // The repeated red frame and the frame marked unchanged are presented but not drawn, so four
    // presented frames give two draws.
    EXPECT_EQ(window_->FramesPresented(), 4);
    EXPECT_EQ(window_->FramesDrawn(), 2);
    EXPECT_EQ(window_->Frame().pixel(400, 300), qRgb(0, 0, 255));
}

TEST_F(GameWindowTest, LeavingAndComingBackAreReported) {
    ASSERT_TRUE(window_->TakeFullScreen());
    TwoColourFrame frame(kXrgb8888, 0x00FF0000u, 0x000000FFu);
    window_->Present(frame.view); // shows the window
    window_->activateWindow();
    // processEvents lets the platform deliver its activation and focus events before the next
    // step.
    QCoreApplication::processEvents();
    window_->showMinimized();
    QCoreApplication::processEvents();
    window_->showNormal();
    window_->activateWindow();
    QCoreApplication::processEvents();
    window_->hide();
    QCoreApplication::processEvents();
    // Whatever the platform reports first, every change is reported once and away comes last.
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.back(), "away");
    // No two neighbouring entries are equal, so each change is reported once.
    for (size_t i = 1; i < seen_.size(); ++i)
        EXPECT_NE(seen_[i], seen_[i - 1]) << i;
    EXPECT_NE(std::find(seen_.begin(), seen_.end(), "active"), seen_.end());
}

} // namespace
} // namespace cb::platform
