// The file layer: Windows-style game paths resolved case-insensitively, 8-bit text streams, safe writes.
//
// Game data names files like "\Info\Screens\Hall1\object.txt" in any capitals. The layer turns such a
// name into the real path component by component, keeps what it found in a cache, and refreshes the
// cache when the game writes or deletes a file or when a name is not found. All calls come from the
// game thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct stat;

namespace cb {

// The program's directory, without a trailing separator; every game path is GamePath plus a name.
extern std::string GamePath;

namespace platform {

enum class OpenMode {
    Read,    // the whole file, line by line
    Write,   // written to a temporary file beside the target, renamed over it on Close
    Append,  // lines added at the end, the file created when missing
    Replace, // the file created or emptied, every line written through at once (for logs)
};

// An open 8-bit text file. Lines read end at CR LF, LF or CR; lines written end with CR LF.
// Destroying a stream closes it, as releasing a text stream does; a crash before that leaves a Write
// stream's target as it was.
class TextStream {
public:
    ~TextStream();
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    bool AtEndOfStream() const;
    // The next line without its break; "" at the end of the file.
    std::string ReadLine();
    // Everything not read yet.
    std::string ReadAll();
    bool WriteLine(std::string_view line);
    bool Write(std::string_view text);
    // Text that will not change, written without a copy: a Write stream keeps it shared and hands it as it
    // is to the file (or the writer thread), so a file made mostly of text kept from before costs the game
    // thread what its pieces number, not its bytes.
    using Pieces = std::vector<std::shared_ptr<const std::string>>;
    bool WriteShared(std::shared_ptr<const std::string> text);
    // Finishes the file: a Write stream replaces its target only here. False when anything failed.
    bool Close();
    // For a Write stream while the file layer writes in the background: hands the content over and
    // returns at once; the target is replaced, as durably as by Close, a moment later. False when a write
    // handed over earlier has failed. Otherwise the same as Close.
    bool CloseInBackground();
    // Drops a Write stream without touching its target.
    void Abandon();

private:
    friend class FileSystem;
    TextStream() = default;

    OpenMode mode_ = OpenMode::Read;
    // Ends the text written since the last shared piece as a piece of its own.
    void EndPiece();

    std::string content_; // a Read stream's file; a Write stream's text since the last piece
    Pieces pieces_;       // a Write stream's text, in order, before content_
    size_t position_ = 0;
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
    bool failed_ = false;
    class FileSystem* owner_ = nullptr;
};

class FileSystem {
public:
    // Real path of an existing file or folder, or nullopt. Accepts "\" and "/" and any capitals.
    std::optional<std::string> Resolve(std::string_view path);
    // Real path to create a file at: existing parts matched case-insensitively, missing ones kept.
    std::string ResolveForWrite(std::string_view path);

    bool FileExists(std::string_view path);
    bool DirectoryExists(std::string_view path);
    // Deletes a file (read-only ones too). False when there was none or it could not be deleted.
    bool Delete(std::string_view path);

    // Nullptr when the file cannot be opened (for Read: when it does not exist).
    std::unique_ptr<TextStream> Open(std::string_view path, OpenMode mode);
    std::optional<std::string> ReadAllBytes(std::string_view path);
    // Whole-file write through a temporary file and a rename.
    bool WriteAllBytes(std::string_view path, std::string_view bytes);

    // Names in a folder, in the file system's order; empty when it does not exist.
    std::vector<std::string> List(std::string_view folder);

    // Forgets what the cache knows of the folder holding realPath (after a write or delete).
    void Touched(const std::string& realPath);

    // Where the files the game writes live: the program folder when it is writable, otherwise a per-user
    // folder (starting as a copy of the program folder's own copies). Decided once, at start.
    void UseGameFolder(const std::string& programFolder, const std::string& userFolder);
    // The folder the game's own files are written to (the program folder unless it is read-only).
    const std::string& WritableFolder() const { return writableFolder_; }
    // Deletes what writes cut short by a crash or a power cut left beside the game's files: the temporary
    // ".name.XXXXXX" files that a finished write renames over its target. Their targets still hold the last
    // whole content. Only while no other instance can be writing (after the single-instance lock). Returns
    // how many were deleted.
    size_t RemoveUnfinishedWrites();
    // Whether a path names a file the game writes (settings, saved game, hints, log, personal pictures).
    bool IsGameWritten(std::string_view path) const;

    // Whether CloseInBackground hands whole-file writes to a writer thread, so the game thread never
    // waits for the disk (on in the game, off in tests and the headless player, whose traces must not
    // depend on a thread). A write of the same file through Close waits for the ones handed over first.
    void SetWritesInBackground(bool on);
    bool WritesInBackground() const { return background_; }
    // Waits until every write handed over is on disk; false when any of them failed since the last call.
    bool FinishBackgroundWrites();

    // Past this many names and folders kept, the caches start again: a long play's lookups then cost what a
    // short one's do (the tables stay small enough for the processor's caches), and the names the next screen
    // asks for are resolved again once. Well above what one screen asks for.
    static constexpr size_t kMostKept = 8192;
    // How many names and folders the caches hold.
    size_t Kept() const { return resolved_.size() + listings_.size(); }

private:
    // The path normalized, moved into the per-user folder when it names a file the game writes and the
    // program folder is read-only.
    std::string MapWritable(std::string_view path) const;
    // IsGameWritten of a normalized path.
    bool IsGameWrittenNormalized(std::string_view normalized) const;

    // Tables keyed by strings that are looked up by any view of one, without making a string of it.
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <typename Value>
    using ByName = std::unordered_map<std::string, Value, ViewHash, std::equal_to<>>;
    using NameSet = std::unordered_set<std::string, ViewHash, std::equal_to<>>;

    // A folder's names: a few vectors however many names it holds (a game's folders hold thousands of names
    // between them, and all are dropped at once when the caches start again).
    struct Listing {
        std::vector<std::string> names;                        // as the folder lists them
        std::vector<uint32_t> byName;                          // their places, in the order of the names
        std::vector<std::pair<std::string, uint32_t>> byLower; // lower case, sorted; of names the same but
                                                               // for case, the one listed first comes first
        // The name spelled exactly so, or else the first spelled so in other capitals; nullptr for neither.
        const std::string* Find(std::string_view name) const;
    };
    const Listing& ListingOf(std::string_view realDir, bool refresh);
    void WaitForWritesOf(std::string_view path);
    // Resolve plus a stat of the result, looking again once when the cached path has gone.
    std::optional<std::string> ResolveExisting(std::string_view path, struct stat* st);
    // The real path of a normalized path, whose lower-case spelling is key: walked from the deepest folder on
    // its way already resolved, and when that fails from the start.
    std::optional<std::string> Walk(const std::string& normalized, std::string_view key, bool allowRefresh);
    // The walk from the real folder real through the parts of normalized from begin on.
    std::optional<std::string> WalkFrom(std::string_view from, const std::string& normalized, size_t begin,
                                        std::string_view key, bool allowRefresh);
    // The real path of one name in a real folder, from the folder's listing (read again once when allowed).
    std::optional<std::string> LookUp(std::string_view realDir, std::string_view part, bool allowRefresh);

    // Keeps a resolved name, indexed so that Touched finds it from its real path.
    void Remember(std::string_view key, const std::string& real);
    // Forgets every name resolved and every folder listed.
    void ForgetAll();
    // Forgets every name resolved to realPath or to a path below it.
    void Forget(const std::string& realPath);

    ByName<std::string> resolved_; // lower-case game path of a folder -> real path
    // The index of resolved_ by real path: the names resolved to each (views of resolved_'s own keys, which
    // stay where they are until the entry is erased, and only Forget and ForgetAll erase one), and each
    // folder's paths that hold a resolved name or lead to one.
    ByName<std::vector<std::string_view>> keysOf_;
    ByName<NameSet> knownInside_;
    ByName<Listing> listings_;
    std::string key_; // Resolve's lower-case key, kept so that a look-up that finds its name makes no string
    std::string programFolder_; // normalized, lower case, for comparisons
    std::string userFolder_;    // empty unless the game's files go there
    std::string writableFolder_;
    bool background_ = false;
};

// Sets GamePath to the game folder (the folder holding Info) and decides where the game's own files go: the
// game folder when it is writable, otherwise a per-user folder below $XDG_DATA_HOME (default ~/.local/share):
// "critterbet" for the game the programs come with (defaultGameFolder; every game when that is empty),
// "critterbet-games/NAME-HASH" for any other, so two games never share a saved game. Returns a line saying
// which, for the log.
std::string ConfigureGameFolder(const std::string& gameFolder, const std::string& defaultGameFolder = {});

// Whether a folder holds a game: an Info folder, in any capitals.
bool HoldsGame(const std::string& folder);
// The folder of the running program ("" when the system does not say).
std::string ProgramFolder();
// The game a program plays when none is named: the one in the program's own folder (the build's game folder,
// a game laid out with its programs beside it), otherwise the one installed with the programs.
std::string DefaultGameFolder(const std::string& programFolder);

// The program's file layer.
FileSystem& Files();

// "\" to "/", doubled separators collapsed, a trailing separator dropped.
std::string NormalizePath(std::string_view path);

} // namespace platform
} // namespace cb
