// The photo wizard's four windows: choosing the photo, outlining the face, placing the head on the suit, and
// the last thank-you window that switches the photo feature on.
#pragma once

#include "personalize/facecut.h"
#include "shell/chrome.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cb {

// A photo read for the wizard. Photos larger than the outline can reach (2184 pixels a side, the 16-bit
// twip range) are read scaled down to fit, so memory stays bounded whatever the camera made.
struct PhotoLoad {
    QImage image;        // null when the file is not a readable picture
    std::string message; // what the parent is told, empty when nothing needs saying
};
inline constexpr int kLargestPhotoSide = 2184;
PhotoLoad LoadPhoto(const std::string& path);
Picture ToPicture(const QImage& image);
QImage ToImage(const Picture& picture);

class PhotoWizard;
class frmPartitionPicture;

// Stage 1: the parent chooses a photo and sees it in a small preview.
class frmSelectPicture : public DialogWindow {
public:
    explicit frmSelectPicture(PhotoWizard& wizard);
    void Load();
    // What the file dialog chose: remembered and previewed when it is a picture; otherwise a message and
    // nothing changes.
    void ChooseFile(const QString& path);
    void PressButton(int index) override;
    const QString& ChosenPath() const { return path_; }
    QLabel* Image1 = nullptr;
    // Asks for a file; empty on cancel. Replaceable so the window can be driven without a dialog.
    std::function<QString()> askForFile;

protected:
    void SystemClose() override { Close(); }

private:
    void Close();
    PhotoWizard& wizard_;
    QString path_;
};

// The photo at its own size with the outline drawn over it; clicks on it add points.
class PhotoCanvas : public QWidget {
public:
    explicit PhotoCanvas(frmPartitionPicture& owner);
    void SetPhoto(const QImage& image);
    const QImage& Photo() const { return photo_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    frmPartitionPicture& owner_;
    QImage photo_;
};

// Stage 2: the parent clicks points around the face; "Next" cuts the face out and saves it.
class frmPartitionPicture : public DialogWindow {
public:
    explicit frmPartitionPicture(PhotoWizard& wizard);
    // Shows the file's photo (or none when it cannot be read) and resets the scrolling.
    void LoadImage(const QString& path);
    void ResetLines();
    // "UndoLine", "ResetLines", "Previous" or "Next"; any other word does nothing.
    void RunOutlineCommand(const std::string& word);
    void PressButton(int index) override;
    // A click at (x, y) pixels on the photo.
    void ClickPhoto(double x, double y);

    const FaceOutline& Outline() const { return outline_; }
    PhotoCanvas* Image1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    int HeaderHeight() const { return kHeader; }

protected:
    void SystemClose() override { Close(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kHeader = 131;
    void Close();
    void Layout();
    void Scrolled();
    void Next();
    PhotoWizard& wizard_;
    FaceOutline outline_;
    QWidget* corner_ = nullptr;
    int left_ = 0;
    int top_ = 0;
};

// Stage 3: the face is nudged onto the suit; done saves the cursor picture.
class frmEditDoctorCursor : public DialogWindow {
public:
    explicit frmEditDoctorCursor(PhotoWizard& wizard);
    // Opens the stage on a freshly saved face, the head at its starting place.
    void CompositePicture();
    void Redraw();
    void PressButton(int index) override;
    const Picture& Canvas() const { return canvas_; }
    int dx() const { return dx_; }
    int dy() const { return dy_; }
    QLabel* Picture1 = nullptr;

protected:
    void SystemClose() override { Close(); }

private:
    void Close();
    PhotoWizard& wizard_;
    std::optional<Picture> face_;
    std::optional<Picture> suit_;
    Picture canvas_;
    int16_t dx_ = 0;
    int16_t dy_ = 0;
};

// Stage 4: thanks the parent; leaving it switches the photo feature on.
class frmDone : public DialogWindow {
public:
    explicit frmDone(PhotoWizard& wizard);
    void Finish();
    void PressButton(int index) override;

protected:
    void SystemClose() override { Finish(); }

private:
    PhotoWizard& wizard_;
};

// The four stages; showPrompt brings the start-up prompt back when the wizard is left.
class PhotoWizard {
public:
    explicit PhotoWizard(std::function<void()> showPrompt);
    ~PhotoWizard();
    // The prompt's photo button: stage 1.
    void Start();
    void ShowPrompt();
    static void Present(QWidget& window);

    frmSelectPicture& stage1() { return *stage1_; }
    frmPartitionPicture& stage2() { return *stage2_; }
    frmEditDoctorCursor& stage3() { return *stage3_; }
    frmDone& stage4() { return *stage4_; }

private:
    std::function<void()> showPrompt_;
    std::unique_ptr<frmSelectPicture> stage1_;
    std::unique_ptr<frmPartitionPicture> stage2_;
    std::unique_ptr<frmEditDoctorCursor> stage3_;
    std::unique_ptr<frmDone> stage4_;
};

} // namespace cb
