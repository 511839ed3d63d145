// The fast targets: each feeds its input straight to one reader. The world they run in is made once per
// process: a copy of the game's text files (no pictures, no sounds) with the global sounds and scripts
// loaded, and no display, so no picture is ever decoded. A run writes its input into that copy, calls the
// reader and releases what it made.
#include "fast.h"

#include "common.h"
#include "harness.h"

#include "display/display.h"
#include "flow/screenkeeper.h"
#include "flow/settings.h"
#include "objects/drawing.h"
#include "objects/factory.h"
#include "objects/globalloaders.h"
#include "objects/globals.h"
#include "objects/loader_detail.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/web/soundreaders.h"
#include "puzzles/puzzle.h"
#include "script/scriptstate.h"
#include "subgames/playarea.h"
#include "text/convert.h"
#include "text/strings.h"
#include "text/textfile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace cb::fuzz {

namespace fs = std::filesystem;

namespace {

// A bare object whose readers and collections the targets reach directly.
class Probe : public GameObject {
public:
    using GameObject::ReadAnimationFile;
    using GameObject::ReadDataFile;
    using GameObject::ReadFrameFile;
    using GameObject::ReadRegionFile;
    using GameObject::ReadScriptListFile;
    using GameObject::ReadSoundFile;
    using GameObject::ReadStateFile;
    using GameObject::StartAnimationState;

    void Place(const std::string& directory, const std::string& name, const std::string& type) {
        m_strObjectDirectory = directory;
        ObjectName = name;
        ObjectType = type;
    }
    void AddState(const std::string& name, const std::string& animation, const std::string& script) {
        m_colObjStates.Add(name, ObjState{name, "nothing", animation, script});
    }
    void AddFrame(const std::string& name, const std::string& regions) {
        auto frame = std::make_shared<AnimationFrame>();
        frame->Name = name;
        frame->RegionName = regions;
        frame->width = 200;
        frame->height = 200;
        m_colAnimationFrames.Add(name, std::move(frame));
    }
    void AddScript(const std::string& name, std::shared_ptr<ScriptState> script) {
        m_colScriptStates.Add(name, std::move(script));
    }
};

// The copy of the game's text files the fast targets use, made once.
struct World {
    std::string root;
    std::unique_ptr<GlobalRegistries> globals = std::make_unique<GlobalRegistries>();
    // The screen keeper with the catalogue read (every screen's object file opened once), copied by each
    // saved-game run instead of reading the catalogue again.
    std::shared_ptr<TopLayer> layer = std::make_shared<TopLayer>();
    ScreenKeeper catalogue;
};

// Children files name the objects of their folder; in the copy those objects are bare (a data file of
// "nothing"), so a children file costs the reading of its own lines, not the loading of a room.
void MakeBareObjects(const fs::path& info) {
    const fs::path room = info / "Fuzz" / "Room";
    std::error_code error;
    for (const char* from :
         {"Screens/DogRoom", "Screens/LightRoom", "Screens/Floor1Hall1", "Screens/Common"}) {
        for (fs::directory_iterator it(info / from, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_directory()) continue;
            const fs::path object = it->path() / "Object.txt";
            std::ifstream in(object, std::ios::binary);
            if (!in) continue;
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line) && lines.size() < 9;) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
            }
            lines.resize(9);
            lines[6] = "<CurrentDirectory>\\Data.txt";
            lines[7] = "nothing";
            // Common objects are named through <PreviousDirectory>\Common\, the room's own through its
            // folder.
            const bool common = std::string(from) == "Screens/Common";
            const fs::path to =
                common ? info / "Fuzz" / "Common" / it->path().filename() : room / it->path().filename();
            fs::create_directories(to, error);
            std::ofstream out(to / "Object.txt", std::ios::binary | std::ios::trunc);
            for (const std::string& line : lines)
                out << line << "\r\n";
            std::ofstream(to / "Data.txt", std::ios::binary | std::ios::trunc)
                << "nothing\r\nnothing\r\nnothing\r\nnothing\r\nnothing\r\n";
        }
    }
}

World& TheWorld() {
    static World* world = [] {
        auto* made = new World;
        const fs::path root = fs::path(TreeFolder()) / "fast";
        std::error_code error;
        fs::remove_all(root, error);
        for (const char* tree : {"Info", "InfoEasy"}) {
            const fs::path from = fs::path(TreeFolder()) / tree;
            for (fs::recursive_directory_iterator it(from, error), end; !error && it != end;
                 it.increment(error)) {
                if (!it->is_regular_file() || !NameEndsWith(it->path().string(), ".txt")) continue;
                const fs::path to = root / tree / fs::relative(it->path(), from);
                fs::create_directories(to.parent_path(), error);
                fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, error);
            }
        }
        MakeBareObjects(root / "Info");
        fs::create_directories(root / "Info" / "Fuzz" / "Scratch", error);
        made->root = root.string();

        // The global sounds and scripts, as the game start loads them.
        const std::string savedPath = GamePath;
        auto savedGlobals = std::move(Globals);
        GamePath = made->root;
        {
            platform::HeadlessPlatform platform;
            Globals = std::move(made->globals);
            LoadGlobalSoundStates();
            LoadGlobalScriptStates();
            made->catalogue.InitializeScreenKeeper("\\Info\\screens.txt", made->layer, 0);
            made->globals = std::move(Globals);
        }
        Globals = std::move(savedGlobals);
        GamePath = savedPath;
        return made;
    }();
    return *world;
}

// One run in the world: its globals and game folder swapped in, no display, fresh virtual time. The
// objects handed to Hold are turned off and released at the end.
class Run {
public:
    Run() : world_(TheWorld()), savedPath_(GamePath), savedDisplay_(ActiveDisplay) {
        GamePath = world_.root;
        Globals.swap(world_.globals);
        ActiveDisplay = nullptr;
    }
    ~Run() {
        for (const auto& object : held_) {
            object->TurnOff();
            object->Release(true);
        }
        held_.clear();
        AnimationTimers().clear();
        for (const std::string& real : replaced_)
            Write(real, *Originals()[real]);
        Globals.swap(world_.globals);
        ActiveDisplay = savedDisplay_;
        GamePath = savedPath_;
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Writes bytes at a game path ("\Info\...") of the world; returns the full game path to read it from.
    std::string Put(const std::string& gamePath, std::string_view bytes) {
        std::string full = GamePath + gamePath;
        Write(platform::Files().ResolveForWrite(full), bytes);
        return full;
    }
    void Remove(const std::string& gamePath) {
        const std::string full = GamePath + gamePath;
        Known().erase(platform::Files().ResolveForWrite(full));
        platform::Files().Delete(full);
    }
    // Puts bytes in place of a file of the game, which gets its content back at the end of the run: other
    // targets read it.
    void Replace(const std::string& gamePath, std::string_view bytes) {
        std::string real = platform::Files().ResolveForWrite(GamePath + gamePath);
        auto& original = Originals()[real];
        if (!original) original = platform::Files().ReadAllBytes(real).value_or("");
        replaced_.push_back(real);
        Write(real, bytes);
    }

    template <typename Kind> std::shared_ptr<Kind> Hold(std::shared_ptr<Kind> object) {
        if (object) held_.push_back(object);
        return object;
    }
    std::shared_ptr<Probe> NewProbe(const std::string& directory, const std::string& name,
                                    const std::string& type) {
        auto probe = Hold(std::make_shared<Probe>());
        probe->Place(directory, name, type);
        probe->SetParent(top);
        return probe;
    }
    void Tick(int ms) { platform.timers.Advance(ms); }

    platform::HeadlessPlatform platform;
    std::shared_ptr<TopLayer> top = std::make_shared<TopLayer>();

private:
    // A plain write: no stream buffer to allocate per input. The file layer hears of it only when the file
    // is new (its folder's listing changes); rewriting a file it knows changes no name it keeps.
    static void Write(const std::string& real, std::string_view bytes) {
        const int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
        if (Known().insert(real).second) platform::Files().Touched(real);
    }
    static std::set<std::string>& Known() {
        static std::set<std::string> known;
        return known;
    }
    static std::map<std::string, std::optional<std::string>>& Originals() {
        static std::map<std::string, std::optional<std::string>> originals;
        return originals;
    }

    World& world_;
    std::vector<std::string> replaced_;
    std::string savedPath_;
    Display* savedDisplay_;
    std::vector<GameObjectPtr> held_;
};

constexpr const char* kDog = "\\Info\\Screens\\DogRoom\\Dog\\";
constexpr const char* kPatient = "\\Info\\Screens\\Common\\Patient\\";
constexpr const char* kDoor = "\\Info\\Screens\\Common\\Door\\";

// A few points over and around an object, for the hit tests.
constexpr std::array<std::pair<int16_t, int16_t>, 5> kPoints = {
    std::pair<int16_t, int16_t>{0, 0}, {40, 40}, {120, 90}, {279, 239}, {-5, 700}};

void HitTest(GameObject& object) {
    for (auto [x, y] : kPoints) {
        (void)object.GetRegionAt(x, y);
        (void)object.AreWeOnTheObject(x, y);
    }
}

bool ObjectFile(std::string_view input) {
    Run run;
    const std::string path = run.Put(std::string(kDog) + "Fuzzed.txt", input);
    GameObjectPtr object = run.Hold(CreateGameObject(path, 0, run.top));
    if (!object) return false;
    object->TurnOn();
    object->UpdateGameObject(100, 100, "handmouseclick");
    run.Tick(100);
    return true;
}

bool DataFile(std::string_view input) {
    Run run;
    const std::string path = run.Put(std::string(kDog) + "Fuzzed.txt", input);
    auto probe = run.NewProbe(kDog, "dog", "patient");
    probe->ReadDataFile(path);
    return !probe->ObjStates().empty() || !probe->AnimationStates().empty() ||
           !probe->SoundStates().empty() || !probe->ScriptStates().empty();
}

bool StateFile(std::string_view input) {
    Run run;
    const std::string path = run.Put(std::string(kPatient) + "Fuzzed.txt", input);
    auto probe = run.NewProbe(kDog, "dog", "patient");
    probe->ReadStateFile(path);
    probe->TurnOn();
    size_t entered = 0;
    for (const auto& state : probe->ObjStates()) {
        if (++entered > 8) break;
        probe->ProcessState(state.value.Name);
        probe->RunState("default");
    }
    return !probe->ObjStates().empty();
}

// The animations run: each state started and stepped, its frames hit-tested.
void Animate(Run& run, Probe& probe) {
    probe.ObjectOn = true;
    std::vector<std::string> names;
    for (const auto& state : probe.AnimationStates())
        if (names.size() < 6) names.push_back(state.value.Name);
    for (const std::string& name : names) {
        probe.StartAnimationState(name);
        for (int step = 0; step < 4; ++step) {
            probe.UpdateAnimationState();
            run.Tick(50);
        }
        HitTest(probe);
        probe.StartAnimationState("nothing");
    }
}

bool AnimationFile(std::string_view input) {
    Run run;
    const std::string path = run.Put(std::string(kPatient) + "Fuzzed.txt", input);
    auto probe = run.NewProbe(kDog, "dog", "patient");
    probe->ReadAnimationFile(path);
    Animate(run, *probe);
    return !probe->AnimationStates().empty();
}

bool FrameFile(std::string_view input) {
    Run run;
    const std::string path = run.Put(std::string(kDoor) + "Fuzzed.txt", input);
    auto probe = run.NewProbe(kDoor, "door", "door");
    probe->ReadFrameFile(path);
    std::vector<std::string> names;
    for (const auto& frame : probe->AnimationFrames())
        if (names.size() < 16) names.push_back(frame.value->Name);
    probe->SetCurrentFrames(names);
    HitTest(*probe);
    return !probe->AnimationFrames().empty();
}

bool RegionFile(std::string_view input) {
    Run run;
    const std::string path = run.Put(std::string(kDoor) + "Fuzzed.txt", input);
    auto probe = run.NewProbe(kDoor, "door", "door");
    probe->ReadRegionFile(path, "open");
    probe->AddFrame("open", "open");
    probe->SetCurrentFrames({"open"});
    HitTest(*probe);
    return !probe->RegionLists().empty();
}

bool SoundFile(std::string_view input) {
    Run run;
    const std::string path = run.Put(std::string(kDog) + "Fuzzed.txt", input);
    auto probe = run.NewProbe(kDog, "dog", "patient");
    probe->ReadSoundFile(path);
    size_t played = 0;
    for (const auto& sound : probe->SoundStates()) {
        if (++played > 4) break;
        probe->SwitchSound(sound.key);
    }
    return !probe->SoundStates().empty();
}

bool ScriptListFile(std::string_view input) {
    Run run;
    const std::string path = run.Put(std::string(kDog) + "Fuzzed.txt", input);
    auto probe = run.NewProbe(kDog, "dog", "patient");
    probe->ReadScriptListFile(path);
    return !probe->ScriptStates().empty();
}

bool ChildrenFile(std::string_view input) {
    Run run;
    // The children file is named by its game path, as an object file names it.
    const std::string file = "\\Info\\Fuzz\\Room\\Fuzzed.txt";
    run.Put(file, input);
    auto probe = run.NewProbe("\\Info\\Fuzz\\Room\\", "dogroom", "hall");
    probe->LoadChildrenObjects(file, 0);
    probe->TurnOn();
    return !probe->Children().empty();
}

// The actions a script is run with: what the tools and the games send.
constexpr std::array<const char*, 8> kActions = {"mouthmedicinemouseclick",
                                                 "medicinemouseclick",
                                                 "handmouseclick",
                                                 "mouseclick",
                                                 "gamewon",
                                                 "gamelost",
                                                 "nothing",
                                                 ""};

bool Script(std::string_view input) {
    Run run;
    const std::string path = run.Put(std::string(kDog) + "Fuzzed.txt", input);
    auto script = std::make_shared<ScriptState>();
    script->Name = "step1";
    auto probe = run.NewProbe(kDog, "dog", "patient");
    script->Parse(ReadScriptLines(
        path, [&probe](const std::string& name) { return probe->LoadCurrentDirectory(name); }));
    if (!script->m_ptrRoot) return false;
    // A bare object with the states and the script a patient has, and a child to send messages to.
    for (const char* state : {"default", "default-pet", "default-owww", "default2", "yay2"})
        probe->AddState(state, "nothing", "step1");
    probe->AddScript("step1", script);
    auto bubble = run.NewProbe(kDog, "bubble", "bubble");
    bubble->AddState("needmedicine", "nothing", "nothing");
    probe->AddChildObject(bubble);
    probe->TurnOn();
    for (const char* action : kActions) {
        Variables variables;
        variables.Add("action", variable{"action", "string", action});
        script->Execute(variables, *probe);
        run.Tick(50);
    }
    return true;
}

// Lines of messages to a small tree of bare objects: "N:message" goes to the N-th object, "@x y action" is
// a mouse action on the root, anything else goes to the root.
bool Messages(std::string_view input) {
    Run run;
    auto room = run.NewProbe("\\Info\\Screens\\DogRoom\\", "dogroom", "hall");
    std::vector<GameObjectPtr> objects = {room};
    for (const auto& [name, type] : std::array<std::pair<const char*, const char*>, 4>{
             {{"dog", "patient"}, {"bubble", "bubble"}, {"backdoor", "door"}, {"chart", "chart"}}}) {
        auto child = run.NewProbe(kDog, name, type);
        for (const char* state : {"default", "default2", "open", "needmedicine", "greatjob1", "tryagain"})
            child->AddState(state, "nothing", "nothing");
        room->AddChildObject(child);
        objects.push_back(child);
    }
    room->AddState("default", "nothing", "nothing");
    room->TurnOn();
    size_t delivered = 0;
    for (const std::string& line : Lines(input, 256)) {
        if (line.empty()) continue;
        ++delivered;
        if (line[0] == '@') {
            auto words = SplitNonEmpty(line.substr(1), " ");
            if (words.size() >= 3)
                room->UpdateGameObject(ToInt16Or(words[0], 0), ToInt16Or(words[1], 0), words[2]);
        } else if (size_t colon = line.find(':'); colon != std::string::npos && colon > 0 && colon <= 3 &&
                                                  std::isdigit(static_cast<unsigned char>(line[0]))) {
            size_t index = static_cast<size_t>(std::atoi(line.substr(0, colon).c_str())) % objects.size();
            objects[index]->HandleMessage(line.substr(colon + 1), nullptr);
        } else {
            room->HandleMessage(line, nullptr);
        }
        run.Tick(50);
    }
    return delivered > 0;
}

// The saved game read into a screen keeper with the game's catalogue (no screen is loaded), saved, read and
// saved again: the two saves must be the same.
bool SavedGame(std::string_view input) {
    Run run;
    run.Put("\\userdata.txt", input);
    platform::Files().Delete(GamePath + "\\fuzzsave1.txt");
    platform::Files().Delete(GamePath + "\\fuzzsave2.txt");
    bool read = false;
    std::string first;
    {
        ScreenKeeper keeper = TheWorld().catalogue;
        keeper.LoadGame("userdata.txt");
        read = !keeper.Mementos().empty();
        keeper.SaveGame("fuzzsave1.txt");
        keeper.Release();
        first = ReadBack("\\fuzzsave1.txt");
    }
    ScreenKeeper again = TheWorld().catalogue;
    SaveAgainUnchanged(again, first);
    return read;
}

bool Settings(std::string_view input) {
    Run run;
    return RunSettings(input, [&run](const std::string& file, std::optional<std::string_view> bytes) {
        if (bytes)
            run.Put(file, *bytes);
        else
            run.Remove(file);
    });
}

// The puzzle object of the light room loaded from the world (its pieces from the piece file), started, a
// few pieces dragged, the flows run.
std::shared_ptr<PuzzleObject> PlayPuzzle(Run& run) {
    auto puzzle = std::dynamic_pointer_cast<PuzzleObject>(
        run.Hold(CreateGameObject(GamePath + "\\Info\\Screens\\LightRoom\\Puzzle1\\Object.txt", 0, run.top)));
    if (!puzzle) return nullptr;
    puzzle->TurnOn();
    puzzle->HandleMessage("startpuzzle", nullptr);
    for (int i = 0; i < 12; ++i) {
        const auto gx = static_cast<int16_t>(i % 12), gy = static_cast<int16_t>((i * 5) % 8);
        const auto x = static_cast<int16_t>(puzzle->GridToX(gx) + 24);
        const auto y = static_cast<int16_t>(puzzle->GridToY(gy) + 24);
        puzzle->UpdateGameObject(x, y, "handmouseover");
        puzzle->UpdateGameObject(x, y, i % 2 ? "handmouseclick" : "handmousedown");
        run.Tick(50);
    }
    puzzle->HandleMessage("resetpuzzle", nullptr);
    return puzzle;
}

bool PuzzleFile(std::string_view input) {
    Run run;
    run.Replace("\\Info\\Screens\\LightRoom\\Puzzle1\\Puzzle1.txt", input);
    auto puzzle = PlayPuzzle(run);
    return puzzle && !puzzle->Pieces().empty();
}

bool PieceFile(std::string_view input) {
    Run run;
    run.Replace(PuzzleObject::kPieceFile, input);
    auto puzzle = PlayPuzzle(run);
    if (!puzzle) return false;
    for (const auto& piece : puzzle->Pieces())
        if (!piece->ObjStates().empty() || !piece->AnimationStates().empty()) return true;
    return false;
}

// The play areas of the three games, by the input's first byte.
constexpr std::array<const char*, 3> kAreaTypes = {"playareashooter", "playareabobbler", "playareablinker"};

bool PlayArea(std::string_view input) {
    if (input.empty()) return false;
    Run run;
    const size_t kind = static_cast<unsigned char>(input[0]) % kAreaTypes.size();
    run.Put("\\Info\\Fuzz\\Scratch\\AreaData.txt", input.substr(1));
    run.Put("\\Info\\Fuzz\\Scratch\\Data.txt", "nothing\r\nnothing\r\nnothing\r\nnothing\r\nnothing\r\n"
                                               "<CurrentDirectory>\\AreaData.txt\r\n");
    auto make = KindFor(kAreaTypes[kind]);
    if (!make) return false;
    auto area = std::dynamic_pointer_cast<PlayAreaObject>(run.Hold(make()));
    if (!area) return false;
    int16_t width = 800, height = 600;
    area->LoadObject(kAreaTypes[kind], "fleet", GamePath + "\\Info\\Fuzz\\Scratch\\Data.txt", 0, run.top,
                     width, height, "nothing", "unused", 0);
    return !area->DataPath().empty();
}

// The shooter's fleet loaded from the world and turned on: its cells come from the cell list and its
// formation from the formation file.
std::shared_ptr<PlayAreaObject_Shtr> Fleet(Run& run) {
    auto area = std::dynamic_pointer_cast<PlayAreaObject_Shtr>(
        run.Hold(CreateGameObject(GamePath + "\\Info\\Screens\\ShooterGame\\Fleet\\Object.txt", 0, run.top)));
    if (!area) return nullptr;
    area->TurnOn();
    area->HandleMessage("startgame", nullptr);
    for (int i = 0; i < 6; ++i) {
        area->UpdateGameObject(static_cast<int16_t>(100 + i * 90), 500, "handmouseclick");
        run.Tick(60);
    }
    area->HandleMessage("stopgame", nullptr);
    return area;
}

bool CellList(std::string_view input) {
    Run run;
    run.Replace("\\Info\\ShooterGame\\CellList.txt", input);
    auto area = Fleet(run);
    return area && !area->Cells().empty();
}

bool Formation(std::string_view input) {
    Run run;
    const std::string path = run.Put("\\Info\\Fuzz\\Scratch\\Formations.txt", input);
    std::string text;
    for (const std::string& line : ReadAllLines(path))
        text += line + " ";
    return !PlayAreaObject_Shtr::ReadFormations(text).empty();
}

// The browser build's sound readers need no world: the input is the file's bytes. A decoded sound is read
// through to its end, as the mixer would.
bool DecodedWhole(const platform::OpenedSound& sound) {
    if (!sound.source) return false;
    std::array<float, 2 * 4096> block;
    for (int64_t at = 0; at < sound.source->Frames();)
        at += std::max<int64_t>(1, sound.source->Read(at, block.data(), 4096));
    return true;
}

bool WavFile(std::string_view input) { return DecodedWhole(platform::DecodeWav(input)); }

bool VorbisFile(std::string_view input) { return DecodedWhole(platform::DecodeVorbis(input)); }

} // namespace

void PrepareFastWorld() { (void)TheWorld(); }

std::vector<Target> FastTargets() {
    return {
        {"fast_object_file", {"object.txt"}, ObjectFile, true},
        {"fast_data_file", {"data.txt"}, DataFile, true},
        {"fast_state_file", {"states.txt"}, StateFile, true},
        {"fast_animation_file", {"animations.txt", "anims.txt"}, AnimationFile, true},
        {"fast_frame_file", {"frames.txt"}, FrameFile, true},
        {"fast_region_file", {"regions.txt"}, RegionFile, true},
        {"fast_sound_file", {"sounds.txt"}, SoundFile, true},
        {"fast_script_list_file", {"scripts.txt"}, ScriptListFile, true},
        {"fast_children_file", {"children.txt", "objects.txt"}, ChildrenFile, true},
        {"fast_script",
         {"step0.txt", "step1.txt", "step2.txt", "press.txt", "click.txt", "open.txt", "scroll.txt"},
         Script,
         true},
        {"fast_messages", {}, Messages, true},
        {"fast_saved_game", {"userdata.txt"}, SavedGame, true},
        {"fast_settings", {}, Settings, true},
        {"fast_puzzle_file", {"puzzle1.txt"}, PuzzleFile, true},
        {"fast_piece_file", {"piecedata.txt"}, PieceFile, true},
        {"fast_play_area", {}, PlayArea, true},
        {"fast_cell_list", {"celllist.txt"}, CellList, true},
        {"fast_formation", {"shooterdata.txt"}, Formation, true},
        {"fast_wav_file", {".wav"}, WavFile, true},
        {"fast_vorbis_file", {".ogg"}, VorbisFile, true},
    };
}

} // namespace cb::fuzz
