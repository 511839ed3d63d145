// The file layer: case-insensitive resolution of game paths with a cache, text streams, atomic writes.
#include "platform/files.h"

#include "text/eventlog.h"
#include "text/strings.h"
#include "text/trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Where an installed game lies, seen from the folder its programs are installed in (set by the build from the
// install folders; the Debian layout's /usr/games and /usr/share/games/critterbet by default).
#ifndef CB_GAME_FROM_PROGRAMS
#define CB_GAME_FROM_PROGRAMS "../share/games/critterbet"
#endif

namespace cb {

std::string GamePath;

namespace platform {
namespace {
// Where the pictures of the personalised cursor are kept, below the program folder.
constexpr std::string_view kPersonalPictures = "info/globalreferences/images/person/";
} // namespace
} // namespace platform

namespace platform {

namespace {

std::string_view ParentOf(std::string_view real) {
    size_t slash = real.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return real.substr(0, slash);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether s begins with lower, a lower-case spelling, in any capitals.
bool StartsWithLower(std::string_view s, std::string_view lower) {
    if (s.size() < lower.size()) return false;
    for (size_t i = 0; i < lower.size(); ++i)
        if (AsciiLower(s[i]) != lower[i]) return false;
    return true;
}

// The last part of a path given with either separator.
std::string_view LastPart(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Join(std::string_view dir, std::string_view name) {
    std::string path;
    path.reserve(dir.size() + 1 + name.size());
    if (dir != "/") path.append(dir);
    path.push_back('/');
    path.append(name);
    return path;
}

bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes the pieces, one after another, to a fresh temporary file beside target; returns its path or "" on
// failure.
std::string WriteTemporary(const std::string& target, const std::vector<std::string_view>& pieces) {
    std::string pattern = target;
    size_t nameStart = pattern.rfind('/') + 1;
    pattern.insert(nameStart, 1, '.');
    pattern.append(".XXXXXX");
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return "";
    bool ok = true;
    for (std::string_view piece : pieces)
        ok = ok && WriteFully(fd, piece);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(pattern.c_str());
        return "";
    }
    ::chmod(pattern.c_str(), 0644);
    return pattern;
}

std::string WriteTemporary(const std::string& target, std::string_view bytes) {
    return WriteTemporary(target, std::vector<std::string_view>{bytes});
}

std::vector<std::string_view> Views(const TextStream::Pieces& pieces) {
    std::vector<std::string_view> views;
    views.reserve(pieces.size());
    for (const auto& piece : pieces)
        views.emplace_back(*piece);
    return views;
}

bool Commit(const std::string& temporary, const std::string& target, bool trace = true) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (trace) Trace("write", target);
    int dirFd = ::open(std::string(ParentOf(target)).c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// The writer thread behind CloseInBackground: whole files written and renamed in the order handed over,
// a file handed over again before its turn written once, with its newest content. It touches nothing of
// the file layer (that belongs to the game thread): its targets arrive resolved.
class BackgroundWriter {
public:
    ~BackgroundWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Queue(const std::string& target, TextStream::Pieces pieces) {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            auto same =
                std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.target == target; });
            if (same != queue_.end())
                same->pieces = std::move(pieces);
            else
                queue_.push_back(Job{target, std::move(pieces)});
        }
        wake_.notify_all();
    }

    // Whether a write of a file of that name (in any capitals, in any folder) is waiting or under way.
    bool HoldsWriteOf(std::string_view name) {
        std::lock_guard lock(mutex_);
        auto same = [name](const std::string& target) { return IEquals(LastPart(target), name); };
        if (busy_ && same(current_)) return true;
        return std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) { return same(j.target); });
    }

    // Whether a write failed since the last call (without waiting).
    bool TakeFailure() {
        std::lock_guard lock(mutex_);
        bool failed = failures_ != 0;
        failures_ = 0;
        return failed;
    }

    // Waits for every job handed over; false when one failed since the last call.
    bool Finish() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
        bool ok = failures_ == 0;
        failures_ = 0;
        return ok;
    }

private:
    struct Job {
        std::string target;
        TextStream::Pieces pieces;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, nothing left
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            current_ = job.target;
            lock.unlock();
            std::string temporary = WriteTemporary(job.target, Views(job.pieces));
            bool ok = !temporary.empty() && Commit(temporary, job.target, false);
            lock.lock();
            busy_ = false;
            if (!ok) ++failures_;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::thread thread_;
    std::string current_; // the target being written while busy_
    bool busy_ = false;
    bool stopping_ = false;
    int failures_ = 0;
};

BackgroundWriter& Writer() {
    static BackgroundWriter writer;
    return writer;
}

} // namespace

void FileSystem::SetWritesInBackground(bool on) {
    if (!on) FinishBackgroundWrites();
    background_ = on;
}

bool FileSystem::FinishBackgroundWrites() { return Writer().Finish(); }

void FileSystem::WaitForWritesOf(std::string_view path) {
    // A write handed over earlier must land before the file is read, replaced or deleted now.
    // Told by the file's name alone: a path need not be resolved to be checked, and a name spelled any way
    // (in other capitals, through "..") is caught. A read of a file of the same name in another folder waits
    // too.
    if (background_ && Writer().HoldsWriteOf(LastPart(path))) Writer().Finish();
}

std::string NormalizePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

namespace {

// Who a folder is, for comparing two names of it: its canonical path when it exists.
std::string Canonical(const std::string& folder) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(folder, error);
    return error ? NormalizePath(folder) : NormalizePath(real.string());
}

// The per-user folder of a game other than the programs' own: named after the game's folder and told apart
// by a hash of its full path, so two games of the same folder name never share a saved game.
std::string OwnUserFolderName(const std::string& gameFolder) {
    const std::string canonical = Canonical(gameFolder);
    std::string name = std::filesystem::path(canonical).filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') c = '_';
    if (name.empty() || name.front() == '.') name.insert(0, "game");
    uint32_t hash = 2166136261u; // FNV-1a: short, stable across runs and builds
    for (unsigned char c : canonical)
        hash = (hash ^ c) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return name + "-" + hex;
}

} // namespace

std::string ConfigureGameFolder(const std::string& gameFolder, const std::string& defaultGameFolder) {
    GamePath = gameFolder;
    FileSystem& files = Files();
    files.UseGameFolder(gameFolder, "");
    // A folder marked read-only counts as read-only for everyone, root included, so an installed game keeps
    // its folder clean.
    struct stat st {};
    bool writable = ::stat(gameFolder.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 &&
                    ::access(gameFolder.c_str(), W_OK) == 0;
    if (writable) return "The game's files are kept in its folder " + gameFolder;

    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = std::filesystem::temp_directory_path().string();
    // The game the programs come with keeps the folder it has always had; every other game gets one of its
    // own beside it (not inside it: that folder's starting values are copied only when it is new).
    const bool ownGame = defaultGameFolder.empty() || Canonical(defaultGameFolder) == Canonical(gameFolder);
    std::string userFolder =
        ownGame ? base + "/critterbet" : base + "/critterbet-games/" + OwnUserFolderName(gameFolder);
    std::error_code error;
    bool fresh = !std::filesystem::exists(userFolder, error);
    std::filesystem::create_directories(userFolder, error);
    if (fresh) {
        // The game folder's own copies are the starting values, copied once when the folder is made.
        for (const auto& entry : std::filesystem::directory_iterator(gameFolder, error)) {
            if (entry.is_regular_file(error) && files.IsGameWritten(entry.path().string()) &&
                entry.path().extension() == ".txt")
                std::filesystem::copy_file(entry.path(), userFolder + "/" + entry.path().filename().string(),
                                           error);
        }
        auto found = files.Resolve(gameFolder + "/" + std::string(kPersonalPictures));
        std::filesystem::path pictures = found ? *found : std::string();
        if (found && std::filesystem::is_directory(pictures, error)) {
            // Kept in the same place below the per-user folder, in lower case as the layer writes it.
            std::string copies = userFolder + "/" + std::string(kPersonalPictures);
            std::filesystem::create_directories(copies, error);
            for (const auto& entry : std::filesystem::directory_iterator(pictures, error))
                if (entry.is_regular_file(error))
                    std::filesystem::copy_file(entry.path(), copies + entry.path().filename().string(),
                                               error);
        }
    }
    files.UseGameFolder(gameFolder, userFolder);
    return "The game folder " + gameFolder + " is read-only: the game's files are kept in " + userFolder;
}

bool HoldsGame(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (AsciiToLower(entry.path().filename().string()) == "info" && entry.is_directory(error))
            return true;
    return false;
}

std::string ProgramFolder() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

std::string DefaultGameFolder(const std::string& programFolder) {
    if (programFolder.empty() || HoldsGame(programFolder)) return programFolder;
    return NormalizePath(
        (std::filesystem::path(programFolder) / CB_GAME_FROM_PROGRAMS).lexically_normal().string());
}

FileSystem& Files() {
    static FileSystem files;
    return files;
}

const std::string* FileSystem::Listing::Find(std::string_view name) const {
    auto exact = std::lower_bound(byName.begin(), byName.end(), name,
                                  [this](uint32_t place, std::string_view n) { return names[place] < n; });
    if (exact != byName.end() && names[*exact] == name) return &names[*exact];
    const std::string lower = AsciiToLower(name);
    auto found = std::lower_bound(byLower.begin(), byLower.end(), lower,
                                  [](const auto& entry, const std::string& l) { return entry.first < l; });
    if (found != byLower.end() && found->first == lower) return &names[found->second];
    return nullptr;
}

const FileSystem::Listing& FileSystem::ListingOf(std::string_view realDir, bool refresh) {
    auto it = listings_.find(realDir);
    if (it != listings_.end() && !refresh) return it->second;
    Listing listing;
    if (DIR* dir = ::opendir(std::string(realDir).c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            listing.names.emplace_back(name);
        }
        ::closedir(dir);
    }
    const auto count = static_cast<uint32_t>(listing.names.size());
    listing.byName.resize(count);
    listing.byLower.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        listing.byName[i] = i;
        listing.byLower.emplace_back(AsciiToLower(listing.names[i]), i);
    }
    std::sort(listing.byName.begin(), listing.byName.end(),
              [&names = listing.names](uint32_t a, uint32_t b) { return names[a] < names[b]; });
    std::stable_sort(listing.byLower.begin(), listing.byLower.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return listings_.insert_or_assign(std::string(realDir), std::move(listing)).first->second;
}

std::optional<std::string> FileSystem::Walk(const std::string& normalized, std::string_view key,
                                            bool allowRefresh) {
    // Most names are looked up in a folder already resolved (the files of one object share theirs): then only
    // what follows it needs a look in the listings, as they are. When that fails, the whole walk decides.
    for (size_t slash = normalized.rfind('/'); slash != std::string::npos && slash > 0;
         slash = normalized.rfind('/', slash - 1)) {
        if (auto folder = resolved_.find(key.substr(0, slash)); folder != resolved_.end()) {
            if (auto real = WalkFrom(folder->second, normalized, slash + 1, key, false)) return real;
            break;
        }
    }
    return WalkFrom(normalized.starts_with('/') ? "/" : ".", normalized, 0, key, allowRefresh);
}

std::optional<std::string> FileSystem::WalkFrom(std::string_view from, const std::string& normalized,
                                                size_t begin, std::string_view key, bool allowRefresh) {
    std::string real;
    std::string_view at = from; // the real path so far
    // The parts between separators (the path has no doubled or trailing one); the cache's key of the path so
    // far is the key up to the part's end.
    while (begin < normalized.size()) {
        size_t end = normalized.find('/', begin);
        if (end == std::string::npos) end = normalized.size();
        const std::string_view part = std::string_view(normalized).substr(begin, end - begin);
        begin = end + 1;
        if (part.empty()) continue;
        if (part == "." || part == "..") {
            real = Join(at, part);
            at = real;
            continue;
        }
        auto found = LookUp(at, part, allowRefresh);
        if (!found) return std::nullopt;
        real = std::move(*found);
        at = real;
        // Folders on the way are kept, for the look-ups of their other files; a name's last part is found in
        // its folder's listing each time (a table of every file resolved would cost more to keep than that).
        if (end < normalized.size()) Remember(key.substr(0, end), real);
    }
    return at.data() == real.data() ? std::move(real) : std::string(at);
}

std::optional<std::string> FileSystem::LookUp(std::string_view realDir, std::string_view part,
                                              bool allowRefresh) {
    bool refreshed = false;
    for (;;) {
        if (const std::string* found = ListingOf(realDir, refreshed).Find(part)) return Join(realDir, *found);
        if (refreshed || !allowRefresh) return std::nullopt;
        refreshed = true; // the name may have appeared since the folder was read
    }
}

namespace {
// ".userdata.txt.Ab3xYz": a leading dot, a name, and the six characters mkstemp puts after the last dot.
bool IsUnfinishedWrite(const std::string& name) {
    if (name.size() < 9 || name[0] != '.') return false;
    size_t dot = name.rfind('.');
    if (dot == 0 || name.size() - dot != 7) return false;
    for (size_t i = dot + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
} // namespace

size_t FileSystem::RemoveUnfinishedWrites() {
    if (writableFolder_.empty()) return 0;
    size_t removed = 0;
    std::error_code error;
    std::vector<std::string> folders = {writableFolder_};
    if (auto pictures = Resolve(writableFolder_ + "/" + std::string(kPersonalPictures)))
        folders.push_back(*pictures);
    for (const std::string& folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::string name = entry.path().filename().string();
            if (!entry.is_regular_file(error) || !IsUnfinishedWrite(name)) continue;
            // Only temporaries of what the game writes there: its .txt files beside the program, its .bmp
            // pictures in the pictures folder.
            const std::string target = name.substr(1, name.rfind('.') - 1);
            const std::string extension = AsciiToLower(std::filesystem::path(target).extension().string());
            if (extension != (folder == writableFolder_ ? ".txt" : ".bmp")) continue;
            if (std::filesystem::remove(entry.path(), error)) {
                ++removed;
                Touched(entry.path().string());
            }
        }
    }
    return removed;
}

bool FileSystem::IsGameWritten(std::string_view path) const {
    return IsGameWrittenNormalized(NormalizePath(path));
}

bool FileSystem::IsGameWrittenNormalized(std::string_view normalized) const {
    if (programFolder_.empty()) return false;
    if (normalized.size() <= programFolder_.size() + 1 || !StartsWithLower(normalized, programFolder_) ||
        normalized[programFolder_.size()] != '/')
        return false;
    std::string_view rest = normalized.substr(programFolder_.size() + 1);
    // Files directly in the program folder (settings, crash marker, saved game, hints, log) and the pictures
    // of the personalised cursor.
    return rest.find('/') == std::string_view::npos || StartsWithLower(rest, kPersonalPictures);
}

std::string FileSystem::MapWritable(std::string_view path) const {
    std::string normalized = NormalizePath(path);
    if (userFolder_.empty() || !IsGameWrittenNormalized(normalized)) return normalized;
    // The per-user folder is the game's own: its names are kept in lower case, so one folder holds each file.
    return userFolder_ + AsciiToLower(std::string_view(normalized).substr(programFolder_.size()));
}

void FileSystem::UseGameFolder(const std::string& programFolder, const std::string& userFolder) {
    programFolder_ = AsciiToLower(NormalizePath(programFolder));
    userFolder_ = userFolder.empty() ? std::string() : NormalizePath(userFolder);
    writableFolder_ = userFolder_.empty() ? NormalizePath(programFolder) : userFolder_;
    ForgetAll();
}

void FileSystem::ForgetAll() {
    resolved_.clear();
    keysOf_.clear();
    knownInside_.clear();
    listings_.clear();
}

std::optional<std::string> FileSystem::Resolve(std::string_view path) {
    const std::string normalized = MapWritable(path);
    if (normalized.empty()) return std::nullopt;
    key_.resize(normalized.size());
    std::transform(normalized.begin(), normalized.end(), key_.begin(), AsciiLower);
    if (auto hit = resolved_.find(key_); hit != resolved_.end()) return hit->second;
    if (Kept() >= kMostKept) ForgetAll();
    return Walk(normalized, key_, true);
}

std::string FileSystem::ResolveForWrite(std::string_view path) {
    std::string normalized = MapWritable(path);
    if (!userFolder_.empty() && normalized.starts_with(userFolder_ + "/")) {
        // The per-user folder may not have the sub-folder yet (the personal pictures).
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(normalized).parent_path(), ignored);
    }
    if (auto real = Resolve(normalized)) return *real;
    size_t slash = normalized.rfind('/');
    if (slash == std::string::npos) return normalized;
    std::string folder = slash == 0 ? "/" : normalized.substr(0, slash);
    std::string name = normalized.substr(slash + 1);
    auto realFolder = Resolve(folder);
    return Join(realFolder ? *realFolder : ResolveForWrite(folder), name);
}

std::optional<std::string> FileSystem::ResolveExisting(std::string_view path, struct stat* st) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto real = Resolve(path);
        if (!real) return std::nullopt;
        if (::stat(real->c_str(), st) == 0) return real;
        // Gone behind our back (maybe put back in other capitals): forget it and look once more.
        Touched(*real);
    }
    return std::nullopt;
}

bool FileSystem::FileExists(std::string_view path) {
    struct stat st {};
    return ResolveExisting(path, &st) && S_ISREG(st.st_mode);
}

bool FileSystem::DirectoryExists(std::string_view path) {
    struct stat st {};
    return ResolveExisting(path, &st) && S_ISDIR(st.st_mode);
}

bool FileSystem::Delete(std::string_view path) {
    struct stat st {};
    WaitForWritesOf(path);
    auto real = ResolveExisting(path, &st);
    if (!real || !S_ISREG(st.st_mode)) return false;
    // Unlinking needs only the folder's permission, so read-only files go too.
    bool ok = ::unlink(real->c_str()) == 0;
    if (ok) Trace("write", *real);
    Touched(*real);
    return ok;
}

void FileSystem::Remember(std::string_view key, const std::string& real) {
    if (resolved_.contains(key)) return;
    const auto entry = resolved_.emplace(std::string(key), real).first;
    auto keys = keysOf_.find(real);
    if (keys == keysOf_.end()) keys = keysOf_.emplace(real, std::vector<std::string_view>()).first;
    keys->second.emplace_back(entry->first);
    // Linked into its folder, and the folders up to one already linked, so forgetting a folder reaches it.
    for (std::string_view path = real; path != "/" && path != ".";) {
        const std::string_view parent = ParentOf(path);
        auto folder = knownInside_.find(parent);
        if (folder == knownInside_.end()) folder = knownInside_.emplace(std::string(parent), NameSet()).first;
        if (folder->second.contains(path)) break;
        folder->second.emplace(path);
        path = parent;
    }
}

void FileSystem::Forget(const std::string& realPath) {
    if (auto keys = keysOf_.find(realPath); keys != keysOf_.end()) {
        for (std::string_view key : keys->second)
            if (auto entry = resolved_.find(key); entry != resolved_.end()) resolved_.erase(entry);
        keysOf_.erase(keys);
    }
    auto inside = knownInside_.find(realPath);
    if (inside == knownInside_.end()) return;
    const NameSet paths = std::move(inside->second);
    knownInside_.erase(inside);
    for (const std::string& path : paths)
        Forget(path);
}

void FileSystem::Touched(const std::string& realPath) {
    // Only what was resolved to this path or below it is looked at, however much else the cache holds.
    if (auto listing = listings_.find(ParentOf(realPath)); listing != listings_.end())
        listings_.erase(listing);
    Forget(realPath);
    if (auto folder = knownInside_.find(ParentOf(realPath)); folder != knownInside_.end())
        folder->second.erase(realPath);
}

std::vector<std::string> FileSystem::List(std::string_view folder) {
    std::vector<std::string> names;
    if (auto real = Resolve(folder)) {
        const Listing& listing = ListingOf(*real, true);
        names = listing.names;
    }
    return names;
}

namespace {
// The whole content of an open regular file: one read when the file is as long as fstat says (a short read at
// or past that length is its end), more when it has grown since or claims no length at all. Nullopt for
// anything but a regular file or a failed read.
std::optional<std::string> ReadOpenFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const size_t expected = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    std::string bytes(expected + 1, '\0');
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) bytes.resize(bytes.size() + std::max<size_t>(bytes.size() / 2, 4096));
        const size_t asked = bytes.size() - got;
        const ssize_t n = ::read(fd, bytes.data() + got, asked);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        got += static_cast<size_t>(n);
        if (n == 0 || (expected > 0 && got >= expected && static_cast<size_t>(n) < asked)) break;
    }
    bytes.resize(got);
    return bytes;
}
} // namespace

std::optional<std::string> FileSystem::ReadAllBytes(std::string_view path) {
    WaitForWritesOf(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto real = Resolve(path);
        if (!real) return std::nullopt;
        // Non-blocking, so a pipe or a device in the game's folders is refused rather than waited for.
        const int fd = ::open(real->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
            // Gone behind our back (maybe put back in other capitals): forget it and look once more.
            Touched(*real);
            continue;
        }
        auto bytes = ReadOpenFile(fd);
        ::close(fd);
        return bytes;
    }
    return std::nullopt;
}

bool FileSystem::WriteAllBytes(std::string_view path, std::string_view bytes) {
    std::string target = ResolveForWrite(path);
    WaitForWritesOf(target);
    std::string temporary = WriteTemporary(target, bytes);
    bool ok = !temporary.empty() && Commit(temporary, target);
    Touched(target);
    return ok;
}

std::unique_ptr<TextStream> FileSystem::Open(std::string_view path, OpenMode mode) {
    std::unique_ptr<TextStream> stream(new TextStream());
    stream->mode_ = mode;
    stream->owner_ = this;
    switch (mode) {
    case OpenMode::Read: {
        auto bytes = ReadAllBytes(path);
        if (!bytes) return nullptr;
        stream->content_ = std::move(*bytes);
        return stream;
    }
    case OpenMode::Write:
        stream->target_ = ResolveForWrite(path);
        return stream;
    case OpenMode::Append:
    case OpenMode::Replace: {
        stream->target_ = ResolveForWrite(path);
        WaitForWritesOf(stream->target_);
        stream->file_ = std::fopen(stream->target_.c_str(), mode == OpenMode::Append ? "ab" : "wb");
        Touched(stream->target_);
        if (!stream->file_) return nullptr;
        Trace("write", stream->target_);
        return stream;
    }
    }
    return nullptr;
}

TextStream::~TextStream() { Close(); }

bool TextStream::AtEndOfStream() const { return mode_ != OpenMode::Read || position_ >= content_.size(); }

std::string TextStream::ReadLine() {
    if (mode_ != OpenMode::Read || position_ >= content_.size()) return "";
    size_t end = content_.find_first_of("\r\n", position_);
    if (end == std::string::npos) end = content_.size();
    std::string line = content_.substr(position_, end - position_);
    position_ = end;
    if (position_ < content_.size()) {
        bool crlf =
            content_[position_] == '\r' && position_ + 1 < content_.size() && content_[position_ + 1] == '\n';
        position_ += crlf ? 2 : 1;
    }
    return line;
}

std::string TextStream::ReadAll() {
    if (mode_ != OpenMode::Read || position_ >= content_.size()) return "";
    std::string rest = content_.substr(position_);
    position_ = content_.size();
    return rest;
}

bool TextStream::WriteShared(std::shared_ptr<const std::string> text) {
    if (mode_ != OpenMode::Write) return text && Write(*text);
    if (failed_ || !text) return false;
    EndPiece();
    pieces_.push_back(std::move(text));
    return true;
}

void TextStream::EndPiece() {
    if (content_.empty()) return;
    pieces_.push_back(std::make_shared<const std::string>(std::move(content_)));
    content_.clear();
}

bool TextStream::Write(std::string_view text) {
    if (mode_ == OpenMode::Read || failed_) return false;
    if (mode_ == OpenMode::Write) {
        content_.append(text);
        return true;
    }
    if (!file_) return false;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
    if (mode_ == OpenMode::Replace && std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

bool TextStream::WriteLine(std::string_view line) {
    if (mode_ == OpenMode::Write) {
        content_.append(line);
        content_.append("\r\n");
        return true;
    }
    std::string withBreak(line);
    withBreak += "\r\n";
    return Write(withBreak);
}

bool TextStream::Close() {
    if (!owner_) return !failed_;
    FileSystem* owner = owner_;
    owner_ = nullptr;
    if (mode_ == OpenMode::Write) {
        // Whatever was handed to the writer thread lands first, so this content is the last word.
        if (owner->WritesInBackground() && !owner->FinishBackgroundWrites())
            LogEvent("A file the game wrote in the background could not be written", kError);
        EndPiece();
        std::string temporary = WriteTemporary(target_, Views(pieces_));
        if (temporary.empty() || !Commit(temporary, target_)) failed_ = true;
        owner->Touched(target_);
    } else if (file_) {
        if (std::fclose(file_) != 0) failed_ = true;
        file_ = nullptr;
    }
    return !failed_;
}

bool TextStream::CloseInBackground() {
    if (!owner_ || mode_ != OpenMode::Write || !owner_->WritesInBackground()) return Close();
    FileSystem* owner = owner_;
    owner_ = nullptr;
    Trace("write", target_);
    EndPiece();
    Writer().Queue(target_, std::move(pieces_));
    owner->Touched(target_);
    // This write's outcome is not known yet; an earlier one's that failed is told now, the game thread's
    // first chance.
    return !Writer().TakeFailure();
}

void TextStream::Abandon() {
    if (mode_ == OpenMode::Write) owner_ = nullptr;
    Close();
}

} // namespace platform
} // namespace cb
