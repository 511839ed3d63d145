// The cost of playing on a busy screen of 200 scripted, pictured objects over an 800 x 600 backdrop: a mouse
// action delivered to them, a message routed down three levels and back up, screen changes (cached and
// loaded), and frames with something moving, each as a ratio to a memcpy of one 800 x 600 frame (the
// reference row memcpy_frame32). The frame rows time the game's drawing; the device they present to keeps
// nothing.
#include "../tests/game_fixture.h"
#include "display/display.h"
#include "flow/gamelogic.h"
#include "flow/screen.h"
#include "game_helpers.h"
#include "objects/drawing.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

using namespace cb;

constexpr int kObjects = 200;

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

// A game folder with a busy screen of kObjects clickable, scripted, pictured objects, each showing frame "a"
// and "b" in turn every 100 ms, a tool bar and a cursor layer. problem says what did not happen when the game
// is not as described.
struct BusyGame {
    tests::GameFixture game;
    bench::CountingDisplay device;
    Display display{device};
    std::shared_ptr<GameLogicLayer> layer;
    std::string problem;

    BusyGame() {
        RegisterScreenKinds();
        display.InitDirectDraw(32, "");
        ActiveDisplay = &display;

        std::error_code error;
        std::filesystem::create_directories(game.dir.path() + "/Info", error);
        platform::Picture sheet{128, 64, std::vector<uint32_t>(128 * 64)};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                sheet.pixels[y * 128 + x] = (x % 64 - 32) * (x % 64 - 32) + (y - 32) * (y - 32) < 900
                                                ? (x < 64 ? 0xFF20A0F0u : 0xFFF0A020u)
                                                : 0xFFC8C8C8u;
        platform::Picture back{800, 600, std::vector<uint32_t>(800 * 600, 0xFF3080C0u)};
        if (!platform::Pictures().SaveBmp(sheet, game.dir.path() + "/Info/pic.bmp") ||
            !platform::Pictures().SaveBmp(back, game.dir.path() + "/Info/back.bmp")) {
            problem = "the pictures written into the game folder";
            return;
        }

        game.Raw("\\Info\\thing\\states.txt", Lines({"default", "nothing", "idle", "main", "", "", "open",
                                                     "nothing", "idle", "main", "", ""}));
        game.Raw("\\Info\\thing\\anim.txt", Lines({"\\Info\\pic.bmp", "\\Info\\thing\\frames.txt", "idle",
                                                   "100", "loop", "nothing", "a b", "statedone"}));
        game.Raw("\\Info\\thing\\frames.txt",
                 Lines({"a", "\\Info\\thing\\regions.txt", "stable", "stable", "0", "0", "64", "64", "", "b",
                        "\\Info\\thing\\regions.txt", "stable", "stable", "64", "0", "64", "64", ""}));
        game.Raw("\\Info\\thing\\regions.txt",
                 Lines({"knob", "0", "0", "20", "20", "body", "10", "10", "60", "60"}));
        game.Raw("\\Info\\thing\\scripts.txt", Lines({"main", "\\Info\\thing\\main.txt", ""}));
        game.Raw("\\Info\\thing\\main.txt",
                 Lines({"begin", "if action = knob*", "change open", "elseif action = *mouseclick",
                        "change default", "else", "change <currentstate>", "endif", "end"}));
        game.Raw("\\Info\\thing\\data.txt", Lines({"\\Info\\thing\\states.txt", "\\Info\\thing\\anim.txt",
                                                   "nothing", "\\Info\\thing\\scripts.txt", ""}));
        std::string children;
        for (int i = 0; i < kObjects; ++i) {
            std::string name = "thing" + std::to_string(i);
            game.Raw("\\Info\\thing\\" + name + ".txt",
                     Lines({"button", name, "0", "0", "64", "64", "\\Info\\thing\\data.txt", "nothing", ""}));
            children += "\\Info\\thing\\" + name + ".txt xpos_" + std::to_string((i * 37) % 740) + " ypos_" +
                        std::to_string((i * 53) % 540) + "\r\n";
        }
        game.Raw("\\Info\\busy\\children.txt", children);
        game.Raw(
            "\\Info\\backdrop\\data.txt",
            Lines({"\\Info\\thing\\states.txt", "\\Info\\backdrop\\anim.txt", "nothing", "nothing", ""}));
        game.Raw("\\Info\\backdrop\\anim.txt", Lines({"\\Info\\back.bmp", "\\Info\\backdrop\\frames.txt",
                                                      "idle", "100", "once", "nothing", "bg", "statedone"}));
        game.Raw("\\Info\\backdrop\\frames.txt",
                 Lines({"bg", "nothing", "0", "0", "0", "0", "800", "600", ""}));
        // The tool bar and the cursors are drawn over the room: without pictures of their own, so the room
        // shows through them.
        for (const char* screen : {"busyroom", "otherroom", "tools", "cursors", "introscreen"}) {
            const std::string name = screen;
            const bool room = name == "busyroom" || name == "otherroom";
            game.Raw("\\Info\\" + name + ".txt",
                     Lines({"hall", screen, "0", "0", "800", "600",
                            name == "tools" || name == "cursors" ? "nothing" : "\\Info\\backdrop\\data.txt",
                            room ? "\\Info\\busy\\children.txt" : "nothing", ""}));
        }
        game.Raw("\\Info\\screens.txt",
                 Lines({"\\Info\\busyroom.txt", "\\Info\\otherroom.txt", "\\Info\\tools.txt",
                        "\\Info\\cursors.txt", "\\Info\\introscreen.txt"}));
        layer = std::make_shared<GameLogicLayer>();
        layer->Initialize(0);
        layer->TurnOn();
        layer->HandleMessage("cs_busyroom", nullptr);
        // The rows draw the frames themselves, when they time them.
        platform::Timers().Kill(layer->DrawTimerID());

        const GameObjectPtr room = layer->CurrentScreen();
        if (!room || room->ObjectName != "busyroom")
            problem = "the busy room shown";
        else if (room->Children().size() != kObjects || bench::PicturedObjects(*room) != kObjects + 1)
            problem = "every object of the busy room and its backdrop with a picture";
    }
    ~BusyGame() {
        if (layer) {
            layer->TurnOff();
            layer->Release();
        }
        ActiveDisplay = nullptr;
    }

    // Whether every object of the room shows on the last frame drawn: the middle of each object's circle
    // holds one of the circles' colours (an object above it shows its own there, or lets it through).
    bool ObjectsShow() const {
        const Surface& frame = display.BackSurface();
        for (int i = 0; i < kObjects; ++i) {
            const auto [x, y] = Place(i);
            const uint32_t colour = frame.ColorAt(x + 32, y + 32) & 0xFFFFFFu;
            if (colour != 0x20A0F0u && colour != 0xF0A020u) return false;
        }
        return true;
    }
    GameObject& Thing(int i) { return *layer->CurrentScreen()->Children().at(static_cast<size_t>(i)).value; }
    // Where object i lies, as the children file places it.
    static std::pair<int16_t, int16_t> Place(int i) {
        return {static_cast<int16_t>((i * 37) % 740), static_cast<int16_t>((i * 53) % 540)};
    }
    // Lets time pass without drawing, so every object shows its other frame.
    void NextAnimationFrame() { game.platform.timers.Advance(100); }
};

// items_per_second counts the objects each action reaches.
void MouseActionTo200Objects(benchmark::State& state) {
    BusyGame busy;
    if (!bench::Require(state, busy.problem.empty(), busy.problem)) return;
    // A click on an object's knob opens it, one on its body does not: the actions reach the objects'
    // pictures.
    const auto [x, y] = BusyGame::Place(kObjects - 1);
    busy.layer->MapMouseClick(static_cast<int16_t>(x + 5), static_cast<int16_t>(y + 5));
    const bool opened = busy.Thing(kObjects - 1).CurrentState() == "open";
    busy.layer->MapMouseClick(static_cast<int16_t>(x + 40), static_cast<int16_t>(y + 40));
    if (!bench::Require(state, opened && busy.Thing(kObjects - 1).CurrentState() == "default",
                        "a click on an object's knob opening it, one on its body not"))
        return;
    int16_t clickX = 0;
    bench::RowClock clock("mouse_action_200_objects");
    for (auto _ : state) {
        busy.layer->MapMouseClick(clickX, 300);
        clickX = static_cast<int16_t>((clickX + 7) % 800);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    bench::ReportRatio(state, clock, "memcpy_frame32");
}

void MessageDownThreeLevelsAndUp(benchmark::State& state) {
    tests::GameFixture game;
    auto top = std::make_shared<GameObject>();
    auto level1 = std::make_shared<GameObject>();
    auto level2 = std::make_shared<GameObject>();
    auto level3 = std::make_shared<GameObject>();
    level1->ObjectName = "room";
    level2->ObjectName = "shelf";
    level3->ObjectName = "jar";
    top->AddChildObject(level1);
    level1->AddChildObject(level2);
    level2->AddChildObject(level3);
    top->TurnOn();
    bench::RowClock clock("message_down_three_levels_and_up");
    for (auto _ : state)
        top->HandleMessage("toobj_room_toobj_shelf_toobj_jar_nosuchverb_x", nullptr);
    bench::ReportRatio(state, clock, "memcpy_frame32");
}

// Changes between two cached screens of 200 objects; in the background, the saved game written at every
// change is handed to the writer thread, as the game does it.
void CachedScreenChange(benchmark::State& state, bool background) {
    BusyGame busy;
    if (!bench::Require(state, busy.problem.empty(), busy.problem)) return;
    platform::Files().SetWritesInBackground(background);
    busy.layer->HandleMessage("cs_otherroom", nullptr);
    const bool changed = busy.layer->CurrentScreen()->ObjectName == "otherroom" &&
                         bench::PicturedObjects(*busy.layer->CurrentScreen()) == kObjects + 1;
    bool other = false;
    bench::RowClock clock(background ? "cached_screen_change_background_write" : "cached_screen_change");
    for (auto _ : state) {
        busy.layer->HandleMessage(other ? "cs_otherroom" : "cs_busyroom", nullptr);
        other = !other;
    }
    clock.Stop(state);
    platform::Files().SetWritesInBackground(false);
    if (!bench::Require(state, changed, "the other room shown with its pictures")) return;
    bench::ReportRatio(state, clock, "memcpy_frame32");
}

void UncachedScreenLoad200Objects(benchmark::State& state) {
    BusyGame busy;
    if (!bench::Require(state, busy.problem.empty(), busy.problem)) return;
    int64_t broken = 0;
    bench::RowClock clock("uncached_screen_load_200_objects");
    for (auto _ : state) {
        ScreenKeeper keeper;
        keeper.InitializeScreenKeeper("\\Info\\screens.txt", nullptr, 0);
        GameObjectPtr screen = keeper.GetScreen("otherroom");
        clock.Pause(state);
        broken += !screen || bench::PicturedObjects(*screen) != kObjects + 1;
        screen.reset();
        keeper.Release();
        clock.Resume(state);
    }
    clock.Stop(state);
    if (!bench::Require(state, broken == 0, "every load with all its objects' pictures")) return;
    state.SetItemsProcessed(state.iterations() * kObjects);
    bench::ReportRatio(state, clock, "memcpy_frame32");
}

// One step of the busy room's animations: 100 ms of game time, in which every object's animation timer
// fires and the object takes its other frame. The game's timers find the next one due without looking at
// all of them, so the step costs about the same per object with 200 as with 10 running.
void AnimationStep(benchmark::State& state) {
    BusyGame busy;
    if (!bench::Require(state, busy.problem.empty(), busy.problem)) return;
    auto frames = [&] {
        std::vector<const AnimationFrame*> shown;
        for (int i = 0; i < kObjects; ++i)
            shown.push_back(busy.Thing(i).CurrentFrames().empty() ? nullptr
                                                                  : busy.Thing(i).CurrentFrames()[0].get());
        return shown;
    };
    int64_t steps = 0;
    bool everyObjectStepped = true;
    bench::RowClock clock("busy_room_animation_step");
    for (auto _ : state) {
        clock.Pause(state);
        const std::vector<const AnimationFrame*> before = frames();
        clock.Resume(state);
        busy.NextAnimationFrame();
        clock.Pause(state);
        const std::vector<const AnimationFrame*> after = frames();
        for (int i = 0; i < kObjects; ++i)
            everyObjectStepped = everyObjectStepped && after[i] && after[i] != before[i];
        ++steps;
        clock.Resume(state);
    }
    clock.Stop(state);
    if (!bench::Require(state, steps > 0 && everyObjectStepped,
                        "every object of the busy room showing its other frame after each step"))
        return;
    state.SetItemsProcessed(state.iterations() * kObjects);
    bench::ReportRatio(state, clock, "memcpy_frame32");
}

// What moves between two frames of the busy room.
enum class Moving {
    AllObjects, // every object shows its other animation frame
    AllWhole,   // the same, the frame drawn whole as if nothing of the last one were known
    OneObject,  // one object steps aside by a pixel
    Nothing,    // a still screen
};

void BusyFrame(benchmark::State& state, Moving moving, const char* row) {
    BusyGame busy;
    if (!bench::Require(state, busy.problem.empty(), busy.problem)) return;
    busy.layer->draw();
    GameObject& one = busy.Thing(kObjects / 2);
    int16_t step = 1;
    int64_t changedPixels = 0;
    const int64_t framesBefore = busy.device.frames;
    bench::RowClock clock(row);
    for (auto _ : state) {
        clock.Pause(state);
        switch (moving) {
        case Moving::AllObjects:
            busy.NextAnimationFrame();
            break;
        case Moving::AllWhole:
            busy.NextAnimationFrame();
            busy.display.BackSurface(); // forgets what the last frame drew
            break;
        case Moving::OneObject:
            one.xpos = static_cast<int16_t>(one.xpos + step);
            step = static_cast<int16_t>(-step);
            break;
        case Moving::Nothing:
            break;
        }
        clock.Resume(state);
        busy.layer->draw();
        const platform::FrameArea& c = busy.device.lastChanged;
        changedPixels += c.IsEmpty() ? 0 : int64_t{c.right - c.left} * (c.bottom - c.top);
    }
    clock.Stop(state);
    const int64_t frames = busy.device.frames - framesBefore;
    const double share = frames ? static_cast<double>(changedPixels) / (800.0 * 600.0 * frames) : 0;
    // The frame changed as much as the row says: all of it, part of it, or nothing.
    const bool asNamed =
        frames == state.iterations() &&
        (moving == Moving::Nothing                                    ? changedPixels == 0
         : moving == Moving::AllObjects || moving == Moving::AllWhole ? share > 0.9
                                                                      : share > 0 && share < 0.05);
    if (!bench::Require(state, asNamed,
                        "every frame drawn, changed as the row names it (changed share " +
                            std::to_string(share) + ")") ||
        !bench::Require(state, busy.ObjectsShow(), "every object of the busy room showing on the frame"))
        return;
    char note[64];
    std::snprintf(note, sizeof note, "%.1f%% of the frame changed", share * 100);
    bench::ReportRatio(state, clock, "memcpy_frame32", note);
}

auto* const memcpyFrame32 = bench::FrameMemcpyRow(4);
BENCHMARK(MouseActionTo200Objects)->Name("mouse_action_200_objects");
BENCHMARK(MessageDownThreeLevelsAndUp)->Name("message_down_three_levels_and_up");
BENCHMARK_CAPTURE(CachedScreenChange, plain, false)
    ->Name("cached_screen_change")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CachedScreenChange, background, true)
    ->Name("cached_screen_change_background_write")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UncachedScreenLoad200Objects)
    ->Name("uncached_screen_load_200_objects")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AnimationStep)->Name("busy_room_animation_step");
BENCHMARK_CAPTURE(BusyFrame, all, Moving::AllObjects, "busy_frame_200_animating")
    ->Name("busy_frame_200_animating");
BENCHMARK_CAPTURE(BusyFrame, whole, Moving::AllWhole, "busy_frame_200_animating_drawn_whole")
    ->Name("busy_frame_200_animating_drawn_whole");
BENCHMARK_CAPTURE(BusyFrame, one, Moving::OneObject, "busy_frame_one_object_moving")
    ->Name("busy_frame_one_object_moving");
BENCHMARK_CAPTURE(BusyFrame, still, Moving::Nothing, "busy_frame_still")->Name("busy_frame_still");

} // namespace

int main(int argc, char** argv) { return cb::bench::Main(argc, argv); }
