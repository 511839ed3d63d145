// Drawing objects onto the back surface, and loading their pictures in the back surface's format.
#include "objects/drawing.h"

#include "display/display.h"
#include "objects/gameobject.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "text/eventlog.h"
#include "text/strings.h"

#include <optional>
#include <sys/stat.h>
#include <unordered_map>

namespace cb {

Display* ActiveDisplay = nullptr;
bool ChangedWhileCollecting = false;

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Objects that show the same picture file share one converted surface.
struct SharedEntry {
    std::weak_ptr<Surface> surface;
    std::optional<FileStamp> stamp; // the file as it was read
};

std::unordered_map<std::string, SharedEntry>& SharedPictures() {
    static std::unordered_map<std::string, SharedEntry> loaded;
    return loaded;
}

bool checkStamps = false;

std::shared_ptr<Surface> SharedPicture(const std::string& path, platform::PictureFault& fault) {
    auto& loaded = SharedPictures();
    std::string key = ToLower(platform::NormalizePath(path));
    if (auto found = loaded.find(key); found != loaded.end())
        if (auto surface = found->second.surface.lock())
            if (!checkStamps || found->second.stamp == StampOf(path)) return surface;
    auto surface = ActiveDisplay->LoadPictureSurface(path, &fault);
    if (surface) loaded[key] = SharedEntry{surface, StampOf(path)};
    return surface;
}

} // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
    auto real = platform::Files().Resolve(path);
    struct stat info {};
    if (!real || ::stat(real->c_str(), &info) != 0) return std::nullopt;
    return FileStamp{static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                     static_cast<int64_t>(info.st_size)};
}

CheckPictureFiles::CheckPictureFiles() : before_(checkStamps) { checkStamps = true; }
CheckPictureFiles::~CheckPictureFiles() { checkStamps = before_; }

void GameObject::LoadPicture() {
    if (!ActiveDisplay || IsNothing(PictureName) || PictureName.empty()) return;
    if (IContains(PictureName, "globalpicture_")) {
        std::string name = SF_splitRight(PictureName, "globalpicture_");
        if (auto shared = FindGlobalPicture(name)) {
            m_ptrPictureDD = shared->m_ptrPictureDD;
            PictureName = shared->m_strObjectPicture;
        } else {
            LogEvent("Global picture '" + name + "' not found for object " + ObjectName, kWarning);
        }
        return;
    }
    NoteFileRead(GamePath + PictureName);
    platform::PictureFault fault = platform::PictureFault::None;
    m_ptrPictureDD = SharedPicture(GamePath + PictureName, fault);
    // A picture that cannot be read whole leaves the object without one, as a missing one does: it draws
    // nothing and cannot be clicked.
    if (!m_ptrPictureDD)
        LogEvent("Picture " + PictureName + " of object " + ObjectName + " " +
                     platform::DescribePictureFault(fault),
                 kError);
}

void GameObject::FindFrameCovers() const {
    if (!m_ptrPictureDD || m_colAnimationFrames.size() > Surface::kSolidPartsKept) return;
    for (const auto& entry : m_colAnimationFrames) {
        const AnimationFrame& frame = *entry.value;
        m_ptrPictureDD->SolidPart(Rect{frame.textureX, frame.textureY, frame.textureX + frame.width,
                                       frame.textureY + frame.height});
    }
}

void GameObject::RefreshDirectXDD(Surface& target, int16_t offsetX, int16_t offsetY) {
    DrawList list;
    CollectDrawing(list, offsetX, offsetY);
    DrawAll(list, target);
}

void GameObject::CollectDrawing(DrawList& list, int16_t offsetX, int16_t offsetY) {
    if (!Visible) return;
    if (ChangesWhenDrawn()) ChangedWhileCollecting = true;
    if (m_ptrPictureDD && !IsNothing(PictureName) && !PictureName.empty()) {
        const bool windowPath = ActiveDisplay && ActiveDisplay->Path() == DisplayPath::Window;
        const Rect screen{0, 0, kScreenWidth, kScreenHeight};
        // Each frame of the object is told from the others and from every other object's.
        uint64_t key = Serial << 16;
        for (const auto& frame : m_colCurrentFrames) {
            const int left = ResolvePlacement(frame->ScreenX, xpos) + offsetX;
            const int top = ResolvePlacement(frame->ScreenY, ypos) + offsetY;
            const Rect source{frame->textureX, frame->textureY, frame->textureX + frame->width,
                              frame->textureY + frame->height};
            // The window path copies every frame plainly; the full-screen path skips the transparent colour
            // and covers a virtual frame with the picture's first pixel.
            if (frame->IsVirt && !windowPath) {
                AddStretchedPixel(list, m_ptrPictureDD, 0, 0,
                                  Rect{left, top, left + frame->width, top + frame->height},
                                  Keying::SourceKey, screen, key++);
            } else {
                AddBlit(list, m_ptrPictureDD, left, top, source,
                        windowPath ? Keying::Opaque : Keying::SourceKey, screen, key++);
            }
        }
    }
    // Collecting changes no tree (a kind's step moves only itself), so the children are walked in place.
    for (const auto& child : m_children)
        if (child.value->Visible) child.value->CollectDrawing(list, xpos, ypos);
}

uint64_t GameObject::NextSerial() {
    static uint64_t next = 0;
    return ++next;
}

} // namespace cb
