#include "flow/authortools.h"

#include "display/smallfont.h"
#include "flow/gamelogic.h"
#include "objects/drawing.h"
#include "platform/files.h"
#include "platform/services.h"
#include "text/eventlog.h"
#include "text/strings.h"

#include <algorithm>
#include <functional>

namespace cb {

std::unique_ptr<AuthorTools> TheAuthorTools;

namespace {

constexpr Rect kScreen{0, 0, platform::kFrameWidth, platform::kFrameHeight};
constexpr int kPad = 4;
constexpr size_t kProblemLinesShown = 30;

bool Drawn(const GameObject& object) {
    return object.PictureSurface() && !object.PictureName.empty() && !IsNothing(object.PictureName);
}

Rect FrameRect(const GameObject& object, const AnimationFrame& frame, int offsetX, int offsetY) {
    const int left = ResolvePlacement(frame.ScreenX, object.xpos) + offsetX;
    const int top = ResolvePlacement(frame.ScreenY, object.ypos) + offsetY;
    return Rect{left, top, left + frame.width, top + frame.height};
}

// Every visible object in drawing order, with the offset it is drawn at, as the frame draws them: an
// object at its parent's offset, its children at its own position.
void Walk(const GameObjectPtr& object, int offsetX, int offsetY, const std::string& parentPath,
          const std::function<void(const GameObjectPtr&, int, int, const std::string&)>& each) {
    if (!object || !object->Visible) return;
    const std::string path = parentPath.empty() ? object->ObjectName : parentPath + "/" + object->ObjectName;
    each(object, offsetX, offsetY, path);
    for (const GameObjectPtr& child : object->Children().Values())
        Walk(child, object->xpos, object->ypos, path, each);
}

std::vector<GameObjectPtr> InspectedTrees(const GameLogicLayer& layer) {
    std::vector<GameObjectPtr> trees{layer.CurrentScreen()};
    if (IEquals(layer.ToolsState(), "on") && layer.ToolsScreen()) trees.push_back(layer.ToolsScreen());
    return trees;
}

std::string Number(int value) { return std::to_string(value); }

// A box of text lines with its top-left corner at (left, top), kept inside the screen.
Rect BoxFor(const std::vector<std::string>& lines, int left, int top) {
    int width = 0;
    for (const std::string& line : lines)
        width = std::max(width, SmallTextWidth(line));
    width = std::min(width + 2 * kPad, kScreen.right);
    const int height = std::min(static_cast<int>(lines.size()) * kSmallFontHeight + 2 * kPad, kScreen.bottom);
    left = std::clamp(left, 0, kScreen.right - width);
    top = std::clamp(top, 0, kScreen.bottom - height);
    return Rect{left, top, left + width, top + height};
}

void DrawBox(Surface& surface, const Rect& box, const std::vector<std::string>& lines, Color background,
             Color text) {
    surface.Fill(box, surface.ToPixel(background));
    const uint32_t ink = surface.ToPixel(text);
    int y = box.top + kPad;
    for (const std::string& line : lines) {
        if (y + kSmallFontHeight > box.bottom) break;
        DrawSmallText(surface, box.left + kPad, y, line, ink);
        y += kSmallFontHeight;
    }
}

void Outline(Surface& surface, const Rect& r, uint32_t pixel) {
    if (r.IsEmpty()) return;
    surface.Fill(Rect{r.left, r.top, r.right, r.top + 1}, pixel);
    surface.Fill(Rect{r.left, r.bottom - 1, r.right, r.bottom}, pixel);
    surface.Fill(Rect{r.left, r.top, r.left + 1, r.bottom}, pixel);
    surface.Fill(Rect{r.right - 1, r.top, r.right, r.bottom}, pixel);
}

} // namespace

Inspection InspectAt(const GameLogicLayer& layer, int x, int y) {
    Inspection found;
    const uint32_t key = ActiveDisplay ? ActiveDisplay->ColorToPixel(kTransparentColor) : 0;
    for (const GameObjectPtr& tree : InspectedTrees(layer)) {
        Walk(tree, 0, 0, "",
             [&](const GameObjectPtr& object, int offsetX, int offsetY, const std::string& path) {
                 if (!Drawn(*object)) return;
                 const Surface& picture = *object->PictureSurface();
                 for (const auto& frame : object->CurrentFrames()) {
                     const Rect rect = FrameRect(*object, *frame, offsetX, offsetY);
                     if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) continue;
                     // What the eye sees: a pixel in the transparent colour shows what is behind it.
                     const int px = frame->IsVirt ? 0 : frame->textureX + x - rect.left;
                     const int py = frame->IsVirt ? 0 : frame->textureY + y - rect.top;
                     if (px < picture.Width() && py < picture.Height() && picture.PixelAt(px, py) == key)
                         continue;
                     found.object = object;
                     found.path = path;
                     found.frame = rect;
                     found.region.clear();
                     if (const auto* regions = IEquals(frame->RegionName, "nothing")
                                                   ? nullptr
                                                   : object->RegionLists().Find(frame->RegionName))
                         for (const Region& region : *regions)
                             if (region.AreWeInRegion(x - rect.left, y - rect.top))
                                 found.region = region.Name;
                 }
             });
    }
    return found;
}

bool AuthorTools::HandleFunctionKey(int number) {
    switch (number) {
    case kOutlinesKey:
        outlines_ = !outlines_;
        return true;
    case kScreenKey:
        screenBox_ = !screenBox_;
        drawnAt_.clear();
        return true;
    case kReloadKey:
        Reload();
        return true;
    default:
        return false;
    }
}

bool AuthorTools::Reload() {
    const auto layer = TheGameLogicLayer;
    if (!layer || !layer->CurrentScreen()) return false;
    const std::string name = layer->CurrentScreen()->ObjectName;
    problems_ = check_ ? check_(name) : std::vector<std::string>{};
    if (problems_.empty() && !layer->ReloadCurrentScreen())
        problems_.push_back("the screen '" + name + "' could not be loaded again (general.txt says why)");
    if (problems_.empty()) return true;
    LogEvent("Reloading the screen '" + name + "' kept the old one: " + problems_.front(), kWarning);
    return false;
}

std::string AuthorTools::ScreenFolder() const {
    const auto layer = TheGameLogicLayer;
    if (!layer || !layer->CurrentScreen() || !layer->Keeper()) return "";
    const ScreenInfoEntry* info = layer->Keeper()->Catalogue().Find(layer->CurrentScreen()->ObjectName);
    if (!info) return "";
    const auto file = platform::Files().Resolve(GamePath + info->m_strScreenFilePath);
    if (!file) return "";
    const size_t slash = file->rfind('/');
    return slash == std::string::npos ? "" : file->substr(0, slash);
}

std::vector<std::string> AuthorTools::ObjectLines() const {
    const auto layer = TheGameLogicLayer;
    if (!layer || pointerX_ < 0) return {};
    const Inspection at = InspectAt(*layer, pointerX_, pointerY_);
    if (!at.object)
        return {std::string("(")
                    .append(Number(pointerX_))
                    .append(",")
                    .append(Number(pointerY_))
                    .append(") no object")};
    const GameObject& object = *at.object;
    std::string frames;
    for (const auto& frame : object.CurrentFrames())
        frames += (frames.empty() ? "" : " ") + frame->Name;
    return {
        at.path,
        "type " + object.ObjectType + "  state " + object.CurrentState() + "  animation " +
            object.CurrAnimationState() + "  frame " + (frames.empty() ? "-" : frames),
        "position " + Number(object.xpos) + "," + Number(object.ypos) + "  size " + Number(object.width) +
            "x" + Number(object.height) + "  frame at " + Number(at.frame.left) + "," + Number(at.frame.top) +
            "  region " + (at.region.empty() ? "-" : at.region),
    };
}

std::vector<std::string> AuthorTools::ScreenLines(int64_t nowMs) const {
    const auto layer = TheGameLogicLayer;
    if (!layer) return {};
    std::string cached;
    if (layer->Keeper())
        for (const auto& entry : layer->Keeper()->Cache())
            cached += (cached.empty() ? "" : " ") + entry.value.m_ptrGameObject->ObjectName;
    int frames = 0;
    for (int64_t at : drawnAt_)
        frames += at > nowMs - 1000 ? 1 : 0;
    return {
        "screen " + (layer->CurrentScreen() ? layer->CurrentScreen()->ObjectName : std::string("-")) +
            "  cached " + (cached.empty() ? "-" : cached),
        "cursor " + (layer->CursorName().empty() ? std::string("-") : layer->CursorName()) + "  tools " +
            layer->ToolsState() + "  " + Number(frames) + " frames a second",
    };
}

Rect AuthorTools::Area(int64_t) const {
    // Outlines and boxes go anywhere on the picture: while any shows, the whole of it is covered.
    return outlines_ || screenBox_ || !problems_.empty() ? kScreen : Rect{};
}

void AuthorTools::Draw(Surface& surface, int64_t nowMs) const {
    const auto layer = TheGameLogicLayer;
    if (!layer) return;
    drawnAt_.push_back(nowMs);
    while (!drawnAt_.empty() && drawnAt_.front() <= nowMs - 1000)
        drawnAt_.pop_front();

    if (outlines_) {
        const uint32_t frameInk = surface.ToPixel(Rgb(255, 220, 0));
        const uint32_t regionInk = surface.ToPixel(Rgb(0, 230, 255));
        for (const GameObjectPtr& tree : InspectedTrees(*layer))
            Walk(tree, 0, 0, "",
                 [&](const GameObjectPtr& object, int offsetX, int offsetY, const std::string&) {
                     if (!Drawn(*object)) return;
                     for (const auto& frame : object->CurrentFrames()) {
                         const Rect rect = FrameRect(*object, *frame, offsetX, offsetY);
                         Outline(surface, rect, frameInk);
                         if (IEquals(frame->RegionName, "nothing")) continue;
                         if (const auto* regions = object->RegionLists().Find(frame->RegionName))
                             for (const Region& region : *regions)
                                 Outline(surface,
                                         Rect{rect.left + region.X1, rect.top + region.Y1,
                                              rect.left + region.X2, rect.top + region.Y2},
                                         regionInk);
                     }
                 });
        if (pointerX_ >= 0) {
            const auto lines = ObjectLines();
            // Below and right of the pointer, or above it near the bottom of the screen.
            int top = pointerY_ + 24;
            const int height = static_cast<int>(lines.size()) * kSmallFontHeight + 2 * kPad;
            if (top + height > kScreen.bottom) top = pointerY_ - 8 - height;
            DrawBox(surface, BoxFor(lines, pointerX_ + 12, top), lines, Rgb(20, 20, 40), Rgb(255, 255, 255));
        }
    }
    if (screenBox_) {
        const auto lines = ScreenLines(nowMs);
        DrawBox(surface, BoxFor(lines, 0, 0), lines, Rgb(0, 40, 20), Rgb(200, 255, 200));
    }
    if (!problems_.empty()) {
        std::vector<std::string> lines{"Reload kept the old screen (F5 tries again):"};
        for (size_t i = 0; i < problems_.size() && i < kProblemLinesShown; ++i)
            lines.push_back(problems_[i]);
        if (problems_.size() > kProblemLinesShown)
            lines.push_back("... and " + Number(static_cast<int>(problems_.size() - kProblemLinesShown)) +
                            " more");
        const int height = static_cast<int>(lines.size()) * kSmallFontHeight + 2 * kPad;
        DrawBox(surface, BoxFor(lines, 0, kScreen.bottom - height), lines, Rgb(90, 0, 0), Rgb(255, 235, 235));
    }
}

} // namespace cb
