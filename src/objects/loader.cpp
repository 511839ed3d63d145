// Loading game objects from their definition files: object, data, state, animation, frame, region, sound,
// script-list and children files, the path macros and the preferences line.
#include "objects/factory.h"
#include "objects/globals.h"
#include "objects/loader_detail.h"
#include "objects/loadsource.h"
#include "platform/files.h"
#include "platform/services.h"
#include "script/scriptstate.h"
#include "sound/dshowobj.h"
#include "sound/soundstate.h"
#include "text/convert.h"
#include "text/eventlog.h"
#include "text/strings.h"
#include "text/textfile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace cb {

namespace {

// Type words map to creators in lower case; the function-local static is built on first use, so
// registration works from any point of start-up.
std::map<std::string, KindCreator>& Kinds() {
    static std::map<std::string, KindCreator> kinds;
    return kinds;
}

// A definition file, read line by line. A file that is missing has been reported by OpenTextFileOrWarn and
// reads as empty, so the object loads without what it would have held.
class DefinitionFile {
public:
    // Open notes the path as read before opening it, so a missing file still appears, with no
    // stamp, among the files a recorded load read.
    explicit DefinitionFile(const std::string& path) : stream_(Open(path)) {}
    bool AtEnd() const { return !stream_ || stream_->AtEndOfStream(); }
    // Each call counts a line even past the end, where it gives "", so a fixed block read from a
    // short file gets empty strings: nine lines read from a three-line object file leave lines[3]
    // to lines[8] empty.
    std::string Line() {
        ++linesRead_;
        return AtEnd() ? std::string() : stream_->ReadLine();
    }
    // How many lines Line has given: the 0-based index of the next one.
    int LinesRead() const { return linesRead_; }

private:
    static TextStreamPtr Open(const std::string& path) {
        NoteFileRead(path);
        return OpenTextFileOrWarn(path, kForReading, false);
    }

    TextStreamPtr stream_;
    int linesRead_ = 0;
};

// Whether a preferences line has a word that sets the keyword's number ("xpos_120").
bool SetsNumber(const std::string& line, std::string_view keyword) {
    // In "state_on xpos_120" the word "xpos_120" splits into "xpos" and "120", which ToInt16
    // reads, so the answer is true; "xpos_left" gives false.
    for (const std::string& word : SplitNonEmpty(line, " ")) {
        auto pieces = SplitNonEmpty(word, "_");
        if (pieces.size() > 1 && IEquals(pieces[0], keyword) && ToInt16(pieces[1])) return true;
    }
    return false;
}

// Floors, so "12.7" gives 12 and "-0.5" gives -1; text that is not a number, or floors outside the
// int16 range such as "40000", gives 0 rather than a wrapped value.
int16_t WholeNumber16(const std::string& text) {
    auto value = ToDouble(text);
    if (!value) return 0;
    double floored = std::floor(*value);
    if (floored < INT16_MIN || floored > INT16_MAX) return 0;
    return static_cast<int16_t>(floored);
}

// GamePath is joined with no separator, so relative names such as "\Info\GlobalReferences\x.txt"
// carry their own leading one.
std::string FullPath(const std::string& relative) { return GamePath + relative; }

} // namespace

bool IsNothing(const std::string& name) { return IEquals(name, "nothing"); }

void RegisterKind(const std::string& typeWord, KindCreator creator) {
    Kinds()[ToLower(typeWord)] = std::move(creator);
}

KindCreator KindFor(const std::string& typeWord) {
    auto it = Kinds().find(ToLower(typeWord));
    return it == Kinds().end() ? KindCreator() : it->second;
}

bool MakesNoObject(const std::string& typeWord) { return IEquals(typeWord, "playareasquare"); }

// The folder part relative to GamePath, kept with its final separator: GamePath +
// "\Info\Hall1\door.txt" gives "\Info\Hall1\"; a name with no "\" or "/" gives "".
std::string GetObjectDirectory(const std::string& path) {
    std::string rest = SF_remove(path, GamePath);
    size_t cut = rest.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : rest.substr(0, cut + 1);
}

std::string PreviousDirectory(const std::string& dir) {
    // The folder up to and including the separator before the final one.
    if (dir.size() < 2) return dir;
    // Searching from size - 2 skips the trailing separator; a name shorter than two characters, or
    // with no earlier separator, comes back unchanged.
    size_t cut = dir.find_last_of("\\/", dir.size() - 2);
    return cut == std::string::npos ? dir : dir.substr(0, cut + 1);
}

// Only the first macro found is expanded, checked in the order current, previous, global; the
// global one ignores dir, and a name with no macro comes back as given.
std::string ExpandDirectoryMacros(const std::string& dir, const std::string& name) {
    if (IContains(name, "<CurrentDirectory>\\")) return dir + SF_remove(name, "<CurrentDirectory>\\");
    if (IContains(name, "<PreviousDirectory>\\"))
        return PreviousDirectory(dir) + SF_remove(name, "<PreviousDirectory>\\");
    if (IContains(name, "<GlobalDirectory>\\"))
        return std::string("\\Info\\GlobalReferences\\") + SF_remove(name, "<GlobalDirectory>\\");
    return name;
}

// Directory macros go first, then only the first of <RootObjectName>\, <ObjectName> and
// <ObjectType> present is replaced: with directory "\Info\Hall1\" and ObjectName "cat",
// "<CurrentDirectory>\<ObjectName>.wav" gives "\Info\Hall1\cat.wav".
std::string GameObject::LoadCurrentDirectory(const std::string& fileName) const {
    std::string name = ExpandDirectoryMacros(m_strObjectDirectory, fileName);
    if (IContains(name, "<RootObjectName>\\"))
        return SF_replace(name, "<RootObjectName>\\", GetRootObjectName() + "\\");
    if (IContains(name, "<ObjectName>")) return SF_replace(name, "<ObjectName>", ObjectName);
    if (IContains(name, "<ObjectType>")) return SF_replace(name, "<ObjectType>", ObjectType);
    return name;
}

// Worked cases: "10+5" gives 15, "stable+5" gives -5, "stable" gives -1, and "40\128" gives code
// 40 with set size 128. Only the "\" and "/" forms write frameSetSize; unreadable numbers count as
// 0.
bool ParsePlacement(const std::string& line, bool isX, int32_t& code, int32_t& frameSetSize) {
    auto number = [](const std::string& text) { return ToInt32Or(text, 0); };
    auto withoutFirstBlank = [](const std::string& text) { return SF_remove(text, " "); };
    for (const char* separator : {"\\", "/"}) {
        if (!IContains(line, separator)) continue;
        std::string compact = withoutFirstBlank(line);
        std::string a = SF_splitLeft(compact, separator);
        std::string b = SF_splitRight(compact, separator);
        code = IContains(a, "stable") ? -1 : number(a);
        frameSetSize = number(b);
        return true;
    }
    if (!IContains(line, "+")) {
        code = IContains(line, "stable") ? -1 : number(line);
        return true;
    }
    std::string compact = withoutFirstBlank(line);
    std::string a = SF_splitLeft(compact, "+");
    int32_t b = number(SF_splitRight(compact, "+"));
    if (!IContains(a, "stable")) {
        code = number(a) + b;
        return true;
    }
    if (b == 0 && isX) {
        // An offset of 0 cannot be written as a code (-0 is the absolute 0). The frame stays at the object's
        // position and the author hears of it; the game goes on.
        code = -1;
        return false;
    }
    code = -b;
    return true;
}

namespace {
// Objects inside objects deeper than this are not loaded: no game comes near it, and it bounds the load.
constexpr size_t kMaxObjectNesting = 64;

// The object files being loaded, outermost first. A children file that names one of them again would load
// objects inside objects without end.
std::vector<std::string>& LoadingChain() {
    static std::vector<std::string> chain;
    return chain;
}

// Pushes the key on construction and pops it on destruction, so every return from CreateGameObject
// after it, the early ones included, takes the file off the chain.
class ChainLink {
public:
    explicit ChainLink(std::string key) { LoadingChain().push_back(std::move(key)); }
    ~ChainLink() { LoadingChain().pop_back(); }
    ChainLink(const ChainLink&) = delete;
    ChainLink& operator=(const ChainLink&) = delete;
};
} // namespace

// The key is device and inode when stat succeeds, so two spellings of one file match; otherwise it
// is the lower-cased normalized path. A file reached again through its own descendants returns
// null here, and LoadChildrenObjects skips it.
GameObjectPtr CreateGameObject(const std::string& path, int32_t surface,
                               const std::shared_ptr<MessageTarget>& parent) {
    // The file itself, however its path is spelled ("." and ".." parts, capitals, links).
    auto real = platform::Files().Resolve(path);
    std::string key = ToLower(platform::NormalizePath(path));
    if (struct stat st{}; real && ::stat(real->c_str(), &st) == 0)
        key = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    auto& chain = LoadingChain();
    if (std::find(chain.begin(), chain.end(), key) != chain.end()) {
        platform::Inform("The object " + path + " is named among its own children. It is left out there.");
        return nullptr;
    }
    if (chain.size() >= kMaxObjectNesting) {
        platform::Inform("The object " + path + " is nested more than " + std::to_string(kMaxObjectNesting) +
                         " objects deep. It is left out.");
        return nullptr;
    }
    // A load that starts here (a screen, a shared object) keeps the files it reads, its children's included.
    const bool startsLoad = chain.empty();
    std::vector<FileRead> filesRead;
    std::optional<FilesReadCollector> collecting;
    // Only the outermost call makes a collector; nested loads make none, so NoteFileRead, which
    // writes to the innermost collector, puts their files into this one, the object file itself
    // included.
    if (startsLoad && RecordFilesRead) collecting.emplace(filesRead);
    ChainLink link(key);
    std::string dir = GetObjectDirectory(path);
    DefinitionFile file(path);
    // The object file's lines by index: 0 type word, 1 name, 2 depth, 6 data file, 7 children
    // file, 8 preferences line.
    std::string lines[9];
    for (std::string& line : lines)
        line = file.Line();
    KindCreator create = KindFor(lines[0]);
    if (!create) {
        // The "playareasquare" word returns null without a warning; every other unknown word is
        // logged.
        if (MakesNoObject(lines[0])) return nullptr;
        LogEvent("No object kind for the type word '" + lines[0] + "' in " + path, kWarning);
        return nullptr;
    }
    GameObjectPtr object = create();
    object->Source().objectFile = path;
    int16_t width = WholeNumber16(lines[4]);
    int16_t height = WholeNumber16(lines[5]);
    // The data file goes in as a full path, while the children file stays relative to GamePath as
    // LoadSource keeps it; LoadChildrenObjects adds GamePath itself.
    object->LoadObject(lines[0], lines[1], FullPath(ExpandDirectoryMacros(dir, lines[6])),
                       WholeNumber16(lines[2]), parent, width, height, ExpandDirectoryMacros(dir, lines[7]),
                       lines[8], surface);
    // The collector holds a reference to filesRead and must be popped before the vector is moved
    // out; on the early returns, reverse destruction order pops it before filesRead goes.
    collecting.reset();
    if (startsLoad) object->Source().filesRead = std::move(filesRead);
    return object;
}

void GameObject::LoadObject(const std::string& objType, const std::string& objName,
                            const std::string& dataFileName, int16_t depth,
                            const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut,
                            int16_t& heightOut, const std::string& childrenFile,
                            const std::string& preferences, int32_t drawingSurface) {
    // The macro directory comes from the data file's folder, not the object file's, and name, type
    // and directory are set before ReadDataFile because every reader expands macros with them.
    m_strObjectDirectory = GetObjectDirectory(dataFileName);
    DrawingSurface = drawingSurface;
    ObjectType = objType;
    ObjectName = objName;
    xpos = 0;
    ypos = 0;
    m_nDepth = depth;
    m_parent = parent;

    ReadDataFile(dataFileName);

    m_strCurrAnimationState.clear();
    if (IsNothing(PictureName)) PictureHandle = 0;

    // With no frames the size is 800 by 600; otherwise the frame at index 0 sets it: its own size
    // when both frame-set sizes are 0, else its frame-set size, even if only one of the two is
    // set.
    widthOut = 800;
    heightOut = 600;
    if (!m_colAnimationFrames.empty()) {
        const AnimationFrame& first = *m_colAnimationFrames.at(0).value;
        bool noSet = first.FrameSetWidth == 0 && first.FrameSetHeight == 0;
        widthOut = static_cast<int16_t>(noSet ? first.width : first.FrameSetWidth);
        heightOut = static_cast<int16_t>(noSet ? first.height : first.FrameSetHeight);
    }
    width = widthOut;
    height = heightOut;

    // The object's own preferences use the base state and message handling, so a kind's overrides,
    // such as SubgameObject relaying results, do not run; the position they leave is kept before
    // children load.
    detail::ApplyPreferencesTo(preferences, *this, true);
    m_source.ownX = xpos;
    m_source.ownY = ypos;
    if (!IsNothing(childrenFile)) m_source.childrenFile = childrenFile;
    LoadChildrenObjects(childrenFile, drawingSurface);
}

void GameObject::ReadDataFile(const std::string& path) {
    DefinitionFile file(path);
    std::string names[4];
    // Four names in order: state, animation, sound and script-list file, each macro-expanded; a
    // fifth line is read and passed over. An empty or "nothing" name skips that file.
    for (std::string& name : names)
        name = LoadCurrentDirectory(file.Line());
    file.Line();
    if (!IsNothing(names[0]) && !names[0].empty()) ReadStateFile(FullPath(names[0]));
    if (!IsNothing(names[1]) && !names[1].empty()) ReadAnimationFile(FullPath(names[1]));
    if (!IsNothing(names[2]) && !names[2].empty()) ReadSoundFile(FullPath(names[2]));
    if (!IsNothing(names[3]) && !names[3].empty()) ReadScriptListFile(FullPath(names[3]));
}

// Blocks of six lines: name, sound, animation and script state, then two passed over. A name on
// the file's very last line starts no state; a repeated name is not added and is warned of.
void GameObject::ReadStateFile(const std::string& path) {
    DefinitionFile file(path);
    std::string first = file.Line();
    if (IsNothing(first)) return;
    while (!file.AtEnd()) {
        ObjState state;
        state.Name = first;
        state.SoundState = file.Line();
        state.AnimationState = file.Line();
        state.ScriptState = file.Line();
        file.Line();
        file.Line();
        if (!m_colObjStates.Add(state.Name, state))
            LogEvent("State '" + state.Name + "' defined twice in " + path, kWarning);
        if (!file.AtEnd()) first = file.Line();
    }
}

// The picture line gets directory macros and then lower-case "<rootobjectname>"; with no picture,
// the frame file and every animation state are left unread.
void GameObject::ReadAnimationFile(const std::string& path) {
    DefinitionFile file(path);
    std::string picture =
        SF_replace(LoadCurrentDirectory(file.Line()), "<rootobjectname>", GetRootObjectName());
    PictureName = picture;
    if (IsNothing(picture) || picture.empty()) {
        PictureName = "nothing";
        m_bNoPicture = true;
        return;
    }
    std::string frameFile = LoadCurrentDirectory(file.Line());
    LoadPicture();
    if (!IsNothing(frameFile) && !frameFile.empty()) ReadFrameFile(FullPath(frameFile));
    FindFrameCovers();

    // Each state is a name, an interval (0 when unreadable), a loop line, the directive line, then
    // one frame-set line per track, split on blanks, up to "statedone" or the end.
    while (!file.AtEnd()) {
        AnimationState state;
        state.Name = file.Line();
        state.Interval = ToInt16Or(file.Line(), 0);
        state.SetLoopState(file.Line());
        file.Line(); // the directive file, named but not used
        while (!file.AtEnd()) {
            std::string track = file.Line();
            if (IEquals(track, "statedone")) break;
            state.AddFrameSet(SplitNonEmpty(track, " "));
        }
        std::string key = state.Name;
        AddAnimationState(std::move(state), key);
    }
}

void GameObject::AddAnimationState(AnimationState a, const std::string& key) {
    if (!m_colAnimationStates.Add(key, std::move(a)))
        LogEvent("Animation state '" + key + "' defined twice in object " + ObjectName, kWarning);
}

// Blocks of nine lines: name (trimmed), region file, X and Y placement, texture X and Y, width,
// height, and one passed over. Each block is read whole before it is parsed, so a bad line never
// shifts the next frame.
void GameObject::ReadFrameFile(const std::string& path) {
    DefinitionFile file(path);
    while (!file.AtEnd()) {
        auto frame = std::make_shared<AnimationFrame>();
        frame->Name = Trim(file.Line());
        std::string regions = file.Line();
        std::string xLine = file.Line();
        std::string yLine = file.Line();
        frame->textureX = ToInt32Or(file.Line(), 0);
        frame->textureY = ToInt32Or(file.Line(), 0);
        frame->width = ToInt32Or(file.Line(), 0);
        frame->height = ToInt32Or(file.Line(), 0);
        file.Line();

        if (!ParsePlacement(xLine, true, frame->ScreenX, frame->FrameSetWidth))
            platform::Inform("Error: Cannot have the line 'stable+0'");
        ParsePlacement(yLine, false, frame->ScreenY, frame->FrameSetHeight);

        // "virtual" marks a frame with no region file; any other name loads regions keyed by the
        // frame's name, which RegionName then repeats.
        if (IEquals(regions, "virtual")) {
            frame->IsVirt = true;
        } else if (!IsNothing(regions) && !regions.empty()) {
            frame->RegionFile = FullPath(LoadCurrentDirectory(regions));
            ReadRegionFile(frame->RegionFile, frame->Name);
            frame->RegionName = frame->Name;
        }
        std::string key = frame->Name;
        if (!m_colAnimationFrames.Add(key, std::move(frame)))
            LogEvent("Frame '" + key + "' defined twice in " + path, kWarning);
    }
}

// Blocks of five lines: name, X1, Y1, X2, Y2, each unreadable number 0. All regions of one file
// form a single list for the frame; a first line of "nothing" adds no list at all.
void GameObject::ReadRegionFile(const std::string& path, const std::string& frameName) {
    DefinitionFile file(path);
    std::vector<Region> regions;
    std::string first = file.Line();
    if (IsNothing(first)) return;
    while (!file.AtEnd()) {
        Region region;
        region.Name = first;
        region.X1 = ToInt16Or(file.Line(), 0);
        region.Y1 = ToInt16Or(file.Line(), 0);
        region.X2 = ToInt16Or(file.Line(), 0);
        region.Y2 = ToInt16Or(file.Line(), 0);
        regions.push_back(std::move(region));
        if (!file.AtEnd()) first = file.Line();
    }
    if (!m_colRegionLists.Add(frameName, std::move(regions)))
        LogEvent("Regions of frame '" + frameName + "' given twice in " + path, kWarning);
}

void GameObject::ReadSoundFile(const std::string& path) {
    m_ptrSoundPlayer = std::make_shared<DShowObj>();
    DefinitionFile file(path);
    while (!file.AtEnd()) {
        std::string name = file.Line();
        std::string fileName = SF_replace(file.Line(), "<objectname>", ObjectName);
        std::string loop = file.Line();
        std::string directives = file.Line();

        // A "globalsound_" prefix on either line shares a global sound state. Name
        // "globalsound_click" keys it under the global's own name; name "tap" with file
        // "globalsound_click" keys it under "tap". A missing global is warned of and its block
        // skipped.
        if (IContains(name, "globalsound_") || IContains(fileName, "globalsound_")) {
            bool byName = IContains(name, "globalsound_");
            std::string globalName = SF_remove(byName ? name : fileName, "globalsound_");
            auto global = FindGlobalSoundState(globalName);
            if (!global) {
                LogEvent("Global sound '" + globalName + "' not found for object " + ObjectName, kWarning);
                continue;
            }
            m_colSoundStates.Add(byName ? global->Name() : name, global);
            continue;
        }

        auto sound = std::make_shared<SoundState>();
        sound->SetName(name);
        sound->SetParent(this);
        const std::string soundFile = FullPath(LoadCurrentDirectory(fileName));
        NoteFileRead(soundFile);
        sound->Initialize(soundFile, false);
        sound->SetLoopState(loop);
        // A directive whose part before "_" is "load", e.g. "load_now", loads the sound at once.
        for (const std::string& word : SplitNonEmpty(directives, " "))
            if (IEquals(SF_splitLeft(word, "_"), "load")) sound->LoadSound();
        if (!m_colSoundStates.Add(name, sound))
            LogEvent("Sound state '" + name + "' defined twice in " + path, kWarning);
    }
}

std::vector<std::string>
ReadScriptLines(const std::string& path,
                const std::function<std::string(const std::string&)>& expandInclusion) {
    std::vector<std::string> lines;
    DefinitionFile file(path);
    while (!file.AtEnd()) {
        std::string line = file.Line();
        // Any line containing "subscript" anywhere counts as an inclusion, its second word the
        // file. Only one level is expanded: included lines are copied as they are, even when they
        // hold "subscript" themselves.
        if (!IContains(line, "subscript")) {
            lines.push_back(std::move(line));
            continue;
        }
        auto words = SplitNonEmpty(line, " ");
        if (words.size() < 2) continue; // an inclusion without a file name includes nothing
        DefinitionFile included(FullPath(expandInclusion(words[1])));
        while (!included.AtEnd())
            lines.push_back(included.Line());
    }
    return lines;
}

void GameObject::ReadScriptListFile(const std::string& path) {
    DefinitionFile file(path);
    // Blocks of three lines: name, script file, one passed over. Name "globalscript_door" shares
    // the global state "door" under the key "door"; a missing one is warned of.
    while (!file.AtEnd()) {
        std::string name = file.Line();
        std::string fileName = file.Line();
        file.Line();
        if (IContains(name, "<object"))
            name = SF_replace(SF_replace(name, "<objectname>", ObjectName), "<objecttype>", ObjectType);
        if (IContains(name, "globalscript_")) {
            std::string globalName = SF_remove(name, "globalscript_");
            auto global = FindGlobalScriptState(globalName);
            if (global)
                m_colScriptStates.Add(globalName, global);
            else
                LogEvent("Global script '" + globalName + "' not found for object " + ObjectName, kWarning);
            continue;
        }
        if (IContains(fileName, "<object")) fileName = SF_replace(fileName, "<objectname>", ObjectName);
        auto script = std::make_shared<ScriptState>();
        script->Name = name;
        script->Parse(ReadScriptLines(FullPath(LoadCurrentDirectory(fileName)),
                                      [this](const std::string& n) { return LoadCurrentDirectory(n); }));
        if (!m_colScriptStates.Add(name, script))
            LogEvent("Script '" + name + "' defined twice in " + path, kWarning);
    }
}

void GameObject::LoadChildrenObjects(const std::string& fileName, int32_t surface) {
    if (IsNothing(fileName) || fileName.empty()) return;
    DefinitionFile file(FullPath(fileName));
    while (!file.AtEnd()) {
        const int index = file.LinesRead();
        std::string line = Trim(file.Line());
        if (line.empty()) continue;
        std::string reference = SF_splitLeft(line, " ");
        GameObjectPtr child;
        // "GlobalObject" anywhere marks a shared object named by the second "_" piece of the first
        // word: "GlobalObject_Scalpel xpos_10" looks up "Scalpel".
        const bool shared = IContains(line, "GlobalObject");
        if (shared) {
            auto pieces = SplitNonEmpty(reference, "_");
            if (pieces.size() >= 2) child = FindGlobalObject(pieces[1]);
            if (!child) LogEvent("Global object of '" + line + "' not found", kWarning);
        } else {
            // weak_from_this makes this object the parent, or null if no shared pointer owns it.
            // CreateGameObject returns null for an unknown kind, a cycle or too deep a nesting,
            // and such lines are skipped.
            child =
                CreateGameObject(FullPath(LoadCurrentDirectory(reference)), surface, weak_from_this().lock());
        }
        if (!child) continue;
        // The full, non-base handling runs here, so a shared object listed again re-enters its
        // named state, or "default", and turns visible unless the line says otherwise.
        detail::ApplyPreferencesTo(line, *child, false);
        ChildLine made{index, child->xpos, child->ypos};
        // A shared object keeps the place it had unless the line gives one.
        if (shared && !SetsNumber(line, "xpos")) made.x.reset();
        if (shared && !SetsNumber(line, "ypos")) made.y.reset();
        AddChildObject(child);
        // The line is recorded only when the child now sits under its name in the children, so a
        // kind that drops children, like MenuObject, records none.
        if (const GameObjectPtr* kept = m_children.Find(child->ObjectName); kept && *kept == child)
            m_source.childLines.Add(child->ObjectName, made);
    }
}

void GameObject::ApplyPreferences(const std::string& line, GameObject& target) {
    detail::ApplyPreferencesTo(line, target, false);
}

void detail::ApplyPreferencesTo(const std::string& line, GameObject& target, bool baseOnly) {
    std::string state;
    std::string runState;
    bool visibleWord = false;
    // Words are keyword_value pairs; the last state or runstate word wins, and an unreadable xpos
    // or ypos keeps the current value. xpos is set directly, while ypos goes through SetYPos.
    for (const std::string& word : SplitNonEmpty(line, " ")) {
        auto pieces = SplitNonEmpty(word, "_");
        if (pieces.empty()) continue;
        const std::string& keyword = pieces[0];
        std::string value = pieces.size() > 1 ? pieces[1] : std::string();
        if (IEquals(keyword, "visible")) {
            visibleWord = true;
            if (IEquals(value, "on")) target.Visible = true;
            if (IEquals(value, "off")) target.Visible = false;
        } else if (IEquals(keyword, "state")) {
            state = value;
        } else if (IEquals(keyword, "runstate")) {
            runState = value;
        } else if (IEquals(keyword, "xpos")) {
            target.xpos = ToInt16Or(value, target.xpos);
        } else if (IEquals(keyword, "ypos")) {
            target.SetYPos(ToInt16Or(value, target.ypos));
        }
    }
    // State comes before run state: "state_open runstate_blink" enters "open", then sends
    // "runstate_blink" with no child; with no state word, "default" is entered.
    std::string enter = state.empty() ? "default" : state;
    if (baseOnly)
        target.GameObject::ProcessState(enter);
    else
        target.ProcessState(enter);
    if (!runState.empty()) {
        if (baseOnly)
            target.GameObject::HandleMessage("runstate_" + runState, nullptr);
        else
            target.HandleMessage("runstate_" + runState, nullptr);
    }
    // Any visible word, even "visible_dim", leaves Visible as it was; only a line with none turns
    // the object visible.
    if (!visibleWord) target.Visible = true;
}

} // namespace cb
