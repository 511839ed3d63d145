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

std::shared_ptr<Surface> SharedPicture(const std::string& path) {
    auto& loaded = SharedPictures();
    std::string key = ToLower(platform::NormalizePath(path));
    if (auto found = loaded.find(key); found != loaded.end())
        if (auto surface = found->second.surface.lock())
            if (!checkStamps || found->second.stamp == StampOf(path)) return surface;
    auto surface = ActiveDisplay->LoadPictureSurface(path);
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
    m_ptrPictureDD = SharedPicture(GamePath + PictureName);
    // A picture that cannot be read leaves the object without one: it draws nothing and cannot be clicked.
    if (!m_ptrPictureDD)
        LogEvent("Picture " + PictureName + " of object " + ObjectName + " could not be read", kError);
}

void GameObject::RefreshDirectXDD(Surface& target, int16_t offsetX, int16_t offsetY) {
    if (!Visible) return;
    if (m_ptrPictureDD && !IsNothing(PictureName) && !PictureName.empty()) {
        const bool windowPath = ActiveDisplay && ActiveDisplay->Path() == DisplayPath::Window;
        const Rect screen{0, 0, kScreenWidth, kScreenHeight};
        for (const auto& frame : m_colCurrentFrames) {
            Rect dst{ResolvePlacement(frame->ScreenX, xpos) + offsetX,
                     ResolvePlacement(frame->ScreenY, ypos) + offsetY, 0, 0};
            dst.right = dst.left + frame->width;
            dst.bottom = dst.top + frame->height;
            Rect src{frame->textureX, frame->textureY, frame->textureX + frame->width,
                     frame->textureY + frame->height};
            if (windowPath) {
                Blit(target, dst.left, dst.top, *m_ptrPictureDD, src, Keying::Opaque);
                continue;
            }
            // Cut to the screen, moving the source edge with the destination edge.
            if (dst.left < screen.left) src.left += screen.left - dst.left, dst.left = screen.left;
            if (dst.right > screen.right) src.right -= dst.right - screen.right, dst.right = screen.right;
            if (dst.top < screen.top) src.top += screen.top - dst.top, dst.top = screen.top;
            if (dst.bottom > screen.bottom)
                src.bottom -= dst.bottom - screen.bottom, dst.bottom = screen.bottom;
            if (dst.IsEmpty() || src.IsEmpty()) continue;
            if (frame->IsVirt)
                StretchPixel(target, dst, *m_ptrPictureDD, 0, 0, Keying::SourceKey);
            else
                Blit(target, dst.left, dst.top, *m_ptrPictureDD, src, Keying::SourceKey);
        }
    }
    for (const GameObjectPtr& child : m_children.Values())
        if (child->Visible) child->RefreshDirectXDD(target, xpos, ypos);
}

uint64_t GameObject::NextSerial() {
    static uint64_t next = 0;
    return ++next;
}

void GameObject::AppendDrawSignature(std::vector<uint64_t>& signature, int16_t offsetX,
                                     int16_t offsetY) const {
    if (!Visible) return;
    auto pack = [](int16_t a, int16_t b, int16_t c, int16_t d) {
        return uint64_t{static_cast<uint16_t>(a)} | uint64_t{static_cast<uint16_t>(b)} << 16 |
               uint64_t{static_cast<uint16_t>(c)} << 32 | uint64_t{static_cast<uint16_t>(d)} << 48;
    };
    // The serial, not the address: an object made where a released one was is a different object. Its
    // picture and frames it holds for as long as it lives, so their addresses are its own.
    signature.push_back(Serial);
    signature.push_back(pack(xpos, ypos, offsetX, offsetY));
    if (ChangesWhenDrawn()) {
        // Never equal to an earlier frame's: it moves whenever it is drawn.
        static uint64_t drawn = 0;
        signature.push_back(++drawn);
    }
    if (m_ptrPictureDD && !IsNothing(PictureName) && !PictureName.empty()) {
        signature.push_back(reinterpret_cast<uintptr_t>(m_ptrPictureDD.get()));
        signature.push_back(m_colCurrentFrames.size());
        for (const auto& frame : m_colCurrentFrames)
            signature.push_back(reinterpret_cast<uintptr_t>(frame.get()));
    }
    for (const auto& entry : m_children)
        if (entry.value->Visible) entry.value->AppendDrawSignature(signature, xpos, ypos);
}

} // namespace cb
