// The role-model window: loads the character through the object factory, animates it on the object timers
// and shows only the character, the transparent colour cut away from the window's shape.
#include "shell/rolemodel.h"

#include "display/pixelformat.h"
#include "display/surface.h"
#include "flow/gamestart.h"
#include "objects/factory.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "shell/chrome.h"
#include "text/strings.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace cb {

namespace {

const PixelFormatScales& Xrgb() {
    static const PixelFormatScales scales = ReadPixelFormat(platform::kXrgb8888);
    return scales;
}

// Objects loaded before the game's display exists have no picture surface; the window gives them one of its
// own, with the transparent colour as their colour key.
void GivePictures(GameObject& object) {
    if (!object.PictureSurface() && !object.PictureName.empty() && !IsNothing(object.PictureName) &&
        !IContains(object.PictureName, "globalpicture_")) {
        std::string path = GamePath;
        path.append(object.PictureName);
        if (auto surface = LoadPictureFile(path, platform::kXrgb8888)) {
            surface->SetColorKey(ColorToPixel(Xrgb(), kTransparentColor));
            object.SetPictureSurface(std::move(surface));
        }
    }
    for (const GameObjectPtr& child : object.Children().Values())
        GivePictures(*child);
}

} // namespace

RoleModel::RoleModel() {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle("Role Model");
    setObjectName("RoleModel");
    move(Twips(105), Twips(105));
    resize(1, 1);
}

RoleModel::~RoleModel() { TurnOff(); }

void RoleModel::Load() {
    AnimationTimers().clear();
    RegisterEngineKinds();
    std::string path = GamePath;
    path.append("\\Info\\rolemodel\\patientobj.txt");
    character_ = CreateGameObject(path, 0, nullptr);
    if (!character_ || character_->width <= 0 || character_->height <= 0) {
        // No character: the prompt then stands where the character would have been.
        character_.reset();
        resize(0, 0);
        return;
    }
    GivePictures(*character_);
    setFixedSize(character_->width, character_->height);
    character_->TurnOn();
    Redraw();
    timer_ = platform::Timers().Start(100, [this] { Redraw(); });
}

void RoleModel::TurnOff() {
    if (timer_ != 0) platform::Timers().Kill(timer_);
    timer_ = 0;
    if (character_) {
        character_->TurnOff();
        character_->Release(true);
        character_.reset();
    }
}

void RoleModel::ShowCharacter() {
    // A character whose picture could not be read would be a black box on the desktop.
    if (!character_ || !character_->PictureSurface()) return;
    show();
}

void RoleModel::Redraw() {
    if (!character_) return;
    const int w = character_->width, h = character_->height;
    Surface surface(w, h, platform::kXrgb8888);
    const uint32_t key = ColorToPixel(Xrgb(), kTransparentColor);
    surface.Fill(surface.Bounds(), key);
    character_->RefreshDirectXDD(surface, 0, 0);

    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t pixel = surface.PixelAt(x, y);
            const bool see = pixel != key;
            row[x] = see ? (0xFF000000u | pixel) : 0u;
        }
    }
    picture_ = std::move(picture);
    QImage shape = picture_.createAlphaMask();
    // The window's shape changes only when the outline does; reshaping is costly on some window systems.
    if (shape != shape_) {
        shape_ = shape;
        setMask(QBitmap::fromImage(shape_));
    }
    update();
}

void RoleModel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void RoleModel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onClicked) onClicked();
}

} // namespace cb
