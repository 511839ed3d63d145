// Loading a room that is not in the screen cache, measured against reading the same files with plain
// open/read/close in the same run (the "ratio" counter).
//
// The generated game is larger than the demo: a room with an 800 x 600 backdrop and 200 objects, each in a
// folder of its own with its own definition files and its own 64 x 64 picture. Files and folders are named
// in mixed capitals on disk and spelled in other capitals by the files that name them, as content made on
// Windows is. Two rows load the room: room_load_first_visit with the file layer's cache emptied before each
// load (nothing of the room's folders known yet), room_load_revisit with it kept from the loads before.
#include "../tests/game_fixture.h"
#include "display/display.h"
#include "flow/screen.h"
#include "flow/screenkeeper.h"
#include "objects/drawing.h"
#include "platform/headless/display_headless.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace cb;

constexpr int kObjects = 200;

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& l : lines)
        text.append(l).append("\r\n");
    return text;
}

// The way a definition file spells a name that is written otherwise on disk: all capitals, none, or every
// letter turned over, picked by a number so neighbouring names differ.
std::string Respell(const std::string& name, int how) {
    std::string out = name;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        switch (how % 3) {
        case 0:
            c = static_cast<char>(std::toupper(u));
            break;
        case 1:
            c = static_cast<char>(std::tolower(u));
            break;
        default:
            c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
        }
    }
    return out;
}

struct Room {
    tests::GameFixture game;
    platform::HeadlessDisplay device;
    Display display{device};
    std::vector<std::string> files; // every file of the game, as found on disk
    size_t bytes = 0;

    Room() {
        RegisterScreenKinds();
        display.InitDirectDraw(32, "");
        ActiveDisplay = &display;

        // The real names on disk, and how the files that name them spell them.
        const std::string info = "\\Info", rooms = "\\Rooms", room = "\\BigRoom";
        auto spelled = [&](int how, const std::string& rest) {
            return Respell(info, how) + Respell(rooms, how + 1) + Respell(room, how + 2) + Respell(rest, how);
        };

        platform::Picture back{800, 600, std::vector<uint32_t>(800 * 600)};
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                back.pixels[y * 800 + x] =
                    0xFF000000u | static_cast<uint32_t>(x * 255 / 800) << 16 | (y & 255);
        const std::string backdrop = "\\BackDrop";
        SaveBmp(back, info + rooms + room + backdrop + "\\BackDrop.Bmp");
        game.Raw(info + rooms + room + backdrop + "\\Data.Txt",
                 Lines({spelled(0, backdrop + "\\States.Txt"), spelled(1, backdrop + "\\Anim.Txt"), "nothing",
                        "nothing", ""}));
        game.Raw(info + rooms + room + backdrop + "\\States.Txt",
                 Lines({"default", "nothing", "idle", "main", "", ""}));
        game.Raw(info + rooms + room + backdrop + "\\Anim.Txt",
                 Lines({spelled(2, backdrop + "\\BackDrop.Bmp"), spelled(0, backdrop + "\\Frames.Txt"),
                        "idle", "100", "once", "nothing", "bg", "statedone"}));
        game.Raw(info + rooms + room + backdrop + "\\Frames.Txt",
                 Lines({"bg", "nothing", "0", "0", "0", "0", "800", "600", ""}));

        std::string children;
        for (int i = 0; i < kObjects; ++i) {
            const std::string name = "Thing" + std::to_string(i);
            const std::string folder = "\\" + name;
            const std::string real = info + rooms + room + folder;
            platform::Picture picture{64, 64, std::vector<uint32_t>(64 * 64)};
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    picture.pixels[y * 64 + x] =
                        (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900
                            ? 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8)
                            : 0xFFC8C8C8u;
            SaveBmp(picture, real + "\\Picture.Bmp");
            game.Raw(real + folder + ".Txt", Lines({"button", "thing" + std::to_string(i), "0", "0", "64",
                                                    "64", spelled(i, folder + "\\Data.Txt"), "nothing", ""}));
            game.Raw(real + "\\Data.Txt",
                     Lines({spelled(i + 1, folder + "\\States.Txt"), spelled(i + 2, folder + "\\Anim.Txt"),
                            "nothing", spelled(i, folder + "\\Scripts.Txt"), ""}));
            game.Raw(real + "\\States.Txt", Lines({"default", "nothing", "idle", "main", "", "", "open",
                                                   "nothing", "idle", "main", "", ""}));
            game.Raw(real + "\\Anim.Txt",
                     Lines({spelled(i + 1, folder + "\\Picture.Bmp"), spelled(i + 2, folder + "\\Frames.Txt"),
                            "idle", "100", "loop", "nothing", "a", "statedone"}));
            game.Raw(real + "\\Frames.Txt", Lines({"a", spelled(i, folder + "\\Regions.Txt"), "stable",
                                                   "stable", "0", "0", "64", "64", ""}));
            game.Raw(real + "\\Regions.Txt",
                     Lines({"knob", "0", "0", "20", "20", "body", "10", "10", "60", "60"}));
            game.Raw(real + "\\Scripts.Txt", Lines({"main", spelled(i + 1, folder + "\\Main.Txt"), ""}));
            game.Raw(real + "\\Main.Txt",
                     Lines({"begin", "if action = knob*", "change open", "elseif action = *mouseclick",
                            "change default", "else", "change <currentstate>", "endif", "end"}));
            children += spelled(i + 2, folder + folder + ".Txt") + " xpos_" + std::to_string((i * 37) % 740) +
                        " ypos_" + std::to_string((i * 53) % 540) + "\r\n";
        }
        game.Raw(info + rooms + room + "\\Children.Txt", children);
        game.Raw(info + rooms + "\\BigRoom.Txt",
                 Lines({"hall", "bigroom", "0", "0", "800", "600", spelled(1, backdrop + "\\Data.Txt"),
                        spelled(2, "\\Children.Txt"), ""}));
        game.Raw(info + "\\Screens.Txt", Lines({Respell(info + rooms + "\\BigRoom.Txt", 1)}));

        for (const auto& entry : std::filesystem::recursive_directory_iterator(game.dir.path()))
            if (entry.is_regular_file()) {
                files.push_back(entry.path().string());
                bytes += entry.file_size();
            }
    }
    ~Room() { ActiveDisplay = nullptr; }

    // A 24-bit BMP at a game path, its folders made on the way.
    void SaveBmp(const platform::Picture& picture, const std::string& gamePath) {
        const std::string real = platform::NormalizePath(game.Full(gamePath));
        std::filesystem::create_directories(std::filesystem::path(real).parent_path());
        if (!platform::Pictures().SaveBmp(picture, real)) cb::bench::Abort("cannot write " + real);
    }

    // The room loaded from the catalogue by a fresh screen keeper, as a screen change to it does.
    GameObjectPtr Load(ScreenKeeper& keeper) const {
        keeper.InitializeScreenKeeper("\\Info\\Screens.txt", nullptr, 0);
        return keeper.GetScreen("bigroom");
    }

    // Whether a load gave the whole room: every object with its picture, and nobody told of a missing file.
    bool Whole(const GameObjectPtr& screen) const {
        if (!screen || screen->Children().size() != kObjects || !game.platform.messages.shown.empty())
            return false;
        for (const auto& child : screen->Children())
            if (!child.value->PictureSurface() || child.value->PictureSurface()->Width() != 64) return false;
        return true;
    }
};

Room* TheRoom = nullptr;

void PlainReads(benchmark::State& state) {
    std::vector<char> buffer(1 << 16);
    size_t read = 0;
    cb::bench::RowClock clock("plain_reads");
    for (auto _ : state) {
        read = 0;
        for (const std::string& file : TheRoom->files) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
                read += static_cast<size_t>(n);
            ::close(fd);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    clock.Stop(state);
    if (!cb::bench::Require(state, read == TheRoom->bytes, "every generated file read whole")) return;
    state.counters["files"] = static_cast<double>(TheRoom->files.size());
    cb::bench::ReportRatio(state, clock, "plain_reads",
                           std::to_string(TheRoom->bytes / 1024) + " KiB in " +
                               std::to_string(TheRoom->files.size()) + " files");
}

void RoomLoad(benchmark::State& state, bool firstVisit) {
    {
        // The first load in the process also sets up the picture readers: not part of any row.
        ScreenKeeper keeper;
        const bool whole = TheRoom->Whole(TheRoom->Load(keeper));
        keeper.Release();
        if (!cb::bench::Require(state, whole, "the room loaded whole, every object with its picture")) return;
    }
    int64_t broken = 0;
    cb::bench::RowClock clock(firstVisit ? "room_load_first_visit" : "room_load_revisit");
    for (auto _ : state) {
        if (firstVisit) {
            clock.Pause(state);
            // Forgets every folder listing and resolved name, as before the room's first visit.
            platform::Files().UseGameFolder(GamePath, "");
            clock.Resume(state);
        }
        ScreenKeeper keeper;
        GameObjectPtr screen = TheRoom->Load(keeper);
        benchmark::DoNotOptimize(screen.get());
        clock.Pause(state);
        broken += !TheRoom->Whole(screen);
        screen.reset();
        keeper.Release();
        clock.Resume(state);
    }
    clock.Stop(state);
    if (!cb::bench::Require(state, broken == 0, "every load of the room whole")) return;
    state.counters["files"] = static_cast<double>(TheRoom->files.size());
    cb::bench::ReportRatio(state, clock, "plain_reads");
}

BENCHMARK(PlainReads)->Name("plain_reads")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoomLoad, first, true)->Name("room_load_first_visit")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoomLoad, again, false)->Name("room_load_revisit")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Room room;
    TheRoom = &room;
    const int status = cb::bench::Main(argc, argv);
    TheRoom = nullptr;
    return status;
}
