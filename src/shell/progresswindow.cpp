// The progress window: a light green box with a growing blue bar while the global references load.
#include "shell/progresswindow.h"

#include "flow/settings.h"
#include "platform/qt/platform_qt.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace cb {

namespace {
// Window designs are in twips: 15 to a pixel.
constexpr int Px(int twips) { return twips / 15; }
} // namespace

ProgressWindow::ProgressWindow() {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setFixedSize(Px(8445), Px(3135));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0xFF, 0x80));
    setPalette(palette);

    auto* title = new QLabel("Loading Game...", this);
    title->setGeometry(Px(1920), Px(120), Px(6255), Px(975));
    title->setFont(QFont("Arial", 36));
    title->setStyleSheet("color: #000080;");

    percentLabel_ = new QLabel("0% Loaded", this);
    percentLabel_->setGeometry(Px(2520), Px(1800), Px(3855), Px(735));
    percentLabel_->setFont(QFont("Arial", 36));

    auto* maker = new QLabel(platform::FromGameText(Maker.webSite + "\r\n" + Maker.name), this);
    maker->setGeometry(Px(6600), Px(2640), Px(8445) - Px(6600) - 6, Px(3135) - Px(2640) - 6);
    QFont small("Arial", 9);
    small.setBold(true);
    maker->setFont(small);

    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void ProgressWindow::ShowProgress() {
    show();
    raise();
    QApplication::processEvents();
}

void ProgressWindow::SetProgress(double percent, const std::string& label) {
    percent_ = percent;
    percentLabel_->setText(platform::FromGameText(label));
    update();
    QApplication::processEvents();
}

void ProgressWindow::HideProgress() { hide(); }

void ProgressWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bar: 500 pixels at 100%.
    int width = static_cast<int>(500 * std::clamp(percent_, 0.0, 100.0) / 100);
    if (width > 0) {
        painter.setPen(QColor(0x00, 0x00, 0x80));
        painter.setBrush(QColor(0x00, 0x00, 0xFF));
        painter.drawRoundedRect(QRect(Px(360), Px(1080), width, Px(615)), 8, 8);
    }
    // A bevelled border, light on the top and left, dark on the bottom and right.
    for (int i = 0; i < 4; ++i) {
        QColor light = i < 3 ? QColor(0xC0, 0xC0, 0xC0) : QColor(0xE0, 0xE0, 0xE0);
        QColor dark = i < 3 ? QColor(0x40, 0x40, 0x40) : QColor(0x80, 0x80, 0x80);
        int w = this->width(), h = this->height();
        painter.setPen(light);
        painter.drawLine(0, i, w - i, i);
        painter.drawLine(i, i, i, h - i - 1);
        painter.setPen(dark);
        painter.drawLine(i, h - i - 1, w, h - i - 1);
        painter.drawLine(w - i - 1, i, w - i - 1, h - i - 1);
    }
}

} // namespace cb
