// The cost of playing: a mouse action delivered to a screen of 200 scripted objects, a message routed down
// three levels and back up, screen changes (cached and loaded), and a whole frame of a busy screen, each as
// a ratio to a memcpy of one 800 x 600 frame measured in the same run.
#include "../tests/game_fixture.h"
#include "display/display.h"
#include "flow/gamelogic.h"
#include "flow/screen.h"
#include "frame_memcpy.h"
#include "objects/drawing.h"
#include "platform/headless/display_headless.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using namespace cb;

// Seconds for one memcpy of a 32-bit 800 x 600 frame: the yardstick of every ratio below.

void ReportRatio(benchmark::State& state) { bench::ReportFrameMemcpyRatio(state); }

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

// A game folder with a busy screen of 200 clickable, scripted, pictured objects, a tool bar and a cursor.
struct BusyGame {
    tests::GameFixture game;
    platform::HeadlessDisplay device;
    Display display{device};
    std::shared_ptr<GameLogicLayer> layer;

    explicit BusyGame(int objects = 200) {
        RegisterScreenKinds();
        display.InitDirectDraw(32, "");
        ActiveDisplay = &display;

        platform::Picture sheet{128, 64, std::vector<uint32_t>(128 * 64)};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                sheet.pixels[y * 128 + x] =
                    (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? 0xFF20A0F0u : 0xFFC8C8C8u;
        platform::Pictures().SaveBmp(sheet, game.dir.path() + "/Info/pic.bmp");
        platform::Picture back{800, 600, std::vector<uint32_t>(800 * 600, 0xFF3080C0u)};
        platform::Pictures().SaveBmp(back, game.dir.path() + "/Info/back.bmp");

        game.Raw("\\Info\\thing\\states.txt", Lines({"default", "nothing", "idle", "main", "", "", "open",
                                                     "nothing", "idle", "main", "", ""}));
        game.Raw("\\Info\\thing\\anim.txt", Lines({"\\Info\\pic.bmp", "\\Info\\thing\\frames.txt", "idle",
                                                   "100", "loop", "nothing", "a b", "statedone"}));
        game.Raw("\\Info\\thing\\frames.txt",
                 Lines({"a", "\\Info\\thing\\regions.txt", "stable", "stable", "0", "0", "64", "64", "", "b",
                        "nothing", "stable", "stable", "64", "0", "64", "64", ""}));
        game.Raw("\\Info\\thing\\regions.txt",
                 Lines({"knob", "0", "0", "20", "20", "body", "10", "10", "60", "60"}));
        game.Raw("\\Info\\thing\\scripts.txt", Lines({"main", "\\Info\\thing\\main.txt", ""}));
        game.Raw("\\Info\\thing\\main.txt",
                 Lines({"begin", "if action = knob*", "change open", "elseif action = *mouseclick",
                        "change default", "else", "change <currentstate>", "endif", "end"}));
        game.Raw("\\Info\\thing\\data.txt", Lines({"\\Info\\thing\\states.txt", "\\Info\\thing\\anim.txt",
                                                   "nothing", "\\Info\\thing\\scripts.txt", ""}));
        std::string children;
        for (int i = 0; i < objects; ++i) {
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
        for (const char* screen : {"busyroom", "otherroom", "tools", "cursors", "introscreen"}) {
            game.Raw(std::string("\\Info\\") + screen + ".txt",
                     Lines({"hall", screen, "0", "0", "800", "600", "\\Info\\backdrop\\data.txt",
                            std::string(screen) == "busyroom" || std::string(screen) == "otherroom"
                                ? "\\Info\\busy\\children.txt"
                                : "nothing",
                            ""}));
        }
        game.Raw("\\Info\\screens.txt",
                 Lines({"\\Info\\busyroom.txt", "\\Info\\otherroom.txt", "\\Info\\tools.txt",
                        "\\Info\\cursors.txt", "\\Info\\introscreen.txt"}));
        layer = std::make_shared<GameLogicLayer>();
        layer->Initialize(0);
        layer->TurnOn();
        layer->HandleMessage("cs_busyroom", nullptr);
    }
    ~BusyGame() {
        layer->TurnOff();
        layer->Release();
        ActiveDisplay = nullptr;
    }
};

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<char> from(800 * 600 * 4, 1), to(800 * 600 * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    ReportRatio(state);
}
BENCHMARK(BM_FrameMemcpy)->UseRealTime();

// items_per_second counts the 200 objects each action reaches.
void BM_MouseActionTo200Objects(benchmark::State& state) {
    BusyGame busy;
    int16_t x = 0;
    for (auto _ : state) {
        busy.layer->MapMouseClick(x, 300);
        x = static_cast<int16_t>((x + 7) % 800);
    }
    state.SetItemsProcessed(state.iterations() * 200);
    ReportRatio(state);
}
BENCHMARK(BM_MouseActionTo200Objects)->UseRealTime();

void BM_MessageDownThreeLevelsAndUp(benchmark::State& state) {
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
    for (auto _ : state)
        top->HandleMessage("toobj_room_toobj_shelf_toobj_jar_nosuchverb_x", nullptr);
    ReportRatio(state);
}
BENCHMARK(BM_MessageDownThreeLevelsAndUp)->UseRealTime();

void BM_CachedScreenChange(benchmark::State& state) {
    BusyGame busy;
    busy.layer->HandleMessage("cs_otherroom", nullptr);
    bool other = false;
    for (auto _ : state) {
        busy.layer->HandleMessage(other ? "cs_otherroom" : "cs_busyroom", nullptr);
        other = !other;
    }
    ReportRatio(state);
}
BENCHMARK(BM_CachedScreenChange)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same as the game runs it: the saved game written at every change is handed to the writer thread.
void BM_CachedScreenChangeWritingInBackground(benchmark::State& state) {
    BusyGame busy;
    platform::Files().SetWritesInBackground(true);
    busy.layer->HandleMessage("cs_otherroom", nullptr);
    bool other = false;
    for (auto _ : state) {
        busy.layer->HandleMessage(other ? "cs_otherroom" : "cs_busyroom", nullptr);
        other = !other;
    }
    platform::Files().SetWritesInBackground(false);
    ReportRatio(state);
}
BENCHMARK(BM_CachedScreenChangeWritingInBackground)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_UncachedScreenLoad200Objects(benchmark::State& state) {
    BusyGame busy;
    for (auto _ : state) {
        ScreenKeeper keeper;
        keeper.InitializeScreenKeeper("\\Info\\screens.txt", nullptr, 0);
        benchmark::DoNotOptimize(keeper.GetScreen("otherroom"));
        state.PauseTiming();
        keeper.Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
    ReportRatio(state);
}
BENCHMARK(BM_UncachedScreenLoad200Objects)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BusyFrame(benchmark::State& state) {
    BusyGame busy;
    for (auto _ : state)
        busy.layer->draw();
    ReportRatio(state);
}
BENCHMARK(BM_BusyFrame)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
