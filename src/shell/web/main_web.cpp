// The page's entry points into the Critterbet program (web/critterbet-page.js calls them), and its start.
#include "shell/web/webprogram.h"

#include <emscripten.h>

#include <sys/stat.h>

#include <cstdint>
#include <vector>

namespace {

cb::WebProgram* program = nullptr;
std::vector<uint8_t> photoBytes;

void MainLoop() { program->Frame(); }

} // namespace

extern "C" {

// The start-up's load step, once: settings read, what a crash cut short removed. Returns the choices the
// start-up page shows, as JSON.
EMSCRIPTEN_KEEPALIVE const char* cb_startup_state() { return program->StartUpState(); }
// The safe-mode question answered: "Safe Mode" (1) or "Normal Mode" (0).
EMSCRIPTEN_KEEPALIVE void cb_answer_safe_mode(int safe) { program->AnswerSafeMode(safe != 0); }
// The age-group question answered: "Easy", "Normal" or "Hard".
EMSCRIPTEN_KEEPALIVE void cb_set_age_group(const char* level) { program->AnswerAgeGroup(level); }
// The options dialog confirmed.
EMSCRIPTEN_KEEPALIVE void cb_set_options(const char* level, int personalize, int reset) {
    program->ConfirmOptions(level, personalize != 0, reset != 0);
}
// The start-up page closed without playing.
EMSCRIPTEN_KEEPALIVE void cb_save_options() { program->SaveOptions(); }
// The hand-over with the random seed given; 0 when the game could not start.
EMSCRIPTEN_KEEPALIVE int cb_play(uint32_t seed) { return program->Play(seed) ? 1 : 0; }

// The photo steps (see WebProgram): the photo as RGBA bytes, the outline's points, the cut, the head placed.
// Where the page puts the photo's bytes (bytes of them) before cb_photo_chosen.
EMSCRIPTEN_KEEPALIVE uint8_t* cb_photo_buffer(int bytes) {
    photoBytes.assign(static_cast<size_t>(bytes > 0 ? bytes : 0), 0);
    return photoBytes.data();
}
EMSCRIPTEN_KEEPALIVE int cb_photo_chosen(int width, int height) {
    const bool whole =
        width > 0 && height > 0 && photoBytes.size() == static_cast<size_t>(width) * height * 4;
    const bool taken = whole && program->PhotoChosen(photoBytes.data(), width, height);
    photoBytes = {};
    return taken ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int cb_photo_point(double x, double y) { return program->PhotoPoint(x, y) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int cb_photo_undo() { return program->PhotoUndo(); }
EMSCRIPTEN_KEEPALIVE void cb_photo_reset_outline() { program->PhotoResetOutline(); }
EMSCRIPTEN_KEEPALIVE int cb_photo_cut() { return program->PhotoCut(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* cb_photo_cursor(int dx, int dy) { return program->PhotoCursor(dx, dy); }
EMSCRIPTEN_KEEPALIVE int cb_photo_done(int dx, int dy) { return program->PhotoDone(dx, dy) ? 1 : 0; }

// The mouse or a finger over the canvas: kind 0 a move, 1 a press, 2 a release; x and y inside the canvas's
// box of width x height.
EMSCRIPTEN_KEEPALIVE void cb_mouse(int kind, double x, double y, double width, double height, int button) {
    program->Mouse(kind, x, y, width, height, button);
}
// A key that gives a character, as its code (Escape 27, Enter 13).
EMSCRIPTEN_KEEPALIVE void cb_key(int code) { program->Key(code); }
// F1 to F10 (the page keeps F11 for full screen and F12 for a screenshot of the canvas).
EMSCRIPTEN_KEEPALIVE void cb_function_key(int number) { program->FunctionKey(number); }
// The page is seen (1) or hidden (0): with pausing on, game time and sound stand still while it is away.
EMSCRIPTEN_KEEPALIVE void cb_set_active(int active) { program->SetActive(active != 0); }
// Holds game time where it is (1) or lets it go on (0), whatever the page's visibility says.
EMSCRIPTEN_KEEPALIVE void cb_hold(int held) { program->Hold(held != 0); }
// The page is out of sight (1) or back (0). A hidden tab may be thrown away by the browser without a word,
// which is no crash: the crash marker says "Off" while the page is hidden and "On" again when it is back.
EMSCRIPTEN_KEEPALIVE void cb_set_hidden(int hidden) { program->SetHidden(hidden != 0); }
// The page goes away: the game stop (saved game, hints, crash marker "Off") as when the window closes.
EMSCRIPTEN_KEEPALIVE void cb_stop() { program->Stop(); }

EMSCRIPTEN_KEEPALIVE double cb_game_ms() { return static_cast<double>(program->GameMs()); }
EMSCRIPTEN_KEEPALIVE double cb_frames_presented() { return static_cast<double>(program->FramesPresented()); }
EMSCRIPTEN_KEEPALIVE double cb_frames_drawn() { return static_cast<double>(program->FramesDrawn()); }
// The session so far as a script for the headless player, up to the present game time.
EMSCRIPTEN_KEEPALIVE const char* cb_session_script() { return program->SessionScript(); }
// Marks the present game time in the session with a "shot NAME" line.
EMSCRIPTEN_KEEPALIVE void cb_session_shot(const char* name) { program->SessionShot(name); }

} // extern "C"

int main() {
    // The packed game folder is the program folder, read-only as an installed game's: the files the game
    // writes go to the per-user folder, which the page keeps in IndexedDB.
    ::chmod("/game", 0555);
    program = new cb::WebProgram("/game");
    emscripten_set_main_loop(MainLoop, 0, false);
    // Before Play the loop only looks at the saved files: it waits as an idle game's loop does, not for
    // every frame the browser draws.
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(cb::platform::kIdleLoopWaitMs));
    EM_ASM({
        if (Module.cbReady) Module.cbReady();
    });
    return 0;
}
