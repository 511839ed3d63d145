// The progress window shown while the game loads.
#pragma once

#include "flow/gamestart.h"

#include <QWidget>

class QLabel;

namespace cb {

class ProgressWindow : public QWidget, public ProgressView {
public:
    ProgressWindow();
    void ShowProgress() override;
    void SetProgress(double percent, const std::string& label) override;
    void HideProgress() override;
    // Takes the window away once the game window shows its first frame.
    void Dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double percent_ = 0;
    QLabel* percentLabel_ = nullptr;
};

} // namespace cb
