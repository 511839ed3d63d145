// The page's program: its start-up choices, the game on the main loop, and the storage of the game's files.
#include "shell/web/webprogram.h"

#include "flow/gamestart.h"
#include "flow/settings.h"
#include "platform/files.h"
#include "shell/startupstate.h"
#include "text/strings.h"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cb {

namespace {

// Where the page's session is recorded, for cb_session_script to hand back.
constexpr const char* kSessionFile = "/tmp/session.txt";
// How often the saved files are looked at for changes to keep.
constexpr double kStorageCheckMs = 250;

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : Windows1252ToUtf8(text)) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out.append(escaped);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

const char* Flag(bool on) { return on ? "true" : "false"; }

// The session is recorded to kSessionFile, which SessionScript later reads back whole.
PlaySession::Options SessionOptions() {
    PlaySession::Options options;
    options.recordFile = kSessionFile;
    options.startingFilesNote = "Started from the files the page kept in its storage.";
    return options;
}

// This runs in writable_'s initializer. writable_ is declared first, so it runs before platform_,
// play_ and saved_ are built. The folder is therefore set up before anything else reads there.
std::string Configured(const std::string& gameFolder) {
    // A read-only game folder is what a page always has: said on the console's plain log, not as a warning.
    const std::string where = platform::ConfigureGameFolder(gameFolder);
    std::printf("critterbet: %s\n", where.c_str());
    return platform::Files().WritableFolder();
}

} // namespace

// Hashes every regular file under folder_, keyed by its path, and compares the map with the last
// one. Any added, removed or altered file makes the result true, and the new map becomes the one
// to compare against.
bool SavedFiles::Changed() {
    std::map<std::string, size_t> now;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Directories, and entries whose type cannot be read, are skipped.
        if (!it->is_regular_file(error)) continue;
        const std::string path = it->path().string();
        // The name is matched at any depth, so a general.txt in any subfolder is left out too.
        if (it->path().filename() == "general.txt") continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Only a hash of each file's contents is kept, one number per file, not the bytes.
        now[path] = std::hash<std::string>{}(bytes.str());
    }
    if (now == last_) return false;
    last_ = std::move(now);
    return true;
}

WebProgram::WebProgram(const std::string& gameFolder)
    : writable_(Configured(gameFolder)), play_(platform_.clock, SessionOptions()), saved_(writable_) {
    // This first call fills last_ with what the storage already held, so the first KeepSavedFiles
    // check reports only writes made after start-up.
    saved_.Changed(); // what the storage held at the start needs no write
    ReadMakerSettings();
}

const char* WebProgram::StartUpState() {
    // The load step runs on the first call only. Later calls rebuild the JSON from the current
    // settings, so answers given since then show up, as in
    // {"safeModeQuestion":false,"ageGroupAsked":true,"difficulty":"Normal",...}.
    if (!prepared_) {
        prepared_ = true;
        PrepareStartUp();
    }
    const cb::StartUpState state = CurrentStartUp();
    std::string json = "{";
    json.append("\"safeModeQuestion\":").append(Flag(state.safeModeQuestion));
    json.append(",\"ageGroupAsked\":").append(Flag(state.ageGroupAsked));
    // In safe mode the game plays "Easy" whatever the file says: the options show the level played.
    json.append(",\"difficulty\":").append(JsonString(SafeMode ? "Easy" : state.difficulty));
    json.append(",\"safeMode\":").append(Flag(SafeMode));
    json.append(",\"personalize\":").append(Flag(state.personalize));
    json.append(",\"webSite\":").append(JsonString(Maker.webSite));
    json.append(",\"makerName\":").append(JsonString(Maker.name));
    json.append(",\"productPage\":").append(JsonString(Maker.productPage));
    json.append(",\"supportEmail\":").append(JsonString(Maker.supportEmail));
    json.append("}");
    // The pointer stays good only until the next Handed call, so the page must copy the text
    // before asking for another string.
    return Handed(std::move(json));
}

void WebProgram::AnswerSafeMode(bool safe) {
    // Both answers write the crash marker "Off"; only "Safe Mode" also calls KeepSafeMode.
    if (safe) cb::KeepSafeMode();
    WriteSettingLine(kCrashMarker, "Off");
}

void WebProgram::AnswerAgeGroup(const std::string& difficulty) { cb::AnswerAgeGroup(difficulty); }

void WebProgram::ConfirmOptions(const std::string& difficulty, bool personalize, bool reset) {
    // Any level other than Easy ends safe mode. SafeMode is cleared and GameMode.txt is set to
    // "Normal" before the shared ConfirmOptions sets the level.
    if (SafeMode && DifficultyWord(difficulty) != "Easy") {
        SafeMode = false;
        WriteSettingLine("GameMode.txt", "Normal");
    }
    cb::ConfirmOptions(difficulty, personalize, reset);
    if (reset) {
        // Starting all over in a browser that other families may use: the child's photo goes too.
        for (const char* name : {kFaceFile, kCursorFile}) {
            // Removal errors, such as a file that is not there, are ignored. PersonalizeOn is then
            // forced off even when personalize was true.
            std::error_code ignored;
            std::filesystem::remove(platform::Files().ResolveForWrite(PersonPicturePath(name)), ignored);
        }
        PersonalizeOn = false;
    }
}

bool WebProgram::PhotoChosen(const uint8_t* rgba, int width, int height) {
    // The earlier photo and outline are dropped first, so a refused photo leaves none. Each RGBA
    // pixel becomes 0xFFRRGGBB with its alpha dropped: bytes 10, 20, 30 give 0xFF0A141E.
    photo_ = Picture{};
    outline_.ResetLines();
    if (width <= 0 || height <= 0 || width > kLargestPhoto || height > kLargestPhoto) return false;
    photo_.width = width;
    photo_.height = height;
    photo_.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < photo_.pixels.size(); ++i) {
        const uint8_t* p = rgba + 4 * i;
        photo_.pixels[i] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    return true;
}

bool WebProgram::PhotoPoint(double x, double y) {
    // The desktop's outline counts in twips, 15 to the pixel.
    return photo_.width > 0 && outline_.AddPoint(x * 15.0, y * 15.0);
}

int WebProgram::PhotoUndo() {
    // Returns how many points are left after the undo.
    outline_.UndoLine();
    return outline_.Count();
}

void WebProgram::PhotoResetOutline() { outline_.ResetLines(); }

int WebProgram::PhotoCut() {
    // Fewer than three points give 0. A face that cannot be saved gives -1. Otherwise face and
    // suit are loaded for PhotoCursor and PhotoDone, and 1 is returned.
    if (outline_.Count() < 3) return 0;
    if (!SavePersonPicture(MakeFace(photo_, outline_.Lines()), kFaceFile)) return -1;
    face_ = platform::Pictures().Load(PersonPicturePath(kFaceFile));
    suit_ = platform::Pictures().Load(PersonPicturePath(kSuitFile));
    return 1;
}

const uint8_t* WebProgram::PhotoCursor(int dx, int dy) {
    // A face or suit that did not load is passed as null. The buffer is kCursorWidth x
    // kCursorHeight RGBA and fully opaque. The copy stops when either the picture or the buffer
    // runs out; resize keeps the earlier contents, so bytes past a short picture keep their last
    // values.
    const Picture cursor = CompositeCursor(face_ ? &*face_ : nullptr, suit_ ? &*suit_ : nullptr, dx, dy);
    cursorBytes_.resize(static_cast<size_t>(kCursorWidth) * kCursorHeight * 4);
    for (size_t i = 0; i < cursor.pixels.size() && 4 * i < cursorBytes_.size(); ++i) {
        const uint32_t pixel = cursor.pixels[i];
        cursorBytes_[4 * i] = static_cast<uint8_t>(pixel >> 16);
        cursorBytes_[4 * i + 1] = static_cast<uint8_t>(pixel >> 8);
        cursorBytes_[4 * i + 2] = static_cast<uint8_t>(pixel);
        cursorBytes_[4 * i + 3] = 255;
    }
    return cursorBytes_.data();
}

bool WebProgram::PhotoDone(int dx, int dy) {
    // This composes the cursor with the page's offsets and saves it. Only a successful save turns
    // personalizing on and clears the photo and outline, so a failed save keeps them for another
    // try.
    const Picture cursor = CompositeCursor(face_ ? &*face_ : nullptr, suit_ ? &*suit_ : nullptr, dx, dy);
    if (!SavePersonPicture(cursor, kCursorFile)) return false;
    PersonalizeOn = true;
    photo_ = Picture{};
    outline_.ResetLines();
    return true;
}

void WebProgram::SaveOptions() { cb::SaveOptions(); }

bool WebProgram::Play(uint32_t seed) {
    // A call while the game runs returns true without a second launch. When the game ends, the
    // page is asked to keep the storage and told the game ended.
    if (play_.Running()) return true;
    SaveOptionsForGameStart();
    return play_.Launch(display_, nullptr, seed, [] {
        EM_ASM({
            if (Module.cbPersist) Module.cbPersist();
            if (Module.cbGameEnded) Module.cbGameEnded();
        });
    });
}

void WebProgram::Mouse(int kind, double x, double y, double width, double height, int button) {
    // Input before Play, or after the game ends, is dropped. The point is mapped to frame
    // coordinates through the viewport fitted to the canvas box, and a missing handler is skipped.
    // Button numbers past 2 count as Other.
    if (!play_.Running()) return;
    const platform::FrameViewport viewport =
        platform::FitFrame(static_cast<int>(width), static_cast<int>(height));
    const platform::FramePoint at = platform::WindowToFrame(x, y, viewport);
    const platform::DisplayInput& input = display_.Input();
    if (kind == 0) {
        if (input.mouseMove) input.mouseMove(at.x, at.y);
        return;
    }
    const platform::MouseButton which = button == 0   ? platform::MouseButton::Left
                                        : button == 1 ? platform::MouseButton::Middle
                                        : button == 2 ? platform::MouseButton::Right
                                                      : platform::MouseButton::Other;
    if (kind == 1 && input.mouseDown) input.mouseDown(at.x, at.y, which);
    if (kind == 2 && input.mouseUp) input.mouseUp(at.x, at.y, which);
}

void WebProgram::Key(int code) {
    if (play_.Running() && display_.Input().keyPress) display_.Input().keyPress(code);
}

void WebProgram::FunctionKey(int number) {
    if (play_.Running() && display_.Input().functionKey) display_.Input().functionKey(number);
}

void WebProgram::SetHidden(bool hidden) {
    // This only acts while the game runs.
    if (play_.Running()) WriteSettingLine(kCrashMarker, hidden ? "Off" : "On");
}

void WebProgram::Stop() {
    if (play_.Running() && display_.Input().closeRequested) display_.Input().closeRequested();
}

void WebProgram::Frame() {
    if (play_.Running()) {
        platform_.clock.CatchUp();
        display_.LookWhetherStill(platform::WallMs());
        audio_.Pump();
    }
    // The storage is checked on every frame, before Play too, so choices written at start-up are
    // kept as well.
    KeepSavedFiles();
}

void WebProgram::KeepSavedFiles() {
    const double now = platform::WallMs();
    // This walks the folder at most once per 250 ms of wall time. lastStorageCheck_ starts at 0,
    // so the first frame checks.
    if (now - lastStorageCheck_ < kStorageCheckMs) return;
    lastStorageCheck_ = now;
    if (saved_.Changed())
        EM_ASM({
            if (Module.cbPersist) Module.cbPersist();
        });
}

const char* WebProgram::SessionScript() {
    // The mark comes before the read, so the file holds the session up to the present game time.
    play_.Mark();
    std::ifstream in(kSessionFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return Handed(text.str());
}

void WebProgram::SessionShot(const std::string& name) { play_.Mark("shot " + name); }

const char* WebProgram::Handed(std::string text) {
    // answer_ keeps the text alive after this call returns, so the pointer handed to the page
    // stays good. Each call replaces the last text, which ends the earlier pointer.
    answer_ = std::move(text);
    return answer_.c_str();
}

} // namespace cb
