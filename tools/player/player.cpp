// The headless player: script reading, the game run on the deterministic platform, the trace and the monkey.
#include "player.h"

#include "checker.h"
#include "critterbet_version.h"
#include "flow/authortools.h"
#include "flow/gamelogic.h"
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "platform/headless/audio_headless.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"
#include "platform/qt/audio_qt.h"
#include "text/convert.h"
#include "text/strings.h"
#include "text/trace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <random>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime (GCC ships no header for it): the bytes the program holds right now.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace cb::player {

namespace {

using platform::Answer;

// The steps a virtual wait is cut into, so a game that ends during a wait ends the wait too.
constexpr int64_t kWaitSlice = 50;

// Parses a whole number and accepts it only in the range 0 to limit - 1; with limit 800, "799"
// gives 799 while "800", "-1" and text that is not a number give nothing.
std::optional<int> Coordinate(const std::string& text, int limit) {
    auto value = ToInt32(text);
    if (!value || *value < 0 || *value >= limit) return std::nullopt;
    return static_cast<int>(*value);
}

std::string LineError(int line, std::string_view what) {
    std::string error = "line ";
    error.append(std::to_string(line));
    error.append(": ");
    error.append(what);
    return error;
}

// Message boxes that tell the trace what they showed, then answer from the script's queue.
class TracingMessageBoxes : public platform::MessageBoxes {
public:
    // Holds a reference only, so the scripted boxes must outlive this object; in Run they are the
    // platform's own member, built before this one.
    explicit TracingMessageBoxes(platform::ScriptedMessageBoxes& inner) : inner_(inner) {}
    Answer Show(std::string_view title, std::string_view text, platform::Buttons buttons) override {
        // The text goes to the trace before the box is answered, so the msgbox line comes ahead of
        // whatever the answer sets off; the title is not traced.
        Trace("msgbox", text);
        return inner_.Show(title, text, buttons);
    }

private:
    platform::ScriptedMessageBoxes& inner_;
};

// Bytes the program holds on its heap right now (what the monkey watches for growth).
size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the sanitizer's own count of live bytes is read instead of the malloc
    // statistics.
    return __sanitizer_get_current_allocated_bytes();
#else
    // glibc's figures: bytes handed out from the arenas plus bytes in blocks mapped on their own,
    // which together give what the program holds.
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Random play: where the monkey moves, clicks and presses next.
class Monkey {
public:
    // The seed is combined with a fixed constant before it seeds the engine, so one --seed always
    // yields the same sequence of monkey steps in a given build.
    explicit Monkey(uint32_t seed) : engine_(seed ^ 0x6d6f6e6bu) {}
    Step Next() {
        Step step;
        // A roll of 0 to 999 picks the step: 0-449 a move (45%), 450-749 a click (30%), 750-754
        // the escape key (0.5%), 755-999 a wait of 10 to 600 ms (24.5%); keys and waits return at
        // once because they need no point.
        int roll = Between(0, 999);
        if (roll < 450) {
            step.kind = Step::Kind::Move;
        } else if (roll < 750) {
            step.kind = Step::Kind::Click;
        } else if (roll < 755) {
            step.kind = Step::Kind::Key;
            step.key = 27; // the quit dialog: its buttons then get clicked at random too
            return step;
        } else {
            step.kind = Step::Kind::Wait;
            step.ms = Between(10, 600);
            return step;
        }
        // Moves and clicks land anywhere in the frame, both edges included.
        step.x = Between(0, platform::kFrameWidth - 1);
        step.y = Between(0, platform::kFrameHeight - 1);
        return step;
    }

private:
    // A fresh distribution for each draw; both bounds are inclusive, so Between(10, 600) can give
    // 10 and 600.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    std::mt19937 engine_;
};

// The headless display that lets the run look at the game after every frame it presents.
class WatchedDisplay : public platform::HeadlessDisplay {
public:
    // Empty unless Run sets it, which it does only when invariant checks are on.
    std::function<void()> afterFrame;
    void Present(const platform::FrameView& frame) override {
        // The base class presents first, so the hook looks at the game once the frame is out.
        HeadlessDisplay::Present(frame);
        if (afterFrame) afterFrame();
    }
};

// What must hold whenever the game runs: the screen shown, the tool bar and the cursor layer loaded, turned
// on and not free to be unloaded; a cursor object in the cursor layer. "" when all is well.
std::string BrokenInvariant(const GameLogicLayer& layer) {
    // Without a screen keeper only existence and the on flag are checked; the cache checks need
    // the keeper.
    const ScreenKeeper* keeper = layer.Keeper();
    // Gives "" when the screen passes, else a sentence naming it, such as "tool bar 'X' is turned
    // off".
    auto screen = [keeper](const char* what, const GameObjectPtr& it) -> std::string {
        if (!it) return std::string("there is no ") + what;
        const std::string named = std::string(what) + " '" + it->ObjectName + "'";
        if (!it->ObjectOn) return named + " is turned off";
        if (!keeper) return "";
        if (!keeper->IsLoaded(it)) return named + " has been unloaded from the screen cache";
        const ScreenCacheEntry* entry = keeper->Cache().Find(it->ObjectName);
        // A screen missing from the cache is not a failure here; only an entry that exists and is
        // marked released fails.
        if (entry && entry->m_bIsReleased) return named + " is marked free to release";
        return "";
    };
    // Checked in this order and the first failure is returned, so one run reports one reason.
    for (auto [what, it] : {std::pair{"shown screen", layer.CurrentScreen()},
                            {"tool bar", layer.ToolsScreen()},
                            {"cursor layer", layer.CursorsScreen()}}) {
        std::string broken = screen(what, it);
        if (!broken.empty()) return broken;
    }
    // The loop above has already returned when the cursor layer is missing, so the cursor layer
    // below is never null.
    if (!layer.Cursor()) return "there is no cursor object for the cursor '" + layer.CursorName() + "'";
    // The cursor must be found by name among the cursor layer's children.
    if (!layer.CursorsScreen()->Children().Contains(layer.Cursor()->ObjectName))
        return "the cursor object '" + layer.Cursor()->ObjectName + "' is not in the cursor layer";
    return "";
}

// One run of the game on the headless platform: it owns the deterministic timers, message boxes,
// audio and display, writes the trace, can launch the game again after it ends (for the monkey),
// and builds the Outcome across all of its starts.
class Run {
public:
    // Members are built in declaration order: the platform seeded from options.seed, then the
    // tracing boxes around its message queue; the installed services swap in those boxes, and the
    // tracer routes every trace call to Emit.
    Run(const Options& options, std::ostream& trace, std::ostream& errors)
        : options_(options), trace_(trace), errors_(errors), platform_(options.seed),
          boxes_(platform_.messages), checking_(options.checkInvariants && options.monkeyMs > 0) {
        platform::Services services = platform::Current();
        services.messages = &boxes_;
        platform::Install(services);
        Tracer() = [this](std::string_view kind, std::string_view text) { Emit(kind, text); };
    }
    // The tracer is cleared so no trace call reaches this object once it is gone.
    ~Run() { Tracer() = nullptr; }

    bool Launch() {
        // The settings are read and saved before the safe-mode override below, which is why the
        // forced "Easy" is not written back here.
        ReadMakerSettings();
        ReadSettings();
        SaveOptions();
        // Safe mode plays the run on "Easy" without changing the saved choice.
        if (SafeMode) DifficultyLevel = "Easy";
        // A new display for each start, so PresentedFrames counts from zero for this launch; the
        // old one's frames must already have been added by CountFrames.
        display_ = std::make_unique<WatchedDisplay>();
        if (checking_) display_->afterFrame = [this] { Check("after a frame"); };
        // Stays false until the game's end callback or a failed launch sets it.
        ended_ = false;
        // The first-frame check in Check measures from this moment of game time.
        launchedAt_ = Now();
        ++outcome_.launches;
        // The player is an author's tool: the author keys and reloads are on.
        LaunchHooks hooks;
        hooks.author = true;
        hooks.checkScreen = checker::ScreenErrors;
        hooks.checkShared = checker::SharedErrors;
        if (!LaunchGame(
                *display_, nullptr, [this] { ended_ = true; }, hooks)) {
            // A failed launch counts as ended, so Do and Stop never drive a game that is not
            // running.
            ended_ = true;
            return false;
        }
        return true;
    }

    // Runs one step; false when the game has ended.
    bool Do(const Step& step) {
        // The step is remembered before it runs, so in the recent list it comes ahead of the
        // events it caused.
        if (checking_) Remember(Describe(step));
        switch (step.kind) {
        case Step::Kind::Wait:
            Wait(step.ms);
            break;
        case Step::Kind::Move:
            display_->MoveMouse(step.x, step.y);
            break;
        case Step::Kind::Click:
            // A real mouse passes over the spot before pressing there.
            display_->MoveMouse(step.x, step.y);
            // If the move ended the game, no press follows.
            if (!ended_) display_->PressMouse(step.x, step.y);
            break;
        case Step::Kind::Press:
            // Pressed where the mouse already is (a recorded session has its moves of its own).
            display_->PressMouse(step.x, step.y);
            break;
        case Step::Kind::Key:
            display_->PressKey(step.key);
            break;
        case Step::Kind::FunctionKey:
            display_->PressFunctionKey(step.key);
            break;
        case Step::Kind::Reload:
            Reload();
            break;
        case Step::Kind::Echo:
            Emit("echo", step.name);
            break;
        case Step::Kind::Drag:
            // Pressed, moved half way and to the end, let go: the author tools' edit mode draws each move.
            display_->MoveMouse(step.x, step.y);
            if (!ended_) display_->PressMouse(step.x, step.y);
            if (!ended_) display_->MoveMouse((step.x + step.toX) / 2, (step.y + step.toY) / 2);
            if (!ended_) display_->MoveMouse(step.toX, step.toY);
            if (!ended_) display_->ReleaseMouse(step.toX, step.toY);
            break;
        case Step::Kind::EditKey:
            display_->PressEditKey(static_cast<platform::EditKey>(step.key), step.shift);
            break;
        case Step::Kind::Answer:
            // Only queued: the next message box the game shows takes this answer, so the step must
            // come before the one that opens the box.
            platform_.messages.QueueAnswer(static_cast<Answer>(step.answer));
            break;
        case Step::Kind::Shot:
            Shot(step);
            break;
        case Step::Kind::Quit:
            // As when the player closes the game window.
            display_->RequestClose();
            ShutDownGame();
            break;
        }
        // Audio is brought up to the clock after every step, not only after waits.
        audio_.CatchUp();
        // Every step is followed by a check, so a fault is pinned to the step just done.
        if (checking_) Check("after " + Describe(step));
        return !ended_;
    }

    // The screen shown loaded again from its files, as the author's F5 does; its problems when it is kept.
    void Reload() {
        // Does nothing without author tools or once the game has ended; only a failed reload emits
        // its problems, one "problem" line each.
        if (!TheAuthorTools || ended_) return;
        if (!TheAuthorTools->Reload())
            for (const std::string& problem : TheAuthorTools->Problems())
                Emit("problem", problem);
    }

    // Why the run broke an invariant; "" while none is broken.
    const std::string& Broken() const { return broken_; }

    // Ends a game still running, as closing its window does.
    void Stop() {
        // Calling Stop twice is harmless: the second call skips the shutdown and CountFrames finds
        // no display.
        if (!ended_) ShutDownGame();
        ended_ = true;
        CountFrames();
    }

    void CountFrames() {
        // The frames are added and the display released, so a second call adds nothing.
        if (display_) outcome_.frames += display_->PresentedFrames();
        display_.reset();
    }

    void End(const std::string& reason) {
        Emit("end", reason);
        outcome_.endReason = reason;
        // The game time recorded is the virtual clock, not wall time.
        outcome_.gameMs = platform_.timers.NowMs();
    }

    // Keeps what is mixed from now on (Outcome::mix).
    void StartMix() {
        // Capture starts here; the loudest level is taken only to drop what was measured before,
        // so TakeMix reports the level over the captured span.
        audio_.StartCapture();
        audio_.TakeLoudestBeforeLimiter();
    }
    void TakeMix() {
        // Called after Stop in PlayFrom, so the capture includes the shutdown.
        outcome_.mix = audio_.TakeCapture();
        outcome_.loudestBeforeLimiter = audio_.TakeLoudestBeforeLimiter();
    }

    bool Ended() const { return ended_; }
    int64_t Now() const { return platform_.timers.NowMs(); }
    Outcome& Result() { return outcome_; }

private:
    // Each trace line is "GAME_MS KIND TEXT", such as "1250 echo start", with the game folder cut
    // out of TEXT by TraceText; with checks on it also joins the recent list.
    void Emit(std::string_view kind, std::string_view text) {
        std::string line = std::to_string(platform_.timers.NowMs());
        line.append(" ").append(kind).append(" ").append(TraceText(kind, text, GamePath));
        trace_ << line << '\n';
        if (checking_) Remember(std::move(line));
    }

    // The step written back as a script line, such as "drag 10 20 30 40" or "key f5"; an answer
    // shows without its value and a kind outside the switch gives "?".
    static std::string Describe(const Step& step) {
        switch (step.kind) {
        case Step::Kind::Wait:
            return "wait " + std::to_string(step.ms);
        case Step::Kind::Move:
            return "move " + std::to_string(step.x) + " " + std::to_string(step.y);
        case Step::Kind::Click:
            return "click " + std::to_string(step.x) + " " + std::to_string(step.y);
        case Step::Kind::Press:
            return "press " + std::to_string(step.x) + " " + std::to_string(step.y);
        case Step::Kind::Key:
            return "key " + std::to_string(step.key);
        case Step::Kind::FunctionKey:
            return "key f" + std::to_string(step.key);
        case Step::Kind::Reload:
            return "reload";
        case Step::Kind::Echo:
            return "echo " + step.name;
        case Step::Kind::Drag:
            return "drag " + std::to_string(step.x) + " " + std::to_string(step.y) + " " +
                   std::to_string(step.toX) + " " + std::to_string(step.toY);
        case Step::Kind::EditKey:
            return "edit key " + std::to_string(step.key) + (step.shift ? " with shift" : "");
        case Step::Kind::Answer:
            return "answer";
        case Step::Kind::Shot:
            return "shot " + step.name;
        case Step::Kind::Quit:
            return "quit";
        }
        return "?";
    }

    // The last events and steps, for the message of a broken invariant.
    void Remember(std::string what) {
        // Keeps at most kRecentEvents (16) entries, dropping the oldest first.
        recent_.push_back(std::move(what));
        if (recent_.size() > kRecentEvents) recent_.pop_front();
    }

    // Looks at the running game; the first broken invariant is kept, with what led to it.
    void Check(const std::string& when) {
        // Only the first broken invariant is kept; nothing is checked once the game has ended or
        // has no display.
        if (ended_ || !broken_.empty() || !display_) return;
        std::string broken;
        // Without a logic layer, broken is set here, so the timer check below, which needs broken
        // empty, never reaches the null layer.
        const auto layer = TheGameLogicLayer;
        if (layer)
            broken = BrokenInvariant(*layer);
        else
            broken = "the game runs without its logic layer";
        // The frame timer may sleep while nothing changes, but never stops, and the first frame is shown.
        if (broken.empty() && !platform::Timers().IsRunning(layer->DrawTimerID()))
            broken = "the frame timer does not run";
        // The first frame is required only once GameLogicLayer::kFrameMs of game time has passed
        // since this launch without any frame presented.
        if (broken.empty() && display_->PresentedFrames() == 0 &&
            Now() - launchedAt_ >= GameLogicLayer::kFrameMs)
            broken = "the first frame of this start was not presented";
        if (broken.empty()) return;
        // The message reads "invariant broken at T ms, after STEP: REASON" followed by the recent
        // events, one indented line each.
        broken_ = "invariant broken at " + std::to_string(Now()) + " ms, " + when + ": " + broken +
                  "\nlast events:";
        for (const std::string& event : recent_)
            broken_.append("\n  ").append(event);
    }

    void Wait(int64_t ms) {
        // Time moves in slices of at most kWaitSlice, with audio caught up after each; a wait of
        // 120 ms runs as 50, 50 and 20, and stops slicing as soon as the game ends or an invariant
        // breaks.
        while (ms > 0 && !ended_ && broken_.empty()) {
            int64_t slice = std::min(ms, kWaitSlice);
            platform_.timers.Advance(slice);
            audio_.CatchUp();
            ms -= slice;
        }
        // Time goes on for the player even when the game has stopped.
        if (ms > 0) platform_.timers.Advance(ms);
    }

    void Shot(const Step& step) {
        std::error_code ignored;
        // A failure to create the folder is ignored here; it shows up as the save failing below.
        std::filesystem::create_directories(options_.shotsDir, ignored);
        std::string path = (std::filesystem::path(options_.shotsDir) / step.name).string();
        // Both failures set exit code 1 but the run goes on with the next step.
        if (display_->PresentedFrames() == 0) {
            errors_ << LineError(step.line, "no frame has been drawn yet (wait 50 ms after the start)")
                    << '\n';
            outcome_.exitCode = 1;
        } else if (!display_->SaveLastFramePng(path)) {
            errors_ << LineError(step.line, "cannot write " + path) << '\n';
            outcome_.exitCode = 1;
        }
    }

    // A reference: the Options passed in must outlive the Run.
    const Options& options_;
    std::ostream& trace_;
    std::ostream& errors_;
    platform::HeadlessPlatform platform_;
    // Must stay declared after platform_, because it is built from platform_.messages.
    TracingMessageBoxes boxes_;
    platform::HeadlessAudio audio_;
    std::unique_ptr<WatchedDisplay> display_;
    const bool checking_; // the monkey's invariant checks
    // True until Launch succeeds, since no game runs before then.
    bool ended_ = true;
    int64_t launchedAt_ = 0;
    std::deque<std::string> recent_;
    std::string broken_;
    // Shared by all starts of the run: launches and frames add up across them.
    Outcome outcome_;
    static constexpr size_t kRecentEvents = 16;
};

} // namespace

// Names match without regard to case; any other single byte above 32 gives its own value, so "a"
// gives 97 and "A" gives 65, while a space can only be named and a multibyte character is refused.
std::optional<int> KeyCode(std::string_view name) {
    static const std::pair<const char*, int> kNames[] = {{"escape", 27},  {"esc", 27},   {"enter", 13},
                                                         {"return", 13},  {"space", 32}, {"tab", 9},
                                                         {"backspace", 8}};
    for (auto [word, code] : kNames)
        if (IEquals(name, word)) return code;
    if (name.size() == 1 && static_cast<unsigned char>(name[0]) > 32)
        return static_cast<unsigned char>(name[0]);
    return std::nullopt;
}

std::optional<int> FunctionKeyNumber(std::string_view name) {
    // Accepts "f1" to "f12" in either case; "f13" fails the range, "f0" the lower bound, and "f05"
    // the leading-zero test.
    if (name.size() < 2 || name.size() > 3 || (name[0] != 'f' && name[0] != 'F')) return std::nullopt;
    const auto number = ToInt32(name.substr(1));
    if (!number || *number < 1 || *number > 12 || name[1] == '0') return std::nullopt;
    return *number;
}

// Gives the edit key as an int with its shift flag; "ctrl+shift+z" is Redo with shift set,
// "ctrl+y" Redo without.
std::optional<std::pair<int, bool>> EditKeyOf(std::string_view name) {
    using platform::EditKey;
    static const std::pair<const char*, std::pair<EditKey, bool>> kNames[] = {
        {"left", {EditKey::Left, false}},       {"right", {EditKey::Right, false}},
        {"up", {EditKey::Up, false}},           {"down", {EditKey::Down, false}},
        {"shift+left", {EditKey::Left, true}},  {"shift+right", {EditKey::Right, true}},
        {"shift+up", {EditKey::Up, true}},      {"shift+down", {EditKey::Down, true}},
        {"ctrl+z", {EditKey::Undo, false}},     {"ctrl+y", {EditKey::Redo, false}},
        {"ctrl+shift+z", {EditKey::Redo, true}}};
    for (const auto& [word, key] : kNames)
        if (IEquals(name, word)) return std::pair{static_cast<int>(key.first), key.second};
    return std::nullopt;
}

// Returns true with parsed empty for a blank or comment-only line, false with error set for a bad
// one; parsed is cleared first, so it is filled only on success.
bool ParseLine(std::string_view text, int lineNumber, std::optional<Step>& parsed, std::string& error) {
    parsed.reset();
    std::string raw(text);
    // Everything from the first '#' on is dropped, so no step, echo included, can carry a '#'.
    std::string line = raw.substr(0, raw.find('#'));
    // Tabs and carriage returns become spaces and empty words are dropped, so runs of spaces count
    // as one.
    auto words = SplitNonEmpty(SF_replaceAll(SF_replaceAll(line, "\t", " "), "\r", " "), " ");
    if (words.empty()) return true;
    Step step;
    step.line = lineNumber;
    const std::string& verb = words[0];
    auto fail = [&](std::string_view why) {
        error = LineError(lineNumber, why);
        return false;
    };
    // True when exactly n words follow the verb.
    auto arity = [&](size_t n) { return words.size() == n + 1; };
    if (IEquals(verb, "wait")) {
        auto ms = arity(1) ? ToInt32(words[1]) : std::nullopt;
        if (!ms || *ms < 0) return fail("wait takes a number of milliseconds, 0 or more");
        step.kind = Step::Kind::Wait;
        step.ms = *ms;
    } else if (IEquals(verb, "move") || IEquals(verb, "click") || IEquals(verb, "press")) {
        auto x = arity(2) ? Coordinate(words[1], platform::kFrameWidth) : std::nullopt;
        auto y = arity(2) ? Coordinate(words[2], platform::kFrameHeight) : std::nullopt;
        if (!x || !y) return fail(verb + " takes X (0 to 799) and Y (0 to 599)");
        // Verbs ignore case, so "CLICK 5 5" is a click.
        step.kind = IEquals(verb, "move")    ? Step::Kind::Move
                    : IEquals(verb, "click") ? Step::Kind::Click
                                             : Step::Kind::Press;
        step.x = *x;
        step.y = *y;
    } else if (IEquals(verb, "drag")) {
        auto x = arity(4) ? Coordinate(words[1], platform::kFrameWidth) : std::nullopt;
        auto y = arity(4) ? Coordinate(words[2], platform::kFrameHeight) : std::nullopt;
        auto toX = arity(4) ? Coordinate(words[3], platform::kFrameWidth) : std::nullopt;
        auto toY = arity(4) ? Coordinate(words[4], platform::kFrameHeight) : std::nullopt;
        if (!x || !y || !toX || !toY) return fail("drag takes X1 Y1 X2 Y2 (X 0 to 799, Y 0 to 599)");
        step.kind = Step::Kind::Drag;
        step.x = *x;
        step.y = *y;
        step.toX = *toX;
        step.toY = *toY;
    } else if (IEquals(verb, "key")) {
        // Tried in order: function key, edit key, then a plain key, so "f5" is F5, "f" alone is
        // the letter (102) and "left" is the edit key.
        if (auto number = arity(1) ? FunctionKeyNumber(words[1]) : std::nullopt) {
            step.kind = Step::Kind::FunctionKey;
            step.key = *number;
        } else if (auto edit = arity(1) ? EditKeyOf(words[1]) : std::nullopt) {
            step.kind = Step::Kind::EditKey;
            step.key = edit->first;
            step.shift = edit->second;
        } else {
            auto code = arity(1) ? KeyCode(words[1]) : std::nullopt;
            if (!code)
                return fail("key takes a key name: escape, enter, space, tab, backspace, f1 to f12, one "
                            "character, or an edit key (left, shift+left and so on, ctrl+z, ctrl+y)");
            step.kind = Step::Kind::Key;
            step.key = *code;
        }
    } else if (IEquals(verb, "answer")) {
        if (!arity(1)) return fail("answer takes yes, no or ok");
        step.kind = Step::Kind::Answer;
        if (IEquals(words[1], "yes"))
            step.answer = static_cast<int>(Answer::Yes);
        else if (IEquals(words[1], "no"))
            step.answer = static_cast<int>(Answer::No);
        else if (IEquals(words[1], "ok"))
            step.answer = static_cast<int>(Answer::Ok);
        else
            return fail("answer takes yes, no or ok");
    } else if (IEquals(verb, "shot")) {
        // The name needs something before ".png" and no '/', so ".png" alone and "a/b.png" are
        // refused.
        if (!arity(1) || !IEndsWith(words[1], ".png") || words[1].find('/') != std::string::npos ||
            words[1].size() <= 4)
            return fail("shot takes a file name ending in .png (no folders)");
        step.kind = Step::Kind::Shot;
        step.name = words[1];
    } else if (IEquals(verb, "reload")) {
        if (!arity(0)) return fail("reload takes nothing");
        step.kind = Step::Kind::Reload;
    } else if (IEquals(verb, "echo")) {
        // The rest of the line as it stands, so a driving program can mark where it is in the trace.
        step.kind = Step::Kind::Echo;
        // Takes any number of words, none included; they are joined by single spaces, so "echo  a
        // b" records "a b".
        for (size_t i = 1; i < words.size(); ++i)
            step.name += (i > 1 ? " " : "") + words[i];
    } else if (IEquals(verb, "quit")) {
        if (!arity(0)) return fail("quit takes nothing");
        step.kind = Step::Kind::Quit;
    } else {
        return fail("unknown command '" + verb +
                    "' (wait, move, click, press, drag, key, answer, shot, reload, echo, quit)");
    }
    parsed = std::move(step);
    return true;
}

// Stops at the first bad line, with its 1-based number in the error; blank and comment lines count
// toward the numbering, and empty text gives an empty list rather than nothing.
std::optional<std::vector<Step>> ParseScript(std::string_view text, std::string& error) {
    std::vector<Step> steps;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        std::optional<Step> step;
        if (!ParseLine(raw, ++lineNumber, step, error)) return std::nullopt;
        if (step) steps.push_back(std::move(*step));
    }
    return steps;
}

// The counter sits behind a shared pointer so every copy of the returned function counts the same
// lines; a bad line is reported, sets refused and is skipped, and the run goes on; in, trace,
// errors and refused must outlive the source.
StepSource StepsAsTheyArrive(std::istream& in, std::ostream& trace, std::ostream& errors, bool& refused) {
    auto lineNumber = std::make_shared<int>(0);
    return [&in, &trace, &errors, &refused, lineNumber]() -> std::optional<Step> {
        for (;;) {
            // What the last line did is out before the next one is waited for.
            trace.flush();
            errors.flush();
            std::string raw;
            // The end of input ends the step source, which ends the run.
            if (!std::getline(in, raw)) return std::nullopt;
            std::optional<Step> step;
            std::string error;
            if (!ParseLine(raw, ++*lineNumber, step, error)) {
                errors << error << '\n';
                refused = true;
                continue;
            }
            if (step) return step;
        }
    };
}

// The game folder is removed wherever it appears; with "/g" as the folder, a write of
// "/g/save.dat" becomes "/save.dat" and then, being inside the folder, "save.dat".
std::string TraceText(std::string_view kind, std::string_view text, const std::string& gamePath) {
    // A file written outside the game folder (a shot) keeps its whole path.
    const bool inGame = !gamePath.empty() && text.size() > gamePath.size() && text.starts_with(gamePath) &&
                        (text[gamePath.size()] == '/' || text[gamePath.size()] == '\\');
    std::string out = gamePath.empty() ? std::string(text) : SF_replaceAll(text, gamePath, "");
    if (kind == "write" && inGame)
        while (!out.empty() && (out.front() == '/' || out.front() == '\\'))
            out.erase(0, 1);
    // Line breaks become spaces so each trace entry stays on one line.
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

Outcome Play(const Options& options, const std::vector<Step>& steps, std::ostream& trace,
             std::ostream& errors) {
    size_t next = 0;
    // The index is captured by reference and lives until PlayFrom returns, so the steps go out in
    // order, each once.
    return PlayFrom(
        options,
        [&steps, &next]() -> std::optional<Step> {
            if (next >= steps.size()) return std::nullopt;
            return steps[next++];
        },
        trace, errors);
}

Outcome PlayFrom(const Options& options, const StepSource& next, std::ostream& trace, std::ostream& errors) {
    KeptProgramSettings saved;
    std::error_code ec;
    // Errors from absolute are ignored; "games/x/" becomes an absolute normalised path and the
    // loop drops its trailing '/', while a bare "/" is kept.
    std::filesystem::path dir = std::filesystem::absolute(options.gameDir, ec);
    std::string gamePath = dir.lexically_normal().string();
    while (gamePath.size() > 1 && gamePath.back() == '/')
        gamePath.pop_back();
    // The same rule as the game's: a read-only game folder keeps the run's files in the per-user folder.
    platform::ConfigureGameFolder(gamePath, options.defaultGameDir);

    // One Run serves the whole call; the monkey relaunches inside it, so the Outcome covers every
    // start.
    Run run(options, trace, errors);
    if (!run.Launch()) {
        errors << "the game could not start in " << gamePath << '\n';
        // Frames are counted and the display released before End writes its line.
        run.CountFrames();
        run.End("launch failed");
        run.Result().exitCode = 1;
        return run.Result();
    }

    if (options.monkeyMs <= 0) {
        std::string reason = "script";
        if (options.keepMix) run.StartMix();
        // A step that ends the game stops the loop: "quit" when it was a quit step, "exitgame"
        // otherwise; running out of steps keeps "script".
        while (std::optional<Step> step = next()) {
            if (!run.Do(*step)) {
                reason = step->kind == Step::Kind::Quit ? "quit" : "exitgame";
                break;
            }
        }
        run.Stop();
        if (options.keepMix) run.TakeMix();
        run.End(reason);
        return run.Result();
    }

    // The monkey: random input until the time is covered, the game started again each time it ends.
    Monkey monkey(options.seed);
    // With --monkey 40000 the heap is first measured at the first step at or past 10000 ms, and
    // its peak is tracked from then on.
    int64_t warmedUp = options.monkeyMs / 4;
    size_t heapAfterWarmUp = 0;
    size_t heapPeak = 0;
    auto started = std::chrono::steady_clock::now();
    // Bounded by game time; among the monkey's steps only waits surely move the clock, and they
    // make up about a quarter of them.
    while (run.Now() < options.monkeyMs) {
        if (run.Ended()) {
            run.CountFrames();
            // Each time the game ends it is launched again; a failed start ends the monkey with
            // exit code 1.
            if (!run.Launch()) {
                errors << "the game could not start again in " << gamePath << '\n';
                run.Result().exitCode = 1;
                break;
            }
        }
        // Do's result is not needed here; an ended game is caught at the top of the next pass.
        run.Do(monkey.Next());
        if (!run.Broken().empty()) break;
        // Zero marks "not yet measured", so the first reading is taken once and never replaced.
        if (heapAfterWarmUp == 0 && run.Now() >= warmedUp) heapAfterWarmUp = LiveHeapBytes();
        if (heapAfterWarmUp != 0) heapPeak = std::max(heapPeak, LiveHeapBytes());
    }
    const bool broken = !run.Broken().empty();
    if (broken) {
        errors << "monkey: " << run.Broken() << '\n';
        run.Result().exitCode = 1;
    }
    run.Stop();
    run.End(broken ? "invariant" : "monkey");
    // Wall-clock seconds against game time: 60000 ms of game time in 2 s prints 30000 ms per
    // second.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Outcome& result = run.Result();
    result.heapAfterWarmUp = heapAfterWarmUp;
    result.heapPeak = heapPeak;
    errors << "monkey: " << result.gameMs << " ms of game time in " << seconds << " s ("
           << static_cast<int64_t>(seconds > 0 ? result.gameMs / seconds : 0)
           << " ms of game time per second), " << result.launches << " starts, " << result.frames
           << " frames, heap " << heapAfterWarmUp / 1024 << " KiB after the first quarter, at most "
           << heapPeak / 1024 << " KiB\n";
    return result;
}

namespace {

// Printed with --help and after each usage error.
constexpr const char* kPlayerUsage =
    "Usage: critterbet-play --game-dir DIR [--script FILE|-] [--shots DIR] [--seed N] [--monkey MS]\n"
    "                       [--mix FILE]\n";

// The --help text, which the manual page is made from.
std::string PlayerHelp() {
    // Usage, then the description, options, steps, trace kinds and exit statuses.
    return std::string(kPlayerUsage) +
           R"(Play a Critterbet game without a screen, on a clock of its own, from a script of
what a player does, and print what happens as lines "GAME_MS KIND TEXT". The
same script and seed give the same lines every time.

Options:
      --game-dir DIR  the game's folder, holding Info (required); the run reads
                      and writes the saved game and settings there as the game
                      does (in the per-user folder when DIR is read-only)
      --script FILE   the script, one step a line ("-": standard input, each
                      line played as it arrives, the trace written out before
                      the next is read); without it the game starts and ends
                      at once
      --shots DIR     where "shot" steps write their pictures (default: here)
      --seed N        the seed of every random source (default 1)
      --monkey MS     random moves, clicks and waits for MS of game time
                      instead of a script, checking the game after each step
      --mix FILE      write what the run sounds like, as the speakers would
                      play it, to FILE (WAV) and print its peak and the
                      loudest level before the limiter (with --script)
  -h, --help          show this help and exit
      --version       show the version and exit

Script steps: wait MS, move X Y, click X Y, press X Y, drag X1 Y1 X2 Y2,
key NAME (escape, enter, space, tab, backspace, f1 to f12, one character, or
an edit key: left, right, up, down, shift+left and so on, ctrl+z, ctrl+y,
ctrl+shift+z), answer yes|no|ok (to the next message box), shot NAME.png,
reload, echo TEXT (TEXT written to the trace), quit; "#" starts a comment.
Trace kinds: screen, cursor, tools, message, msgbox, sound, write, reload,
echo, problem, end.

Exit status:
  0  the run went through
  1  the game could not start, a step failed or the monkey found a fault
  2  the command line or the script was wrong
)";
}

} // namespace

int PlayerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Every misuse prints the reason and the usage and gives exit status 2.
    auto misuse = [&err](const std::string& what) {
        err << "critterbet-play: " << what << '\n'
            << kPlayerUsage << "Try 'critterbet-play --help' for more information.\n";
        return 2;
    };
    Options options;
    // The game the player comes with keeps the per-user folder the game's own program gives it.
    options.defaultGameDir = platform::DefaultGameFolder(platform::ProgramFolder());
    std::string scriptFile;
    std::string mixFile;
    // Options are taken in order, so --help or --version returns at once only if no earlier
    // argument was refused; each other option needs a value, and a repeated one keeps its last
    // value.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << PlayerHelp();
            return 0;
        }
        if (arg == "--version") {
            out << "critterbet-play " << kVersion << '\n';
            return 0;
        }
        if (arg != "--game-dir" && arg != "--script" && arg != "--shots" && arg != "--seed" &&
            arg != "--monkey" && arg != "--mix")
            return misuse("unknown option " + arg);
        if (i + 1 >= args.size()) return misuse("missing value after " + arg);
        const std::string& value = args[++i];
        if (arg == "--game-dir") {
            options.gameDir = value;
        } else if (arg == "--script") {
            scriptFile = value;
        } else if (arg == "--shots") {
            options.shotsDir = value;
        } else if (arg == "--mix") {
            mixFile = value;
            options.keepMix = true;
        } else {
            // --seed and --monkey take whole numbers of 0 or more: "1.5" and "-3" are refused, and
            // a seed above UINT32_MAX too; these errors print no usage text.
            auto number = ToDouble(value);
            if (!number || *number < 0 || *number != static_cast<double>(static_cast<int64_t>(*number)) ||
                (arg == "--seed" && *number > UINT32_MAX)) {
                err << arg << " takes a whole number, 0 or more\n";
                return 2;
            }
            if (arg == "--seed")
                options.seed = static_cast<uint32_t>(*number);
            else
                options.monkeyMs = static_cast<int64_t>(*number);
        }
    }
    // The folder must be given and must exist as a directory before anything runs.
    if (options.gameDir.empty()) return misuse("--game-dir DIR is required");
    if (!std::filesystem::is_directory(options.gameDir)) {
        err << "no game folder at " << options.gameDir << '\n';
        return 2;
    }

    // In this mode a refused line turns a clean exit into 1 without ending the run; the branch
    // returns before the --mix checks, so no mix file is written here.
    if (scriptFile == "-") {
        // Each line is played as it arrives, so another program can drive the game and read the trace.
        bool refused = false;
        Outcome outcome = PlayFrom(options, StepsAsTheyArrive(std::cin, out, err, refused), out, err);
        out.flush();
        return refused && outcome.exitCode == 0 ? 1 : outcome.exitCode;
    }
    std::string scriptText;
    // Without --script the text stays empty, so the game starts and ends at once.
    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in) {
            err << "cannot read the script " << scriptFile << '\n';
            return 2;
        }
        scriptText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string error;
    auto steps = ParseScript(scriptText, error);
    if (!steps) {
        err << (scriptFile.empty() ? std::string("script") : scriptFile) << ": " << error << '\n';
        return 2;
    }
    // Checked only after the script has parsed, so a bad script reports its error first.
    if (!mixFile.empty() && options.monkeyMs > 0)
        return misuse("--mix goes with a script, not with --monkey");
    Outcome outcome = Play(options, *steps, out, err);
    out.flush();
    // A failed write keeps a nonzero exit code from the run, else gives 1.
    if (!mixFile.empty()) {
        const std::string failed =
            platform::EncodeSoundFile(mixFile, outcome.mix, platform::kMixRate, platform::kMixChannels);
        if (!failed.empty()) {
            err << "cannot write the mix to " << mixFile << ": " << failed << '\n';
            return outcome.exitCode ? outcome.exitCode : 1;
        }
        // The peak is the largest absolute sample; the length is samples over channels over rate,
        // so 88200 samples in 2 channels at 44100 Hz would be 1 s.
        float peak = 0;
        for (float sample : outcome.mix)
            peak = std::max(peak, std::fabs(sample));
        err << "mix: " << mixFile << ", "
            << static_cast<double>(outcome.mix.size() / platform::kMixChannels) / platform::kMixRate
            << " s, peak " << peak << ", before the limiter " << outcome.loudestBeforeLimiter << '\n';
    }
    return outcome.exitCode;
}

} // namespace cb::player
