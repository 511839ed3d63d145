// What a game's author gets with --author: outlines and a description of the object under the pointer (F2),
// the screen's box (F3), and reloading the screen shown from its files (F5, or when one of them changes),
// all drawn by the engine over the frame so they work in full screen as in a window.
#pragma once

#include "display/display.h"
#include "objects/gameobject.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cb {

class GameLogicLayer;

// The problems a reload of the named screen would meet, as "<file>:<line>: <problem>"; none when it loads.
using ScreenCheck = std::function<std::vector<std::string>(const std::string& screenName)>;

// The object under a point, as the author tools describe it.
struct Inspection {
    GameObjectPtr object;
    std::string path;   // "screen/parent/child"
    Rect frame;         // the drawn frame under the point, in screen coordinates
    std::string region; // the region of that frame under the point; "" when none
};

// The topmost drawn object whose picture shows at (x, y) on the screen shown or the tool bar; no object
// when the point is on none. Reads the objects without changing them.
Inspection InspectAt(const GameLogicLayer& layer, int x, int y);

class AuthorTools : public Overlay {
public:
    static constexpr int kOutlinesKey = 2;
    static constexpr int kScreenKey = 3;
    static constexpr int kReloadKey = 5;

    explicit AuthorTools(ScreenCheck check) : check_(std::move(check)) {}

    // F2, F3 and F5; false for any other key, which is not the author's.
    bool HandleFunctionKey(int number);
    void PointerAt(int x, int y) {
        pointerX_ = x;
        pointerY_ = y;
    }

    // Checks the screen shown and loads it again. With problems the old screen stays and the problems are
    // shown over the game until the next reload; false then.
    bool Reload();
    const std::vector<std::string>& Problems() const { return problems_; }

    // The real folder of the screen shown (where its files and its objects' folders are), "" when there is
    // none; whoever watches the files asks again now and then, as the screen may have changed.
    std::string ScreenFolder() const;

    bool OutlinesOn() const { return outlines_; }
    bool ScreenBoxOn() const { return screenBox_; }
    // The lines of the boxes as they are drawn now.
    std::vector<std::string> ObjectLines() const;
    std::vector<std::string> ScreenLines(int64_t nowMs) const;

    Rect Area(int64_t nowMs) const override;
    void Draw(Surface& surface, int64_t nowMs) const override;

private:
    ScreenCheck check_;
    bool outlines_ = false;
    bool screenBox_ = false;
    int pointerX_ = -1;
    int pointerY_ = -1;
    std::vector<std::string> problems_;
    mutable std::deque<int64_t> drawnAt_; // the presentations of the last second, for frames per second
};

// The author tools of the running game; nullptr unless it was started for an author.
extern std::unique_ptr<AuthorTools> TheAuthorTools;

} // namespace cb
