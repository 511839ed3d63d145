// The progress window: a light green box with a growing blue bar while the global references load.
#include "shell/progresswindow.h"

#include "flow/settings.h"
#include "platform/qt/platform_qt.h"
#include "shell/chrome.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace cb {

ProgressWindow::ProgressWindow() {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setFixedSize(Twips(8445), Twips(3135));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DesignColor(kLightGreen));
    setPalette(palette);

    auto* title = new QLabel("Loading Game...", this);
    title->setGeometry(Twips(1920), Twips(120), Twips(6255), Twips(975));
    title->setFont(DesignFont(36));
    QPalette blue = title->palette();
    blue.setColor(QPalette::WindowText, DesignColor(kDarkBlue));
    title->setPalette(blue);

    percentLabel_ = new QLabel("0% Loaded", this);
    percentLabel_->setGeometry(Twips(2520), Twips(1800), Twips(3855), Twips(735));
    percentLabel_->setFont(DesignFont(36));

    std::string site = Maker.webSite;
    site.append("\n").append(Maker.name);
    auto* maker = new QLabel(platform::FromGameText(site), this);
    maker->setGeometry(Twips(6600), Twips(2640), Twips(8445) - Twips(6600) - 6,
                       Twips(3135) - Twips(2640) - 6);
    maker->setFont(DesignFont(9, true));

    LoadBorders(*this);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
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

void ProgressWindow::HideProgress() {
    // Loading is over, but the game window comes up only with its first frame: until then this window
    // stays, so the desktop never shows through. Whoever shows the game window closes it (Dismiss).
    setEnabled(false);
}

void ProgressWindow::Dismiss() { hide(); }

void ProgressWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bar: 500 pixels at 100%.
    int width = static_cast<int>(500 * std::clamp(percent_, 0.0, 100.0) / 100);
    if (width > 0) {
        painter.setPen(QColor(0x00, 0x00, 0x80));
        painter.setBrush(QColor(0x00, 0x00, 0xFF));
        painter.drawRoundedRect(QRect(Twips(360), Twips(1080), width, Twips(615)), 8, 8);
    }
}

} // namespace cb
