// What the game benchmarks share: a display device that only counts the frames it is shown, a count of the
// objects that have a picture to draw, and the demo game started on the deterministic platform.
#pragma once

#include "flow/gamelogic.h"
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "objects/gameobject.h"
#include "platform/files.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"
#include "text/strings.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace cb::bench {

// A device that keeps no copy of the frames it is shown: a row then times the game's drawing, not a device's
// presentation. It counts the frames and keeps where the last one changed.
class CountingDisplay : public platform::HeadlessDisplay {
public:
    void Present(const platform::FrameView& frame) override {
        ++frames;
        if (frame.unchanged) ++unchanged;
        lastChanged = frame.changed;
    }
    int64_t frames = 0;
    int64_t unchanged = 0;
    platform::FrameArea lastChanged;
};

// How many objects of a tree have a picture to draw.
inline int PicturedObjects(const GameObject& object) {
    int count = object.PictureSurface() ? 1 : 0;
    for (const auto& child : object.Children())
        count += PicturedObjects(*child.value);
    return count;
}

// The demo game the build lays out beside the benchmark programs (build/game), or CB_BENCH_GAME_DIR.
inline std::filesystem::path DemoGame() {
    if (const char* dir = std::getenv("CB_BENCH_GAME_DIR")) return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "game";
}

// Lays the demo game's folders out in to: hard links where the file system allows them (the game never writes
// into its Info folders, only files beside them), copies elsewhere. False when there was no demo game to lay
// out.
inline bool CopyDemo(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    bool any = false;
    for (const char* tree : {"Info", "InfoEasy"}) {
        if (!fs::exists(DemoGame() / tree)) continue;
        std::error_code error;
        fs::copy(DemoGame() / tree, to / tree,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
        if (error) {
            fs::remove_all(to / tree, error);
            error.clear();
            fs::copy(DemoGame() / tree, to / tree, fs::copy_options::recursive, error);
        }
        if (error) return false;
        any = true;
    }
    return any && fs::exists(to / "Info");
}

// A copy of the demo game in a folder of its own, started on the deterministic platform (on its intro
// screen); problem says why not when it could not be.
struct RunningDemo {
    std::filesystem::path dir;
    platform::HeadlessPlatform platform;
    CountingDisplay display;
    std::string problem;

    explicit RunningDemo(const LaunchHooks& hooks = {}) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "critterbet-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            problem = "no temporary folder for the demo game";
            return;
        }
        dir = pattern;
        if (!CopyDemo(dir)) {
            problem =
                "no demo game at " + DemoGame().string() + " (build it first, or set CB_BENCH_GAME_DIR)";
            return;
        }
        platform::ConfigureGameFolder(dir.string());
        ReadMakerSettings();
        ReadSettings();
        if (!LaunchGame(
                display, nullptr, [] {}, hooks)) {
            problem = "the demo game did not start";
            return;
        }
        platform.timers.Advance(100);
        if (!TheGameLogicLayer || !TheGameLogicLayer->CurrentScreen() || display.frames == 0)
            problem = "the demo game shows no screen";
    }
    ~RunningDemo() {
        if (TheGameLogicLayer) ShutDownGame();
        std::error_code error;
        if (!dir.empty()) std::filesystem::remove_all(dir, error);
    }
    RunningDemo(const RunningDemo&) = delete;
    RunningDemo& operator=(const RunningDemo&) = delete;

    // Shows the named screen, as a door does; false when it is not shown, with its pictures, afterwards.
    bool Show(const std::string& screen) {
        TheGameLogicLayer->HandleMessage("cs_" + screen, nullptr);
        platform.timers.Advance(100);
        const GameObjectPtr shown = TheGameLogicLayer->CurrentScreen();
        return shown && IEquals(shown->ObjectName, screen) && PicturedObjects(*shown) > 0;
    }
};

} // namespace cb::bench
