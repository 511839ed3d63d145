// The game start and the game stop, in their fixed orders.
#include "flow/gamestart.h"

#include "display/display.h"
#include "flow/authortools.h"
#include "flow/gamelogic.h"
#include "flow/notice.h"
#include "flow/screen.h"
#include "flow/settings.h"
#include "flow/soundcontrols.h"
#include "kinds/kinds.h"
#include "objects/drawing.h"
#include "objects/factory.h"
#include "objects/globalloaders.h"
#include "objects/globals.h"
#include "puzzles/puzzle.h"
#include "subgames/playarea.h"
#include "text/convert.h"
#include "text/eventlog.h"
#include "text/strings.h"
#include "text/textfile.h"

namespace cb {

std::unique_ptr<Display> TheDisplay;
std::unique_ptr<SoundControls> TheSoundControls;

namespace {
// Set by LaunchGame and moved out by ShutDownGame, so the program's exit runs at most once per
// start.
std::function<void()> ExitHandler;
// True only between a launch that got its display and the stop, which makes ShutDownGame a no-op
// before a start, after a failed start and on a second call.
bool Running = false;

// Each handler, and then a nudge of the timers: whatever the game was told may give the dozing frame timer
// something to draw.
template <typename... Args> std::function<void(Args...)> ThenNudge(std::function<void(Args...)> handle) {
    // An empty handler stays empty, so the device still sees that the game has none for that
    // event.
    if (!handle) return handle;
    return [handle = std::move(handle)](Args... args) {
        handle(args...);
        if (platform::Current().timers) platform::Timers().Nudge();
    };
}

// Only these eight handlers get the nudge; one the game never set stays unset.
platform::DisplayInput NudgingTimers(platform::DisplayInput input) {
    input.mouseMove = ThenNudge(std::move(input.mouseMove));
    input.mouseDown = ThenNudge(std::move(input.mouseDown));
    input.mouseUp = ThenNudge(std::move(input.mouseUp));
    input.keyPress = ThenNudge(std::move(input.keyPress));
    input.functionKey = ThenNudge(std::move(input.functionKey));
    input.editKey = ThenNudge(std::move(input.editKey));
    input.closeRequested = ThenNudge(std::move(input.closeRequested));
    input.activeChanged = ThenNudge(std::move(input.activeChanged));
    return input;
}
} // namespace

void ProgressBar::TurnOnProgressBar() {
    // Each line is the percentage text for one tick; a missing or empty file leaves ticks_ empty
    // and every tick then does nothing.
    ticks_ = ReadAllLines(GamePath + "\\Info\\TimeToLoad.txt");
    counter_ = 0;
    if (view_) {
        view_->ShowProgress();
        view_->SetProgress(0, "0% Loaded");
    }
}

void ProgressBar::RegisterTick() {
    if (ticks_.empty()) return;
    ++counter_;
    if (counter_ > static_cast<int>(ticks_.size())) counter_ = static_cast<int>(ticks_.size());
    UpdateProgressbar(ticks_[static_cast<size_t>(counter_ - 1)]);
}

void ProgressBar::UpdateProgressbar(const std::string& percent) {
    // A line that is not a number moves the bar to 0, yet its text still makes the label.
    double value = ToDouble(percent).value_or(0);
    if (view_) view_->SetProgress(value, percent + "% loaded");
}

void ProgressBar::TurnOffProgressBar() {
    if (view_) view_->HideProgress();
}

void RegisterEngineKinds() {
    RegisterBaseKinds();
    RegisterScreenKinds();
    RegisterSpaceKinds();
    RegisterSubgameKinds();
    RegisterPuzzleKinds();
}

bool LaunchGame(platform::DisplayDevice& device, ProgressView* view, std::function<void()> onExit,
                const LaunchHooks& hooks) {
    ProgressBar progress(view);
    progress.TurnOnProgressBar();
    progress.RegisterTick();
    // The marker stays "On" until the stop or a failed display writes "Off".
    WriteSettingLine(kCrashMarker, "On");
    EasyContent = IEquals(DifficultyLevel, "Easy");

    EventLog = std::make_unique<TestingObject>();
    EventLog->Initialize("general", "general.txt", nullptr, kWarning);

    Globals = std::make_unique<GlobalRegistries>();
    ReleasingGlobals = false;
    AnimationTimers().clear();
    RegisterEngineKinds();

    TheDisplay = std::make_unique<Display>(device);
    // Everything made so far is undone before returning false, and Running is still false, so a
    // later ShutDownGame does nothing.
    if (!TheDisplay->InitDirectDraw(ColorDepth, Maker.supportEmail)) {
        TheDisplay.reset();
        progress.TurnOffProgressBar();
        WriteSettingLine(kCrashMarker, "Off");
        EventLog.reset();
        Globals.reset();
        return false;
    }
    ActiveDisplay = TheDisplay.get();
    TheSoundControls = std::make_unique<SoundControls>();
    TheSoundControls->Start();
    TheDisplay->AddOverlay(&TheSoundControls->Indicator());
    TheNotice = std::make_unique<NoticeLine>();
    TheDisplay->AddOverlay(TheNotice.get());
    if (hooks.author) {
        TheAuthorTools = std::make_unique<AuthorTools>(hooks.checkScreen, hooks.checkShared);
        TheDisplay->AddOverlay(TheAuthorTools.get());
    }

    // Captures progress by reference; the loaders that call it all finish before LaunchGame
    // returns.
    auto tick = [&progress] { progress.RegisterTick(); };
    LoadGlobalSoundStates(tick);
    progress.RegisterTick();
    // Made before the global objects load, since LoadGlobalGameObjects and
    // LoadGlobalHotspotObjects are passed the layer.
    TheGameLogicLayer = std::make_shared<GameLogicLayer>();
    LoadGlobalScriptStates();
    progress.RegisterTick();
    LoadGlobalPictures();
    progress.RegisterTick();
    LoadGlobalGameObjects(0, TheGameLogicLayer, tick);
    progress.RegisterTick();
    LoadGlobalHotspotObjects(0, TheGameLogicLayer, tick);
    progress.TurnOffProgressBar();

    // Set only once loading is done, so the stop's guard opens only for a game that fully started.
    ExitHandler = std::move(onExit);
    Running = true;
    TheGameLogicLayer->onExitGame = [] { ShutDownGame(); };
    TheGameLogicLayer->Initialize(0);
    TheGameLogicLayer->TurnOn();

    // The game window's events reach the game only while a game runs.
    platform::DisplayInput input;
    input.mouseMove = [](int x, int y) {
        if (TheAuthorTools) TheAuthorTools->PointerAt(x, y);
        // The local copy keeps the layer alive through the call even if the call ends the game and
        // resets TheGameLogicLayer.
        if (auto layer = TheGameLogicLayer)
            layer->MapMouseCoords(static_cast<int16_t>(x), static_cast<int16_t>(y));
    };
    input.mouseDown = [](int x, int y, platform::MouseButton) {
        if (TheAuthorTools) TheAuthorTools->PointerAt(x, y);
        if (auto layer = TheGameLogicLayer)
            layer->MapMouseClick(static_cast<int16_t>(x), static_cast<int16_t>(y));
    };
    input.keyPress = [](int charCode) {
        if (!TheGameLogicLayer) return;
        // Escape (27) goes to the game as "exitondemand" and never reaches the sound keys.
        if (charCode == 27) {
            TheGameLogicLayer->HandleMessage("exitondemand", nullptr);
            return;
        }
        if (TheSoundControls) TheSoundControls->HandleKey(charCode);
    };
    // Function keys are the author's alone: a child's press of one does nothing.
    input.functionKey = [](int number) {
        if (TheAuthorTools && TheGameLogicLayer) TheAuthorTools->HandleFunctionKey(number);
    };
    input.closeRequested = [] { ShutDownGame(); };
    // The hooks wrap the game's own handlers first, the author intercept wraps that, and the timer
    // nudge wraps everything, so a nudge follows even an event the edit mode took.
    if (hooks.wrapInput) input = hooks.wrapInput(std::move(input));
    // The author's edit mode sits in front of everything: what it takes never reaches the game, nor a
    // recording of what the child did.
    if (TheAuthorTools) input = AuthorTools::Intercept(std::move(input));
    device.SetInput(NudgingTimers(std::move(input)));
    return true;
}

void ShutDownGame() {
    if (!Running) return;
    // Cleared first, so a call made again from inside the stop (say by onExitGame while the layer
    // turns off) returns at once.
    Running = false;
    WriteSettingLine(kCrashMarker, "Off");
    if (auto layer = TheGameLogicLayer) {
        layer->TurnOff();
        layer->Release();
        TheGameLogicLayer.reset();
    }
    if (Globals) {
        // Raised only while the globals are turned off and released one by one, then lowered
        // before the registries are dropped.
        ReleasingGlobals = true;
        for (const GameObjectPtr& object : Globals->GlobalObjects.Values()) {
            object->TurnOff();
            object->Release(true);
        }
        ReleasingGlobals = false;
    }
    Globals.reset();
    AnimationTimers().clear();
    EventLog.reset();
    // Cleared before the display shuts down, so nothing reaches it through ActiveDisplay
    // afterwards.
    ActiveDisplay = nullptr;
    if (TheDisplay) {
        if (TheSoundControls) TheDisplay->RemoveOverlay(&TheSoundControls->Indicator());
        TheDisplay->RemoveOverlay(TheAuthorTools.get());
        TheDisplay->RemoveOverlay(TheNotice.get());
        TheDisplay->Shutdown();
    }
    TheDisplay.reset();
    TheSoundControls.reset();
    TheNotice.reset();
    TheAuthorTools.reset();
    // Moving the handler out leaves ExitHandler empty, and it runs last, after every game-wide
    // pointer has been reset.
    if (auto exit = std::move(ExitHandler)) exit();
}

} // namespace cb
