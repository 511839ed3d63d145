// The author tools: what is under the pointer, the boxes and outlines drawn over the frame, and reloading
// from the files whatever changed, with every problem listed over the picture.
#include "flow/authortools.h"

#include "display/smallfont.h"
#include "flow/authortools_detail.h"
#include "flow/gamelogic.h"
#include "objects/drawing.h"
#include "objects/globalloaders.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "platform/services.h"
#include "text/eventlog.h"
#include "text/strings.h"

#include <algorithm>
#include <functional>
#include <set>

namespace cb {

// Gives authors a view of the running game, shows where its objects and regions lie, and reloads
// content whose files changed. WalkShown visits every visible object of the shown trees and skips
// the cursor, and both InspectAt and Draw go through it, so what gets picked matches what gets
// outlined. Reloading runs inside a HeldMessages scope, which installs itself as the message
// service so that dialogs raised while loading become problem lines. Shared scripts and objects
// reload before screens. Draw keeps frame timestamps for a frames-a-second count and stacks its
// boxes in a fixed order. Constructing AuthorTools sets RecordFilesRead, which the changed-file
// checks depend on, and destroying it clears the flag.
std::unique_ptr<AuthorTools> TheAuthorTools;

namespace authortools {

// An object is treated as drawn only when it has a picture surface and a picture name that is
// neither empty nor one IsNothing accepts.
bool Drawn(const GameObject& object) {
    return object.PictureSurface() && !object.PictureName.empty() && !IsNothing(object.PictureName);
}

// ResolvePlacement combines the frame's screen coordinate with the object's position, and the
// parent offset is then added. For example, a resolved left of 40 with offsetX 10 gives left 50
// and right 50 plus the frame width.
Rect FrameRect(const GameObject& object, const AnimationFrame& frame, int offsetX, int offsetY) {
    const int left = ResolvePlacement(frame.ScreenX, object.xpos) + offsetX;
    const int top = ResolvePlacement(frame.ScreenY, object.ypos) + offsetY;
    return Rect{left, top, left + frame.width, top + frame.height};
}

namespace {
// Depth-first walk that visits a parent before its children. An invisible object, or the skip
// object, cuts off its whole subtree. Children get only their direct parent's xpos/ypos as
// offsets, not a sum over all ancestors.
void Walk(const GameObjectPtr& root, const GameObjectPtr& parent, const GameObjectPtr& object, int offsetX,
          int offsetY, const std::string& parentPath, std::vector<std::string>& names, const GameObject* skip,
          const std::function<void(const Placed&)>& each) {
    if (!object || !object->Visible || object.get() == skip) return;
    // The root gets its bare name, and a child of "Room/Desk" named "Lamp" gets "Room/Desk/Lamp".
    const std::string path = parentPath.empty() ? object->ObjectName : parentPath + "/" + object->ObjectName;
    // The root appears in the path but not in names. The push here and the pop after the children
    // share one condition, so names is restored when the subtree ends.
    if (object != root) names.push_back(object->ObjectName);
    each(Placed{object, root, parent, offsetX, offsetY, path, names});
    for (const GameObjectPtr& child : object->Children().Values())
        Walk(root, object, child, object->xpos, object->ypos, path, names, skip, each);
    if (object != root) names.pop_back();
}
} // namespace

// The trees are visited as current screen, then tools, then cursors, so in InspectAt a hit in a
// later tree overrides an earlier one. The cursor object is passed as skip, so it is never picked
// or outlined.
void WalkShown(const GameLogicLayer& layer, const std::function<void(const Placed&)>& each) {
    std::vector<GameObjectPtr> trees{layer.CurrentScreen()};
    if (IEquals(layer.ToolsState(), "on") && layer.ToolsScreen()) trees.push_back(layer.ToolsScreen());
    if (layer.ExitOnDemand() && layer.CursorsScreen()) trees.push_back(layer.CursorsScreen());
    for (const GameObjectPtr& tree : trees) {
        std::vector<std::string> names;
        Walk(tree, nullptr, tree, 0, 0, "", names, layer.Cursor().get(), each);
    }
}

// Turns a file path into one relative to the game folder for display. The resolved real path is
// used when there is one, the normalized GamePath is tried before the raw one, and only the first
// matching prefix is stripped. For example, "/game/rooms/a.txt" with GamePath "/game" becomes
// "rooms/a.txt".
std::string Shown(const std::string& path) {
    std::string shown = path;
    if (auto real = platform::Files().Resolve(path)) shown = *real;
    for (const std::string& prefix : {platform::NormalizePath(GamePath), GamePath})
        if (!prefix.empty() && shown.starts_with(prefix)) {
            shown.erase(0, prefix.size());
            break;
        }
    std::replace(shown.begin(), shown.end(), '\\', '/');
    while (!shown.empty() && shown.front() == '/')
        shown.erase(0, 1);
    return shown;
}

// Installs a copy of the current services whose message sink is this object. The saved services
// are put back by the destructor, so the redirection lasts exactly as long as this scope.
HeldMessages::HeldMessages() : before_(platform::Current()) {
    platform::Services services = before_;
    services.messages = this;
    platform::Install(services);
}

HeldMessages::~HeldMessages() { platform::Install(before_); }

// The title is ignored. The text is recorded and the answer is Yes for yes/no prompts and Ok
// otherwise, so loading goes on without waiting for anyone.
platform::Answer HeldMessages::Show(std::string_view, std::string_view text, platform::Buttons buttons) {
    said_.emplace_back(text);
    return buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
}

// Rewrites "File X not found" messages, matched without regard to case, as a shown path plus ":
// missing file". 5 is the length of "File " and 10 is the length of " not found". For example,
// "File a/b.txt not found" (22 characters) gives substr(5, 7), which is "a/b.txt".
std::vector<std::string> HeldMessages::Problems() const {
    std::vector<std::string> problems;
    for (const std::string& text : said_) {
        if (IStartsWith(text, "File ") && IEndsWith(text, " not found"))
            problems.push_back(Shown(text.substr(5, text.size() - 5 - 10)) + ": missing file");
        else
            problems.push_back(text);
    }
    return problems;
}

} // namespace authortools

using namespace authortools;

namespace {

// Problems past this count are summed up in one "... and N more" line.
constexpr size_t kProblemLinesShown = 30;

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

// The same height as BoxFor but without the screen cap. It is used to place a box before BoxFor
// builds it.
int BoxHeight(const std::vector<std::string>& lines) {
    return static_cast<int>(lines.size()) * kSmallFontHeight + 2 * kPad;
}

// Text stops at the first line that would cross the box bottom, so lines beyond a capped height
// are dropped, not clipped.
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

// Draws thickness nested one-pixel rings, each inset by one more pixel. For example, thickness 2
// on 10..20 draws rings at 10..20 and 11..19. It stops early once a ring would be empty.
void Outline(Surface& surface, const Rect& r, uint32_t pixel, int thickness = 1) {
    for (int i = 0; i < thickness; ++i) {
        const Rect in{r.left + i, r.top + i, r.right - i, r.bottom - i};
        if (in.IsEmpty()) return;
        surface.Fill(Rect{in.left, in.top, in.right, in.top + 1}, pixel);
        surface.Fill(Rect{in.left, in.bottom - 1, in.right, in.bottom}, pixel);
        surface.Fill(Rect{in.left, in.top, in.left + 1, in.bottom}, pixel);
        surface.Fill(Rect{in.right - 1, in.top, in.right, in.bottom}, pixel);
    }
}

} // namespace

// Each hit overwrites found, so the last visited frame under the point wins, which is a child over
// its parent and a later tree over an earlier one. The key falls back to 0 without an active
// display.
Inspection InspectAt(const GameLogicLayer& layer, int x, int y) {
    Inspection found;
    const uint32_t key = ActiveDisplay ? ActiveDisplay->ColorToPixel(kTransparentColor) : 0;
    WalkShown(layer, [&](const Placed& at) {
        const GameObject& object = *at.object;
        if (!Drawn(object)) return;
        const Surface& picture = *object.PictureSurface();
        for (const auto& frame : object.CurrentFrames()) {
            const Rect rect = FrameRect(object, *frame, at.offsetX, at.offsetY);
            // Containment is half-open, so the right and bottom edges belong to the next pixel.
            if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) continue;
            // What the eye sees: a pixel in the transparent colour shows what is behind it.
            const int px = frame->IsVirt ? 0 : frame->textureX + x - rect.left;
            const int py = frame->IsVirt ? 0 : frame->textureY + y - rect.top;
            // A sample outside the picture counts as opaque, so the frame is still picked.
            if (px < picture.Width() && py < picture.Height() && picture.PixelAt(px, py) == key) continue;
            found.object = at.object;
            found.path = at.path;
            found.root = at.root;
            found.parent = at.parent;
            found.names = at.names;
            found.frame = rect;
            found.drawn = frame;
            found.offsetX = at.offsetX;
            found.offsetY = at.offsetY;
            // Region fields are reset on every hit so a later frame with no region does not keep
            // an earlier one's region.
            found.region.clear();
            found.regionIndex = -1;
            // Region tests use coordinates relative to the frame's top-left corner. When regions
            // overlap, the last one in the list that contains the point is kept.
            if (const auto* regions = IEquals(frame->RegionName, "nothing")
                                          ? nullptr
                                          : object.RegionLists().Find(frame->RegionName))
                for (size_t i = 0; i < regions->size(); ++i)
                    if ((*regions)[i].AreWeInRegion(x - rect.left, y - rect.top)) {
                        found.region = (*regions)[i].Name;
                        found.regionIndex = static_cast<int>(i);
                    }
        }
    });
    return found;
}

// check_ and checkShared_ are asked before a screen or the shared objects reload, and any line
// they return blocks that reload.
AuthorTools::AuthorTools(ScreenCheck check, SharedCheck checkShared)
    : check_(std::move(check)), checkShared_(std::move(checkShared)) {
    // From now on every load notes what it reads: what changed can then be told from what did not.
    RecordFilesRead = true;
}

AuthorTools::~AuthorTools() { RecordFilesRead = false; }

// Returns true only when the key belongs to these tools. Toggling the screen box clears the frame
// times so its count starts fresh.
bool AuthorTools::HandleFunctionKey(int number) {
    switch (number) {
    case kOutlinesKey:
        outlines_ = !outlines_;
        return true;
    case kScreenKey:
        screenBox_ = !screenBox_;
        drawnAt_.clear();
        return true;
    case kEditKey:
        SetEditing(!editing_);
        return true;
    case kReloadKey:
        Reload();
        return true;
    default:
        return false;
    }
}

bool AuthorTools::Reload() { return ReloadWhat(false); }

bool AuthorTools::ReloadChanged() { return ReloadWhat(true); }

// reloading_ refuses a nested reload started while this one is loading. The result is true only
// when no problems remain.
bool AuthorTools::ReloadWhat(bool onlyChanged) {
    const auto layer = TheGameLogicLayer;
    if (!layer || !layer->CurrentScreen() || reloading_) return false;
    reloading_ = true;
    std::vector<std::string> problems;
    reloaded_.clear();
    // Set whenever something stays at its old version, which picks the heading shown over the
    // problems.
    bool keptOld = false;
    {
        // Messages raised until the end of this block are held, and the normal service is back
        // before anything is logged.
        HeldMessages held;
        // What every screen shares first, so a screen loaded again finds the new shared objects.
        for (const std::string& name : ReloadChangedGlobalScripts())
            reloaded_.push_back(name);
        if (Globals) {
            std::vector<std::string> changed;
            for (const auto& entry : Globals->GlobalObjects)
                if (entry.value && AnyChanged(entry.value->Source().filesRead)) changed.push_back(entry.key);
            std::vector<std::string> sharedProblems;
            // The shared check runs only when some shared object changed. If it reports anything,
            // none of the changed shared objects reload.
            if (!changed.empty() && checkShared_) sharedProblems = checkShared_();
            if (!sharedProblems.empty()) {
                problems.insert(problems.end(), sharedProblems.begin(), sharedProblems.end());
                keptOld = true;
            } else {
                for (const std::string& name : changed) {
                    if (layer->ReloadGlobalObject(name)) {
                        reloaded_.push_back(name);
                    } else {
                        problems.push_back("the shared object '" + name +
                                           "' could not be loaded again (general.txt says why)");
                        keptOld = true;
                    }
                }
            }
        }
        // The tool bar, the cursor layer and the screens kept loaded for a return whose files changed, and
        // the screen shown.
        std::vector<GameObjectPtr> screens;
        // The current screen is left out of this list and handled after the kept screens, so it
        // loads last and against fresh shared objects.
        for (const GameObjectPtr& screen : {layer->ToolsScreen(), layer->CursorsScreen()})
            if (screen && AnyChanged(screen->Source().filesRead)) screens.push_back(screen);
        if (layer->Keeper())
            for (const auto& entry : layer->Keeper()->Cache()) {
                const GameObjectPtr& kept = entry.value.m_ptrGameObject;
                // Screens handled separately are skipped here so none is loaded twice.
                if (kept != layer->CurrentScreen() && kept != layer->ToolsScreen() &&
                    kept != layer->CursorsScreen() && AnyChanged(kept->Source().filesRead))
                    screens.push_back(kept);
            }
        // A screen kept after problems is tried again: its files may be as they were when it loaded (a file
        // put back), and then nothing looks changed.
        if (!onlyChanged || !problems_.empty() || AnyChanged(layer->CurrentScreen()->Source().filesRead))
            screens.push_back(layer->CurrentScreen());
        for (const GameObjectPtr& screen : screens)
            keptOld = !ReloadScreenChecked(screen->ObjectName, problems) || keptOld;
        // Held messages go after the check results, so those results lead the list.
        for (const std::string& said : held.Problems())
            problems.push_back(said);
    }
    reloading_ = false;
    // What was loaded again is drawn at the next frame, however still the game stood.
    if (platform::Current().timers) platform::Timers().Nudge();
    // Nothing changed and nothing reloaded: what was shown stays true.
    if (onlyChanged && reloaded_.empty() && problems.empty()) return problems_.empty();
    problems_ = std::move(problems);
    problemsHeading_ = keptOld ? "Reload kept the old screen (F5 tries again):" : "Reloaded, with problems:";
    if (problems_.empty()) return true;
    // Only the first problem is logged, and the full list stays on screen.
    LogEvent("Reloading kept what was shown: " + problems_.front(), kWarning);
    return false;
}

// A missing screen file is reported without running the check. Otherwise check_ runs only when it
// is set and check is true. The reload is attempted only when nothing was found, and success adds
// the name to reloaded_.
bool AuthorTools::ReloadScreenChecked(const std::string& name, std::vector<std::string>& problems,
                                      bool check) {
    const auto layer = TheGameLogicLayer;
    if (!layer) return false;
    std::vector<std::string> found;
    const ScreenInfoEntry* info = layer->Keeper() ? layer->Keeper()->Catalogue().Find(name) : nullptr;
    if (info && !platform::Files().FileExists(GamePath + info->m_strScreenFilePath)) {
        // Deleted, or its folder renamed away: there is nothing to load, so nothing to ask about.
        found.push_back(Shown(GamePath + info->m_strScreenFilePath) + ": the file of the screen '" + name +
                        "' is gone (deleted, or its folder renamed)");
    } else if (check_ && check) {
        found = check_(name);
    }
    if (found.empty() && !layer->ReloadScreen(name))
        found.push_back("the screen '" + name + "' could not be loaded again (general.txt says why)");
    if (found.empty()) {
        reloaded_.push_back(name);
        return true;
    }
    problems.insert(problems.end(), found.begin(), found.end());
    return false;
}

// Returns "" when any link is missing: layer, screen, keeper, catalogue entry, or resolved file.
// The folder is taken up to the last '/', so a resolved path with no '/' also gives "".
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

// Collects the real folders of the current screen's file and of every file read by the shown
// screens and the shared objects. The set removes duplicates.
std::vector<std::string> AuthorTools::WatchedFolders() const {
    std::set<std::string> folders;
    const std::string screen = ScreenFolder();
    if (!screen.empty()) folders.insert(screen);
    const auto layer = TheGameLogicLayer;
    auto add = [&folders](const std::vector<FileRead>& files) {
        for (const FileRead& file : files) {
            std::string path = platform::NormalizePath(file.path);
            const size_t slash = path.rfind('/');
            if (slash == std::string::npos) continue;
            if (auto real = platform::Files().Resolve(path.substr(0, slash))) folders.insert(*real);
        }
    };
    if (layer)
        for (const GameObjectPtr& shown :
             {layer->CurrentScreen(), layer->ToolsScreen(), layer->CursorsScreen()})
            if (shown) add(shown->Source().filesRead);
    if (Globals)
        for (const auto& entry : Globals->GlobalObjects)
            if (entry.value) add(entry.value->Source().filesRead);
    // A folder inside another one watched already is watched with it.
    std::vector<std::string> kept;
    // A folder sorts after any folder that is its proper prefix, so one pass meets outer folders
    // first. Appending "/" stops "a" from swallowing "ab" while still swallowing "a/b".
    for (const std::string& folder : folders)
        if (std::none_of(kept.begin(), kept.end(),
                         [&folder](const std::string& outer) { return folder.starts_with(outer + "/"); }))
            kept.push_back(folder);
    return kept;
}

std::vector<std::string> AuthorTools::ObjectLines() const {
    const auto layer = TheGameLogicLayer;
    // A negative pointerX_ means no pointer position is known, and no box is shown.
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

// The count covers timestamps within the last 1000 ms, the same window that Draw trims drawnAt_
// to.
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

// An empty Rect means the tools cover nothing this frame.
Rect AuthorTools::Area(int64_t) const {
    // Outlines and boxes go anywhere on the picture: while any shows, the whole of it is covered.
    return outlines_ || screenBox_ || editing_ || !problems_.empty() ? kScreen : Rect{};
}

// Layers are drawn as outlines, drag preview, pointer box, edit banner, screen box and problems,
// each over the ones before it. drawnAt_ changes here although the method is const.
void AuthorTools::Draw(Surface& surface, int64_t nowMs) const {
    const auto layer = TheGameLogicLayer;
    if (!layer) return;
    drawnAt_.push_back(nowMs);
    // Entries at or before nowMs - 1000 are dropped, so the window is (now-1000, now].
    while (!drawnAt_.empty() && drawnAt_.front() <= nowMs - 1000)
        drawnAt_.pop_front();

    if (outlines_ || editing_) {
        const uint32_t frameInk = surface.ToPixel(Rgb(255, 220, 0));
        const uint32_t regionInk = surface.ToPixel(Rgb(0, 230, 255));
        WalkShown(*layer, [&](const Placed& at) {
            const GameObject& object = *at.object;
            if (!Drawn(object)) return;
            for (const auto& frame : object.CurrentFrames()) {
                const Rect rect = FrameRect(object, *frame, at.offsetX, at.offsetY);
                Outline(surface, rect, frameInk);
                if (IEquals(frame->RegionName, "nothing")) continue;
                // Region corners are relative to the frame, so they are shifted by the frame's
                // top-left corner.
                if (const auto* regions = object.RegionLists().Find(frame->RegionName))
                    for (const Region& region : *regions)
                        Outline(surface,
                                Rect{rect.left + region.X1, rect.top + region.Y1, rect.left + region.X2,
                                     rect.top + region.Y2},
                                regionInk);
            }
        });
    }
    if (editing_ && held_) {
        // The drag, live: the object's frames where it would stand, or the region where it would lie.
        const uint32_t dragInk = surface.ToPixel(Rgb(255, 60, 255));
        // The offset from where the drag began moves the preview, and the object itself stays put.
        const int dx = pointerX_ - fromX_;
        const int dy = pointerY_ - fromY_;
        const Grip& grip = *held_;
        if (grip.kind == Grip::Kind::Object && grip.at.object && Drawn(*grip.at.object)) {
            const GameObject& object = *grip.at.object;
            const Surface& picture = *object.PictureSurface();
            for (const auto& frame : object.CurrentFrames()) {
                const Rect at = FrameRect(object, *frame, grip.at.offsetX + dx, grip.at.offsetY + dy);
                if (frame->IsVirt)
                    StretchPixel(surface, at, picture, 0, 0, Keying::SourceKey);
                else
                    Blit(surface, at.left, at.top, picture,
                         Rect{frame->textureX, frame->textureY, frame->textureX + frame->width,
                              frame->textureY + frame->height},
                         Keying::SourceKey);
                Outline(surface, at, dragInk, 2);
            }
        } else if (grip.kind == Grip::Kind::Region) {
            // Only the grabbed edges move. min/max keep the rectangle valid when an edge crosses
            // its opposite: x1 10, x2 30 with the right edge dragged by -30 gives r 0, drawn from
            // 0 to 10.
            const int l = grip.box.x1 + (grip.left ? dx : 0);
            const int t = grip.box.y1 + (grip.top ? dy : 0);
            const int r = grip.box.x2 + (grip.right ? dx : 0);
            const int b = grip.box.y2 + (grip.bottom ? dy : 0);
            Outline(surface,
                    Rect{grip.frame.left + std::min(l, r), grip.frame.top + std::min(t, b),
                         grip.frame.left + std::max(l, r), grip.frame.top + std::max(t, b)},
                    dragInk, 2);
        }
    }
    if (outlines_ || editing_) {
        const auto lines = editing_ ? EditLines() : ObjectLines();
        if (pointerX_ >= 0 && !lines.empty()) {
            // Below and right of the pointer, or above it near the bottom of the screen.
            int top = pointerY_ + 24;
            const int height = BoxHeight(lines);
            if (top + height > kScreen.bottom) top = pointerY_ - 8 - height;
            DrawBox(surface, BoxFor(lines, pointerX_ + 12, top), lines,
                    editing_ ? Rgb(60, 0, 60) : Rgb(20, 20, 40), Rgb(255, 255, 255));
        }
    }
    if (editing_) {
        const std::vector<std::string> banner{
            "EDIT (F4 ends)  drag objects and regions, arrows nudge, Ctrl+Z undo, Ctrl+Y redo  edits " +
            Number(static_cast<int>(undo_.size()))};
        // BoxFor adds kPad on each side, so kPad is taken off the centred text position to centre
        // the whole box.
        const Rect box = BoxFor(banner, (kScreen.right - SmallTextWidth(banner[0])) / 2 - kPad, 0);
        DrawBox(surface, box, banner, Rgb(120, 0, 120), Rgb(255, 255, 255));
    }
    if (screenBox_) {
        const auto lines = ScreenLines(nowMs);
        // While editing, the screen box moves down one banner height so the two do not overlap.
        DrawBox(surface, BoxFor(lines, 0, editing_ ? kSmallFontHeight + 2 * kPad : 0), lines, Rgb(0, 40, 20),
                Rgb(200, 255, 200));
    }
    if (!problems_.empty()) {
        std::vector<std::string> lines{problemsHeading_};
        for (size_t i = 0; i < problems_.size() && i < kProblemLinesShown; ++i)
            lines.push_back(problems_[i]);
        if (problems_.size() > kProblemLinesShown)
            lines.push_back("... and " + Number(static_cast<int>(problems_.size() - kProblemLinesShown)) +
                            " more");
        // The problem list sits against the bottom edge, and BoxFor clamps it if it is taller than
        // the screen.
        DrawBox(surface, BoxFor(lines, 0, kScreen.bottom - BoxHeight(lines)), lines, Rgb(90, 0, 0),
                Rgb(255, 235, 235));
    }
}

} // namespace cb
