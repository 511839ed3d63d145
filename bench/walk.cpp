// Whether a screen change costs the same however much of the game has been seen: a generated game of rooms of
// 50 pictured objects (each room with its own folder of definition files and its own picture sheet) walked
// room by room as doors take a child, the saved game handed to the writer thread at every change as the game
// does it, and on the disk before the next change as a child's pace leaves time for.
//
// walk_10_rooms is the reference: fresh games walked through 10 rooms, the time of a typical change (the
// median of every room of 20 walks). walk_500_rooms walks fresh games through 500, each walk between ten
// walks through 10 rooms, so a spell in which the machine runs slower weighs on both: its typical change may
// be at most 10% above that of the 10-room walks beside it, and the benchmark says pass or FAIL. Its ratio
// counter gives the same change against walk_10_rooms, run before; its label adds the last 10 rooms of the
// walks against the first 10. The saved_game rows time the saved game's write on the game thread after 10 and
// after 200 rooms (made and handed to the writer thread, against walk_10_rooms); their labels add the file's
// size and what the writer thread then takes to put those bytes on the disk.
#include "../tests/temp_dir.h"
#include "display/display.h"
#include "flow/gamelogic.h"
#include "flow/screen.h"
#include "game_helpers.h"
#include "objects/drawing.h"
#include "objects/factory.h"
#include "objects/globals.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace cb;
namespace fs = std::filesystem;

constexpr int kObjects = 50;
constexpr int kRooms = 510;
constexpr int kSide = 16; // of an object's picture
constexpr double kMostGrowth = 1.10;

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& l : lines)
        text.append(l).append("\r\n");
    return text;
}

// A folder of its own, in memory where the system has a place for that (the rows time the game's work, not a
// disk's), removed with everything in it afterwards.
class GameFolder {
public:
    GameFolder() {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "critterbet-walk-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) bench::Abort("cannot make a folder for the generated game");
        path_ = pattern;
    }
    ~GameFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The generated game, written once for every row.
struct GeneratedGame {
    GameFolder dir;

    void Put(const std::string& gamePath, const std::string& text) const {
        std::string relative = gamePath;
        for (char& c : relative)
            if (c == '\\') c = '/';
        const fs::path file = fs::path(dir.path()) / relative.substr(1);
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (!out || std::fclose(out) != 0 || !written) bench::Abort("cannot write " + file.string());
    }

    GeneratedGame() {
        platform::HeadlessPlatform platform; // the picture writer
        platform::Picture back{800, 600, std::vector<uint32_t>(800 * 600, 0xFF5080A0u)};
        Put("\\Info\\Shared\\States.txt", Lines({"default", "nothing", "idle", "main", "", ""}));
        Put("\\Info\\Shared\\Backdrop\\Data.txt",
            Lines({"\\Info\\Shared\\States.txt", "\\Info\\Shared\\Backdrop\\Anim.txt", "nothing", "nothing",
                   ""}));
        Put("\\Info\\Shared\\Backdrop\\Anim.txt",
            Lines({"\\Info\\Shared\\Backdrop\\Back.bmp", "\\Info\\Shared\\Backdrop\\Frames.txt", "idle",
                   "100", "once", "nothing", "bg", "statedone"}));
        Put("\\Info\\Shared\\Backdrop\\Frames.txt",
            Lines({"bg", "nothing", "0", "0", "0", "0", "800", "600", ""}));
        if (!platform::Pictures().SaveBmp(back, dir.path() + "/Info/Shared/Backdrop/Back.bmp"))
            bench::Abort("cannot write the backdrop");
        std::string catalogue;
        for (const char* screen : {"introscreen", "tools", "cursors"}) {
            Put(std::string("\\Info\\") + screen + ".txt",
                Lines({"hall", screen, "0", "0", "800", "600", "\\Info\\Shared\\Backdrop\\Data.txt",
                       "nothing", ""}));
            catalogue += std::string("\\Info\\") + screen + ".txt\r\n";
        }
        for (int r = 0; r < kRooms; ++r) {
            const std::string room = "\\Info\\Rooms\\Room" + std::to_string(r);
            platform::Picture sheet{kSide * kObjects, kSide, std::vector<uint32_t>(kSide * kObjects * kSide)};
            for (size_t i = 0; i < sheet.pixels.size(); ++i)
                sheet.pixels[i] =
                    i % 5 == 0 ? 0xFFC8C8C8u : 0xFF000000u | static_cast<uint32_t>(r * 7919 + i);
            std::error_code error;
            fs::create_directories(dir.path() + "/Info/Rooms/Room" + std::to_string(r), error);
            if (!platform::Pictures().SaveBmp(sheet, dir.path() + "/Info/Rooms/Room" + std::to_string(r) +
                                                         "/Sheet.bmp"))
                bench::Abort("cannot write the picture of room " + std::to_string(r));
            std::string children;
            for (int k = 0; k < kObjects; ++k) {
                const std::string thing = room + "\\Thing" + std::to_string(k);
                Put(thing + "\\Thing.txt", Lines({"button", "thing" + std::to_string(k), "0", "0", "16", "16",
                                                  thing + "\\Data.txt", "nothing", ""}));
                Put(thing + "\\Data.txt",
                    Lines({"\\Info\\Shared\\States.txt", thing + "\\Anim.txt", "nothing", "nothing", ""}));
                Put(thing + "\\Anim.txt", Lines({room + "\\Sheet.bmp", thing + "\\Frames.txt", "idle", "100",
                                                 "once", "nothing", "a", "statedone"}));
                Put(thing + "\\Frames.txt",
                    Lines({"a", "nothing", "stable", "stable", std::to_string(k * kSide), "0",
                           std::to_string(kSide), std::to_string(kSide), ""}));
                children += thing + "\\Thing.txt xpos_" + std::to_string(k * 15) + " ypos_" +
                            std::to_string(100 + k * 9) + "\r\n";
            }
            Put(room + "\\Children.txt", children);
            Put(room + "\\Room.txt",
                Lines({"hall", "room" + std::to_string(r), "0", "0", "800", "600",
                       "\\Info\\Shared\\Backdrop\\Data.txt", room + "\\Children.txt", ""}));
            catalogue += room + "\\Room.txt\r\n";
        }
        Put("\\Info\\screens.txt", catalogue);
    }
};

const GeneratedGame* TheGame = nullptr;

// A fresh start of the generated game: nothing saved, nothing resolved yet, saves handed to the writer
// thread.
struct Walk {
    platform::HeadlessPlatform platform;
    bench::CountingDisplay device;
    Display display{device};
    std::shared_ptr<GameLogicLayer> layer;
    std::string savedGame = TheGame->dir.path() + "/userdata.txt";

    Walk() {
        std::error_code error;
        fs::remove(savedGame, error);
        GamePath = TheGame->dir.path();
        platform::Files().UseGameFolder(GamePath, "");
        Globals = std::make_unique<GlobalRegistries>();
        RegisterBaseKinds();
        RegisterScreenKinds();
        display.InitDirectDraw(32, "");
        ActiveDisplay = &display;
        layer = std::make_shared<GameLogicLayer>();
        layer->Initialize(0);
        layer->TurnOn();
        platform::Files().SetWritesInBackground(true);
    }
    ~Walk() {
        platform::Files().SetWritesInBackground(false);
        layer->TurnOff();
        layer->Release();
        layer.reset();
        ActiveDisplay = nullptr;
        Globals.reset();
        GamePath.clear();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // Whether room r is shown with every object's picture.
    bool Shows(int r) const {
        const GameObjectPtr& shown = layer->CurrentScreen();
        return shown && shown->ObjectName == "room" + std::to_string(r) &&
               shown->Children().size() == kObjects && bench::PicturedObjects(*shown) == kObjects + 1;
    }
};

// Walks a fresh game through rooms, from room first on; the CPU seconds of each change, or nothing (with why)
// when a room was not shown as generated.
std::vector<double> WalkRooms(int rooms, std::string& problem, int first = 0) {
    Walk walk;
    std::vector<double> seconds;
    bool written = true;
    for (int r = first; r < first + rooms; ++r) {
        const double start = bench::ThreadCpuSeconds();
        walk.layer->HandleMessage("cs_room" + std::to_string(r), nullptr);
        seconds.push_back(bench::ThreadCpuSeconds() - start);
        if (!walk.Shows(r)) {
            problem = "room " + std::to_string(r) + " shown with its " + std::to_string(kObjects) +
                      " pictured objects";
            return {};
        }
        // A child stays in a room far longer than the writer thread takes to write the saved game: the next
        // change comes after it is on the disk, so the writer's work never shares the processor with it.
        written = platform::Files().FinishBackgroundWrites() && written;
    }
    if (!written || !fs::exists(walk.savedGame)) {
        problem = "the saved game written";
        return {};
    }
    return seconds;
}

// The middle of the times: a room that shared the processor with other work, or a walk's first room (which
// loads what every room shares), moves it no more than a typical room does.
double Median(std::vector<double> seconds) {
    std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2),
                     seconds.end());
    return seconds[seconds.size() / 2];
}

// Walks of rooms rooms; with beside, each walk comes between that many walks of 10 rooms.
void WalkThrough(benchmark::State& state, int rooms, int walks, int beside) {
    const std::string row = "walk_" + std::to_string(rooms) + "_rooms";
    std::vector<double> all, firstTen, lastTen, short10;
    // Each walk of 10 rooms beside starts where the last one ended, so it meets rooms whose files the system
    // has read as seldom as the long walk's, not the same ten again and again.
    int nextTen = 0;
    auto walkTen = [&] {
        std::string problem;
        const std::vector<double> seconds = WalkRooms(10, problem, nextTen);
        nextTen = (nextTen + 10) % (kRooms - 10);
        if (!bench::Require(state, problem.empty() && seconds.size() == 10, problem)) return false;
        short10.insert(short10.end(), seconds.begin(), seconds.end());
        return true;
    };
    for (auto _ : state) {
        for (int w = 0; w < walks; ++w) {
            for (int b = 0; b < beside; ++b)
                if (!walkTen()) return;
            std::string problem;
            const std::vector<double> seconds = WalkRooms(rooms, problem);
            if (!bench::Require(state, problem.empty() && seconds.size() == static_cast<size_t>(rooms),
                                problem))
                return;
            all.insert(all.end(), seconds.begin(), seconds.end());
            firstTen.insert(firstTen.end(), seconds.begin(), seconds.begin() + 10);
            lastTen.insert(lastTen.end(), seconds.end() - 10, seconds.end());
        }
        for (int b = 0; b < beside; ++b)
            if (!walkTen()) return;
    }
    const double perRoom = Median(all);
    state.SetIterationTime(perRoom);
    char note[160];
    std::snprintf(note, sizeof note, "%.2f ms a room; the last 10 rooms %.3f of the first 10", perRoom * 1e3,
                  Median(lastTen) / Median(firstTen));
    if (beside == 0) {
        bench::ReportRatio(state, row, perRoom, row, note);
        return;
    }
    const double againstBeside = perRoom / Median(short10);
    const std::string limit =
        bench::Limit(row, againstBeside, kMostGrowth, "time a room against 10 rooms' in walks beside it");
    bench::ReportRatio(state, row, perRoom, "walk_10_rooms", std::string(note) + "; " + limit);
}

// The saved game's write after walking rooms, as the game thread does it at every change: made whole and
// handed to the writer thread. The label adds its size, and what writing those bytes to a file on the disk
// takes (through a temporary file, flushed and renamed, as the writer thread does it).
void SavedGameWrite(benchmark::State& state, int rooms) {
    const std::string row = "saved_game_after_" + std::to_string(rooms) + "_rooms";
    Walk walk;
    for (int r = 0; r < rooms; ++r)
        walk.layer->HandleMessage("cs_room" + std::to_string(r), nullptr);
    if (!bench::Require(state, walk.Shows(rooms - 1), "the walk through " + std::to_string(rooms) + " rooms"))
        return;
    int64_t failed = 0;
    bench::RowClock clock(row);
    for (auto _ : state) {
        failed += !walk.layer->Keeper()->SaveGame(GameLogicLayer::kSavedGameFile, true);
        clock.Pause(state);
        failed += !platform::Files().FinishBackgroundWrites();
        clock.Resume(state);
    }
    clock.Stop(state);
    const auto bytes = platform::Files().ReadAllBytes(walk.savedGame);
    if (!bench::Require(state, failed == 0 && bytes && bytes->size() > 1000, "every save written")) return;
    // The same bytes to the disk, five times.
    tests::TempDir disk;
    const std::string file = disk.path() + "/userdata.txt";
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        if (!bench::Require(state, platform::Files().WriteAllBytes(file, *bytes),
                            "the saved game written to the disk"))
            return;
    const double onDisk = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / 5;
    char note[120];
    std::snprintf(note, sizeof note,
                  "%.0f KB; %.2f ms on the game thread, %.2f ms for the writer thread on the disk",
                  static_cast<double>(bytes->size()) / 1024, bench::RowSeconds()[row] * 1e3, onDisk * 1e3);
    bench::ReportRatio(state, clock, "walk_10_rooms", note);
}

BENCHMARK_CAPTURE(WalkThrough, ten, 10, 20, 0)
    ->Name("walk_10_rooms")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WalkThrough, five_hundred, 500, 2, 10)
    ->Name("walk_500_rooms")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SavedGameWrite, ten, 10)->Name("saved_game_after_10_rooms")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SavedGameWrite, two_hundred, 200)
    ->Name("saved_game_after_200_rooms")
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const GeneratedGame game;
    TheGame = &game;
    const int status = cb::bench::Main(argc, argv);
    TheGame = nullptr;
    return status;
}
