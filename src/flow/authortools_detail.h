// The pieces the author tools' files share: the walk over the objects drawn, in drawing order, and how the
// tools name files and frames.
#pragma once

#include "display/surface.h"
#include "flow/gamelogic.h"
#include "objects/gameobject.h"
#include "platform/display.h"
#include "platform/services.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::authortools {

inline constexpr Rect kScreen{0, 0, platform::kFrameWidth, platform::kFrameHeight};
inline constexpr int kPad = 4;

// Whether the object shows a picture (and so can be seen, outlined and taken hold of).
bool Drawn(const GameObject& object);

// Where a frame of the object is drawn, the object's parent at (offsetX, offsetY).
Rect FrameRect(const GameObject& object, const AnimationFrame& frame, int offsetX, int offsetY);

// One visible object as the frame draws it: at its parent's offset, with its path below the tree's root.
struct Placed {
    const GameObjectPtr& object;
    const GameObjectPtr& root;
    const GameObjectPtr& parent; // the object it is drawn in; none for the root (a shared object has many)
    int offsetX;
    int offsetY;
    const std::string& path; // "screen/parent/child"
    const std::vector<std::string>& names;
};

// Every visible object in drawing order: the screen shown, the tool bar when it is shown, and the cursor
// layer while the quit dialog is up (without the cursor itself, which is always under the pointer).
void WalkShown(const GameLogicLayer& layer, const std::function<void(const Placed&)>& each);

// While it lives, the message boxes the game would show (a file not found during a reload) are kept for the
// list over the picture instead: an author who reloads is never stopped by a box.
class HeldMessages : public platform::MessageBoxes {
public:
    HeldMessages();
    ~HeldMessages() override;
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    platform::Answer Show(std::string_view title, std::string_view text, platform::Buttons buttons) override;
    // As the checker names problems: "File <GamePath>\Info\x.txt not found" is "Info/x.txt: missing file".
    std::vector<std::string> Problems() const;

private:
    platform::Services before_;
    std::vector<std::string> said_;
};

// A full path as problems name it: relative to the game folder, with "/" ("Info/Screens/Hall/Children.txt").
std::string Shown(const std::string& path);

} // namespace cb::authortools
