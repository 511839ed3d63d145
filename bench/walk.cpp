// Whether a screen change costs the same however much of the game has been seen: a generated game of rooms of
// 50 pictured objects (each room with its own folder of definition files and its own picture sheet) walked
// room by room as doors take a child, the saved game handed to the writer thread at every change as the game
// does it, and on the disk before the next change as a child's pace leaves time for.
//
// walk_10_rooms is the reference: fresh games walked through 10 rooms, the time of a typical change (the
// median of every room of 20 walks). walk_500_rooms walks games through 500 rooms, 25 at a time, in a process
// of its own that waits between stretches while a fresh game walks 10 rooms beside it: each change of the
// long walk is set against the 10-room walks just before and after its stretch, a fraction of a second apart,
// so a spell of seconds in which the machine runs slower weighs on both; both processes run on one processor,
// so neither gets a faster one than the other. The typical change so set may be at
// most 10% above that of the walks beside it, and the benchmark says pass or FAIL. Its ratio counter gives
// the long walk's typical change against walk_10_rooms, run before; its label adds the last 10 rooms of the
// walks against the first 10 (each against the walks beside it). The saved_game rows time the saved game's
// write on the game thread after 10 and after 200 rooms (made and handed to the writer thread, against
// walk_10_rooms); their labels add the file's size and what the writer thread then takes to put those bytes
// on the disk.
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
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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
// thread. Its own files (the saved game) go to a folder of its own, as they do when the game's folder is
// read-only, so two walks never share a saved game.
struct Walk {
    GameFolder own;
    platform::HeadlessPlatform platform;
    bench::CountingDisplay device;
    Display display{device};
    std::shared_ptr<GameLogicLayer> layer;
    std::string savedGame = own.path() + "/userdata.txt";

    Walk() {
        GamePath = TheGame->dir.path();
        platform::Files().UseGameFolder(GamePath, own.path());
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

// One room change of a walk: its CPU seconds, or nothing (with why) when room r was not shown as generated.
std::optional<double> Change(Walk& walk, int r, std::string& problem) {
    const double start = bench::ThreadCpuSeconds();
    walk.layer->HandleMessage("cs_room" + std::to_string(r), nullptr);
    const double seconds = bench::ThreadCpuSeconds() - start;
    if (!walk.Shows(r)) {
        problem =
            "room " + std::to_string(r) + " shown with its " + std::to_string(kObjects) + " pictured objects";
        return std::nullopt;
    }
    // A child stays in a room far longer than the writer thread takes to write the saved game: the next
    // change comes after it is on the disk, so the writer's work never shares the processor with it.
    if (!platform::Files().FinishBackgroundWrites()) {
        problem = "the saved game written after room " + std::to_string(r);
        return std::nullopt;
    }
    return seconds;
}

// Walks a fresh game through rooms, from room first on; the CPU seconds of each change, or nothing (with why)
// when a room was not shown as generated or the saved game not written.
std::vector<double> WalkRooms(int rooms, std::string& problem, int first = 0) {
    Walk walk;
    std::vector<double> seconds;
    for (int r = first; r < first + rooms; ++r) {
        const std::optional<double> change = Change(walk, r, problem);
        if (!change) return {};
        seconds.push_back(*change);
    }
    if (!fs::exists(walk.savedGame)) {
        problem = "the saved game written";
        return {};
    }
    return seconds;
}

// The long walk's game, in a process of its own so that it can wait, a whole game seen, while fresh games
// walk their 10 rooms beside it: one game at a time owns the game's globals, but each process has its own.
// Made before any row runs (before the file layer's writer thread exists, which a copy of the process would
// not have), it walks only when told to, so the two never share the processor.
class LongWalk {
public:
    LongWalk() {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            bench::Abort("cannot make pipes for the long walk");
        // A process that ended early (a crash in the game) is told by a failed write, not by a signal that
        // would end this one before it could say what went wrong.
        std::signal(SIGPIPE, SIG_IGN);
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ < 0) bench::Abort("cannot start the long walk's process");
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            Serve(toChild[0], fromChild[1]);
            ::_exit(0); // nothing of the parent's (its game folder above all) is cleaned up from here
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        to_ = toChild[1];
        from_ = fromChild[0];
    }
    ~LongWalk() {
        Send('q', 0);
        ::close(to_);
        ::close(from_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    LongWalk(const LongWalk&) = delete;
    LongWalk& operator=(const LongWalk&) = delete;

    // A fresh game, at its start.
    bool Start(std::string& problem) { return Send('s', 0) && Answer(problem).has_value(); }
    // The next rooms of the game started last: the CPU seconds of each change, or nothing (with why).
    std::vector<double> Next(int rooms, std::string& problem) {
        if (!Send('w', rooms)) {
            problem = "the long walk's process answering";
            return {};
        }
        return Answer(problem).value_or(std::vector<double>{});
    }
    // Ends the game started last: whether its saved game was written.
    bool End(std::string& problem) { return Send('e', 0) && Answer(problem).has_value(); }

private:
    bool Send(char command, int32_t rooms) {
        char message[5] = {command};
        std::memcpy(message + 1, &rooms, 4);
        return ::write(to_, message, 5) == 5;
    }
    // All of size bytes through op (read or write), or false.
    template <typename Op, typename Byte> static bool Whole(Op op, int fd, Byte* at, size_t size) {
        while (size > 0) {
            const ssize_t done = op(fd, at, size);
            if (done <= 0) return false;
            at += done;
            size -= static_cast<size_t>(done);
        }
        return true;
    }
    static bool ReadFully(int fd, void* data, size_t size) {
        return Whole(::read, fd, static_cast<char*>(data), size);
    }
    static bool WriteFully(int fd, const void* data, size_t size) {
        return Whole(::write, fd, static_cast<const char*>(data), size);
    }
    // An answer is a count and that many seconds, or -1 and a problem's text.
    static void Reply(int fd, const std::vector<double>& seconds, const std::string& problem) {
        const int32_t count = problem.empty() ? static_cast<int32_t>(seconds.size()) : -1;
        WriteFully(fd, &count, sizeof count);
        if (count >= 0) {
            WriteFully(fd, seconds.data(), seconds.size() * sizeof(double));
        } else {
            const auto size = static_cast<int32_t>(problem.size());
            WriteFully(fd, &size, sizeof size);
            WriteFully(fd, problem.data(), problem.size());
        }
    }
    std::optional<std::vector<double>> Answer(std::string& problem) {
        int32_t count = 0;
        if (!ReadFully(from_, &count, sizeof count)) {
            problem = "the long walk's process answering";
            return std::nullopt;
        }
        if (count < 0) {
            int32_t size = 0;
            problem = "the long walk's process answering";
            if (ReadFully(from_, &size, sizeof size) && size >= 0 && size < 4096) {
                std::string told(static_cast<size_t>(size), '\0');
                if (ReadFully(from_, told.data(), told.size())) problem = told;
            }
            return std::nullopt;
        }
        if (count > 100000) {
            problem = "the long walk's process answering with a count of rooms it never walked";
            return std::nullopt;
        }
        std::vector<double> seconds(static_cast<size_t>(count));
        if (!ReadFully(from_, seconds.data(), seconds.size() * sizeof(double))) {
            problem = "the long walk's process answering";
            return std::nullopt;
        }
        return seconds;
    }
    static void Serve(int in, int out) {
        std::unique_ptr<Walk> walk;
        int next = 0;
        char message[5];
        while (ReadFully(in, message, 5)) {
            int32_t rooms = 0;
            std::memcpy(&rooms, message + 1, 4);
            std::string problem;
            std::vector<double> seconds;
            switch (message[0]) {
            case 's':
                walk.reset();
                walk = std::make_unique<Walk>();
                next = 0;
                break;
            case 'w':
                for (int i = 0; walk && i < rooms && problem.empty(); ++i)
                    if (const std::optional<double> change = Change(*walk, next++, problem))
                        seconds.push_back(*change);
                if (!walk) problem = "a game started before it walked";
                break;
            case 'e': {
                // The saved game holds the last room walked.
                const auto bytes = walk ? platform::Files().ReadAllBytes(walk->savedGame) : std::nullopt;
                const std::string last = "\r\nroom" + std::to_string(next - 1) + "\r\n";
                if (!bytes || bytes->find(last) == std::string::npos)
                    problem = "the long walk's saved game written, with room " + std::to_string(next - 1);
                walk.reset();
                break;
            }
            default:
                return;
            }
            Reply(out, seconds, problem);
        }
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

LongWalk* TheLongWalk = nullptr;

// The middle of the times: a room that shared the processor with other work, or a walk's first room (which
// loads what every room shares), moves it no more than a typical room does.
double Median(std::vector<double> seconds) {
    std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2),
                     seconds.end());
    return seconds[seconds.size() / 2];
}

// walk_10_rooms: fresh games walked through 10 rooms, the typical change.
void WalkTen(benchmark::State& state) {
    const std::string row = "walk_10_rooms";
    std::vector<double> all;
    for (auto _ : state) {
        for (int w = 0; w < 20; ++w) {
            std::string problem;
            const std::vector<double> seconds = WalkRooms(10, problem);
            if (!bench::Require(state, problem.empty() && seconds.size() == 10, problem)) return;
            all.insert(all.end(), seconds.begin(), seconds.end());
        }
    }
    const double perRoom = Median(all);
    state.SetIterationTime(perRoom);
    char note[80];
    std::snprintf(note, sizeof note, "%.2f ms a room", perRoom * 1e3);
    bench::ReportRatio(state, row, perRoom, row, note);
}

// walk_500_rooms: games walked through 500 rooms, kWalks of them, 25 rooms at a time; before each stretch
// and after the last, a fresh game walks 10 rooms (each through the next ten rooms of the generated game, so
// it meets rooms whose files the system has read as seldom as the long walk's). Each change of the long walk
// is set against the 10-room walks just before and after its stretch, a fraction of a second apart, so a
// spell in which the machine runs slower weighs on both.
void WalkFiveHundred(benchmark::State& state) {
    constexpr int kLong = 500, kStretch = 25, kWalks = 2;
    const std::string row = "walk_500_rooms";
    std::vector<double> perRoom, againstBeside, firstTen, lastTen;
    int nextTen = 0;
    auto walkTen = [&](std::vector<double>& into) {
        std::string problem;
        const std::vector<double> seconds = WalkRooms(10, problem, nextTen);
        nextTen = (nextTen + 10) % (kRooms - 10);
        if (!bench::Require(state, problem.empty() && seconds.size() == 10, problem)) return false;
        into = seconds;
        return true;
    };
    for (auto _ : state) {
        for (int w = 0; w < kWalks; ++w) {
            std::string problem;
            if (!bench::Require(state, TheLongWalk->Start(problem), problem)) return;
            std::vector<double> before;
            if (!walkTen(before)) return;
            for (int at = 0; at < kLong; at += kStretch) {
                const std::vector<double> stretch = TheLongWalk->Next(kStretch, problem);
                if (!bench::Require(state, problem.empty() && stretch.size() == kStretch, problem)) return;
                std::vector<double> after;
                if (!walkTen(after)) return;
                std::vector<double> beside = before;
                beside.insert(beside.end(), after.begin(), after.end());
                const double typical = Median(beside);
                for (size_t i = 0; i < stretch.size(); ++i) {
                    perRoom.push_back(stretch[i]);
                    againstBeside.push_back(stretch[i] / typical);
                    const int room = at + static_cast<int>(i);
                    if (room < 10) firstTen.push_back(stretch[i] / typical);
                    if (room >= kLong - 10) lastTen.push_back(stretch[i] / typical);
                }
                before = after;
            }
            if (!bench::Require(state, TheLongWalk->End(problem), problem)) return;
        }
    }
    const double typical = Median(perRoom);
    state.SetIterationTime(typical);
    const double growth = Median(againstBeside);
    char note[160];
    std::snprintf(note, sizeof note, "%.2f ms a room; the last 10 rooms %.3f of the first 10", typical * 1e3,
                  Median(lastTen) / Median(firstTen));
    const std::string limit =
        bench::Limit(row, growth, kMostGrowth, "time a room against 10 rooms' in walks beside it");
    bench::ReportRatio(state, row, typical, "walk_10_rooms", std::string(note) + "; " + limit);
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

BENCHMARK(WalkTen)->Name("walk_10_rooms")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WalkFiveHundred)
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
    // The long walk's process, made from this one, runs on the same processor.
    bench::OnOneProcessor();
    const GeneratedGame game;
    TheGame = &game;
    int status = 0;
    {
        LongWalk longWalk;
        TheLongWalk = &longWalk;
        status = cb::bench::Main(argc, argv);
        TheLongWalk = nullptr;
    }
    TheGame = nullptr;
    return status;
}
