// The author tools' edit mode: taking hold of an object or a region with the mouse, writing where it went
// back into the files as an author writes them, loading what changed again, and undoing and redoing the
// edits.
#include "flow/authortools.h"

#include "flow/authortools_detail.h"
#include "flow/gamelogic.h"
#include "flow/screen.h"
#include "objects/globals.h"
#include "objects/memento.h"
#include "platform/files.h"
#include "text/strings.h"
#include "text/trace.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

namespace cb {

using namespace authortools;

namespace {

// How near (in pixels) to a region's edge a press takes hold of the edge.
constexpr int kReach = 3;
// How many pixels an arrow key moves an object when shift is held; without shift a key moves it
// one pixel.
constexpr int kShiftNudge = 10;

// Positions and region corners are kept as 16-bit values, so sums are clamped rather than wrapped.
// For example, 32760 + 10 gives 32767.
int16_t Clamp16(int value) {
    return static_cast<int16_t>(std::clamp(value, int{std::numeric_limits<int16_t>::min()},
                                           int{std::numeric_limits<int16_t>::max()}));
}

std::string Number(int value) { return std::to_string(value); }

// The folder of a screen's file, as problems name it ("Info/Screens/CatRoom"); "" when not known.
std::string ScreenFolderShown(const GameLogicLayer& layer, const GameObject& root) {
    // With no keeper the folder is not known, so the outside-folder notes in GripAt are never
    // added.
    const ScreenInfoEntry* info =
        layer.Keeper() ? layer.Keeper()->Catalogue().Find(root.ObjectName) : nullptr;
    if (!info) return "";
    // Takes the shown path of the screen's file up to its last slash. A path with no slash gives
    // "".
    const std::string file = Shown(GamePath + info->m_strScreenFilePath);
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "" : file.substr(0, slash);
}

// A screen counts as loaded when it is one of the three shown roots or is kept in the keeper's
// cache. Names are compared with IEquals. Settle uses this to choose between reloading the screen
// and changing its saved state.
bool IsLoadedScreen(const GameLogicLayer& layer, const std::string& name) {
    for (const GameObjectPtr& shown : {layer.CurrentScreen(), layer.ToolsScreen(), layer.CursorsScreen()})
        if (shown && IEquals(shown->ObjectName, name)) return true;
    return layer.Keeper() && layer.Keeper()->Cache().Contains(name);
}

// An object is shared only when the global object under its name is this very object. A screen's
// own object that happens to have a global's name is not shared.
bool IsShared(const GameObjectPtr& object) {
    const GameObjectPtr found = object ? FindGlobalObject(object->ObjectName) : nullptr;
    return found && found == object;
}

// Why the game would undo a move of the object at once, or never let it show; "" when nothing does.
std::string PlacedByTheGame(const GameLogicLayer& layer, const Inspection& at) {
    // The checks run in order and the first reason found is returned. at.object must be non-null,
    // which GripAt ensures before calling.
    const GameObject& object = *at.object;
    if (at.object == at.root) return "a screen stays where it is: move the objects on it";
    if (at.object == layer.Cursor()) return "the game moves the cursor with the mouse";
    const GameObject* parent = at.parent.get();
    if (!parent) return "it has no parent that places it";
    if (const auto* screen = dynamic_cast<const ScreenObject*>(parent);
        screen && screen->IsToolBar() && IEquals(object.ObjectType, "tool"))
        return "the tool bar lays out its tools itself";
    if (IEquals(parent->ObjectType, "piemenu")) return "the pie menu places its choices on a circle itself";
    if (object.ChangesWhenDrawn()) return "it moves by itself";
    // A move is only written if the parent has a children file, that file names the object, and
    // the child kept under that name is this same object; otherwise there is no line to write.
    const GameObjectPtr* kept = parent->Children().Find(object.ObjectName);
    if (!parent->Source().childLines.Find(object.ObjectName) || parent->Source().childrenFile.empty() ||
        !kept || *kept != at.object)
        return "no children file places it (the game made it, or added it during play)";
    // The first frame shown moves the object to its own place; any frame placed by number stays there.
    std::vector<std::shared_ptr<AnimationFrame>> frames;
    // Both the first current frame and the frame drawn are checked. A coordinate of -1 in a frame
    // leaves the object where it stands.
    if (!object.CurrentFrames().empty()) frames.push_back(object.CurrentFrames().front());
    if (at.drawn) frames.push_back(at.drawn);
    for (const auto& frame : frames)
        if (frame->ScreenX != -1 || frame->ScreenY != -1)
            return "its frame '" + frame->Name +
                   "' places it by number in its frame file, not where it stands";
    return "";
}

} // namespace

// Works in two passes. Unless objectOnly is set, region edges near the point are tried first; if
// none is near, InspectAt picks what lies under the point. The grip is then completed with the
// file, the zero-based line, the text to show, notes and any refusal.
AuthorTools::Grip AuthorTools::GripAt(int x, int y, bool objectOnly) const {
    Grip grip;
    const auto layer = TheGameLogicLayer;
    if (!layer) return grip;
    if (!objectOnly) {
        // A region's edge or corner, a few pixels either side of its outline, on any object drawn; the
        // topmost object wins, as its outline is drawn last.
        WalkShown(*layer, [&](const Placed& placed) {
            // Each match overwrites grip, so the last object visited that has a near edge is the
            // one held.
            const GameObject& object = *placed.object;
            if (!Drawn(object)) return;
            for (const auto& frame : object.CurrentFrames()) {
                const auto* regions =
                    frame->RegionFile.empty() ? nullptr : object.RegionLists().Find(frame->RegionName);
                if (!regions) continue;
                const Rect rect = FrameRect(object, *frame, placed.offsetX, placed.offsetY);
                for (size_t i = 0; i < regions->size(); ++i) {
                    const Region& region = (*regions)[i];
                    // X2 and Y2 lie outside the region, so r and b are its last pixels inside.
                    const int l = rect.left + region.X1, r = rect.left + region.X2 - 1;
                    const int t = rect.top + region.Y1, b = rect.top + region.Y2 - 1;
                    // The test uses the outline widened by kReach on every side. For example, a
                    // region at X1=10, X2=20 on a frame at left 100 gives l=110 and r=119. A press
                    // at x=121 passes this test, and nearR holds because 2 <= 3.
                    if (x < l - kReach || x > r + kReach || y < t - kReach || y > b + kReach) continue;
                    const bool nearL = std::abs(x - l) <= kReach, nearR = std::abs(x - r) <= kReach;
                    const bool nearT = std::abs(y - t) <= kReach, nearB = std::abs(y - b) <= kReach;
                    // A press well inside a region's body grips no edge here, and falls through to
                    // the second pass.
                    if (!nearL && !nearR && !nearT && !nearB) continue;
                    // Cleared so that an earlier match's edge flags never mix with this one's.
                    grip = Grip{};
                    grip.kind = Grip::Kind::Region;
                    // In a region a few pixels wide both edges are near: the nearer one moves.
                    grip.left = nearL && (!nearR || std::abs(x - l) <= std::abs(x - r));
                    grip.right = nearR && !grip.left;
                    grip.top = nearT && (!nearB || std::abs(y - t) <= std::abs(y - b));
                    grip.bottom = nearB && !grip.top;
                    grip.at.object = placed.object;
                    grip.at.root = placed.root;
                    grip.at.parent = placed.parent;
                    grip.at.path = placed.path;
                    grip.at.names = placed.names;
                    grip.at.frame = rect;
                    grip.at.drawn = frame;
                    grip.at.offsetX = placed.offsetX;
                    grip.at.offsetY = placed.offsetY;
                    grip.at.region = region.Name;
                    grip.at.regionIndex = static_cast<int>(i);
                }
            }
        });
    }
    if (grip.kind == Grip::Kind::None) {
        grip.at = InspectAt(*layer, x, y);
        if (!grip.at.object) return grip;
        // When InspectAt names a region of a frame that has a region file, all four edges are held
        // and the whole region moves. With objectOnly set, the grip is always an object.
        if (!objectOnly && grip.at.regionIndex >= 0 && !grip.at.drawn->RegionFile.empty()) {
            grip.kind = Grip::Kind::Region;
            grip.left = grip.top = grip.right = grip.bottom = true;
        } else {
            grip.kind = Grip::Kind::Object;
        }
    }

    const GameObject& object = *grip.at.object;
    const bool shared = IsShared(grip.at.object);
    const std::string folder = ScreenFolderShown(*layer, *grip.at.root);
    // The folder prefix ends in "/", so a sibling folder whose name merely begins the same
    // (CatRoom2 against CatRoom) still counts as outside. Shared objects get their own note
    // instead.
    auto outside = [&](const std::string& file) {
        const std::string shown = Shown(file);
        if (!shared && !folder.empty() && !shown.starts_with(folder + "/"))
            grip.notes.push_back(shown +
                                 " lies outside this screen's folder: every screen that uses it changes");
    };
    // Region grips return before PlacedByTheGame, so they are never refused.
    if (grip.kind == Grip::Kind::Region) {
        // The list is known to exist because the grip came from it. at() checks the index.
        const Region& region = object.RegionLists()
                                   .Find(grip.at.drawn->RegionName)
                                   ->at(static_cast<size_t>(grip.at.regionIndex));
        grip.box = RegionBox{region.X1, region.Y1, region.X2, region.Y2};
        grip.frame = grip.at.frame;
        grip.file = grip.at.drawn->RegionFile;
        grip.line = static_cast<size_t>(grip.at.regionIndex) * 5;
        const bool all = grip.left && grip.top && grip.right && grip.bottom;
        std::string edges;
        // The held edges are joined with " and ", for example "the left and top edge".
        for (auto [on, name] : {std::pair{grip.left, "left"},
                                {grip.top, "top"},
                                {grip.right, "right"},
                                {grip.bottom, "bottom"}})
            if (on) edges += (edges.empty() ? "" : " and ") + std::string(name);
        grip.says = (all ? "drag: move the region '" : "drag: the " + edges + " edge of the region '") +
                    region.Name + "' of " + object.ObjectName + " (" + Shown(grip.file) + " line " +
                    Number(static_cast<int>(grip.line) + 1) + ")";
        if (shared)
            grip.notes.push_back(object.ObjectName +
                                 " is a shared object: its regions change on every screen "
                                 "that shows it");
        outside(grip.file);
        return grip;
    }

    // The refusal stays in the grip for the caller to show; nothing else is filled in.
    grip.refusal = PlacedByTheGame(*layer, grip.at);
    if (!grip.refusal.empty()) return grip;
    // Both dereferences hold, because PlacedByTheGame returns "" only when there is a parent and
    // its child lines name the object.
    const GameObject& parent = *grip.at.parent;
    const ChildLine& line = *parent.Source().childLines.Find(object.ObjectName);
    if (shared && !line.x && !line.y) {
        // Its line on this screen does not place it: its own preferences line does, for every screen.
        grip.ownLine = true;
        grip.file = object.Source().objectFile;
        grip.line = 8;
        grip.notes.push_back(
            object.ObjectName +
            " is a shared object: its own file places it on every screen that does not place it "
            "itself");
    } else {
        // The children file is kept relative to GamePath, so the path is joined to it here. The
        // line number comes from the child line's index.
        grip.file = GamePath + parent.Source().childrenFile;
        grip.line = static_cast<size_t>(line.index);
        if (shared)
            grip.notes.push_back(object.ObjectName +
                                 " is a shared object: this line places it on this screen only");
        outside(grip.file);
    }
    grip.says = "drag: move " + object.ObjectName + " (" + Shown(grip.file) + " line " +
                Number(static_cast<int>(grip.line) + 1) + ")";
    return grip;
}

// Wraps the game's input handlers. While editing, mouse events go to the tools and never reach the
// game. Edit keys go to the tools whenever they exist. Each handler checks the tools on every
// event, so turning editing on or off takes effect at the next event.
platform::DisplayInput AuthorTools::Intercept(platform::DisplayInput game) {
    platform::DisplayInput outer = game;
    outer.mouseMove = [inner = game.mouseMove](int x, int y) {
        if (TheAuthorTools && TheAuthorTools->Editing()) {
            TheAuthorTools->Drag(x, y);
            // The cursor follows the pointer, and nothing hears of it.
            if (auto layer = TheGameLogicLayer)
                layer->MovePointer(static_cast<int16_t>(x), static_cast<int16_t>(y));
            return;
        }
        if (inner) inner(x, y);
    };
    outer.mouseDown = [inner = game.mouseDown](int x, int y, platform::MouseButton button) {
        if (TheAuthorTools && TheAuthorTools->Editing()) {
            // Only the left button edits; other buttons are dropped while editing.
            if (button == platform::MouseButton::Left) TheAuthorTools->Press(x, y);
            return;
        }
        if (inner) inner(x, y, button);
    };
    outer.mouseUp = [inner = game.mouseUp](int x, int y, platform::MouseButton button) {
        if (TheAuthorTools && TheAuthorTools->Editing()) {
            if (button == platform::MouseButton::Left) TheAuthorTools->Release(x, y);
            return;
        }
        if (inner) inner(x, y, button);
    };
    outer.editKey = [inner = game.editKey](platform::EditKey key, bool shift) {
        // The game's key handler is reached only when there are no tools. HandleEditKey itself
        // ignores arrow keys when editing is off.
        if (TheAuthorTools)
            TheAuthorTools->HandleEditKey(key, shift);
        else if (inner)
            inner(key, shift);
    };
    return outer;
}

// Dropping the held grip means a drag begun in one mode is never finished in the other.
void AuthorTools::SetEditing(bool on) {
    editing_ = on;
    held_.reset();
    notice_.clear();
}

// Any earlier grip is dropped first. A refused grip is never held, so its release writes nothing.
// fromX_ and fromY_ are where Release and EditLines measure the drag from.
void AuthorTools::Press(int x, int y) {
    PointerAt(x, y);
    held_.reset();
    Grip grip = GripAt(x, y);
    if (grip.kind == Grip::Kind::None) {
        notice_ = "(" + Number(x) + "," + Number(y) + ") nothing here to move";
        return;
    }
    if (!grip.refusal.empty()) {
        Refuse(grip.at.path + " is not moved: " + grip.refusal);
        return;
    }
    notice_.clear();
    held_ = std::move(grip);
    fromX_ = x;
    fromY_ = y;
}

// Nothing is written during a drag. EditLines previews the result from the pointer.
void AuthorTools::Drag(int x, int y) { PointerAt(x, y); }

void AuthorTools::Release(int x, int y) {
    PointerAt(x, y);
    if (!held_) return;
    // The grip is taken out and held_ cleared before any early return, so a failed release never
    // leaves a grip behind.
    const Grip grip = std::move(*held_);
    held_.reset();
    const int dx = x - fromX_;
    const int dy = y - fromY_;
    // A click without movement writes nothing.
    if (dx == 0 && dy == 0) return;
    const auto layer = TheGameLogicLayer;
    // The screen may have been loaded again (or left) while the mouse was held: the grip is then stale.
    if (!layer || (grip.at.root != layer->CurrentScreen() && grip.at.root != layer->ToolsScreen() &&
                   grip.at.root != layer->CursorsScreen())) {
        Refuse("the screen changed during the drag: nothing was written");
        return;
    }
    if (grip.kind == Grip::Kind::Object)
        Move(grip, dx, dy);
    else
        Resize(grip, dx, dy);
}

// Undo and redo work whether or not editing is on. Nudges need editing on, no drag in progress and
// a pointer position already seen. For example, shift with Left gives dx=-10 and dy=0.
void AuthorTools::HandleEditKey(platform::EditKey key, bool shift) {
    using platform::EditKey;
    if (key == EditKey::Undo) {
        Undo();
        return;
    }
    if (key == EditKey::Redo) {
        Redo();
        return;
    }
    if (!editing_ || held_ || pointerX_ < 0) return;
    const int step = shift ? kShiftNudge : 1;
    const int dx = key == EditKey::Left ? -step : key == EditKey::Right ? step : 0;
    const int dy = key == EditKey::Up ? -step : key == EditKey::Down ? step : 0;
    // objectOnly is set, so an edge under the pointer is ignored and a nudge always moves an
    // object.
    const Grip grip = GripAt(pointerX_, pointerY_, true);
    if (grip.kind == Grip::Kind::None) {
        notice_ = "(" + Number(pointerX_) + "," + Number(pointerY_) + ") no object to nudge";
        return;
    }
    if (!grip.refusal.empty()) {
        Refuse(grip.at.path + " is not moved: " + grip.refusal);
        return;
    }
    Move(grip, dx, dy);
}

// The reason is kept as the notice for EditLines and traced under "problem".
void AuthorTools::Refuse(const std::string& why) {
    notice_ = "not done: " + why;
    Trace("problem", notice_);
}

// Only an axis that changes gets a before and an after, so SetPlacement leaves the other
// coordinate as it is. For example, xpos 30000 with dx 5000 gives 32767.
void AuthorTools::Move(const Grip& grip, int dx, int dy) {
    const GameObject& object = *grip.at.object;
    Edit edit;
    if (dx != 0) {
        edit.before.x = object.xpos;
        edit.after.x = Clamp16(object.xpos + dx);
    }
    if (dy != 0) {
        edit.before.y = object.ypos;
        edit.after.y = Clamp16(object.ypos + dy);
    }
    edit.what = "moved " + grip.at.path + " from " + Number(object.xpos) + "," + Number(object.ypos) +
                " to " + Number(edit.after.x.value_or(object.xpos)) + "," +
                Number(edit.after.y.value_or(object.ypos));
    edit.screen = grip.at.root->ObjectName;
    edit.names = grip.at.names;
    if (grip.ownLine) edit.shared = object.ObjectName;
    // Copied out before edit is moved into Write, for the change function to capture.
    const Placement after = edit.after;
    const size_t line = grip.line;
    // The before and after bytes are left empty here; Write fills them in once the change
    // succeeds.
    edit.files.push_back(FileChange{grip.file, "", ""});
    Write(std::move(edit), grip, [after, line](std::string_view bytes, std::string& error) {
        return SetPlacement(bytes, line, after, error);
    });
}

// Moves only the held edges. For example, a box 10,10-20,20 held by its right edge with dx=-15
// gives l=10 and r=5, which swap to 5 and 10.
void AuthorTools::Resize(const Grip& grip, int dx, int dy) {
    int l = grip.box.x1 + (grip.left ? dx : 0);
    int t = grip.box.y1 + (grip.top ? dy : 0);
    int r = grip.box.x2 + (grip.right ? dx : 0);
    int b = grip.box.y2 + (grip.bottom ? dy : 0);
    // An edge dragged past the one across from it turns the region over; a region keeps at least a pixel.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // A right edge dropped onto the left one gives l=10 and r=10, and becomes 10 to 11.
    if (r == l) ++r;
    if (b == t) ++b;
    const RegionBox box{Clamp16(l), Clamp16(t), Clamp16(r), Clamp16(b)};
    // An unchanged box, after clamping, writes nothing and records no edit.
    if (box == grip.box) return;
    Edit edit;
    auto corners = [](const RegionBox& b) {
        return Number(b.x1) + "," + Number(b.y1) + "-" + Number(b.x2) + "," + Number(b.y2);
    };
    edit.what = "region '" + grip.at.region + "' of " + grip.at.path + " from " + corners(grip.box) + " to " +
                corners(box);
    edit.screen = grip.at.root->ObjectName;
    edit.names = grip.at.names;
    // Unlike Move, any region of a shared object marks the edit as shared, so Settle reloads that
    // object.
    if (IsShared(grip.at.object)) edit.shared = grip.at.object->ObjectName;
    edit.files.push_back(FileChange{grip.file, "", ""});
    // Both the record index and the region's name go to SetRegion.
    const size_t record = static_cast<size_t>(grip.at.regionIndex);
    const std::string name = grip.at.region;
    Write(std::move(edit), grip, [record, name, box](std::string_view bytes, std::string& error) {
        return SetRegion(bytes, record, name, box, error);
    });
}

// Searches the root's files read first, then every global object's. Returns the first path equal
// under IEquals, or null when no loaded object read the file.
const FileRead* AuthorTools::LoadedStamp(const std::string& path, const GameObjectPtr& root) const {
    auto find = [&path](const std::vector<FileRead>& files) -> const FileRead* {
        for (const FileRead& file : files)
            if (IEquals(file.path, path)) return &file;
        return nullptr;
    };
    if (root)
        if (const FileRead* found = find(root->Source().filesRead)) return found;
    if (Globals)
        for (const auto& entry : Globals->GlobalObjects)
            if (entry.value)
                if (const FileRead* found = find(entry.value->Source().filesRead)) return found;
    return nullptr;
}

// Works in a fixed order: check the file is unchanged since loading, read it, apply change, write
// it, check it, then settle and record. Any failure before the write leaves the file untouched and
// records nothing. Only the edit's first file is changed.
bool AuthorTools::Write(Edit edit, const Grip& grip, const Change& change) {
    FileChange& file = edit.files.front();
    const std::string shown = Shown(file.path);
    // The author's own work wins over the mouse: a file written since it was loaded is not overwritten.
    const FileRead* loaded = LoadedStamp(file.path, grip.at.root);
    if (!loaded) {
        Refuse(shown + " was not read when the screen was loaded: F5 loads it again first");
        return false;
    }
    // Any difference from the stamp taken at loading refuses the edit, even if the content is the
    // same.
    if (StampOf(file.path) != loaded->stamp) {
        Refuse(shown + " changed on disk since the screen was loaded: F5 loads it again first");
        return false;
    }
    auto before = platform::Files().ReadAllBytes(file.path);
    if (!before) {
        Refuse(shown + " cannot be read");
        return false;
    }
    std::string error;
    auto after = change(*before, error);
    if (!after) {
        Refuse(shown + ": " + error);
        return false;
    }
    // When the change leaves the bytes as they were, Write returns false with no notice and
    // records no edit.
    if (*after == *before) return false;
    // Both versions are kept so that Shift can tell whether the file still holds what the edit
    // left.
    file.before = std::move(*before);
    file.after = std::move(*after);
    if (!platform::Files().WriteAllBytes(file.path, file.after)) {
        Refuse(shown + " cannot be written");
        return false;
    }
    // Checked as a reload checks: what would not check clean goes back as it was.
    std::vector<std::string> problems;
    // The shared check runs first, and the screen check runs only if the shared check found
    // nothing.
    if (!edit.shared.empty() && checkShared_) problems = checkShared_();
    if (problems.empty() && check_) problems = check_(edit.screen);
    if (!problems.empty()) {
        // The old bytes are written back, and the problems are shown under their own heading.
        platform::Files().WriteAllBytes(file.path, file.before);
        problems_ = std::move(problems);
        problemsHeading_ = "The edit was not written: the files must check clean first:";
        Refuse(shown + " would not check clean (the problems are listed below)");
        return false;
    }
    notice_ = edit.what + "  (" + shown + " line " + Number(static_cast<int>(grip.line) + 1) + ")";
    Trace("edit", notice_);
    // check is false because the files were just checked above.
    Settle(edit, Direction::Redo, false);
    undo_.push_back(std::move(edit));
    // A new edit clears what could be redone.
    redo_.clear();
    return true;
}

bool AuthorTools::Undo() { return Shift(Direction::Undo); }

bool AuthorTools::Redo() { return Shift(Direction::Redo); }

// Takes the last edit off one stack. Every file must still hold what that edit left there (after
// for undo, before for redo); otherwise the edit is refused and both stacks stay as they were.
bool AuthorTools::Shift(Direction direction) {
    std::vector<Edit>& from = direction == Direction::Undo ? undo_ : redo_;
    std::vector<Edit>& to = direction == Direction::Undo ? redo_ : undo_;
    const char* verb = direction == Direction::Undo ? "undo" : "redo";
    if (from.empty()) {
        notice_ = std::string("nothing to ") + verb;
        return false;
    }
    const Edit& edit = from.back();
    for (const FileChange& file : edit.files) {
        const auto now = platform::Files().ReadAllBytes(file.path);
        const std::string& expected = direction == Direction::Undo ? file.after : file.before;
        if (!now || *now != expected) {
            Refuse(Shown(file.path) + " changed since the edit: not " +
                   (direction == Direction::Undo ? "undone" : "redone") + " (the list of edits is kept)");
            return false;
        }
    }
    for (const FileChange& file : edit.files)
        if (!platform::Files().WriteAllBytes(file.path,
                                             direction == Direction::Undo ? file.before : file.after)) {
            Refuse(Shown(file.path) + " cannot be written");
            return false;
        }
    // The edit is pushed before it is popped, because edit refers into from and the pop would
    // leave it dangling.
    to.push_back(edit);
    from.pop_back();
    const Edit& moved = to.back();
    notice_ = std::string(direction == Direction::Undo ? "undone: " : "redone: ") + moved.what;
    Trace("edit", notice_);
    Settle(moved, direction, true);
    return true;
}

// Brings the running game in line with the files. It reloads the shared object, or reloads the
// screen if it is loaded, or else changes its saved state. Then it reloads other kept screens that
// read the same files, gathers every problem and saves progress. For undo, was and now are
// swapped.
void AuthorTools::Settle(const Edit& edit, Direction direction, bool check) {
    const auto layer = TheGameLogicLayer;
    if (!layer) return;
    const Placement& was = direction == Direction::Undo ? edit.after : edit.before;
    const Placement& now = direction == Direction::Undo ? edit.before : edit.after;
    // Whether the saved object followed the move.
    auto follow = [&](GameObjectMemento& saved) {
        const int16_t x = saved.m_nCurrentX, y = saved.m_nCurrentY;
        // Coordinates follow only where the saved value still equals the old one, or where there
        // was no old one. With was.x=40 and now.x=50, a saved 40 becomes 50, while a saved 45
        // stays.
        if (now.x && (!was.x || saved.m_nCurrentX == *was.x)) saved.m_nCurrentX = *now.x;
        if (now.y && (!was.y || saved.m_nCurrentY == *was.y)) saved.m_nCurrentY = *now.y;
        return saved.m_nCurrentX != x || saved.m_nCurrentY != y;
    };
    std::vector<std::string> problems;
    reloaded_.clear();
    {
        // Collects the problems said while reloading; they are read before it goes out of scope.
        HeldMessages held;
        if (!edit.shared.empty()) {
            if (layer->ReloadGlobalObject(edit.shared))
                reloaded_.push_back(edit.shared);
            else
                problems.push_back("the shared object '" + edit.shared +
                                   "' could not be loaded again (general.txt says why)");
            // The screens kept in the saved game that showed it where it stood follow it.
            if (layer->Keeper() && (now.x || now.y)) {
                // Walks every saved child at every depth, and moves each one named like the shared
                // object.
                std::function<bool(GameObjectMemento&)> walk = [&](GameObjectMemento& saved) {
                    bool followed = false;
                    for (auto& child : saved.m_ptrMementoChildren) {
                        if (IEquals(child.key, edit.shared)) followed = follow(child.value) || followed;
                        followed = walk(child.value) || followed;
                    }
                    return followed;
                };
                layer->Keeper()->ChangeMementos("", walk);
            }
        } else if (IsLoadedScreen(*layer, edit.screen)) {
            ReloadScreenChecked(edit.screen, problems, check);
        } else if (layer->Keeper() && (now.x || now.y)) {
            // Not loaded: its saved state would put the object back where it stood when it is next shown.
            layer->Keeper()->ChangeMementos(edit.screen, [&](GameObjectMemento& saved) {
                // Descends through the object's path of names; a missing step gives null and
                // nothing changes.
                GameObjectMemento* at = &saved;
                for (const std::string& name : edit.names)
                    at = at ? at->m_ptrMementoChildren.Find(name) : nullptr;
                return at && follow(*at);
            });
        }
        // Other screens kept loaded that read the same files (an object folder several screens use) are
        // loaded again too, so they show the change when they are next shown.
        if (layer->Keeper()) {
            std::vector<std::string> others;
            for (const auto& entry : layer->Keeper()->Cache()) {
                const GameObject& kept = *entry.value.m_ptrGameObject;
                // The edited screen is skipped because it was handled above.
                if (IEquals(kept.ObjectName, edit.screen)) continue;
                for (const FileChange& file : edit.files)
                    if (std::any_of(kept.Source().filesRead.begin(), kept.Source().filesRead.end(),
                                    [&](const FileRead& read) { return IEquals(read.path, file.path); })) {
                        others.push_back(kept.ObjectName);
                        // The loop stops at the first matching file, so each screen is listed
                        // once.
                        break;
                    }
            }
            for (const std::string& name : others)
                ReloadScreenChecked(name, problems, check);
        }
        for (const std::string& said : held.Problems())
            problems.push_back(said);
    }
    // New problems replace the list shown; a settle without problems clears it.
    if (!problems.empty()) {
        problems_ = std::move(problems);
        problemsHeading_ = "The files are written, but the screen kept what it showed (F5 tries again):";
    } else {
        problems_.clear();
    }
    // The saved game follows at once: the next start shows what the files now say.
    layer->SaveProgress();
}

// While a grip is held, it previews the drag as plain sums from fromX_ and fromY_, without Clamp16
// or Resize's turning over. Otherwise it describes what a press at the pointer would grip, calling
// GripAt afresh each time.
std::vector<std::string> AuthorTools::EditLines() const {
    std::vector<std::string> lines;
    if (held_) {
        const Grip& grip = *held_;
        const int dx = pointerX_ - fromX_;
        const int dy = pointerY_ - fromY_;
        lines.push_back(grip.at.path);
        if (grip.kind == Grip::Kind::Object) {
            lines.push_back("to " + Number(grip.at.object->xpos + dx) + "," +
                            Number(grip.at.object->ypos + dy) + " (" + (dx >= 0 ? "+" : "") + Number(dx) +
                            "," + (dy >= 0 ? "+" : "") + Number(dy) + ")");
        } else {
            lines.push_back("region '" + grip.at.region + "' " + Number(grip.box.x1 + (grip.left ? dx : 0)) +
                            "," + Number(grip.box.y1 + (grip.top ? dy : 0)) + " to " +
                            Number(grip.box.x2 + (grip.right ? dx : 0)) + "," +
                            Number(grip.box.y2 + (grip.bottom ? dy : 0)));
        }
        lines.push_back("writes " + Shown(grip.file) + " line " + Number(static_cast<int>(grip.line) + 1));
        lines.insert(lines.end(), grip.notes.begin(), grip.notes.end());
        return lines;
    }
    if (pointerX_ >= 0) {
        const Grip grip = GripAt(pointerX_, pointerY_);
        if (grip.kind == Grip::Kind::None) {
            lines.push_back("(" + Number(pointerX_) + "," + Number(pointerY_) + ") nothing to move");
        } else {
            lines.push_back(grip.at.path);
            if (!grip.refusal.empty()) {
                lines.push_back("not moved: " + grip.refusal);
            } else {
                lines.push_back(grip.says);
                lines.insert(lines.end(), grip.notes.begin(), grip.notes.end());
            }
        }
    }
    // The notice is added only when no grip is held.
    if (!notice_.empty()) lines.push_back(notice_);
    return lines;
}

} // namespace cb
