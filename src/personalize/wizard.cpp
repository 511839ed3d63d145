// The photo wizard's windows: the photo choice, the face outline, the head placement and the last window.
#include "personalize/wizard.h"

#include "objects/globals.h"
#include "platform/files.h"
#include "platform/qt/images_qt.h"
#include "shell/buttonart.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <cstring>

namespace cb {

namespace {

// kBlack is each window's background; kLightYellow is the value DesignColor turns into the label
// text colour.
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kLightYellow = 0x00C0FFFF;

// The wizard's own word buttons: a rounded plate with its word, lit in the highlighted look.
QPixmap WordButton(const QString& word, int width, int height, bool lit) {
    QPixmap pixmap(width, height);
    // The black fill shows in the corners left outside the rounded plate.
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor face = lit ? QColor(255, 214, 90) : QColor(214, 160, 40);
    painter.setPen(QPen(lit ? Qt::white : QColor(120, 80, 10), 2));
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 10, 10);
    painter.setPen(QColor(40, 20, 0));
    // Buttons taller than 60 pixels, such as the 97-pixel "Choose a Photo...", get 16-point text;
    // the rest get 11.
    QFont font = DesignFont(height > 60 ? 16 : 11, true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter | Qt::TextWordWrap, word);
    return pixmap;
}

void AddWordPair(std::vector<QPixmap>& pictures, const QString& word, int width, int height) {
    // Unlit before lit: the nth pair added lands at pictures 2n - 1 and 2n, the numbers PlaceImage
    // uses and PressButton's (index + 1) / 2 turns back into n.
    pictures.push_back(WordButton(word, width, height, false));
    pictures.push_back(WordButton(word, width, height, true));
}

void AddTitlePairs(std::vector<QPixmap>& pictures) {
    // The title pairs follow the word pairs, so their numbers depend on how many words came first:
    // 7, 9 and 11 after three words, 3, 5 and 7 after one.
    for (ButtonArt art : {ButtonArt::Minimise, ButtonArt::Beep, ButtonArt::Close}) {
        pictures.push_back(ButtonPicture(art, false));
        pictures.push_back(ButtonPicture(art, true));
    }
}

// a, b and c are the first picture numbers of the minimise, beep and close pairs, given to
// PlaceTitleButtons.
void Chrome(DialogWindow& window, int a, int b, int c) {
    LoadBorders(window);
    window.PlaceTitleButtons(a, b, c);
    window.PlaceHoverImages(1, window.ImageCount());
    window.HighlightButton(-1);
}

void YellowText(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesignColor(kLightYellow));
    label->setPalette(palette);
}

QFont StageFont() {
    QFont font = DesignFont(20.25, true);
    // Each family is used only when the ones before it are not installed.
    font.setFamilies({"Arial Black", "Arial", "Liberation Sans"});
    return font;
}

QString UnreadableMessage(const std::string& path) {
    return QString(
               "The file \"%1\" could not be read as a picture. Please choose a JPEG, bitmap or GIF picture.")
        .arg(QString::fromStdString(path));
}

} // namespace

// ---- Photos ----

PhotoLoad LoadPhoto(const std::string& path) {
    PhotoLoad result;
    auto real = platform::Files().Resolve(path);
    // A path that does not resolve and a file that cannot be read both end in the same message.
    std::optional<std::string> bytes = real ? platform::Files().ReadAllBytes(*real) : std::nullopt;
    if (!bytes) {
        result.message = UnreadableMessage(path).toStdString();
        return result;
    }
    // fromRawData does not copy, so bytes must outlive data, buffer and probe; all are locals of
    // this function.
    QByteArray data = QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader probe(&buffer);
    // The format is taken from the bytes, not from the file's extension.
    probe.setDecideFormatFromContent(true);
    // Only the header is read; an unknown size is invalid, so no smaller size is asked for.
    const QSize size = probe.size();
    QSize smaller;
    if (size.isValid() && (size.width() > kLargestPhotoSide || size.height() > kLargestPhotoSide)) {
        // JPEG decodes straight to the smaller size; other formats are decoded whole and then made smaller.
        smaller = size.scaled(kLargestPhotoSide, kLargestPhotoSide, Qt::KeepAspectRatio);
        // This message is kept on success too; LoadImage shows it.
        result.message = "The picture is larger than 2184 x 2184 pixels, so it has been made smaller to fit.";
    }
    // A photo cut short (a copy that did not finish) is refused as the game's own pictures are.
    result.image = platform::DecodeWholeImage(*bytes, nullptr, smaller);
    // A failed decode replaces any earlier message with the unreadable one.
    if (result.image.isNull()) {
        result.message = UnreadableMessage(path).toStdString();
        return result;
    }
    // A second shrink covers a size the probe could not read and a decoder that ignored the
    // smaller size.
    if (result.image.width() > kLargestPhotoSide || result.image.height() > kLargestPhotoSide)
        result.image = result.image.scaled(kLargestPhotoSide, kLargestPhotoSide, Qt::KeepAspectRatio);
    // RGB32 lets ToPicture copy each row as it is.
    result.image = result.image.convertToFormat(QImage::Format_RGB32);
    return result;
}

Picture ToPicture(const QImage& image) {
    Picture picture;
    if (image.isNull()) return picture;
    // RGB32 holds each pixel as 0xffRRGGBB in 4 bytes, the same layout as Picture, so rows copy
    // with memcpy; each row is reached through its own scan line.
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    picture.width = rgb.width();
    picture.height = rgb.height();
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[static_cast<size_t>(y) * picture.width], rgb.constScanLine(y),
                    static_cast<size_t>(picture.width) * 4);
    return picture;
}

QImage ToImage(const Picture& picture) {
    // A picture with no area gives a null image.
    if (picture.width <= 0 || picture.height <= 0) return QImage();
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), &picture.pixels[static_cast<size_t>(y) * picture.width],
                    static_cast<size_t>(picture.width) * 4);
    return image;
}

// ---- Stage 1 ----

frmSelectPicture::frmSelectPicture(PhotoWizard& wizard)
    : DialogWindow("Personalize Tadwick", 5670, 5295, kBlack), wizard_(wizard) {
    setObjectName("frmSelectPicture");
    YellowText(AddLabel("Label1", "Stage 1 of 4", StageFont(), 240, 120, 4000, 600));
    YellowText(AddLabel("Label4", "Select a Picture", DesignFont(10, true), 240, 690, 3000, 255));
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // Twips turns the form's twip sizes into pixels.
    Image1->setGeometry(Twips(1680), Twips(2400), Twips(2400), Twips(1800));
    Image1->setScaledContents(true);
    Image1->setStyleSheet("border: 1px solid #404040;");
    auto* line2 = new QWidget(this);
    line2->setObjectName("Line2");
    // A one-pixel line down the right edge.
    line2->setGeometry(Twips(5655) - 1, 0, 1, Twips(5295));
    std::vector<QPixmap> pictures;
    AddWordPair(pictures, "Back", 140, 49);
    AddWordPair(pictures, "Next", 140, 49);
    AddWordPair(pictures, "Choose a Photo...", 265, 97);
    AddTitlePairs(pictures);
    AddImages(pictures);
    // Pair 3, "Choose a Photo...", starts at picture 5; Back at 1; Next at 3.
    PlaceImage(5, 840, 960);
    PlaceImage(1, 600, 4200);
    PlaceImage(3, 3240, 4200);
    // PressButton calls this only when it is set.
    askForFile = [this] {
        // In each filter the text before the last bracket is the label shown, and the patterns
        // inside it are what the dialog matches.
        return QFileDialog::getOpenFileName(
            this, "Personalize Critterbet", QString(),
            "All Image Files (*.jpg, *.jpeg, *.bmp, *.gif) (*.jpg *.jpeg *.bmp *.gif);;"
            "JPEG Files (*.jpg, *.jpeg) (*.jp*g);;"
            "Bitmap Files (*.bmp) (*.bmp);;"
            "GIF Files (*.gif) (*.gif)");
    };
}

void frmSelectPicture::Load() { Chrome(*this, 7, 9, 11); }

void frmSelectPicture::ChooseFile(const QString& path) {
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return; // cancelled
    PhotoLoad photo = LoadPhoto(path.toStdString());
    // On failure the earlier path and preview stay.
    if (photo.image.isNull()) {
        platform::Inform(photo.message);
        return;
    }
    // Only the path is kept; stage 2 reads the file again.
    path_ = path;
    Image1->setPixmap(QPixmap::fromImage(photo.image));
}

void frmSelectPicture::Close() {
    hide();
    setEnabled(false);
    wizard_.ShowPrompt();
}

void frmSelectPicture::PressButton(int index) {
    // Pair numbers: 1 Back, 2 Next, 3 Choose, 4 to 6 the title buttons.
    switch ((index + 1) / 2) {
    case 1: // back
        hide();
        wizard_.ShowPrompt();
        break;
    case 2: // next
        hide();
        // The outline is cleared before the photo loads; with no photo chosen path_ is empty and
        // the canvas is left blank.
        wizard_.stage2().ResetLines();
        PhotoWizard::Present(wizard_.stage2());
        wizard_.stage2().LoadImage(path_);
        break;
    case 3:
        if (askForFile) ChooseFile(askForFile());
        break;
    case 4:
        showMinimized();
        break;
    case 5:
        platform::Desktop().Beep();
        break;
    case 6:
        Close();
        break;
    default:
        break;
    }
}

// ---- Stage 2 ----

PhotoCanvas::PhotoCanvas(frmPartitionPicture& owner) : QWidget(&owner), owner_(owner) {
    setObjectName("Image1");
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void PhotoCanvas::SetPhoto(const QImage& image) {
    photo_ = image;
    // The canvas takes the photo's own size; scrolling moves the whole widget.
    resize(image.isNull() ? QSize(0, 0) : image.size());
    update();
}

void PhotoCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!photo_.isNull()) painter.drawImage(0, 0, photo_);
    // The outline is drawn open: each segment joins a point to the one before it.
    painter.setPen(QPen(QColor(255, 40, 40), 2));
    // Twips are divided by 15 back to pixels; the first point's segment has zero length, so it
    // draws nothing visible.
    for (const PolygonLine& line : owner_.Outline().Lines())
        painter.drawLine(QPointF(line.m_nTrueX1 / 15.0, line.m_nTrueY1 / 15.0),
                         QPointF(line.m_nTrueX2 / 15.0, line.m_nTrueY2 / 15.0));
}

void PhotoCanvas::mousePressEvent(QMouseEvent* event) {
    // The position is relative to the canvas, which always sits at the photo's top-left, so it is
    // in photo pixels whatever the scroll.
    if (event->button() == Qt::LeftButton) owner_.ClickPhoto(event->position().x(), event->position().y());
    event->accept();
}

void PhotoCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Moving over the photo turns off any lit button.
    owner_.HighlightButton(-1);
    event->accept();
}

frmPartitionPicture::frmPartitionPicture(PhotoWizard& wizard)
    : DialogWindow("Draw Points Around the Face", 11925, 9300, kBlack), wizard_(wizard) {
    setObjectName("frmPartitionPicture");
    Image1 = new PhotoCanvas(*this);
    auto* band = new QLabel(this);
    band->setObjectName("Label1");
    band->setGeometry(0, 56, width(), 73);
    band->setAutoFillBackground(true);
    QPalette black = band->palette();
    black.setColor(QPalette::Window, Qt::black);
    band->setPalette(black);
    band->setMouseTracking(true);
    // The twip size given here is replaced by the pixel geometry on the next line.
    QLabel* label3 = AddLabel("Label3", " Stage 2 of 4", StageFont(), 0, 0, 11925, 41 * 15);
    label3->setGeometry(0, 0, width(), 41);
    label3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label3->setAutoFillBackground(true);
    label3->setPalette(black);
    YellowText(label3);
    QLabel* label4 = AddLabel(
        "Label4", "    Locate the face in the picture and click around the edges to form an outline. ",
        DesignFont(10, true), 0, 600, 11925, 255);
    label4->setGeometry(0, 40, width(), 17);
    label4->setAutoFillBackground(true);
    label4->setPalette(black);
    YellowText(label4);
    // The square where the two scroll bars meet, and the margin around them, hide the photo.
    corner_ = new QWidget(this);
    corner_->setAutoFillBackground(true);
    corner_->setPalette(black);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    for (QScrollBar* bar : {HScroll1, VScroll1}) {
        // Steps of 1 make each click move kScrollStep pixels.
        bar->setSingleStep(1);
        bar->setPageStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
    }
    std::vector<QPixmap> pictures;
    AddWordPair(pictures, "Previous", 140, 60);
    AddWordPair(pictures, "Next", 140, 60);
    AddWordPair(pictures, "Undo Line", 140, 60);
    AddTitlePairs(pictures);
    // Added after the title pairs, Reset Lines is pair 7, pictures 13 and 14.
    AddWordPair(pictures, "Reset Lines", 140, 60);
    AddImages(pictures);
    PlaceImage(1, 120, 840);
    PlaceImage(5, 3480, 840);
    PlaceImage(13, 5880, 840);
    PlaceImage(3, 9360, 840);
    Chrome(*this, 7, 9, 11);
    Layout();
}

void frmPartitionPicture::resizeEvent(QResizeEvent* event) {
    DialogWindow::resizeEvent(event);
    // A window with no height is not laid out.
    if (height() != 0) Layout();
}

void frmPartitionPicture::Layout() {
    int w = width(), h = height();
    // Each bar is inset 4 pixels from the edges.
    HScroll1->setGeometry(4, h - kScrollBarThickness - 4, w - kScrollBarThickness - 8, kScrollBarThickness);
    VScroll1->setGeometry(w - kScrollBarThickness - 4, kHeader, kScrollBarThickness,
                          HScroll1->y() - kHeader - 4);
    // The strip from just above the horizontal bar to the bottom covers the photo there.
    corner_->setGeometry(0, HScroll1->y() - 4, w, h - HScroll1->y() + 4);
    ScrollRanges ranges =
        ComputeScrollRanges(Image1->Photo().width(), Image1->Photo().height(), w, h, kHeader);
    // Every layout scrolls back to the top-left; the blockers stop setRange and setValue from
    // calling Scrolled while the ranges change.
    left_ = top_ = 0;
    QSignalBlocker blockH(HScroll1), blockV(VScroll1);
    HScroll1->setRange(0, ranges.horizontalMax);
    HScroll1->setEnabled(ranges.horizontal);
    HScroll1->setValue(0);
    VScroll1->setRange(0, ranges.verticalMax);
    VScroll1->setEnabled(ranges.vertical);
    VScroll1->setValue(0);
    Image1->move(-left_, kHeader - top_);
    // The photo goes to the bottom of the stack, under the strip and the bars.
    corner_->stackUnder(HScroll1);
    Image1->lower();
}

void frmPartitionPicture::Scrolled() {
    // A value of 3 moves the photo 60 pixels.
    left_ = kScrollStep * HScroll1->value();
    top_ = kScrollStep * VScroll1->value();
    // The outline is drawn on the photo, so it moves with it.
    Image1->move(-left_, kHeader - top_);
}

void frmPartitionPicture::LoadImage(const QString& path) {
    // An empty path gives an empty photo and no message.
    PhotoLoad photo = path.isEmpty() ? PhotoLoad{} : LoadPhoto(path.toStdString());
    Image1->SetPhoto(photo.image);
    if (!photo.message.empty()) platform::Inform(photo.message);
    Layout();
}

void frmPartitionPicture::ResetLines() {
    outline_.ResetLines();
    Image1->update();
}

void frmPartitionPicture::ClickPhoto(double x, double y) {
    // Pixels are multiplied by 15 into twips; a refused click changes nothing, so nothing is
    // repainted.
    if (outline_.AddPoint(x * 15.0, y * 15.0)) Image1->update();
}

void frmPartitionPicture::RunOutlineCommand(const std::string& word) {
    if (word == "UndoLine") {
        outline_.UndoLine();
        Image1->update();
    } else if (word == "ResetLines") {
        ResetLines();
    } else if (word == "Previous") {
        hide();
        PhotoWizard::Present(wizard_.stage1());
    } else if (word == "Next") {
        Next();
    }
}

void frmPartitionPicture::Next() {
    // Fewer than three points enclose nothing: the face would be empty, so the parent is asked for more.
    if (outline_.Count() < 3) {
        platform::Inform("Please click at least three points around the face.");
        return;
    }
    // The face is cut from the photo the canvas shows, the shrunk one when the file was large.
    Picture face = MakeFace(ToPicture(Image1->Photo()), outline_.Lines());
    // The window stays open when saving fails, so the outline is kept.
    if (!SavePersonPicture(face, kFaceFile)) {
        platform::Inform("The face could not be saved. Please check that the game folder can be written to.");
        return;
    }
    hide();
    // CompositePicture presents stage 3 itself.
    wizard_.stage3().CompositePicture();
}

void frmPartitionPicture::Close() {
    hide();
    setEnabled(false);
    wizard_.ShowPrompt();
}

void frmPartitionPicture::PressButton(int index) {
    // Pairs: 1 Previous, 2 Next, 3 Undo Line, 4 to 6 the title buttons, 7 Reset Lines.
    switch ((index + 1) / 2) {
    case 1:
        RunOutlineCommand("Previous");
        break;
    case 2:
        RunOutlineCommand("Next");
        break;
    case 3:
        RunOutlineCommand("UndoLine");
        break;
    case 4:
        showMinimized();
        break;
    case 5:
        platform::Desktop().Beep();
        break;
    case 6:
        Close();
        break;
    case 7:
        RunOutlineCommand("ResetLines");
        break;
    default:
        break;
    }
}

// ---- Stage 3 ----

frmEditDoctorCursor::frmEditDoctorCursor(PhotoWizard& wizard)
    : DialogWindow("Move the Head Onto the Doctor's Suit", 5280, 6090, kBlack), wizard_(wizard) {
    setObjectName("frmEditDoctorCursor");
    YellowText(AddLabel("Label1", "Stage 3 of 4", StageFont(), 240, 240, 4200, 600));
    YellowText(AddLabel("Label2", "Move the face so that it aligns with the doctor's coat. ",
                        DesignFont(9, true), 240, 4500, 4800, 360));
    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(Twips(2040), Twips(1680), Twips(990), Twips(1950));
    Picture1->setStyleSheet("border: 1px solid #808080; background: rgb(200, 200, 200);");
    std::vector<QPixmap> pictures;
    AddWordPair(pictures, "Back", 120, 49);
    AddWordPair(pictures, "Done", 120, 49);
    AddWordPair(pictures, "Up", 49, 49);
    AddTitlePairs(pictures);
    AddWordPair(pictures, "Left", 49, 49);
    AddWordPair(pictures, "Right", 49, 49);
    AddWordPair(pictures, "Down", 49, 49);
    AddImages(pictures);
    PlaceImage(5, 1920, 960);
    PlaceImage(13, 720, 2280);
    PlaceImage(15, 3120, 2280);
    PlaceImage(17, 1920, 3720);
    PlaceImage(1, 480, 4920);
    PlaceImage(3, 3000, 4920);
    Chrome(*this, 7, 9, 11);
}

void frmEditDoctorCursor::CompositePicture() {
    // The offsets are reset each time the stage is entered.
    dx_ = dy_ = 0;
    PhotoWizard::Present(*this);
    // The face is read back from the file Next saved; a picture that fails to load is left out of
    // the composition.
    face_ = platform::Pictures().Load(PersonPicturePath(kFaceFile));
    suit_ = platform::Pictures().Load(PersonPicturePath(kSuitFile));
    Redraw();
}

void frmEditDoctorCursor::Redraw() {
    // A missing picture is passed as nullptr.
    canvas_ = CompositeCursor(face_ ? &*face_ : nullptr, suit_ ? &*suit_ : nullptr, dx_, dy_);
    Picture1->setPixmap(QPixmap::fromImage(ToImage(canvas_)));
}

void frmEditDoctorCursor::Close() {
    hide();
    setEnabled(false);
    wizard_.ShowPrompt();
}

void frmEditDoctorCursor::PressButton(int index) {
    switch ((index + 1) / 2) {
    // The window is shown first and its outline cleared after; its photo stays loaded.
    case 1: // back: the photo stays, the outline goes
        hide();
        PhotoWizard::Present(wizard_.stage2());
        wizard_.stage2().ResetLines();
        break;
    case 2: // done
        // The cursor saved is the picture last drawn, so it matches what is on screen.
        if (!SavePersonPicture(canvas_, kCursorFile)) {
            platform::Inform(
                "The picture could not be saved. Please check that the game folder can be written to.");
            return;
        }
        hide();
        PhotoWizard::Present(wizard_.stage4());
        break;
    case 3:
        // Up lowers dy, moving the face up; Down raises it.
        --dy_;
        Redraw();
        break;
    case 4:
        showMinimized();
        break;
    case 5:
        platform::Desktop().Beep();
        break;
    case 6:
        Close();
        break;
    case 7:
        --dx_;
        Redraw();
        break;
    case 8:
        ++dx_;
        Redraw();
        break;
    case 9:
        ++dy_;
        Redraw();
        break;
    default:
        break;
    }
}

// ---- Stage 4 ----

frmDone::frmDone(PhotoWizard& wizard) : DialogWindow("Thank You!", 5445, 4305, kBlack), wizard_(wizard) {
    setObjectName("frmDone");
    YellowText(AddLabel("Label1", "Stage 4 of 4", StageFont(), 240, 240, 4200, 600));
    YellowText(AddLabel("Label4", "You are done!", DesignFont(14.25, true), 240, 960, 4900, 400));
    QLabel* label3 =
        AddLabel("Label3",
                 "Remember, you can always turn off the photo-personalization feature in the \"Game "
                 "Options\" menu. ",
                 DesignFont(14.25), 240, 1440, 4900, 1400);
    label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    YellowText(label3);
    std::vector<QPixmap> pictures;
    AddWordPair(pictures, "Finish", 120, 49);
    AddTitlePairs(pictures);
    AddImages(pictures);
    PlaceImage(1, 1800, 3000);
    Chrome(*this, 3, 5, 7);
}

void frmDone::Finish() {
    // Set only here, so leaving at an earlier stage does not turn the feature on.
    PersonalizeOn = true;
    hide();
    setEnabled(false);
    wizard_.ShowPrompt();
}

void frmDone::PressButton(int index) { PressConfirmOrTitleButton(index, [this] { Finish(); }); }

// ---- The wizard ----

PhotoWizard::PhotoWizard(std::function<void()> showPrompt)
    : showPrompt_(std::move(showPrompt)), stage1_(std::make_unique<frmSelectPicture>(*this)),
      stage2_(std::make_unique<frmPartitionPicture>(*this)),
      stage3_(std::make_unique<frmEditDoctorCursor>(*this)), stage4_(std::make_unique<frmDone>(*this)) {
    // Only stage 1 runs Load; the others call Chrome in their constructors.
    stage1_->Load();
}

PhotoWizard::~PhotoWizard() = default;

void PhotoWizard::Present(QWidget& window) {
    // Enabling is needed because each Close disables its window.
    window.setEnabled(true);
    window.show();
    window.raise();
    window.activateWindow();
}

void PhotoWizard::Start() { Present(*stage1_); }

void PhotoWizard::ShowPrompt() {
    // A wizard built without a prompt callback does nothing here.
    if (showPrompt_) showPrompt_();
}

} // namespace cb
