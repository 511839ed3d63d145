// What a game's author gets with --author: outlines and a description of the object under the pointer (F2),
// the screen's box (F3), the edit mode that moves objects and regions with the mouse and writes them back to
// the files, with undo (F4), and reloading from the files what changed (F5, or when one of them changes), all
// drawn by the engine over the frame so they work in full screen as in a window.
#pragma once

#include "display/display.h"
#include "flow/placementfile.h"
#include "objects/gameobject.h"
#include "platform/display.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

class GameLogicLayer;

// The problems a reload of the named screen would meet, as "<file>:<line>: <problem>"; none when it loads.
using ScreenCheck = std::function<std::vector<std::string>(const std::string& screenName)>;
// The problems a reload of the shared objects would meet, in the same form.
using SharedCheck = std::function<std::vector<std::string>()>;

// The object under a point, as the author tools describe it.
struct Inspection {
    GameObjectPtr object;
    std::string path;     // "screen/parent/child"
    GameObjectPtr root;   // the screen, tool bar or cursor layer it is drawn in
    GameObjectPtr parent; // the object it is drawn in (a shared object's own parent may be another screen's)
    std::vector<std::string> names;        // the names from below the root down to the object
    Rect frame;                            // the drawn frame under the point, in screen coordinates
    std::shared_ptr<AnimationFrame> drawn; // that frame
    int offsetX = 0;                       // where the object's parent is on the screen
    int offsetY = 0;
    std::string region; // the region of that frame under the point; "" when none
    int regionIndex = -1;
};

// The topmost drawn object whose picture shows at (x, y) on the screen shown, the tool bar (while it is
// shown) or the quit dialog (while it is up); no object when the point is on none. Reads the objects without
// changing them.
Inspection InspectAt(const GameLogicLayer& layer, int x, int y);

class AuthorTools : public Overlay {
public:
    static constexpr int kOutlinesKey = 2;
    static constexpr int kScreenKey = 3;
    static constexpr int kEditKey = 4;
    static constexpr int kReloadKey = 5;

    explicit AuthorTools(ScreenCheck check, SharedCheck checkShared = {});
    ~AuthorTools() override;
    AuthorTools(const AuthorTools&) = delete;
    AuthorTools& operator=(const AuthorTools&) = delete;

    // F2 to F5; false for any other key, which is not the author's.
    bool HandleFunctionKey(int number);
    void PointerAt(int x, int y) {
        pointerX_ = x;
        pointerY_ = y;
    }

    // The game's input with the edit mode in front of it: while editing, the mouse moves, presses and
    // drags for the author, and no action reaches the game; the edit keys always reach the tools. Works
    // on whatever author tools run when an event comes (none: the game's input as it was).
    static platform::DisplayInput Intercept(platform::DisplayInput game);

    bool Editing() const { return editing_; }
    // The edit mode's mouse: a press takes hold of what lies under it, the release writes where it went.
    void Press(int x, int y);
    void Drag(int x, int y);
    void Release(int x, int y);
    // Arrows nudge the object under the pointer by one pixel (ten with Shift); undo and redo.
    void HandleEditKey(platform::EditKey key, bool shift);
    // Takes back the last edit of the session, or makes again the last one taken back, restoring its files
    // byte for byte; false (and why, in Notice) when there is none or a file changed since.
    bool Undo();
    bool Redo();
    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }
    // What the last press, drag or key of the edit mode did, or why it did nothing.
    const std::string& Notice() const { return notice_; }

    // Checks and loads again the screen shown, and the tool bar, the cursor layer, the shared objects and
    // scripts whose files changed since they were loaded. A screen with problems stays as it was and the
    // problems are shown over the game until the next reload; false then.
    bool Reload();
    // The same for what changed only: nothing at all when nothing did (the files the game wrote itself).
    bool ReloadChanged();
    const std::vector<std::string>& Problems() const { return problems_; }
    // What the last reload loaded again: screens and shared objects by name.
    const std::vector<std::string>& Reloaded() const { return reloaded_; }

    // The real folder of the screen shown (where its files and its objects' folders are), "" when there is
    // none.
    std::string ScreenFolder() const;
    // The real folders whose files the game shows now: the screen's, and those of the tool bar, the cursor
    // layer and the shared objects and scripts. Whoever watches the files asks again now and then, as the
    // screen may have changed.
    std::vector<std::string> WatchedFolders() const;

    // The lines of the boxes as they are drawn now.
    std::vector<std::string> ObjectLines() const;
    std::vector<std::string> ScreenLines(int64_t nowMs) const;
    std::vector<std::string> EditLines() const;

    Rect Area(int64_t nowMs) const override;
    void Draw(Surface& surface, int64_t nowMs) const override;

    // What a press at a point takes hold of in the edit mode.
    struct Grip {
        enum class Kind { None, Object, Region };
        Kind kind = Kind::None;
        Inspection at;
        // For a region: which of its edges move (all four: the whole region).
        bool left = false, top = false, right = false, bottom = false;
        RegionBox box;    // the region as it is now
        Rect frame;       // the frame it belongs to, on the screen
        std::string file; // the file the drag writes (full path), and the 0-based line
        size_t line = 0;
        bool ownLine = false;           // a shared object's own preferences line (its object file's line 9)
        std::string says;               // what a drag does, and where it writes
        std::vector<std::string> notes; // who else sees the change
        std::string refusal;            // why it cannot be moved ("" when it can)
    };
    Grip GripAt(int x, int y, bool objectOnly = false) const;

private:
    // One edit of the session: the files as they were before and after it, and the saved state it moved.
    struct FileChange {
        std::string path;
        std::string before;
        std::string after;
    };
    struct Edit {
        std::string what;
        std::vector<FileChange> files;
        std::string screen;             // the screen (or tool bar, cursor layer) whose files it changed
        std::vector<std::string> names; // the object's path below that screen
        std::string shared;             // a shared object whose own file it changed
        Placement before;               // where the object stood, for the coordinates it moved
        Placement after;
    };
    enum class Direction { Undo, Redo };
    // A file's new bytes from its bytes now; nothing, with why, when they cannot be made.
    using Change = std::function<std::optional<std::string>(std::string_view bytes, std::string& error)>;

    bool ReloadWhat(bool onlyChanged);
    // Checks a loaded screen (unless it was just checked) and loads it again; false, its problems added to
    // problems, when it stays.
    bool ReloadScreenChecked(const std::string& name, std::vector<std::string>& problems, bool check = true);
    void Move(const Grip& grip, int dx, int dy);
    void Resize(const Grip& grip, int dx, int dy);
    bool Write(Edit edit, const Grip& grip, const Change& change);
    bool Shift(Direction direction);
    // Loads again what the edit's files make (checked first unless check is false) and brings the saved
    // state to where the files now put the object.
    void Settle(const Edit& edit, Direction direction, bool check);
    void Refuse(const std::string& why);
    const FileRead* LoadedStamp(const std::string& path, const GameObjectPtr& root) const;
    void SetEditing(bool on);

    ScreenCheck check_;
    SharedCheck checkShared_;
    bool outlines_ = false;
    bool screenBox_ = false;
    bool editing_ = false;
    int pointerX_ = -1;
    int pointerY_ = -1;
    std::vector<std::string> problems_;
    std::string problemsHeading_;
    std::vector<std::string> reloaded_;
    bool reloading_ = false;
    // The drag under way: what it holds and where it started.
    std::optional<Grip> held_;
    int fromX_ = 0;
    int fromY_ = 0;
    std::string notice_;
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    mutable std::deque<int64_t> drawnAt_; // the presentations of the last second, for frames per second
};

// The author tools of the running game; nullptr unless it was started for an author.
extern std::unique_ptr<AuthorTools> TheAuthorTools;

} // namespace cb
