// The fuzzing harness: the memory copy of the game tree, a session around each run, and the targets.
#include "harness.h"

#include "common.h"
#include "fast.h"
#include "oracle.h"

#include "display/display.h"
#include "flow/gamestart.h"
#include "flow/screenkeeper.h"
#include "flow/settings.h"
#include "objects/drawing.h"
#include "objects/factory.h"
#include "objects/globalloaders.h"
#include "objects/globals.h"
#include "objects/memento.h"
#include "personalize/facecut.h"
#include "personalize/wizard.h"
#include "platform/files.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"
#include "puzzles/puzzle.h"
#include "script/scriptstate.h"
#include "subgames/playarea.h"
#include "text/convert.h"
#include "text/strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

namespace cb::fuzz {

namespace fs = std::filesystem;

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

// Removes the copy when the process ends normally (a crash leaves it for scripts/fuzz to clear).
struct TreeRemover {
    ~TreeRemover() {
        if (Folder().empty()) return;
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    }
};

// One run: the copy as the game folder, fresh registries, a 32-bit headless display and virtual time. Files a
// run replaces get their old content back at its end, so runs do not leak into each other.
class Session {
public:
    Session() : savedGamePath_(GamePath), savedDisplay_(ActiveDisplay), savedGlobals_(std::move(Globals)) {
        GamePath = TreeFolder();
        Globals = std::make_unique<GlobalRegistries>();
        ActiveDisplay = &display;
        // What a run draws depends on the run alone.
        display.BackSurface().Fill(display.BackSurface().Bounds(), 0);
    }
    ~Session() {
        for (const auto& root : roots_)
            KeepPicturesWarm(root);
        for (const auto& root : roots_) {
            root->TurnOff();
            root->Release(true);
        }
        roots_.clear();
        // The stop's order: global objects last, released for good.
        ReleasingGlobals = true;
        for (const GameObjectPtr& object : Globals->GlobalObjects.Values()) {
            KeepPicturesWarm(object);
            object->TurnOff();
            object->Release(true);
        }
        ReleasingGlobals = false;
        AnimationTimers().clear();
        Globals = std::move(savedGlobals_);
        ActiveDisplay = savedDisplay_;
        GamePath = savedGamePath_;
        for (const auto& [real, bytes] : originals_) {
            if (bytes)
                WriteReal(real, *bytes);
            else
                platform::Files().Delete(real);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Puts bytes at a game path ("\Info\...") of the copy.
    void Replace(const std::string& gamePath, std::string_view bytes) {
        std::string real = platform::Files().ResolveForWrite(GamePath + gamePath);
        if (!originals_.count(real)) originals_[real] = platform::Files().ReadAllBytes(real);
        WriteReal(real, bytes);
    }
    void Remove(const std::string& gamePath) {
        std::string real = platform::Files().ResolveForWrite(GamePath + gamePath);
        if (!originals_.count(real)) originals_[real] = platform::Files().ReadAllBytes(real);
        platform::Files().Delete(real);
    }

    // The global references as the game start loads them: sounds, scripts, pictures and objects (the doctor,
    // the tools, the cursors).
    void LoadGlobals() {
        LoadGlobalSoundStates();
        LoadGlobalScriptStates();
        LoadGlobalPictures();
        LoadGlobalGameObjects(0, top);
    }

    // The object of an object file, loaded below the top layer and turned on.
    GameObjectPtr Load(const std::string& objectFile) {
        GameObjectPtr root = CreateGameObject(GamePath + objectFile, 0, top);
        if (!root) return nullptr;
        roots_.push_back(root);
        root->TurnOn();
        return root;
    }

    void Tick(int ms) { platform.timers.Advance(ms); }
    // Draws the root's tree, and notes the frame for the oracle.
    void Draw(GameObject& root) {
        Surface& back = display.BackSurface();
        root.RefreshDirectXDD(back, 0, 0);
        NoteFrame(back);
    }
    static void NoteFrame(const Surface& surface) {
        uint64_t hash = HashOfPixels(nullptr, 0);
        for (int y = 0; y < surface.Height(); ++y)
            hash = HashOfPixels(surface.Row(y),
                                static_cast<size_t>(surface.Width() * surface.BytesPerPixel()), hash);
        DrawnThisRun().push_back(hash);
    }

    platform::HeadlessPlatform platform;
    Display& display = SharedDisplay();
    std::shared_ptr<TopLayer> top = std::make_shared<TopLayer>();

private:
    // One 32-bit display for every run: its back surface is drawn over, never read.
    static Display& SharedDisplay() {
        static platform::HeadlessDisplay device;
        static Display display(device);
        static const bool opened = display.InitDirectDraw(32, "");
        (void)opened;
        return display;
    }

public:
    // The pictures of the game's own files stay loaded between runs (objects showing one file share its
    // surface), so a run spends its time on the file under test rather than on decoding the same pictures.
    static void KeepPicturesWarm(const GameObjectPtr& root) {
        static std::vector<std::shared_ptr<Surface>> warm;
        std::vector<GameObjectPtr> all;
        Collect(root, all);
        for (const auto& object : all)
            if (const auto& surface = object->PictureSurface();
                surface && warm.size() < 512 && std::find(warm.begin(), warm.end(), surface) == warm.end())
                warm.push_back(surface);
    }

private:
    static void WriteReal(const std::string& real, std::string_view bytes) {
        {
            std::ofstream out(real, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        platform::Files().Touched(real);
    }

    std::string savedGamePath_;
    Display* savedDisplay_;
    std::unique_ptr<GlobalRegistries> savedGlobals_;
    std::map<std::string, std::optional<std::string>> originals_;
    std::vector<GameObjectPtr> roots_;
};

// The tools a child carries; actions are a tool's name with "mouseover" or "mouseclick".
constexpr std::array<const char*, 8> kTools = {"hand",        "medicalbook", "mouthmedicine", "stethoscope",
                                               "thermometer", "bandage",     "lpipe",         "mirror"};

// A child's play on a screen: the cursor sweeps the screen with every tool, clicking every third step, while
// the animations run and the frames are drawn; then the screen is saved and restored.
void Play(Session& session, GameObject& root, int steps) {
    for (int i = 0; i < steps; ++i) {
        const auto x = static_cast<int16_t>((i * 97 + 13) % 800);
        const auto y = static_cast<int16_t>((i * 61 + 7) % 600);
        const std::string tool = kTools[static_cast<size_t>(i) % kTools.size()];
        root.UpdateGameObject(x, y, tool + "mouseover");
        if (i % 3 == 0) root.UpdateGameObject(x, y, tool + "mouseclick");
        session.Tick(50);
        if (i == steps / 2) session.Draw(root);
    }
    GameObjectMemento memento;
    root.CreateMemento(memento);
    root.LoadMemento(memento);
    session.Draw(root);
}

template <typename Kind> std::shared_ptr<Kind> FindKind(const GameObjectPtr& root) {
    std::vector<GameObjectPtr> all;
    Collect(root, all);
    for (const auto& object : all)
        if (auto found = std::dynamic_pointer_cast<Kind>(object)) return found;
    return nullptr;
}

constexpr const char* kDogRoom = "\\Info\\Screens\\DogRoom\\Object.txt";
constexpr const char* kShooterScreen = "\\Info\\Screens\\ShooterGame\\Object.txt";
constexpr const char* kBobblerScreen = "\\Info\\Screens\\BobblerGame\\Object.txt";
constexpr const char* kBlinkerScreen = "\\Info\\Screens\\BlinkerGame\\Object.txt";
constexpr const char* kLightBoard = "\\Info\\Screens\\LightRoom\\Object.txt";

constexpr char kObjectFile[] = "\\Info\\Screens\\DogRoom\\Dog\\Object.txt";
constexpr char kDataFile[] = "\\Info\\Screens\\DogRoom\\Dog\\Data.txt";
constexpr char kStateFile[] = "\\Info\\Screens\\Common\\Patient\\States.txt";
constexpr char kAnimationFile[] = "\\Info\\Screens\\Common\\Patient\\Animations.txt";
constexpr char kFrameFile[] = "\\Info\\Screens\\Common\\Door\\Frames.txt";
constexpr char kRegionFile[] = "\\Info\\Screens\\Common\\Door\\Regions.txt";
constexpr char kSoundFile[] = "\\Info\\Screens\\DogRoom\\Dog\\Sounds.txt";
constexpr char kScriptListFile[] = "\\Info\\Screens\\DogRoom\\Dog\\Scripts.txt";
constexpr char kChildrenFile[] = "\\Info\\Screens\\DogRoom\\Children.txt";
constexpr char kDogScript[] = "\\Info\\Screens\\DogRoom\\Dog\\Step1.txt";
constexpr char kDogFolder[] = "\\Info\\Screens\\DogRoom\\Dog\\";
constexpr char kBackDoorFolder[] = "\\Info\\Screens\\DogRoom\\BackDoor\\";
constexpr char kDogRoomFolder[] = "\\Info\\Screens\\DogRoom\\";

// Whether the tree holds an object whose files live in folder (a game path ending in a separator) and that
// made something of them.
bool TreeHas(const GameObjectPtr& root, std::string_view folder, bool (*made)(const GameObject&)) {
    std::vector<GameObjectPtr> all;
    Collect(root, all);
    for (const auto& object : all)
        if (IEquals(object->ObjectDirectory(), folder) && made(*object)) return true;
    return false;
}

bool Loaded(const GameObject&) { return true; }
bool HasAnything(const GameObject& o) {
    return !o.ObjStates().empty() || !o.AnimationStates().empty() || !o.SoundStates().empty() ||
           !o.ScriptStates().empty();
}
bool HasStates(const GameObject& o) { return !o.ObjStates().empty(); }
bool HasAnimations(const GameObject& o) { return !o.AnimationStates().empty(); }
bool HasFrames(const GameObject& o) { return !o.AnimationFrames().empty(); }
bool HasRegions(const GameObject& o) { return !o.RegionLists().empty(); }
bool HasSounds(const GameObject& o) { return !o.SoundStates().empty(); }
bool HasScripts(const GameObject& o) { return !o.ScriptStates().empty(); }
bool HasChildren(const GameObject& o) { return !o.Children().empty(); }

// A definition file of the dog room replaced by the input; the room is loaded and played. It reached its
// reader when the object of the Owner folder, which reads the file, loaded and made something of it.
template <const char* File, const char* Owner, bool (*Made)(const GameObject&)>
bool DogRoomFile(std::string_view input) {
    Session session;
    session.Replace(File, input);
    session.LoadGlobals();
    auto room = session.Load(kDogRoom);
    if (!room) return false;
    const bool reached = TreeHas(room, Owner, Made);
    Play(session, *room, 48);
    return reached;
}

// The dog's second script replaced by the input, then run with every action a child can cause.
bool Script(std::string_view input) {
    Session session;
    session.Replace(kDogScript, input);
    session.LoadGlobals();
    auto room = session.Load(kDogRoom);
    if (!room) return false;
    // Held here: the script may remove the dog from its room, and the room's collections with it.
    const auto* found = room->Children().Find("dog");
    GameObjectPtr dog = found ? *found : nullptr;
    if (!dog) return false;
    const auto* named = dog->ScriptStates().Find("step1");
    std::shared_ptr<ScriptState> script = named ? *named : nullptr;
    // Reached when the script parsed to a statement and ran.
    const bool reached = script && script->m_ptrRoot;
    if (script) {
        for (const char* action : {"mouthmedicinemouseclick", "medicinemouseclick", "handmouseclick",
                                   "mouseclick", "gamewon", "gamelost", "nothing", ""}) {
            Variables variables;
            variables.Add("action", variable{"action", "string", action});
            script->Execute(variables, *dog);
            session.Tick(50);
        }
    }
    Play(session, *room, 12);
    return reached;
}

// Lines of messages to the dog room: "N:message" goes to the N-th object of the tree, "@x y action" is a
// mouse action on the room, anything else goes to the room itself. Time moves 50 ms after each line.
bool Messages(std::string_view input) {
    Session session;
    session.LoadGlobals();
    auto room = session.Load(kDogRoom);
    if (!room) return false;
    std::vector<GameObjectPtr> objects;
    Collect(room, objects);
    // Reached when the room has objects besides itself and a line was delivered.
    bool delivered = false;
    for (const std::string& line : Lines(input, 256)) {
        delivered = delivered || !line.empty();
        if (!line.empty() && line[0] == '@') {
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
        session.Tick(50);
    }
    session.Draw(*room);
    return delivered && objects.size() > 1;
}

// The saved game replaced by the input: read, applied to the dog room and saved again. What one save writes
// must read back to the same save: a second round changes nothing.
bool SavedGame(std::string_view input) {
    Session session;
    session.Replace("\\userdata.txt", input);
    // What an earlier run saved must not stand in for a save that fails now.
    session.Remove("\\fuzzsave1.txt");
    session.Remove("\\fuzzsave2.txt");
    std::string first;
    // Reached when the save was read into screen states and the dog room was loaded with them.
    bool reached = false;
    {
        ScreenKeeper keeper;
        keeper.InitializeScreenKeeper("\\Info\\screens.txt", session.top, 0);
        keeper.LoadGame("userdata.txt");
        reached = !keeper.Mementos().empty();
        if (auto room = keeper.GetScreen("dogroom")) {
            Play(session, *room, 4);
            Session::KeepPicturesWarm(room);
        }
        keeper.SaveGame("fuzzsave1.txt");
        keeper.Release();
        first = ReadBack("\\fuzzsave1.txt");
    }
    ScreenKeeper again;
    again.InitializeScreenKeeper("\\Info\\screens.txt", session.top, 0);
    SaveAgainUnchanged(again, first);
    return reached;
}

// The settings files of the copy replaced by the input.
bool Settings(std::string_view input) {
    Session session;
    return RunSettings(input, [&session](const std::string& file, std::optional<std::string_view> bytes) {
        if (bytes)
            session.Replace(file, *bytes);
        else
            session.Remove(file);
    });
}

// The light board's puzzle file replaced by the input: the board is started, pieces are placed and dragged
// with every tool, the flows run, the board is reset and started again.
bool Puzzle(std::string_view input) {
    Session session;
    session.Replace("\\Info\\Screens\\LightRoom\\Puzzle1\\Puzzle1.txt", input);
    auto room = session.Load(kLightBoard);
    if (!room) return false;
    auto puzzle = FindKind<PuzzleObject>(room);
    if (!puzzle) return false;
    // Reached when the puzzle file gave the board pieces.
    const bool reached = !puzzle->Pieces().empty();
    for (int round = 0; round < 2; ++round) {
        puzzle->HandleMessage("startpuzzle", nullptr);
        for (int i = 0; i < 40; ++i) {
            const auto gx = static_cast<int16_t>(i % 12), gy = static_cast<int16_t>((i * 5) % 8);
            const int16_t x = static_cast<int16_t>(puzzle->GridToX(gx) + 24);
            const int16_t y = static_cast<int16_t>(puzzle->GridToY(gy) + 24);
            const std::string tool = kTools[static_cast<size_t>(i) % kTools.size()];
            puzzle->UpdateGameObject(x, y, tool + "mouseover");
            puzzle->UpdateGameObject(x, y, tool + (i % 2 ? "mouseclick" : "mousedown"));
            session.Tick(50);
            if (i % 10 == 0) session.Draw(*room);
        }
        puzzle->HandleMessage("resetpuzzle", nullptr);
    }
    Play(session, *room, 8);
    return reached;
}

// A subgame screen played: started, the cursor swept with clicks while the game runs, stopped and restarted.
// Returns what reached says of the play area once it is turned on; false when there is none.
bool PlaySubgame(Session& session, const char* screen, bool (*reached)(const PlayAreaObject&)) {
    auto room = session.Load(screen);
    if (!room) return false;
    auto area = FindKind<PlayAreaObject>(room);
    if (!area) return false;
    const bool result = reached(*area);
    for (int round = 0; round < 2; ++round) {
        area->HandleMessage("startgame", nullptr);
        for (int i = 0; i < 120; ++i) {
            const auto x = static_cast<int16_t>((i * 37) % 800);
            const auto y = static_cast<int16_t>(300 + (i * 53) % 300);
            area->UpdateGameObject(x, y, "handmouseover");
            if (i % 4 == 0) area->UpdateGameObject(x, y, "handmouseclick");
            session.Tick(50);
            if (i % 20 == 0) session.Draw(*room);
        }
        area->HandleMessage("StopGame", nullptr);
    }
    return result;
}

constexpr std::array<const char*, 3> kSubgameScreens = {kShooterScreen, kBobblerScreen, kBlinkerScreen};

// The first byte picks the game (Shooter, Bobbler, Blinker); the rest is its play-area data file.
bool PlayArea(std::string_view input) {
    if (input.empty()) return false;
    const size_t game = static_cast<unsigned char>(input[0]) % kSubgameScreens.size();
    static const std::array<const char*, 3> kAreaFiles = {
        "\\Info\\Screens\\ShooterGame\\Fleet\\AreaData.txt",
        "\\Info\\Screens\\BobblerGame\\Germs\\AreaData.txt",
        "\\Info\\Screens\\BlinkerGame\\Bricks\\AreaData.txt"};
    Session session;
    session.Replace(kAreaFiles[game], input.substr(1));
    // Reached when the area data named the area's data path.
    return PlaySubgame(session, kSubgameScreens[game],
                       [](const PlayAreaObject& a) { return !a.DataPath().empty(); });
}

// Reached when the cell list made the shooter's cells.
bool CellList(std::string_view input) {
    Session session;
    session.Replace("\\Info\\ShooterGame\\CellList.txt", input);
    return PlaySubgame(session, kShooterScreen, [](const PlayAreaObject& a) { return !a.Cells().empty(); });
}

// Reached when the formation file gave the shooter a formation.
bool Formation(std::string_view input) {
    Session session;
    session.Replace("\\Info\\shooterdata.txt", input);
    return PlaySubgame(session, kShooterScreen, [](const PlayAreaObject& a) {
        const auto* shooter = dynamic_cast<const PlayAreaObject_Shtr*>(&a);
        return shooter && !shooter->Formations().empty();
    });
}

// A picture file as the display loads it for an object and as the photo wizard reads a photo.
bool Picture(std::string_view input) {
    Session session;
    const std::string path = "\\Info\\FuzzPicture.bmp";
    session.Replace(path, input);
    // Reached when either reader made a picture of the input.
    bool reached = false;
    if (auto surface = session.display.LoadPictureSurface(GamePath + path)) {
        reached = true;
        Surface& back = session.display.BackSurface();
        for (auto [x, y] : {std::pair{-7, -5}, {400, 300}, {790, 590}})
            Blit(back, x, y, *surface, surface->Bounds(), Keying::SourceKey);
        Session::NoteFrame(back);
        Session::NoteFrame(*surface);
    }
    PhotoLoad photo = LoadPhoto(GamePath + path);
    if (!photo.image.isNull()) {
        reached = true;
        platform::Picture picture = ToPicture(photo.image);
        std::vector<PolygonLine> outline = {{2, 2, 40, 3}, {40, 3, 20, 44}, {20, 44, 2, 2}};
        platform::Picture face = MakeFace(picture, outline);
        const platform::Picture small = Resize(face, 32, 32);
        for (const platform::Picture* made :
             std::initializer_list<const platform::Picture*>{&picture, &face, &small})
            DrawnThisRun().push_back(
                HashOfPixels(made->pixels.data(), made->pixels.size() * sizeof(uint32_t), made->width));
    }
    return reached;
}

// A pixel target run twice by the oracle; the name says which target an abort is about.
template <bool (*Run)(std::string_view), const char* Name> bool Twice(std::string_view input) {
    return TwiceWithFreshMemoryFilled(Run, input, Name);
}
constexpr char kObjectFileName[] = "object_file", kDataFileName[] = "data_file",
               kStateFileName[] = "state_file", kAnimationFileName[] = "animation_file",
               kFrameFileName[] = "frame_file", kRegionFileName[] = "region_file",
               kSoundFileName[] = "sound_file", kScriptListFileName[] = "script_list_file",
               kChildrenFileName[] = "children_file", kScriptName[] = "script", kMessagesName[] = "messages",
               kSavedGameName[] = "saved_game", kPuzzleFileName[] = "puzzle_file",
               kPlayAreaName[] = "play_area", kCellListName[] = "cell_list", kFormationName[] = "formation",
               kPictureName[] = "picture";

// Seed pickers: which files of the demo content start a target's corpus, and as what input.
constexpr uintmax_t kLargestSeed = 64 * 1024;

} // namespace

const std::string& TreeFolder() { return Folder(); }

std::string ReadBack(const std::string& gamePath) {
    return platform::Files().ReadAllBytes(GamePath + gamePath).value_or("");
}

void SaveAgainUnchanged(ScreenKeeper& again, const std::string& first) {
    again.LoadGame("fuzzsave1.txt");
    again.SaveGame("fuzzsave2.txt");
    again.Release();
    if (ReadBack("\\fuzzsave2.txt") != first) {
        std::fprintf(stderr, "A saved game read back and saved again came out different\n");
        std::abort();
    }
}

bool RunSettings(std::string_view input,
                 const std::function<void(const std::string&, std::optional<std::string_view>)>& put) {
    static const std::array<const char*, 7> kFiles = {
        "Personalize.txt", "DifficultyLevel.txt", "GraphicsMode.txt", "GameMode.txt",
        "maker.txt",       kCrashMarker,          "DialogMode.txt"};
    size_t start = 0;
    bool written = false;
    for (const char* file : kFiles) {
        if (start > input.size()) {
            put(std::string("\\") + file, std::nullopt);
            continue;
        }
        size_t end = input.find('\0', start);
        if (end == std::string_view::npos) end = input.size();
        put(std::string("\\") + file, input.substr(start, end - start));
        written = true;
        start = end + 1;
    }
    const bool safeMode = SafeMode;
    const std::string difficulty = DifficultyLevel;
    const bool personalize = PersonalizeOn;
    const int16_t depth = ColorDepth;
    const MakerSettings maker = Maker;
    const std::string productPage = ProductPageUrl;

    ReadSettings();
    ReadMakerSettings();
    (void)LastRunDidNotEnd();
    (void)AgeGroupAsked();
    const std::string readDifficulty = DifficultyLevel;
    const bool readPersonalize = PersonalizeOn;
    const int16_t readDepth = ColorDepth;
    SaveOptions();
    ReadOptionSettings();
    if (DifficultyLevel != readDifficulty || PersonalizeOn != readPersonalize || ColorDepth != readDepth) {
        std::fprintf(stderr, "Saved options read back differently\n");
        std::abort();
    }

    SafeMode = safeMode;
    DifficultyLevel = difficulty;
    PersonalizeOn = personalize;
    ColorDepth = depth;
    Maker = maker;
    ProductPageUrl = productPage;
    // Reached when a settings file held a part of the input as the readers ran.
    return written && platform::Files().FileExists(GamePath + "\\Personalize.txt");
}

void PrepareTree(const std::string& gameDir) {
    if (!Folder().empty()) return;
    static TreeRemover remover;
    std::error_code error;
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path folder = base / ("critterbet-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    for (const char* tree : {"Info", "InfoEasy"})
        if (fs::is_directory(fs::path(gameDir) / tree))
            fs::copy(fs::path(gameDir) / tree, folder / tree, fs::copy_options::recursive, error);
    Folder() = folder.string();
    // The Bobbler's and the Blinker's play areas get a play-area data file too, so all three games read one.
    for (const char* area : {"Screens/BobblerGame/Germs", "Screens/BlinkerGame/Bricks"}) {
        fs::path data = folder / "Info" / area / "Data.txt";
        std::ofstream(data, std::ios::binary | std::ios::trunc)
            << "<CurrentDirectory>\\States.txt\r\nnothing\r\nnothing\r\nnothing\r\nnothing\r\n"
               "<CurrentDirectory>\\AreaData.txt\r\n";
        std::ofstream(folder / "Info" / area / "AreaData.txt", std::ios::binary | std::ios::trunc)
            << "Arcade\r\n3\r\n1\r\nnothing\r\nnothing\r\nnothing\r\n";
    }
    RegisterEngineKinds();
    PrepareFastWorld();
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = [] {
        // Every target whose output is pixels (all the deep ones but the settings) draws each input twice.
        std::vector<Target> all = {
            {"object_file",
             {"object.txt"},
             Twice<DogRoomFile<kObjectFile, kDogFolder, Loaded>, kObjectFileName>},
            {"data_file",
             {"data.txt"},
             Twice<DogRoomFile<kDataFile, kDogFolder, HasAnything>, kDataFileName>},
            {"state_file",
             {"states.txt"},
             Twice<DogRoomFile<kStateFile, kDogFolder, HasStates>, kStateFileName>},
            {"animation_file",
             {"animations.txt", "anims.txt"},
             Twice<DogRoomFile<kAnimationFile, kDogFolder, HasAnimations>, kAnimationFileName>},
            {"frame_file",
             {"frames.txt"},
             Twice<DogRoomFile<kFrameFile, kBackDoorFolder, HasFrames>, kFrameFileName>},
            {"region_file",
             {"regions.txt"},
             Twice<DogRoomFile<kRegionFile, kBackDoorFolder, HasRegions>, kRegionFileName>},
            {"sound_file",
             {"sounds.txt"},
             Twice<DogRoomFile<kSoundFile, kDogFolder, HasSounds>, kSoundFileName>},
            {"script_list_file",
             {"scripts.txt"},
             Twice<DogRoomFile<kScriptListFile, kDogFolder, HasScripts>, kScriptListFileName>},
            {"children_file",
             {"children.txt", "objects.txt"},
             Twice<DogRoomFile<kChildrenFile, kDogRoomFolder, HasChildren>, kChildrenFileName>},
            {"script",
             {"step0.txt", "step1.txt", "step2.txt", "press.txt", "click.txt", "open.txt", "scroll.txt"},
             Twice<Script, kScriptName>},
            {"messages", {}, Twice<Messages, kMessagesName>},
            {"saved_game", {"userdata.txt"}, Twice<SavedGame, kSavedGameName>},
            {"settings", {}, Settings},
            {"puzzle_file", {"puzzle1.txt"}, Twice<Puzzle, kPuzzleFileName>},
            {"play_area", {}, Twice<PlayArea, kPlayAreaName>},
            {"cell_list", {"celllist.txt"}, Twice<CellList, kCellListName>},
            {"formation", {"shooterdata.txt"}, Twice<Formation, kFormationName>},
            {"picture", {".bmp", ".gif", ".jpg"}, Twice<Picture, kPictureName>},
        };
        for (Target& fast : FastTargets())
            all.push_back(std::move(fast));
        return all;
    }();
    return targets;
}

const Target* FindTarget(std::string_view name) {
    for (const auto& target : Targets())
        if (name == target.name) return &target;
    return nullptr;
}

std::vector<std::string> SeedFiles(const Target& target, const std::string& gameDir) {
    std::vector<std::string> found;
    if (target.seeds.empty()) return found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(gameDir, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file() || it->file_size(error) > kLargestSeed) continue;
        const std::string path = it->path().string();
        if (std::any_of(target.seeds.begin(), target.seeds.end(),
                        [&](const std::string& ending) { return NameEndsWith(path, ending); }))
            found.push_back(path);
    }
    return found;
}

} // namespace cb::fuzz
