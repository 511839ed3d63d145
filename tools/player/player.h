// The headless player: runs the whole game on the deterministic platform from a script of timed moves,
// clicks, keys and dialog answers, and reports what happens as a trace of timed events.
#pragma once

#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "text/trace.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb::player {

// The program-wide settings a game run reads from its game folder (and the trace watcher), put back when
// this goes, so a run leaves no trace in the process that made it.
struct KeptProgramSettings {
    std::string gamePath = GamePath;
    bool safeMode = SafeMode;
    int16_t colorDepth = ColorDepth;
    std::string difficulty = DifficultyLevel;
    bool personalize = PersonalizeOn;
    MakerSettings maker = Maker;
    std::string productPage = ProductPageUrl;
    TraceWatcher tracer = Tracer();

    ~KeptProgramSettings() {
        Tracer() = tracer;
        GamePath = gamePath;
        platform::Files().UseGameFolder(gamePath, "");
        SafeMode = safeMode;
        ColorDepth = colorDepth;
        DifficultyLevel = difficulty;
        PersonalizeOn = personalize;
        Maker = maker;
        ProductPageUrl = productPage;
    }
};

// One line of a player script.
struct Step {
    enum class Kind {
        Wait,
        Move,
        Click,
        Press,
        Key,
        FunctionKey,
        Answer,
        Shot,
        Reload,
        Echo,
        Quit,
        Drag,
        EditKey
    };
    Kind kind = Kind::Wait;
    int64_t ms = 0;   // Wait
    int x = 0, y = 0; // Move, Click, Press
    int key = 0;      // Key: the character code the game window reports; FunctionKey: 1 to 12
    int answer = 0;   // Answer: a platform::Answer value
    std::string name; // Shot: the picture's file name; Echo: the text to write to the trace
    int line = 0;     // where the step stands in the script

    // Drag: x and y where it starts, these where the button is let go. EditKey: key is a platform::EditKey,
    // held with Shift or not.
    int toX = 0, toY = 0;
    bool shift = false;
};

// Reads a script: one step a line, "#" starts a comment, blank lines are skipped. Nothing when a line is
// not understood; error then says which line and why.
std::optional<std::vector<Step>> ParseScript(std::string_view text, std::string& error);
// Reads one line of a script, the lineNumber-th: false when it is not understood (error says why); step is
// left empty for a blank or comment line.
bool ParseLine(std::string_view text, int lineNumber, std::optional<Step>& step, std::string& error);

// Where the steps of a run come from, one at a time; nothing when there are no more.
using StepSource = std::function<std::optional<Step>()>;
// Steps read from in a line at a time as they arrive. The trace is flushed before each line is waited for,
// so whatever drives the game line by line reads what its last line did; a line not understood is reported
// to errors (and makes the run's exit status 1) and the game goes on with the next.
StepSource StepsAsTheyArrive(std::istream& in, std::ostream& trace, std::ostream& errors, bool& refused);

// The character code of a key name ("escape", "enter", "space", "tab", "backspace", or one character);
// nothing for an unknown name. Function keys ("f1" to "f12") are not characters: see FunctionKeyNumber.
std::optional<int> KeyCode(std::string_view name);
// 1 to 12 for "f1" to "f12"; nothing otherwise.
std::optional<int> FunctionKeyNumber(std::string_view name);
// The author's edit keys: "left", "right", "up", "down" (each also after "shift+"), "ctrl+z" (undo), "ctrl+y"
// and "ctrl+shift+z" (redo); nothing otherwise.
std::optional<std::pair<int, bool>> EditKeyOf(std::string_view name);

struct Options {
    std::string gameDir; // the game's folder: GamePath, holding Info and the settings files
    // The game the programs come with, whose per-user folder is "critterbet" when it is read-only; other
    // read-only games get one each. Empty: gameDir is that game.
    std::string defaultGameDir;
    std::string shotsDir = "."; // where "shot" lines write their pictures
    uint32_t seed = 1;          // the seed of every random source
    // Random play instead of a script: moves, clicks and waits for this much game time, the game started
    // again whenever it ends. 0 plays the script.
    int64_t monkeyMs = 0;
    // The monkey checks after every step and frame that the screen shown, the tool bar and the cursor
    // layer are loaded, on and kept, that a cursor object is shown and that no frame was skipped; a
    // broken invariant ends the run ("invariant") with a message naming the last events.
    bool checkInvariants = true;
    // A script's run keeps what it mixed (Outcome::mix): what a player at the speakers would have heard.
    bool keepMix = false;
};

struct Outcome {
    int exitCode = 0;      // 0 when the run went through
    std::string endReason; // "exitgame", "quit", "script", "monkey", "invariant" or "launch failed"
    int64_t gameMs = 0;    // game time covered
    int launches = 0;      // how often the game was started (the monkey restarts it)
    int64_t frames = 0;    // frames presented
    // The monkey's heap watch: live bytes after the first quarter of its time, and the most seen later.
    size_t heapAfterWarmUp = 0;
    size_t heapPeak = 0;
    // With Options::keepMix: the mix from the game's start to the run's end (stereo float at the mix rate),
    // and the loudest sample level the limiter at its end was given.
    std::vector<float> mix;
    float loudestBeforeLimiter = 0;
};

// The text of one trace line: breaks would split an event over lines, and the game folder is left out so a
// run in another folder gives the same trace (game paths keep their leading "\", written files are named
// relative to the folder).
std::string TraceText(std::string_view kind, std::string_view text, const std::string& gamePath);

// Plays steps on the game in options.gameDir, writing the trace to trace ("<game ms> <kind> <text>" lines)
// and problems to errors. Leaves the program's globals (GamePath, platform services) as it found them.
Outcome Play(const Options& options, const std::vector<Step>& steps, std::ostream& trace,
             std::ostream& errors);
// The same with the steps taken from next as they come.
Outcome PlayFrom(const Options& options, const StepSource& next, std::ostream& trace, std::ostream& errors);

// The command line: critterbet-play --game-dir DIR [--script FILE|-] [--shots DIR] [--seed N] [--monkey MS]
// [--mix FILE].
int PlayerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cb::player
