// The Critterbet program in a web browser: the page's start-up choices, the game on the page's main loop, and
// the game's own files kept in the browser's storage.
//
// The page (web/critterbet-page.js) calls the functions below. The game's folder is the packed copy at /game,
// read-only; the files the game writes (settings, saved game, hints) go to /save/critterbet, a folder the
// page keeps in IndexedDB, written whole whenever one of them changes.
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "platform/files.h"
#include "platform/web/web_platform.h"
#include "shell/recorder.h"
#include "text/strings.h"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using namespace cb;
using namespace cb::platform;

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

// The files the game wrote, by content, so the page is told to keep them only when one changed. The event
// log is left out: it changes with every line and is not worth a write of the storage on its own.
class SavedFiles {
public:
    explicit SavedFiles(std::string folder) : folder_(std::move(folder)) {}

    bool Changed() {
        std::map<std::string, size_t> now;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder_, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file(error)) continue;
            const std::string path = it->path().string();
            if (it->path().filename() == "general.txt") continue;
            std::ifstream in(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            now[path] = std::hash<std::string>{}(bytes.str());
        }
        if (now == last_) return false;
        last_ = std::move(now);
        return true;
    }

private:
    std::string folder_;
    std::map<std::string, size_t> last_;
};

struct Program {
    WebPlatform platform;
    WebAudio audio;
    CanvasDisplay display;
    SessionRecorder recorder;
    // The page's dialogs, their answers written into the session.
    RecordingMessageBoxes recordedDialogs{platform.dialogs, recorder};
    std::unique_ptr<SavedFiles> saved;
    double lastStorageCheck = 0;
    bool prepared = false;
    bool started = false;
    bool pauseWhenAway = true;
    bool away = false;
    bool held = false;
    uint32_t seed = 0;
    std::string answer; // the last string handed to the page

    void UpdatePause() { platform.clock.SetPaused(held || (pauseWhenAway && away), WallMs()); }

    void KeepSavedFiles() {
        const double now = WallMs();
        if (now - lastStorageCheck < kStorageCheckMs) return;
        lastStorageCheck = now;
        if (saved && saved->Changed())
            EM_ASM({
                if (Module.cbPersist) Module.cbPersist();
            });
    }

    void Frame() {
        if (started) {
            platform.clock.CatchUp(WallMs());
            audio.Pump();
        }
        KeepSavedFiles();
    }

    // An input: game time brought up to the present first, its line recorded once it has been handled.
    template <typename Handle> void Handled(Handle handle, const std::string& line) {
        if (!started) return;
        platform.clock.CatchUp(WallMs());
        recorder.Reach(platform.clock.NowMs());
        handle();
        if (!line.empty()) recorder.Line(line);
    }
};

Program* program = nullptr;

void MainLoop() { program->Frame(); }

} // namespace

extern "C" {

// The start-up's load step, once: settings read, what a crash cut short removed. Returns the choices the
// start-up page shows, as JSON.
EMSCRIPTEN_KEEPALIVE const char* cb_startup_state() {
    if (!program->prepared) {
        program->prepared = true;
        Files().RemoveUnfinishedWrites();
        ReadOptionSettings();
        ReadGameMode();
    }
    std::string json = "{";
    json.append("\"safeModeQuestion\":").append(!SafeMode && LastRunDidNotEnd() ? "true" : "false");
    json.append(",\"ageGroupAsked\":").append(AgeGroupAsked() ? "true" : "false");
    json.append(",\"difficulty\":").append(JsonString(DifficultyWord(DifficultyLevel)));
    json.append(",\"personalize\":").append(PersonalizeOn ? "true" : "false");
    json.append(",\"webSite\":").append(JsonString(Maker.webSite));
    json.append(",\"makerName\":").append(JsonString(Maker.name));
    json.append(",\"productPage\":").append(JsonString(Maker.productPage));
    json.append(",\"supportEmail\":").append(JsonString(Maker.supportEmail));
    json.append("}");
    program->answer = std::move(json);
    return program->answer.c_str();
}

// The safe-mode question answered "Safe Mode".
EMSCRIPTEN_KEEPALIVE void cb_keep_safe_mode() { KeepSafeMode(); }

// The age-group question answered: "Easy", "Normal" or "Hard".
EMSCRIPTEN_KEEPALIVE void cb_set_age_group(const char* level) {
    DifficultyLevel = DifficultyWord(level);
    MarkAgeGroupAsked();
}

// The options dialog confirmed.
EMSCRIPTEN_KEEPALIVE void cb_set_options(const char* level, int personalize, int reset) {
    PersonalizeOn = personalize != 0;
    DifficultyLevel = DifficultyWord(level);
    if (reset) ResetGameFiles();
}

// The start-up page closed without playing: the choices are kept, as the prompt's close does.
EMSCRIPTEN_KEEPALIVE void cb_save_options() { SaveOptions(); }

// The hand-over: the settings saved, the game started with the random seed given (recorded with the session).
// 0 when the game could not start.
EMSCRIPTEN_KEEPALIVE int cb_play(uint32_t seed) {
    if (program->started) return 1;
    SaveOptionsForGameStart();
    program->pauseWhenAway = PauseWhenAway();
    program->seed = seed;
    SeedRandomSources(seed);
    if (program->recorder.Open(kSessionFile, seed, program->platform.clock.NowMs())) {
        program->recorder.Line("# Started from the files the page kept in its storage.");
        Services services = Current();
        services.messages = &program->recordedDialogs;
        Install(services);
    }
    program->started = true;
    LaunchHooks hooks;
    bool ok = LaunchGame(
        program->display, nullptr,
        [] {
            program->recorder.Reach(program->platform.clock.NowMs());
            program->started = false;
            EM_ASM({
                if (Module.cbPersist) Module.cbPersist();
                if (Module.cbGameEnded) Module.cbGameEnded();
            });
        },
        hooks);
    program->platform.clock.Resync(WallMs());
    if (!ok) program->started = false;
    return ok ? 1 : 0;
}

// The mouse over the canvas: kind 0 a move, 1 a press (button 0 left, 1 middle, 2 right, as the page
// counts them); x and y inside a box of width x height showing the picture with its aspect kept.
EMSCRIPTEN_KEEPALIVE void cb_mouse(int kind, double x, double y, double width, double height, int button) {
    const FrameViewport viewport = FitFrame(static_cast<int>(width), static_cast<int>(height));
    const FramePoint at = WindowToFrame(x, y, viewport);
    const DisplayInput& input = program->display.Input();
    if (kind == 0) {
        program->Handled(
            [&] {
                if (input.mouseMove) input.mouseMove(at.x, at.y);
            },
            "move " + std::to_string(at.x) + " " + std::to_string(at.y));
        return;
    }
    const MouseButton which = button == 0   ? MouseButton::Left
                              : button == 1 ? MouseButton::Middle
                              : button == 2 ? MouseButton::Right
                                            : MouseButton::Other;
    program->Handled(
        [&] {
            if (input.mouseDown) input.mouseDown(at.x, at.y, which);
        },
        which == MouseButton::Left ? "press " + std::to_string(at.x) + " " + std::to_string(at.y) : "");
}

// A key that gives a character, as its code (Escape 27, Enter 13).
EMSCRIPTEN_KEEPALIVE void cb_key(int code) {
    const DisplayInput& input = program->display.Input();
    const std::string name = SessionRecorder::KeyName(code);
    program->Handled(
        [&] {
            if (input.keyPress) input.keyPress(code);
        },
        name.empty() ? std::string() : "key " + name);
}

// F1 to F12 (the page keeps F11 for full screen and F12 for a screenshot of the canvas).
EMSCRIPTEN_KEEPALIVE void cb_function_key(int number) {
    const DisplayInput& input = program->display.Input();
    program->Handled(
        [&] {
            if (input.functionKey) input.functionKey(number);
        },
        "");
}

// The page is seen (1) or hidden (0): with pausing on, game time and sound stand still while it is away.
EMSCRIPTEN_KEEPALIVE void cb_set_active(int active) {
    program->away = active == 0;
    program->UpdatePause();
}

// Holds game time where it is (1) or lets it go on (0), whatever the page's visibility says.
EMSCRIPTEN_KEEPALIVE void cb_hold(int held) {
    program->held = held != 0;
    program->UpdatePause();
}

// The page goes away: the game stop (saved game, hints, crash marker "Off") as when the window closes.
EMSCRIPTEN_KEEPALIVE void cb_stop() {
    if (!program->started) return;
    program->recorder.Reach(program->platform.clock.NowMs());
    ShutDownGame();
}

EMSCRIPTEN_KEEPALIVE double cb_game_ms() { return static_cast<double>(program->platform.clock.NowMs()); }
EMSCRIPTEN_KEEPALIVE double cb_frames_presented() {
    return static_cast<double>(program->display.FramesPresented());
}
EMSCRIPTEN_KEEPALIVE double cb_frames_drawn() { return static_cast<double>(program->display.FramesDrawn()); }

// The session so far as a script for the headless player, up to the present game time.
EMSCRIPTEN_KEEPALIVE const char* cb_session_script() {
    program->recorder.Reach(program->platform.clock.NowMs());
    std::ifstream in(kSessionFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    program->answer = text.str();
    return program->answer.c_str();
}

// Marks the present game time in the session with a "shot NAME" line, so the headless player saves its frame
// of the same moment.
EMSCRIPTEN_KEEPALIVE void cb_session_shot(const char* name) {
    program->recorder.Reach(program->platform.clock.NowMs());
    program->recorder.Line(std::string("shot ") + name);
}

} // extern "C"

int main() {
    // The packed game folder is the program folder, read-only as an installed game's: the files the game
    // writes go to the per-user folder below $XDG_DATA_HOME, which the page keeps in IndexedDB.
    ::chmod("/game", 0555);
    const std::string where = ConfigureGameFolder("/game");
    std::fprintf(stderr, "critterbet: %s\n", where.c_str());
    program = new Program();
    program->saved = std::make_unique<SavedFiles>(Files().WritableFolder());
    program->saved->Changed(); // what the storage held at the start needs no write
    ReadMakerSettings();
    emscripten_set_main_loop(MainLoop, 0, false);
    EM_ASM({
        if (Module.cbReady) Module.cbReady();
    });
    return 0;
}
