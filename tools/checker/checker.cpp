// The content checker: a careful reader over the definition formats that remembers where every line came
// from, with the engine's own name expansion, placement rules and kind table.
#include "checker.h"

#include "critterbet_version.h"

#include "flow/gamestart.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/loader_detail.h"
#include "platform/files.h"
#include "puzzles/puzzle.h"
#include "text/convert.h"
#include "text/strings.h"
#include "text/textfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>

namespace cb::checker {

namespace {

using Names = std::set<std::string>; // lower-case, as every name is compared

// Every name the checker stores or looks up passes through this, so names that differ only in
// letter case count as one; Has finds a name only in sets that were filled through Key.
std::string Key(std::string_view name) { return ToLower(name); }
bool Has(const Names& names, std::string_view name) { return names.count(Key(name)) != 0; }
// "nothing" is the formats' word for an empty slot, so a line holding it names no file, state or
// animation.
bool IsNothing(std::string_view name) { return IEquals(name, "nothing"); }

// An object that only expands names, so that file names are expanded by the engine's own rules.
class NameExpander : public GameObject {
public:
    // Sets only the fields that the engine's name expansion reads, so LoadCurrentDirectory and
    // GetRootObjectName work for this type, name and folder. Nothing else of a game object is
    // built.
    NameExpander(const std::string& type, const std::string& name, const std::string& directory) {
        ObjectType = type;
        ObjectName = name;
        m_strObjectDirectory = directory;
    }
    // Gives the folder passed to the constructor. CheckShooterArea expands its cell list entries
    // against it.
    const std::string& Directory() const { return m_strObjectDirectory; }
};

struct File {
    // Read sets this. When the file exists it is the resolved path made relative to the game
    // folder; otherwise it is the asked-for name with slashes turned forward and leading ones
    // dropped, e.g. "\Info\x.txt" becomes "Info/x.txt". Report matches files by this text.
    std::string shown; // as reported: relative to the game folder, real capitals when it exists
    // Empty when the file does not exist, so a loop over the lines does nothing for a missing
    // file.
    std::vector<std::string> lines;
    bool exists = false;
};

// One script line and where it came from (scripts take in the lines of their sub-script files).
struct ScriptLine {
    std::string text;
    // Points into the checker's file cache. std::map nodes never move on insertion, so the pointer
    // stays valid while more files are read.
    const File* file;
    // 1-based line within that file, which may be a sub-script rather than the script being
    // checked.
    int line;
};

// Where a state's animation line is, for a state that shows no frame when entered: the object is then
// neither drawn nor ever under the pointer.
struct Blind {
    const File* file;
    // 1-based line of the animation name in the states file. A blind state is reported there.
    int line;
};

struct ObjectInfo {
    std::string name;
    std::string type;
    // Lower-cased state names. CheckPreferences and the cell and piece checks test names against
    // them.
    Names states;
    // Sound state names after globalsound_ names are resolved, copied from ReadData's parts.
    Names sounds;
    // Holds only the first record of each state name, because ReadStates skips NoteBlind for
    // duplicates.
    std::map<std::string, Blind> blind; // by state key
    // CheckPuzzle and CheckCells read this again to report at its lines, and CheckCells keys its
    // once-only set on it.
    std::string objectFile;             // the game name of its object file
};

// What a cell of a subgame must have for the rules that drive it.
struct CellRole {
    const char* what; // "a bobbler bad cell"
    std::vector<const char*> states;
    std::vector<const char*> sounds;
};

// Thrown inside the script walk when a block runs past the last line; caught right there.
struct Unclosed {
    // Index, in the joined line list, of the begin or if line whose block never closes.
    // CheckStructure reports it at that line's own file and line.
    size_t opener;
};

class Checker {
public:
    explicit Checker(std::string gamePath) : gamePath_(std::move(gamePath)) {
        // Easy puzzles come from a parallel tree beside Info; with one, both trees are checked.
        auto easy = platform::Files().Resolve(gamePath_ + "\\InfoEasy");
        // The InfoEasy test runs only once. CheckPuzzle adds an easy variant of a puzzle file only
        // when this folder was there at construction.
        easyTree_ = easy && std::filesystem::is_directory(*easy);
    }

    std::vector<Problem> Run() {
        // The catalogue comes first because BuildCatalogue fills the screen names that
        // CheckTargets tests every script's cs_ and toscreen_ words against.
        const File& catalogue = Read("\\Info\\screens.txt");
        BuildCatalogue(catalogue);
        // These are only tested for presence. SeverityOf makes a missing TimeToLoad.txt a warning
        // and a missing doodle.wma an error.
        for (const char* name : {"\\Info\\TimeToLoad.txt", "\\Info\\doodle.wma"})
            if (!Read(name).exists) ReportMissing(name);
        // Global sounds, scripts and pictures are registered before any object, so the
        // globalsound_, globalscript_ and globalpicture_ names in object files can find them.
        // Global objects come before the screens so that GlobalObject_ children lines resolve.
        CheckGlobalSounds();
        CheckGlobalScripts();
        CheckGlobalPictures();
        CheckGlobalObjects("\\Info\\globalgameobjects.txt");
        CheckGlobalObjects("\\Info\\globalHotspotobjects.txt");
        const File& roleModel = Read("\\Info\\rolemodel\\patientobj.txt");
        if (roleModel.exists)
            CheckObjectFile("\\Info\\rolemodel\\patientobj.txt", nullptr, 0, std::string());
        else
            ReportMissing("\\Info\\rolemodel\\patientobj.txt");
        // Each non-blank catalogue line names a screen's object file; screens have no parent (the
        // empty string). A missing screen file gets the same message BuildCatalogue already gave
        // at the same line, and Report drops the repeat.
        for (size_t i = 0; i < catalogue.lines.size(); ++i)
            if (!Trim(catalogue.lines[i]).empty())
                CheckObjectFile(catalogue.lines[i], &catalogue, static_cast<int>(i + 1), std::string());
        // Moving out leaves problems_ empty. Each entry point below builds a fresh Checker for one
        // run.
        return std::move(problems_);
    }

    // The problems of the files every screen shares: the global sounds, scripts, pictures and objects.
    std::vector<Problem> RunShared() {
        // Runs the same global passes as Run without the screens; TimeToLoad.txt, doodle.wma and
        // the role model are not looked at.
        BuildCatalogue(Read("\\Info\\screens.txt"));
        CheckGlobalSounds();
        CheckGlobalScripts();
        CheckGlobalPictures();
        CheckGlobalObjects("\\Info\\globalgameobjects.txt");
        CheckGlobalObjects("\\Info\\globalHotspotobjects.txt");
        return std::move(problems_);
    }

    // The problems of one screen's files alone: what the rest of the game holds is read only to know its
    // names (screens, global sounds, scripts, pictures and objects).
    std::vector<Problem> RunScreen(const std::string& screenName) {
        const File& catalogue = Read("\\Info\\screens.txt");
        BuildCatalogue(catalogue);
        CheckGlobalSounds();
        CheckGlobalScripts();
        CheckGlobalPictures();
        CheckGlobalObjects("\\Info\\globalgameobjects.txt");
        CheckGlobalObjects("\\Info\\globalHotspotobjects.txt");
        // The global passes ran only to fill the name sets. Their problems, and the catalogue's,
        // are cleared before the chosen screen is checked.
        problems_.clear();
        for (size_t i = 0; i < catalogue.lines.size(); ++i) {
            if (Trim(catalogue.lines[i]).empty()) continue;
            const File& screen = Read(catalogue.lines[i]);
            if (screen.lines.size() >= 2 && IEquals(Trim(screen.lines[1]), screenName))
                CheckObjectFile(catalogue.lines[i], &catalogue, static_cast<int>(i + 1), std::string());
        }
        return std::move(problems_);
    }

private:
    // ---- files and reports ----

    const File& Read(const std::string& gameName) {
        // Cached by the lower-cased normalized path, so one file named with different capitals or
        // slashes is read once. Its File keeps one address for the Checker's life, which the
        // pointers in ScriptLine and Blind rely on.
        std::string key = Key(platform::NormalizePath(gameName));
        auto found = files_.find(key);
        if (found != files_.end()) return found->second;
        File file;
        std::string full = gamePath_ + gameName;
        // The full path is the game folder with the game name appended as it is, e.g. gamePath_ +
        // "\Info\screens.txt".
        file.exists = DoesFileExist(full);
        file.shown = gameName;
        if (file.exists) {
            file.lines = ReadAllLines(full);
            // When the path resolves, the shown name takes the real capitals from disk and is made
            // relative to the game folder by Relative.
            if (auto real = platform::Files().Resolve(full)) file.shown = Relative(*real);
        } else {
            for (char& c : file.shown)
                if (c == '\\') c = '/';
            while (!file.shown.empty() && file.shown.front() == '/')
                file.shown.erase(0, 1);
        }
        return files_.emplace(key, std::move(file)).first->second;
    }

    std::string Relative(const std::string& real) const {
        // The game folder is normalized the same way as resolved paths so that the prefix can
        // match. A path outside the folder is shown whole.
        std::string prefix = platform::NormalizePath(gamePath_) + "/";
        return real.starts_with(prefix) ? real.substr(prefix.size()) : real;
    }

    // Every problem passes through here. Problems are deduplicated by Format's text (file, line
    // and message), so one problem reached by two paths, such as a shared sub-script, is kept
    // once. Column and severity never make two problems differ.
    void Report(const std::string& shown, int line, std::string text, int column = 0) {
        Problem problem{shown, line, std::move(text)};
        problem.severity = SeverityOf(problem.text);
        // With no column given, the cached file whose shown name matches supplies the line for
        // ColumnOf.
        if (line > 0 && column == 0)
            for (const auto& [key, file] : files_)
                if (file.shown == problem.file && static_cast<size_t>(line) <= file.lines.size()) {
                    column = ColumnOf(file.lines[static_cast<size_t>(line) - 1], problem.text);
                    break;
                }
        problem.column = line > 0 ? std::max(column, 1) : 0;
        if (seen_.insert(Format(problem)).second) problems_.push_back(std::move(problem));
    }
    // Overload for callers that hold the File: its own line gives the column, so the cache search
    // is skipped.
    void Report(const File& file, int line, std::string text) {
        int column = 0;
        if (line > 0 && static_cast<size_t>(line) <= file.lines.size())
            column = ColumnOf(file.lines[static_cast<size_t>(line) - 1], text);
        Report(file.shown, line, std::move(text), column);
    }

    // Problems the game goes on with unharmed.
    static Severity SeverityOf(std::string_view text) {
        // Without its loading steps the game loads all the same, with no steps on the progress bar.
        if (text == "missing file \\Info\\TimeToLoad.txt") return Severity::Warning;
        // These are matched as substrings of the message, so the wording elsewhere decides
        // severity. They cover ReportCutShort's all-blank note, CheckStructure's empty script and
        // CheckPiece's movable flow piece.
        for (const char* harmless :
             {"(blank lines at the end of the file)", "the script is empty", "never meets"})
            if (text.find(harmless) != std::string_view::npos) return Severity::Warning;
        return Severity::Error;
    }

    // Where in the line the problem is: the first word it quotes ('word') that the line holds, else the
    // line's first character that is not blank.
    static int ColumnOf(const std::string& line, std::string_view text) {
        // Scans quoted words in order: for "the track names the frame 'a', ..." it looks for a in
        // the line. A nonzero result from Find is used as the column. A quote with no closing
        // partner ends the scan.
        for (size_t open = text.find('\''); open != std::string_view::npos;) {
            const size_t close = text.find('\'', open + 1);
            if (close == std::string_view::npos) break;
            const std::string_view quoted = text.substr(open + 1, close - open - 1);
            if (!quoted.empty())
                if (const size_t at = Find(line, quoted)) return static_cast<int>(at);
            open = text.find('\'', close + 1);
        }
        // Fallback: the 1-based first non-blank character, or 1 for a line that is all blank.
        const size_t first = line.find_first_not_of(" \t");
        return first == std::string::npos ? 1 : static_cast<int>(first + 1);
    }
    void ReportMissing(const std::string& gameName) { Report(Read(gameName), 0, "missing file " + gameName); }

    // True when the file named at from:line exists; reports it otherwise.
    bool Need(const File* from, int line, const std::string& gameName) {
        if (Read(gameName).exists) return true;
        if (from)
            Report(*from, line, "missing file " + gameName);
        else
            ReportMissing(gameName);
        return false;
    }

    // Records of `size` lines one after the other until the end of the file. A record the file cuts short is
    // reported and still handed on, as the game still builds it.
    // Global files skip records whose first line is blank, so blank lines at their end do no harm.
    void Records(const File& file, size_t size, const char* what,
                 const std::function<void(size_t first, size_t have)>& each,
                 bool blankRecordsSkipped = false) {
        // Steps through whole records from index 0. have counts the lines actually present, so
        // callbacks index only within it. Example: 10 lines in records of 4 give records at 0 and
        // 4 with have 4, then one at 8 with have 2, which is reported.
        for (size_t i = 0; i < file.lines.size(); i += size) {
            size_t have = std::min(size, file.lines.size() - i);
            // In global files a short last record that starts blank is not reported; their
            // callbacks also return at once on a blank first line.
            if (have < size && !(blankRecordsSkipped && Trim(file.lines[i]).empty()))
                ReportCutShort(file, i, size, have, what);
            each(i, have);
        }
    }

    void ReportCutShort(const File& file, size_t first, size_t size, size_t have, const char* what) {
        std::string text = "record cut short: a ";
        text.append(what);
        text.append(" record has ");
        text.append(std::to_string(size));
        text.append(" lines, the file ends after ");
        text.append(std::to_string(have));
        // The suffix is added only when every present line of the short record is blank, and
        // SeverityOf then makes the problem a warning.
        bool blank = true;
        for (size_t i = first; i < first + have; ++i)
            blank = blank && Trim(file.lines[i]).empty();
        if (blank) text.append(" (blank lines at the end of the file)");
        Report(file, static_cast<int>(first + 1), text);
    }

    void Number16(const File& file, size_t index, const char* what) {
        // ToInt16 and ToInt32 give nothing for text that is not a whole number in range. The
        // untrimmed line is quoted so ColumnOf can find it.
        if (!ToInt16(file.lines[index]))
            Report(file, static_cast<int>(index + 1),
                   std::string(what) + " '" + file.lines[index] +
                       "' is not a whole number from -32768 to 32767");
    }
    void Number32(const File& file, size_t index, const char* what) {
        if (!ToInt32(file.lines[index]))
            Report(file, static_cast<int>(index + 1),
                   std::string(what) + " '" + file.lines[index] + "' is not a whole number");
    }

    // A whole file of global or catalogue names must exist; a missing top-level file has no line to point at.
    const File& TopFile(const std::string& gameName) {
        const File& file = Read(gameName);
        if (!file.exists) ReportMissing(gameName);
        return file;
    }

    // ---- screens and globals ----

    void BuildCatalogue(const File& catalogue) {
        // Without a catalogue no screen is registered, so every later cs_ and toscreen_ target is
        // reported as unknown.
        if (!catalogue.exists) {
            ReportMissing("\\Info\\screens.txt");
            return;
        }
        for (size_t i = 0; i < catalogue.lines.size(); ++i) {
            const std::string& path = catalogue.lines[i];
            int line = static_cast<int>(i + 1);
            // Blank catalogue lines are errors here; Run and RunScreen simply skip them.
            if (Trim(path).empty()) {
                Report(catalogue, line, "blank line names no screen file");
                continue;
            }
            // A missing screen file leaves its screen name unknown. The flag makes CheckTargets
            // mention that possibility in its message.
            if (!Need(&catalogue, line, path)) {
                missingScreenFile_ = true;
                continue;
            }
            const File& screen = Read(path);
            if (screen.lines.size() < 2) {
                Report(screen, 1,
                       "record cut short: a screen file names its type and its name on lines 1 and 2");
                continue;
            }
            if (!catalogue_.insert(Key(screen.lines[1])).second)
                Report(catalogue, line,
                       "duplicate name: the screen '" + screen.lines[1] + "' is already in the catalogue");
        }
        // These screens must exist by name. The problem is tied to no catalogue line, so its line
        // is 0.
        for (const char* needed : {"introscreen", "tools", "cursors"})
            if (!Has(catalogue_, needed))
                Report(catalogue, 0,
                       std::string("the catalogue has no screen '") + needed + "', which the game needs");
    }

    void CheckGlobalSounds() {
        const File& file = TopFile("\\Info\\globalsoundstates.txt");
        // Records of 4: a name, a sound file and two lines not looked at. A name is registered
        // even when its file is missing, so objects naming it are judged only on registration.
        Records(
            file, 4, "global sound",
            [&](size_t i, size_t have) {
                if (Trim(file.lines[i]).empty()) return;
                if (!globalSounds_.insert(Key(file.lines[i])).second)
                    Report(file, static_cast<int>(i + 1),
                           "duplicate name: global sound '" + file.lines[i] + "'");
                // The file name is expanded against its own folder by ExpandOwn, then NeedSound
                // looks for the .wma.
                if (have > 1) NeedSound(file, static_cast<int>(i + 2), ExpandOwn(file.lines[i + 1]));
            },
            true);
    }

    void CheckGlobalScripts() {
        const File& file = TopFile("\\Info\\globalscriptstates.txt");
        Records(
            file, 3, "global script",
            [&](size_t i, size_t have) {
                if (Trim(file.lines[i]).empty()) return;
                if (!globalScripts_.insert(Key(file.lines[i])).second)
                    Report(file, static_cast<int>(i + 1),
                           "duplicate name: global script '" + file.lines[i] + "'");
                // Sub-script names inside a global script are expanded the same way as the
                // script's own name.
                if (have > 1)
                    CheckScript(file, static_cast<int>(i + 2), ExpandOwn(file.lines[i + 1]),
                                [this](const std::string& name) { return ExpandOwn(name); });
            },
            true);
    }

    void CheckGlobalPictures() {
        const File& file = TopFile("\\Info\\globalpictures.txt");
        Records(
            file, 3, "global picture",
            [&](size_t i, size_t have) {
                if (Trim(file.lines[i]).empty()) return;
                if (!globalPictures_.insert(Key(file.lines[i])).second)
                    Report(file, static_cast<int>(i + 1),
                           "duplicate name: global picture '" + file.lines[i] + "'");
                if (have > 1) NeedPicture(file, static_cast<int>(i + 2), ExpandOwn(file.lines[i + 1]));
            },
            true);
    }

    void CheckGlobalObjects(const std::string& listName) {
        const File& file = TopFile(listName);
        for (size_t i = 0; i < file.lines.size(); ++i) {
            std::string path = Trim(file.lines[i]);
            if (path.empty()) continue;
            // A global object gets its parent from each screen that shows it.
            auto object = CheckObjectFile(path, &file, static_cast<int>(i + 1), std::nullopt);
            if (!object) continue;
            if (globalObjects_.count(Key(object->name)))
                Report(file, static_cast<int>(i + 1), "duplicate name: global object '" + object->name + "'");
            else
                globalObjects_.emplace(Key(object->name), *object);
        }
    }

    static std::string ExpandOwn(const std::string& name) {
        // A name in a global file has no object to expand against, so its folder comes from the
        // name itself through GetObjectDirectory.
        return ExpandDirectoryMacros(GetObjectDirectory(name), name);
    }

    // ---- pictures and sounds ----

    // Pictures and sounds are not read as text: only whether they are there, and a picture's first bytes.
    bool NeedBinary(const File& from, int line, const std::string& gameName) {
        // Cached per normalized path: the resolved real path when the file exists, nothing when it
        // does not. A missing file is still reported at each place that asks, and Report drops
        // exact repeats.
        const std::string key = Key(platform::NormalizePath(gameName));
        auto known = binaries_.find(key);
        if (known == binaries_.end()) {
            // Asked of the disk, not of what the running game found there before: a picture deleted since
            // is missing, not "not a picture".
            const std::string full = gamePath_ + gameName;
            known = binaries_
                        .emplace(key, platform::Files().FileExists(full) ? platform::Files().Resolve(full)
                                                                         : std::nullopt)
                        .first;
        }
        if (!known->second) Report(from, line, "missing file " + gameName);
        return known->second.has_value();
    }

    void NeedPicture(const File& from, int line, const std::string& gameName) {
        if (!NeedBinary(from, line, gameName)) return;
        if (!checkedPictures_.insert(Key(gameName)).second) return;
        char head[4] = {};
        // The cached real path is present whenever NeedBinary returned true. A file shorter than 4
        // bytes leaves the rest of head zero, so it matches no signature.
        std::ifstream(*binaries_[Key(platform::NormalizePath(gameName))], std::ios::binary).read(head, 4);
        const std::string_view start(head, 4);
        // These are the starts of a BMP ("BM"), a JPEG (0xFF 0xD8) and a GIF ("GIF8").
        // checkedPictures_ keeps each picture's header from being read twice.
        bool known = start.starts_with("BM") || start.starts_with("\xFF\xD8") || start.starts_with("GIF8");
        if (!known) Report(from, line, "the picture " + gameName + " is not a BMP, JPEG or GIF file");
    }

    void NeedSound(const File& from, int line, const std::string& gameName) {
        // The game plays a name ending in ".wav" from the file of the same name ending in ".wma".
        NeedBinary(from, line, SF_replace(gameName, ".wav", ".wma"));
    }

    // ---- objects ----

    // parent: the name of the object the new one is a child of; none when it is not known yet (a global
    // object), "" when it has none (a screen).
    std::optional<ObjectInfo> CheckObjectFile(const std::string& gameName, const File* from, int fromLine,
                                              const std::optional<std::string>& parent) {
        // A missing file ends the check here. The report goes at the referring line, or at file
        // level when from is null.
        if (!Need(from, fromLine, gameName)) return std::nullopt;
        std::string key = Key(platform::NormalizePath(gameName));
        // loading_ holds the keys of the object files being loaded, outermost first. Meeting the
        // same key again means the object contains itself through its children. With no referring
        // line the cycle is dropped without a report.
        for (const std::string& loading : loading_) {
            if (loading != key) continue;
            if (from)
                Report(*from, fromLine, "the object " + gameName + " holds itself: loading it never ends");
            return std::nullopt;
        }
        // When 65 keys are already on the stack the next object is refused. This bounds the
        // recursion that runs through CheckChildren.
        if (loading_.size() > 64) {
            if (from) Report(*from, fromLine, "objects nested more than 64 deep");
            return std::nullopt;
        }
        // Pushed before LoadObject and popped after, so the stack holds only the current chain of
        // nested children.
        loading_.push_back(key);
        auto info = LoadObject(gameName, parent);
        loading_.pop_back();
        return info;
    }

    std::optional<ObjectInfo> LoadObject(const std::string& gameName,
                                         const std::optional<std::string>& parent) {
        const File& file = Read(gameName);
        // Object file lines are: 1 type word, 2 name, 3 to 6 numbers, 7 data file, 8 children file
        // and 9 preferences. Each later read is guarded by the length, so a short file is reported
        // once and checked as far as it goes.
        if (file.lines.size() < 9) ReportCutShort(file, 0, 9, file.lines.size(), "object file");
        auto line = [&](size_t i) { return i < file.lines.size() ? file.lines[i] : std::string(); };
        ObjectInfo info{line(1), line(0), {}, {}, {}, gameName};
        // A type word that KindFor does not know ends the check, and MakesNoObject decides whether
        // that is reported. Nothing is returned either way.
        if (!KindFor(info.type)) {
            if (!MakesNoObject(info.type)) Report(file, 1, "unknown type word '" + info.type + "'");
            return std::nullopt;
        }
        for (size_t i = 2; i < 6 && i < file.lines.size(); ++i) {
            auto value = ToDouble(file.lines[i]);
            if (!value || std::floor(*value) < INT16_MIN || std::floor(*value) > INT16_MAX)
                Report(file, static_cast<int>(i + 1),
                       "'" + file.lines[i] + "' is not a number from -32768 to 32767");
        }
        // Names in the object file expand against the object file's folder. Names in the data file
        // expand against the data file's folder, which is given to the NameExpander.
        std::string dir = GetObjectDirectory(gamePath_ + gameName);
        std::string dataName = ExpandDirectoryMacros(dir, line(6));
        NameExpander object(info.type, info.name, GetObjectDirectory(gamePath_ + dataName));
        if (file.lines.size() > 6 && Need(&file, 7, dataName)) {
            const File& data = Read(dataName);
            // ReadData fills the states first, because the play-area, puzzle and preferences
            // checks test names against them.
            ReadData(object, data, info);
            if (IsPlayArea(info.type)) CheckPlayArea(object, data, info, parent);
            if (IEquals(info.type, "puzzle")) CheckPuzzle(object, data, info);
        }
        if (file.lines.size() > 8) CheckPreferences(file, 9, file.lines[8], info);
        std::string children = ExpandDirectoryMacros(dir, line(7));
        // Children come last, once this object's states and sounds are known. A children line that
        // is empty or "nothing" names no file.
        if (file.lines.size() > 7 && !IsNothing(children) && !children.empty() && Need(&file, 8, children))
            CheckChildren(object, Read(children));
        return info;
    }

    struct ObjectParts {
        // The names the object defines. ReadStates tests each state's references against them.
        Names animations, frames, sounds, scripts;
        bool picture = false;
        Names showing; // animation states whose first step shows a frame the frame file defines
    };

    void ReadData(const NameExpander& object, const File& data, ObjectInfo& info) {
        if (data.lines.size() < 4) ReportCutShort(data, 0, 5, data.lines.size(), "data file");
        std::string names[4];
        for (size_t i = 0; i < 4; ++i)
            names[i] = object.LoadCurrentDirectory(i < data.lines.size() ? data.lines[i] : "");
        auto named = [&](size_t i) {
            return i < data.lines.size() && !IsNothing(names[i]) && !names[i].empty() &&
                   Need(&data, static_cast<int>(i + 1), names[i]);
        };
        ObjectParts parts;
        // Animations, sounds and scripts are read before the states. ReadStates checks references
        // against them, and NoteBlind needs the picture flag and the showing set.
        if (named(1)) ReadAnimations(object, Read(names[1]), parts);
        if (named(2)) ReadSounds(object, Read(names[2]), parts);
        if (named(3)) ReadScriptList(object, Read(names[3]), parts);
        if (named(0)) ReadStates(Read(names[0]), parts, info);
        info.sounds = parts.sounds;
    }

    void ReadStates(const File& file, const ObjectParts& parts, ObjectInfo& info) {
        // A states file whose first line is "nothing" defines no states. CheckPreferences then
        // skips its state test.
        if (file.lines.empty() || IsNothing(file.lines[0])) return;
        size_t i = 0;
        const size_t n = file.lines.size();
        // The game builds a record whenever a line follows its first line, so one extra line at the end is
        // dropped unseen: a blank one is harmless, any other is a state the author meant to have.
        while (i < n) {
            if (i + 1 == n) {
                if (!Trim(file.lines[i]).empty()) ReportCutShort(file, i, 6, 1, "state");
                break;
            }
            // Records of 6: name, sound state, animation state, script and two lines not checked
            // here. A record of 2 to 5 lines is reported, and the lines it has are still checked.
            size_t have = std::min<size_t>(6, n - i);
            if (have < 6) ReportCutShort(file, i, 6, have, "state");
            const std::string& name = file.lines[i];
            int at = static_cast<int>(i + 1);
            // A repeated name is reported and skips NoteBlind, so the first record of a name
            // decides whether it is blind.
            if (!info.states.insert(Key(name)).second)
                Report(file, at, "duplicate name: state '" + name + "'");
            else if (i + 2 < n)
                NoteBlind(file, i + 2, name, parts, info);
            // k is the offset within the record. "nothing", "unchanged" and names the object
            // defines pass; any other name is reported at its own line.
            auto refers = [&](size_t k, const Names& have, const char* what) {
                if (i + k >= n) return;
                const std::string& ref = file.lines[i + k];
                if (IsNothing(ref) || IEquals(ref, "unchanged") || Has(have, ref)) return;
                Report(file, at + static_cast<int>(k),
                       "state '" + name + "' names the " + what + " '" + ref +
                           "', which the object does not have");
            };
            refers(1, parts.sounds, "sound state");
            refers(2, parts.animations, "animation state");
            refers(3, parts.scripts, "script");
            i += 6;
        }
    }

    // A state entered first (a cell's "default", a piece's own type) shows nothing when it names no animation
    // ("unchanged" keeps showing what is shown, which is nothing yet), when the object has no picture, or
    // when its animation's first step names no frame. An animation the object lacks is reported where it is
    // named.
    void NoteBlind(const File& file, size_t animationLine, const std::string& state, const ObjectParts& parts,
                   ObjectInfo& info) {
        const std::string& animation = file.lines[animationLine];
        // A blank, "nothing" or "unchanged" animation counts as none. An animation the object
        // lacks does not make the state blind, because ReadStates reports that name already.
        bool none = Trim(animation).empty() || IsNothing(animation) || IEquals(animation, "unchanged");
        if (!parts.picture || none || (Has(parts.animations, animation) && !Has(parts.showing, animation)))
            info.blind.emplace(Key(state), Blind{&file, static_cast<int>(animationLine + 1)});
    }

    void ReadAnimations(const NameExpander& object, const File& file, ObjectParts& parts) {
        const size_t n = file.lines.size();
        std::string picture = n > 0 ? SF_replace(object.LoadCurrentDirectory(file.lines[0]),
                                                 "<rootobjectname>", object.GetRootObjectName())
                                    : std::string("nothing");
        if (IsNothing(picture) || picture.empty()) return;
        parts.picture = true;
        // A globalpicture_ name is checked only against the registered global pictures, using the
        // text after the prefix. Any other name must be a file on disk with a picture's first
        // bytes.
        if (IContains(picture, "globalpicture_")) {
            std::string global = SF_splitRight(picture, "globalpicture_");
            if (!Has(globalPictures_, global))
                Report(file, 1, "globalpicture_" + global + " is not a registered global picture");
        } else {
            NeedPicture(file, 1, picture);
        }
        std::string frameFile = n > 1 ? object.LoadCurrentDirectory(file.lines[1]) : std::string();
        if (IsNothing(frameFile) || frameFile.empty())
            Report(file, n > 1 ? 2 : 1, "an object with a picture needs a frame file on line 2");
        else if (Need(&file, 2, frameFile))
            ReadFrames(object, Read(frameFile), parts);

        struct Track {
            size_t line;
            std::vector<std::string> frames;
        };
        size_t i = 2;
        while (i < n) {
            size_t first = i;
            const std::string& name = file.lines[i];
            if (n - i < 4) {
                ReportCutShort(file, i, 5, n - i, "animation state");
                break;
            }
            // Only the first animation of a name can add to showing. The tracks of a duplicate are
            // still checked for frames.
            bool firstOfName = parts.animations.insert(Key(name)).second;
            if (!firstOfName)
                Report(file, static_cast<int>(i + 1), "duplicate name: animation state '" + name + "'");
            Number16(file, i + 1, "the interval");
            i += 4;
            bool done = false;
            // i stops just past "statedone", ready for the next record. Without one the loop runs
            // to the file's end, so every later line is read as a track of this animation.
            for (; i < n; ++i) {
                if (IEquals(file.lines[i], "statedone")) {
                    done = true;
                    ++i;
                    break;
                }
                auto track = SplitNonEmpty(file.lines[i], " ");
                // A track line whose first word is a defined frame marks the animation as showing,
                // e.g. "f1 f2" when the frame file defines f1. Any track line of the animation can
                // set this.
                if (firstOfName && !track.empty() && Has(parts.frames, track[0]))
                    parts.showing.insert(Key(name));
                for (const std::string& frame : track)
                    if (!Has(parts.frames, frame))
                        Report(file, static_cast<int>(i + 1),
                               "the track names the frame '" + frame +
                                   "', which the frame file does not define");
            }
            if (!done)
                Report(file, static_cast<int>(first + 1),
                       "record cut short: animation state '" + name + "' has no 'statedone' line");
        }
    }

    void ReadFrames(const NameExpander& object, const File& file, ObjectParts& parts) {
        // Records of 9: name, region file, X placement, Y placement, textureX, textureY, width,
        // height and one line not checked. A frame is registered even when a later field is bad.
        Records(file, 9, "frame", [&](size_t i, size_t have) {
            std::string name = Trim(file.lines[i]);
            int at = static_cast<int>(i + 1);
            if (!parts.frames.insert(Key(name)).second)
                Report(file, at, "duplicate name: frame '" + name + "'");
            if (have > 1) {
                const std::string& regions = file.lines[i + 1];
                // "virtual", "nothing" or an empty line means the frame has no region file.
                if (!IEquals(regions, "virtual") && !IsNothing(regions) && !regions.empty()) {
                    std::string regionFile = object.LoadCurrentDirectory(regions);
                    if (Need(&file, at + 1, regionFile)) ReadRegions(Read(regionFile));
                }
            }
            if (have > 2) CheckPlacement(file, i + 2, true);
            if (have > 3) CheckPlacement(file, i + 3, false);
            static const char* kNumbers[] = {"textureX", "textureY", "the width", "the height"};
            for (size_t k = 4; k < 8 && k < have; ++k)
                Number32(file, i + k, kNumbers[k - 4]);
        });
    }

    void CheckPlacement(const File& file, size_t index, bool isX) {
        const std::string& text = file.lines[index];
        int at = static_cast<int>(index + 1);
        auto number = [](const std::string& piece) { return ToInt32(piece).has_value(); };
        // A piece is a place when it contains "stable" anywhere or is a 32-bit whole number.
        auto place = [&](const std::string& piece) { return IContains(piece, "stable") || number(piece); };
        bool ok = true;
        bool split = false;
        // Only the first separator found is used, tried in the order \, /, +, and spaces are
        // removed first. "stable + 5" becomes "stable+5": "stable" is a place and "5" a number. A
        // text with no separator must itself be a place.
        for (const char* separator : {"\\", "/", "+"}) {
            if (!IContains(text, separator)) continue;
            std::string compact = SF_remove(text, " ");
            ok = place(SF_splitLeft(compact, separator)) && number(SF_splitRight(compact, separator));
            split = true;
            break;
        }
        if (!split) ok = place(text);
        if (!ok) {
            Report(file, at,
                   std::string(isX ? "X" : "Y") + " placement '" + text + "' is not a number, 'stable', " +
                       "'A+B' or 'A\\B'");
            return;
        }
        // After the shape test, ParsePlacement gets the text. Its refusal is reported with the
        // message about "stable+0".
        int32_t code = 0, size = 0;
        if (!ParsePlacement(text, isX, code, size))
            Report(file, at,
                   "the X placement 'stable+0' cannot be used: write 'stable' for the object's own position");
    }

    void ReadRegions(const File& file) {
        if (file.lines.empty() || IsNothing(file.lines[0])) return;
        const size_t n = file.lines.size();
        // Records of 5: a name and the corners X1, Y1, X2, Y2 as 16-bit numbers. A single trailing
        // line is ignored when blank, as in ReadStates. A short record has only its present
        // corners checked.
        for (size_t i = 0; i < n; i += 5) {
            if (i + 1 == n) {
                if (!Trim(file.lines[i]).empty()) ReportCutShort(file, i, 5, 1, "region");
                break;
            }
            size_t have = std::min<size_t>(5, n - i);
            if (have < 5) ReportCutShort(file, i, 5, have, "region");
            static const char* kCorners[] = {"X1", "Y1", "X2", "Y2"};
            for (size_t k = 1; k < have; ++k)
                Number16(file, i + k, kCorners[k - 1]);
        }
    }

    void ReadSounds(const NameExpander& object, const File& file, ObjectParts& parts) {
        // Records of 4: sound state name, file name and two lines not checked. <objectname> in the
        // file name becomes the object's name before anything else happens.
        Records(file, 4, "sound", [&](size_t i, size_t have) {
            std::string name = file.lines[i];
            std::string fileName =
                have > 1 ? SF_replace(file.lines[i + 1], "<objectname>", object.ObjectName) : "";
            int at = static_cast<int>(i + 1);
            std::string key = name;
            // A globalsound_ prefix may sit in the name or in the file name. In the name, the
            // state is registered under the global sound's name, so "globalsound_click" registers
            // "click". In the file name, the record's own name is kept.
            if (IContains(name, "globalsound_") || IContains(fileName, "globalsound_")) {
                bool byName = IContains(name, "globalsound_");
                std::string global = SF_remove(byName ? name : fileName, "globalsound_");
                // An unregistered global sound is reported and its record is not registered, so
                // states that name it are reported too.
                if (!Has(globalSounds_, global)) {
                    Report(file, byName ? at : at + 1,
                           "globalsound_" + global + " is not a registered global sound");
                    return;
                }
                if (byName) key = global;
            } else if (have > 1) {
                NeedSound(file, at + 1, object.LoadCurrentDirectory(fileName));
            }
            if (!parts.sounds.insert(Key(key)).second)
                Report(file, at, "duplicate name: sound state '" + key + "'");
        });
    }

    void ReadScriptList(const NameExpander& object, const File& file, ObjectParts& parts) {
        // Records of 3: script name, script file and one line not checked. <objectname> and
        // <objecttype> in the name take the object's name and type.
        Records(file, 3, "script", [&](size_t i, size_t have) {
            std::string name = file.lines[i];
            int at = static_cast<int>(i + 1);
            if (IContains(name, "<object"))
                name = SF_replace(SF_replace(name, "<objectname>", object.ObjectName), "<objecttype>",
                                  object.ObjectType);
            // A globalscript_ name registers the global name and is not read as a file.
            if (IContains(name, "globalscript_")) {
                std::string global = SF_remove(name, "globalscript_");
                if (!Has(globalScripts_, global)) {
                    Report(file, at, "globalscript_" + global + " is not a registered global script");
                    return;
                }
                name = global;
            } else if (have > 1) {
                std::string fileName = file.lines[i + 1];
                if (IContains(fileName, "<object"))
                    fileName = SF_replace(fileName, "<objectname>", object.ObjectName);
                // The script file and its sub-script names are expanded against the data file's
                // folder through the object.
                CheckScript(file, at + 1, object.LoadCurrentDirectory(fileName),
                            [&object](const std::string& n) { return object.LoadCurrentDirectory(n); });
            }
            if (!parts.scripts.insert(Key(name)).second)
                Report(file, at, "duplicate name: script '" + name + "'");
        });
    }

    void CheckPreferences(const File& file, int at, const std::string& line, const ObjectInfo& target) {
        // Each space-separated word is keyword_value. xpos_ and ypos_ values must be 16-bit
        // numbers, and state_ and runstate_ values must be states of target. Example: "state_open"
        // on an object whose only state is "closed" is reported. An object with no states skips
        // the state test.
        for (const std::string& word : SplitNonEmpty(line, " ")) {
            auto pieces = SplitNonEmpty(word, "_");
            if (pieces.empty()) continue;
            const std::string& keyword = pieces[0];
            std::string value = pieces.size() > 1 ? pieces[1] : std::string();
            if ((IEquals(keyword, "xpos") || IEquals(keyword, "ypos")) && !ToInt16(value))
                Report(file, at, "'" + word + "': the position '" + value + "' is not a whole number");
            if ((IEquals(keyword, "state") || IEquals(keyword, "runstate")) && !target.states.empty() &&
                !Has(target.states, value))
                Report(file, at,
                       "'" + word + "' names the state '" + value + "', which the object '" + target.name +
                           "' does not have");
        }
    }

    void CheckChildren(const NameExpander& parent, const File& file) {
        for (size_t i = 0; i < file.lines.size(); ++i) {
            std::string line = Trim(file.lines[i]);
            int at = static_cast<int>(i + 1);
            if (line.empty()) continue;
            // The first word names the object file or a GlobalObject_ reference. The whole line is
            // then checked as preferences.
            std::string reference = SF_splitLeft(line, " ");
            // A line containing "GlobalObject" anywhere is a global reference. Its name is the
            // second "_" piece of the first word, e.g. "GlobalObject_lamp" gives "lamp".
            if (IContains(line, "GlobalObject")) {
                auto pieces = SplitNonEmpty(reference, "_");
                std::string name = pieces.size() >= 2 ? pieces[1] : std::string();
                auto global = globalObjects_.find(Key(name));
                if (global == globalObjects_.end()) {
                    Report(file, at,
                           "children line makes nothing: GlobalObject_" + name +
                               " is not a registered global object");
                    continue;
                }
                CheckPreferences(file, at, line, global->second);
                // A global play area is checked here against this parent, since its own load had
                // no parent to find its cell folder.
                if (IsPlayArea(global->second.type)) CheckCells(global->second, parent.ObjectName);
                continue;
            }
            // A child's file name is expanded against the parent's data folder, and the child is
            // checked with the parent's name.
            std::string path = parent.LoadCurrentDirectory(reference);
            auto child = CheckObjectFile(path, &file, at, parent.ObjectName);
            // When the child makes no object, the line is reported only if the file exists but is
            // empty or has an unknown type word. A missing file or a cycle was already reported by
            // CheckObjectFile.
            if (!child) {
                const File& object = Read(path);
                if (object.exists &&
                    (object.lines.empty() || (!KindFor(object.lines[0]) && !MakesNoObject(object.lines[0]))))
                    Report(file, at, "children line makes nothing: " + path + " has no known type word");
                continue;
            }
            CheckPreferences(file, at, line, *child);
        }
    }

    // ---- subgames ----

    static bool IsPlayArea(std::string_view type) {
        return IEquals(type, "playareabobbler") || IEquals(type, "playareablinker") ||
               IEquals(type, "playareashooter");
    }

    // Line 6 of a play area's data file names its play-area data file, whose line 4 names the shooter's
    // cell list. The bobbler and the blinker read their cells from the folder named after their parent, so
    // those are checked once the parent is known.
    void CheckPlayArea(const NameExpander& object, const File& data, const ObjectInfo& info,
                       const std::optional<std::string>& parent) {
        const bool shooter = IEquals(info.type, "playareashooter");
        const std::string areaLine = data.lines.size() >= 6 ? data.lines[5] : std::string("nothing");
        if (IsNothing(areaLine) || Trim(areaLine).empty()) {
            if (shooter)
                Report(data, 6,
                       "line 6 names no play-area data file: the shooter has no cell list and cannot start");
        } else {
            std::string areaName = object.LoadCurrentDirectory(areaLine);
            // Only the shooter's play-area data file is read further. For the other play areas,
            // presence is all that is checked.
            if (Need(&data, 6, areaName) && shooter) CheckShooterArea(object, Read(areaName));
        }
        // The shooter takes its cells from its cell list and its formations from one game-wide
        // file. The bobbler and blinker need a parent, so a global one waits for CheckChildren.
        if (shooter)
            CheckFormations();
        else if (parent)
            CheckCells(info, *parent);
    }

    void CheckShooterArea(const NameExpander& object, const File& area) {
        if (area.lines.size() < 4) {
            Report(area, static_cast<int>(std::max<size_t>(area.lines.size(), 1)),
                   "the file ends before line 4, which names the shooter's cell list");
            return;
        }
        const std::string& listLine = area.lines[3];
        if (IsNothing(listLine) || Trim(listLine).empty()) {
            Report(area, 4, "line 4 names no cell list: the shooter cannot start");
            return;
        }
        std::string listName = object.LoadCurrentDirectory(listLine);
        if (!Need(&area, 4, listName)) return;
        const File& list = Read(listName);
        struct Entry {
            std::string name;
            int line;
        };
        std::vector<Entry> entries;
        // Blank lines are skipped, and each entry keeps its own line in the list for reports.
        for (size_t i = 0; i < list.lines.size(); ++i)
            if (!Trim(list.lines[i]).empty())
                entries.push_back({ExpandDirectoryMacros(object.Directory(), Trim(list.lines[i])),
                                   static_cast<int>(i + 1)});
        if (entries.size() < 3) {
            Report(list, 1,
                   "the cell list names " + std::to_string(entries.size()) +
                       " cell files; the shooter needs at least 3: its ship, an enemy and the shot");
            return;
        }
        static const CellRole kShip{"the shooter's ship", {"default"}, {"fire", "hit"}};
        static const CellRole kEnemy{"a shooter enemy", {"default", "bad"}, {"hit"}};
        static const CellRole kShot{"the shooter's shot", {"default", "bad"}, {}};
        // Roles go by position: the first entry is the ship, the last is the shot, and each one
        // between is an enemy of type cellN, N being its 1-based place. With 4 entries: ship,
        // cell2, cell3, shot, and enemy cell2 is named cell21.
        for (size_t k = 0; k < entries.size(); ++k) {
            const Entry& entry = entries[k];
            if (!Need(&list, entry.line, entry.name)) continue;
            std::string kind = "cell" + std::to_string(k + 1);
            if (k == 0)
                CheckCell(entry.name, "cell1", "cell111", kShip);
            else if (k + 1 == entries.size())
                CheckCell(entry.name, "shot", "shot1", kShot);
            else
                CheckCell(entry.name, kind, kind + "1", kEnemy);
        }
    }

    // The formations: pairs of numbers, each formation closed by "*"; line breaks separate like blanks.
    void CheckFormations() {
        // The formations file is game-wide, so it is checked once however many shooters there are.
        if (formationsChecked_) return;
        formationsChecked_ = true;
        const std::string name = "\\info\\shooterdata.txt";
        const File& file = Read(name);
        if (!file.exists) {
            ReportMissing(name);
            return;
        }
        struct Piece {
            std::string text;
            int line;
        };
        std::vector<Piece> pieces;
        // The words of all lines run together, each remembering its line, so a pair may span a
        // line break.
        for (size_t i = 0; i < file.lines.size(); ++i)
            for (std::string& text : SplitNonEmpty(file.lines[i], " "))
                pieces.push_back({std::move(text), static_cast<int>(i + 1)});
        int formations = 0, points = 0, openLine = 0;
        // Example: "1 2 3 *" makes the point (1,2), reports 3 as having no partner because "*"
        // follows it, then closes a formation of one point. A value without a partner is skipped
        // alone, and pairing resumes at the next word.
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].text == "*") {
                if (points == 0)
                    Report(
                        file, pieces[i].line,
                        "a formation with no points: a game that picks it has no enemies and is won at once");
                ++formations;
                points = 0;
                continue;
            }
            if (i + 1 >= pieces.size() || pieces[i + 1].text == "*") {
                Report(file, pieces[i].line,
                       "the value '" + pieces[i].text + "' has no partner after it and makes no point");
                continue;
            }
            for (size_t k : {i, i + 1})
                if (!ToInt16(pieces[k].text))
                    Report(file, pieces[k].line,
                           "'" + pieces[k].text + "' is not a whole number from -32768 to 32767");
            // openLine marks the first point of the formation in progress, for the report if it is
            // never closed.
            if (points++ == 0) openLine = pieces[i].line;
            ++i;
        }
        // With no formation closed, the problem goes at the first open point, or at file level
        // when there are no points at all.
        if (formations == 0)
            Report(file, points > 0 ? openLine : 0,
                   "no formation is closed by '*': the shooter cannot start");
        else if (points > 0)
            Report(file, openLine,
                   "these points are not closed by '*': the formation they start is never used");
    }

    void CheckCells(const ObjectInfo& area, const std::string& parent) {
        const bool bobbler = IEquals(area.type, "playareabobbler");
        // Each play area's cells are checked once per parent, because one area object under two
        // parents reads two folders.
        if (!checkedCells_.insert(Key(area.objectFile) + "|" + Key(parent)).second) return;
        static const CellRole kGood{"a bobbler good cell", {"default"}, {"owww"}};
        static const CellRole kBad{"a bobbler bad cell", {"default", "bad"}, {"owww", "hit"}};
        static const CellRole kBrick{"a blinker brick", {"default", "bad"}, {"bounce"}};
        static const CellRole kBall{"the blinker ball", {"default"}, {"bounce", "hit"}};
        static const CellRole kPaddle{"the blinker paddle", {"default"}, {}};
        struct Cell {
            std::string file, type, name;
            const CellRole* role;
        };
        std::vector<Cell> cells;
        // Bobbler: gooddata.txt as type good with name cell1, and cell1data.txt to cell6data.txt
        // as type bad with name cell2. Blinker: cell1data.txt to cell5data.txt as bricks, then
        // balldata.txt and paddledata.txt.
        if (bobbler) {
            cells.push_back({"gooddata.txt", "good", "cell1", &kGood});
            for (int i = 1; i <= 6; ++i)
                cells.push_back({"cell" + std::to_string(i) + "data.txt", "bad", "cell2", &kBad});
        } else {
            for (int i = 1; i <= 5; ++i)
                cells.push_back({"cell" + std::to_string(i) + "data.txt", "cell1", "cell1", &kBrick});
            cells.push_back({"balldata.txt", "shot", "shot1", &kBall});
            cells.push_back({"paddledata.txt", "paddle", "paddle1", &kPaddle});
        }
        const File& objectFile = Read(area.objectFile);
        for (const Cell& cell : cells) {
            std::string name = "\\info\\" + parent + "\\" + cell.file;
            if (Read(name).exists)
                CheckCell(name, cell.type, cell.name, *cell.role);
            else
                Report(objectFile, 1,
                       "missing file " + name + ", a cell file of this play area under '" + parent + "'");
        }
    }

    // A cell's file is a data file; the rules enter its states and play its sounds by these names.
    void CheckCell(const std::string& gameName, const std::string& type, const std::string& name,
                   const CellRole& role) {
        // Checked once per file and role, so cell files shared by several play areas are read
        // once.
        if (!checkedCellRoles_.insert(Key(platform::NormalizePath(gameName)) + "|" + role.what).second)
            return;
        const File& data = Read(gameName);
        // The cell is read as a data file with the given type and name, expanded against its own
        // folder.
        NameExpander cell(type, name, GetObjectDirectory(gamePath_ + gameName));
        ObjectInfo info{name, type, {}, {}, {}, gameName};
        ReadData(cell, data, info);
        const std::string what = role.what;
        for (const char* state : role.states)
            if (!Has(info.states, state)) Report(data, 1, what + " needs the state '" + state + "'");
        for (const char* sound : role.sounds)
            if (!Has(info.sounds, sound))
                Report(data, 3, what + " needs the sound state '" + sound + "' (runsound " + sound + ")");
        // Blind entries are keyed by lower-cased state name, so this finds a "default" state whose
        // animation shows no frame.
        auto blind = info.blind.find("default");
        if (blind != info.blind.end())
            Report(*blind->second.file, blind->second.line,
                   "state 'default' shows no frame, so " + what + " is never seen or hit");
    }

    // ---- puzzles ----

    // Line 6 of a puzzle's data file names its puzzle file; an easy game reads it from the InfoEasy tree.
    void CheckPuzzle(const NameExpander& object, const File& data, const ObjectInfo& info) {
        if (!ToInt32(SF_splitRight(info.name, "Puzzle")))
            Report(Read(info.objectFile), 2,
                   "the puzzle's name '" + info.name +
                       "' has no number after 'Puzzle', so solving it shows no invention");
        if (!Has(info.sounds, "highlight2"))
            Report(data, 3,
                   "the puzzle needs the sound state 'highlight2', which it plays whenever a piece acts on "
                   "a flow");
        // Every piece, from the file or placed by the player, loads the piece object.
        if (!Read(PuzzleObject::kPieceFile).exists) ReportMissing(PuzzleObject::kPieceFile);
        std::string line = data.lines.size() >= 6 ? data.lines[5] : std::string("nothing");
        if (IsNothing(line) || IEquals(line, "unused") || Trim(line).empty()) return;
        line = SF_replace(line, "<objectname>", info.name);
        std::vector<std::string> variants{line};
        std::string easy = SF_replace(line, "Info", "InfoEasy");
        if (easyTree_ && easy != line) variants.push_back(easy);
        for (const std::string& variant : variants) {
            std::string name = object.LoadCurrentDirectory(variant);
            if (Need(&data, 6, name)) CheckPuzzleFile(Read(name));
        }
    }

    // Six header lines and one more, then pieces until "endobjectdefinitions": a piece is its type line, 18
    // lines of fields, its layers up to "endlayers" and two lines more. The game keeps every piece it read
    // whole and drops the one the file cuts short.
    void CheckPuzzleFile(const File& file) {
        // Each puzzle file is checked once, keyed by its shown name.
        if (!checkedPuzzleFiles_.insert(Key(file.shown)).second) return;
        const size_t n = file.lines.size();
        // Pieces start at index 7, after the six header lines and one more.
        size_t i = 7;
        while (i < n && !IEquals(file.lines[i], "endobjectdefinitions")) {
            const size_t first = i;
            // A piece needs its type line and 18 field lines. With fewer left the walk ends.
            if (n - first - 1 < 18) {
                Report(file, static_cast<int>(first + 1),
                       "record cut short: a piece has 19 lines before its layers, the file ends after " +
                           std::to_string(n - first));
                return;
            }
            // Layers begin after the 18 fields and run to "endlayers". Two lines follow it, so the
            // next piece starts 3 lines later. Example: a piece at index 7 with "endlayers" at 26
            // puts the next piece at 29.
            size_t end = first + 19;
            while (end < n && !IEquals(file.lines[end], "endlayers"))
                ++end;
            if (end == n) {
                Report(file, static_cast<int>(first + 1),
                       "record cut short: the piece '" + file.lines[first] + "' has no 'endlayers' line");
                return;
            }
            CheckPiece(file, first);
            i = end + 3;
        }
        // Running out of lines before "endobjectdefinitions" is reported at the file's last line.
        if (i >= n) Report(file, static_cast<int>(n), "the puzzle file ends before 'endobjectdefinitions'");
    }

    void CheckPiece(const File& file, size_t first) {
        const std::string& type = file.lines[first];
        // field(k) is the k-th line after the type line. at(k) is its 1-based number, first + 2 +
        // k.
        auto field = [&](size_t k) -> const std::string& { return file.lines[first + 1 + k]; };
        auto at = [&](size_t k) { return static_cast<int>(first + 2 + k); };
        struct Number {
            size_t k;
            const char* what;
            double offset; // added before rounding, as the board's own offset is
        };
        // Fields 5 and 12 are flags; fields 11 and 13 to 17 are not checked. The positions get the
        // board offset before rounding, so an x position of 32700 becomes 32775 and fails the
        // range.
        static const Number kNumbers[] = {
            {0, "velocity x", 0}, {1, "velocity y", 0},  {2, "acceleration x", 0}, {3, "acceleration y", 0},
            {4, "mass", 0},       {6, "x position", 75}, {7, "y position", 90},    {8, "grid x", 0},
            {9, "grid y", 0},     {10, "temperature", 0}};
        std::optional<double> grid[2];
        for (const Number& number : kNumbers) {
            auto value = ToDouble(field(number.k));
            double whole = value ? RoundHalfEven(*value + number.offset) : 0;
            if (!value || whole < INT16_MIN || whole > INT16_MAX) {
                Report(file, at(number.k),
                       std::string("the ") + number.what + " '" + field(number.k) +
                           "' is not a number from -32768 to 32767");
                continue;
            }
            // Only grid values that pass the range test are kept for the board test below.
            if (number.k == 8 || number.k == 9) grid[number.k - 8] = whole;
        }
        for (size_t k : {size_t{5}, size_t{12}})
            if (!ToBool(field(k)))
                Report(file, at(k),
                       std::string("the ") + (k == 5 ? "movable" : "visible") + " flag '" + field(k) +
                           "' is not True, False or a number");
        // The board has 12 columns and 8 rows, numbered from 0.
        if (grid[0] && (*grid[0] < 0 || *grid[0] > 11))
            Report(file, at(8),
                   "the grid x '" + field(8) + "' lies outside the board, whose columns are 0 to 11");
        if (grid[1] && (*grid[1] < 0 || *grid[1] > 7))
            Report(file, at(9),
                   "the grid y '" + field(9) + "' lies outside the board, whose rows are 0 to 7");

        // Only pieces that are not movable follow the flow rules; the player drags the movable ones.
        const bool movable = ToBool(field(5)).value_or(false);
        const bool flow = IsFlowPieceType(type);
        // SeverityOf makes this a warning through its "never meets".
        if (flow && movable)
            Report(file, at(5), "a flow piece that is movable never meets the pieces in its way");
        // The piece object is read once per type. Without the piece file no state checks are done.
        const ObjectInfo* piece = PieceObject(type);
        if (!piece) return;
        if (!Has(piece->states, type)) {
            // FlowRulesKnow only picks the wording; either way the piece object has no state for
            // this type.
            if (FlowRulesKnow(type))
                Report(file, static_cast<int>(first + 1),
                       "the piece object has no state '" + type + "' for this piece type");
            else
                Report(file, static_cast<int>(first + 1),
                       "unknown piece type '" + type +
                           "': the flow rules do not know it and the piece object has no state of that name");
            return;
        }
        // A piece shows its type's state: a flow piece meets others by its frames, the player picks a
        // movable one up by them.
        auto blind = piece->blind.find(Key(type));
        // A blind state is reported only for a fixed flow piece or a movable non-flow piece. A
        // fixed non-flow piece is returned here without a report, and a movable flow piece was
        // reported above.
        if (blind == piece->blind.end() || (!flow && !movable) || (flow && movable)) return;
        Report(*blind->second.file, blind->second.line,
               "state '" + type + "' shows no frame, so " +
                   (flow ? "a flow piece of this type never meets another piece"
                         : "a movable piece of this type cannot be picked up"));
    }

    // The piece object as a piece of the given type loads it (the type can take part in its file names).
    const ObjectInfo* PieceObject(const std::string& type) {
        const std::string name = PuzzleObject::kPieceFile;
        if (!Read(name).exists) {
            ReportMissing(name);
            return nullptr;
        }
        auto found = pieceObjects_.find(Key(type));
        if (found != pieceObjects_.end()) return &found->second;
        // The object is loaded as a piece of this type named puzzlepiece1, so its name expansion
        // can differ per type. Results are therefore cached by type, not by file.
        NameExpander piece(type, "puzzlepiece1", GetObjectDirectory(gamePath_ + name));
        ObjectInfo info{"puzzlepiece1", type, {}, {}, {}, name};
        ReadData(piece, Read(name), info);
        // pieceObjects_ is a std::map, so the returned pointer stays valid as more types are
        // added.
        return &pieceObjects_.emplace(Key(type), std::move(info)).first->second;
    }

    // ---- scripts ----

    void CheckScript(const File& from, int fromLine, const std::string& gameName,
                     const std::function<std::string(const std::string&)>& expandInclusion) {
        if (!Need(&from, fromLine, gameName)) return;
        const File& file = Read(gameName);
        std::vector<ScriptLine> lines;
        // A line containing "subscript" is replaced by the lines of the file named by its second
        // word, each keeping its own file and line. A sub-script's own lines are taken as they
        // stand, with no further inclusion.
        for (size_t i = 0; i < file.lines.size(); ++i) {
            int at = static_cast<int>(i + 1);
            if (!IContains(file.lines[i], "subscript")) {
                lines.push_back({file.lines[i], &file, at});
                continue;
            }
            auto words = SplitNonEmpty(file.lines[i], " ");
            if (words.size() < 2) {
                Report(file, at, "the subscript line names no file");
                continue;
            }
            std::string included = expandInclusion(words[1]);
            if (!Need(&file, at, included)) continue;
            const File& sub = Read(included);
            for (size_t k = 0; k < sub.lines.size(); ++k)
                lines.push_back({sub.lines[k], &sub, static_cast<int>(k + 1)});
        }
        // The structure is checked over the whole joined list, so a block opened in the script may
        // close in a sub-script. Screen targets are then checked line by line.
        CheckStructure(file, lines);
        for (const ScriptLine& line : lines)
            CheckTargets(line);
    }

    // Follows the parser over the lines to find blocks that never close and lines that never run.
    void CheckStructure(const File& file, const std::vector<ScriptLine>& lines) {
        if (lines.empty()) {
            Report(file, 0, "the script is empty");
            return;
        }
        size_t end = 0;
        try {
            end = Statement(lines, 0);
        } catch (const Unclosed& unclosed) {
            const ScriptLine& opener = lines[unclosed.opener];
            Report(opener.file->shown, opener.line, "the script ends before this block or 'if' is closed");
            return;
        }
        // Only the first non-blank line past the end is reported.
        for (size_t i = end + 1; i < lines.size(); ++i) {
            if (Trim(lines[i].text).empty()) continue;
            Report(lines[i].file->shown, lines[i].line,
                   "this line comes after the end of the script and never runs");
            break;
        }
    }

    static std::string FirstWord(const std::string& line) {
        auto words = SplitNonEmpty(line, " ");
        return words.empty() ? std::string() : words[0];
    }

    size_t Statement(const std::vector<ScriptLine>& lines, size_t i) {
        // Dispatches on the first word: "begin" is matched with IEquals, while "if" must be
        // exactly lower-case.
        std::string first = FirstWord(lines[i].text);
        if (IEquals(first, "begin")) return Block(lines, i);
        if (first == "if") return Conditional(lines, i);
        // A statement the interpreter does not know does nothing: most often a misspelt one.
        const bool known = first.empty() || IContains(first, "end") || IContains(first, "showtype") ||
                           IEquals(first, "mtp") || IEquals(first, "change") || IEquals(first, "runsound") ||
                           IEquals(first, "runstate");
        // The column points at the unknown word itself.
        if (!known)
            Report(lines[i].file->shown, lines[i].line,
                   "'" + first +
                       "' is not a statement (mtp, change, runsound, runstate): the line does nothing",
                   ColumnOf(lines[i].text, "'" + first + "'"));
        return i;
    }

    size_t Block(const std::vector<ScriptLine>& lines, size_t opener) {
        // A begin needs at least one more line. Statements follow one another until the next line
        // contains "end" anywhere, and that line's index is returned. Example: begin / runsound x
        // / end returns 2.
        if (opener + 1 >= lines.size()) throw Unclosed{opener};
        size_t last = Statement(lines, opener + 1);
        for (;;) {
            size_t next = last + 1;
            if (next >= lines.size()) throw Unclosed{opener};
            if (IContains(lines[next].text, "end")) return next;
            last = Statement(lines, next);
        }
    }

    size_t Conditional(const std::vector<ScriptLine>& lines, size_t opener) {
        size_t current = opener;
        // An if runs branch by branch, each branch being statements up to a line containing endif,
        // elseif or else. A stop line containing "end" ends the whole if; elseif or else starts
        // another branch. Example: if / mtp / else / change / endif returns 4.
        while (!IContains(lines[current].text, "end")) {
            size_t next = current + 1;
            for (;;) {
                if (next >= lines.size()) throw Unclosed{opener};
                const std::string& text = lines[next].text;
                if (IContains(text, "endif") || IContains(text, "elseif") || IContains(text, "else")) break;
                next = Statement(lines, next) + 1;
            }
            current = next;
        }
        return current;
    }

    // "cs_<screen>" and "toscreen_<screen>_..." words must name screens of the catalogue.
    void CheckTargets(const ScriptLine& line) {
        for (const std::string& word : SplitNonEmpty(line.text, " ")) {
            // A word split on "_" whose first piece is cs or toscreen names a screen in its second
            // piece. A second piece holding "<" is skipped.
            auto tokens = SplitNonEmpty(word, "_");
            if (tokens.size() < 2 || tokens[1].find('<') != std::string::npos) continue;
            bool change = IEquals(tokens[0], "cs");
            bool toScreen = IEquals(tokens[0], "toscreen");
            if (!change && !toScreen) continue;
            // toscreen_ may also name tools, cursors or currentscreen, which are not tested
            // against the catalogue.
            if (toScreen && (IEquals(tokens[1], "tools") || IEquals(tokens[1], "cursors") ||
                             IEquals(tokens[1], "currentscreen")))
                continue;
            if (!Has(catalogue_, tokens[1]))
                Report(line.file->shown, line.line,
                       "'" + word + "' names the screen '" + tokens[1] + "', which is not in the catalogue" +
                           (missingScreenFile_
                                ? " (or is in a screen file the catalogue names but that is missing)"
                                : ""));
        }
    }

    std::string gamePath_;
    // Keyed by lower-cased normalized game path. Entries are never removed, so every File
    // reference handed out stays valid.
    std::map<std::string, File> files_;
    // Keyed like files_; nothing means the file was not on disk when first asked.
    std::map<std::string, std::optional<std::string>> binaries_; // real paths of pictures and sounds
    std::vector<Problem> problems_;
    // Format texts of the problems already reported, used to drop repeats.
    std::set<std::string> seen_;
    // Stack of object file keys being loaded, used for the cycle and depth checks.
    std::vector<std::string> loading_;
    // checkedPictures_ holds pictures whose first bytes were read; the other sets hold registered
    // names.
    Names catalogue_, globalSounds_, globalScripts_, globalPictures_, checkedPictures_;
    // Global objects by lower-cased name, for GlobalObject_ children lines.
    std::map<std::string, ObjectInfo> globalObjects_;
    bool easyTree_ = false;
    bool formationsChecked_ = false;
    bool missingScreenFile_ = false; // a screen the catalogue names has no file, so its name is not known
    // Keys of work done once: play area with parent, cell file with role, and puzzle file.
    std::set<std::string> checkedCells_, checkedCellRoles_, checkedPuzzleFiles_;
    std::map<std::string, ObjectInfo> pieceObjects_; // by piece type
};

} // namespace

// Gives file:line: text, without column or severity. Report uses this as a problem's identity, and
// the error lists below return it.
std::string Format(const Problem& problem) {
    std::string text = problem.file;
    text.append(":");
    text.append(std::to_string(problem.line));
    text.append(": ");
    text.append(problem.text);
    return text;
}

std::string FormatForEditor(const Problem& problem) {
    std::string text = problem.file;
    if (problem.line > 0) {
        text.append(":");
        text.append(std::to_string(problem.line));
        text.append(":");
        text.append(std::to_string(std::max(problem.column, 1)));
    }
    text.append(problem.severity == Severity::Warning ? ": warning: " : ": error: ");
    text.append(problem.text);
    return text;
}

// One JSON object per problem. The file and text go through Windows1252ToUtf8 before becoming
// QStrings, and severity is the word "warning" or "error". The result is an indented array.
std::string FormatJson(const std::vector<Problem>& problems) {
    QJsonArray array;
    for (const Problem& problem : problems) {
        QJsonObject object;
        object["file"] = QString::fromUtf8(Windows1252ToUtf8(problem.file));
        object["line"] = problem.line;
        object["column"] = problem.column;
        object["severity"] = problem.severity == Severity::Warning ? "warning" : "error";
        object["message"] = QString::fromUtf8(Windows1252ToUtf8(problem.text));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString();
}

// Uses the GamePath already set; CheckGame sets it itself.
std::vector<Problem> CheckScreen(const std::string& screenName) {
    return Checker(GamePath).RunScreen(screenName);
}

// Warnings are dropped, and each error is given in Format's text, without a column.
std::vector<std::string> ScreenErrors(const std::string& screenName) {
    std::vector<std::string> lines;
    for (const Problem& problem : CheckScreen(screenName))
        if (problem.severity == Severity::Error) lines.push_back(Format(problem));
    return lines;
}

std::vector<std::string> SharedErrors() {
    std::vector<std::string> lines;
    for (const Problem& problem : Checker(GamePath).RunShared())
        if (problem.severity == Severity::Error) lines.push_back(Format(problem));
    return lines;
}

std::vector<Problem> CheckGame(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An error code keeps a bad path from throwing. lexically_normal keeps a trailing separator,
    // as in "game/Info/", which would leave filename() empty. The loop strips it so the Info test
    // below sees the last folder's name; the size check keeps a lone "/".
    fs::path path = fs::absolute(dir, ec).lexically_normal();
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    path = text;
    // Given the Info folder itself, the game folder is the one above it.
    if (IEquals(path.filename().string(), "Info") && !fs::is_directory(path / "Info"))
        path = path.parent_path();

    // GamePath is global and the checker and engine helpers read it. It is set for this run and
    // put back afterwards, so the caller's value survives.
    std::string savedGamePath = GamePath;
    GamePath = path.string();
    // The checker knows the kinds the game start registers.
    RegisterEngineKinds();
    // RegisterEngineKinds must run before this so that KindFor knows the type words.
    std::vector<Problem> problems = Checker(GamePath).Run();
    GamePath = savedGamePath;
    return problems;
}

namespace {

// The --help text, which the manual page is made from.
std::string CheckerHelp() {
    // A raw string, so the text is printed exactly as written, line breaks included.
    return R"(Usage: critterbet-check [OPTION]... GAME_DIR
Check a Critterbet game before it is played: its definition files, scripts,
messages, pictures and sounds, as the game reads them. GAME_DIR is the game's
folder (the one holding Info) or its Info folder. Each problem is one line,
FILE:LINE:COLUMN: error: TEXT (or warning:), which editors and IDEs jump to;
a count of errors and warnings follows on standard error.

Options:
      --format FORMAT  text (the lines above; the default) or json
  -h, --help           show this help and exit
      --version        show the version and exit

Exit status:
  0  no errors (warnings may have been printed)
  1  the game has errors
  2  the command line was wrong, or GAME_DIR is not a folder
)";
}

} // namespace

// Every entry of args is read as an option or a folder, so the program name must not be among
// them. Usage errors print a message and the usage to err and return 2.
int CheckerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::vector<std::string> folders;
    auto misuse = [&err](const std::string& what) {
        err << "critterbet-check: " << what << "\nUsage: critterbet-check [OPTION]... GAME_DIR\n"
            << "Try 'critterbet-check --help' for more information.\n";
        return 2;
    };
    bool optionsEnd = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" every argument is a folder. Before it, any argument starting with "-" is an
        // option, so a lone "-" is an unknown option.
        if (optionsEnd || !arg.starts_with("-")) {
            folders.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help" || arg == "-h") {
            // --help and --version print and return 0 at once, whatever else the command line
            // holds.
            out << CheckerHelp();
            return 0;
        } else if (arg == "--version") {
            out << "critterbet-check " << kVersion << '\n';
            return 0;
        } else if (arg == "--format" || arg.starts_with("--format=")) {
            std::string format;
            // In "--format=json", substr(9) skips the 9 characters of "--format=". The form
            // "--format json" takes the next argument and steps past it.
            if (arg != "--format")
                format = arg.substr(9);
            else if (i + 1 < args.size())
                format = args[++i];
            else
                return misuse("--format needs text or json");
            if (format != "text" && format != "json")
                return misuse("--format takes text or json, not " + format);
            json = format == "json";
        } else {
            return misuse("unknown option " + arg);
        }
    }
    // Exactly one folder is allowed. Zero or several is a usage error.
    if (folders.size() != 1)
        return misuse(folders.empty() ? "name the game's folder" : "one game folder at a time");
    if (!std::filesystem::is_directory(folders[0])) {
        err << "no folder at " << folders[0] << '\n';
        return 2;
    }
    auto problems = CheckGame(folders[0]);
    if (json)
        out << FormatJson(problems);
    else
        for (const Problem& problem : problems)
            out << FormatForEditor(problem) << '\n';
    // Every problem that is not an error is a warning, so the warnings are the rest.
    const auto errors = std::count_if(problems.begin(), problems.end(), [](const Problem& problem) {
        return problem.severity == Severity::Error;
    });
    const auto warnings = static_cast<long>(problems.size()) - errors;
    // A game with no problems prints nothing to err. Otherwise a count line such as "1 error, 2
    // warnings" follows, and the exit is 1 only when there is an error.
    if (problems.empty()) return 0;
    err << errors << (errors == 1 ? " error, " : " errors, ") << warnings
        << (warnings == 1 ? " warning\n" : " warnings\n");
    return errors > 0 ? 1 : 0;
}

} // namespace cb::checker
