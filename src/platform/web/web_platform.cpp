// The page's wall clock and when its main loop runs, dialogs and shell, and the installation of the web
// services.
#include "platform/web/web_platform.h"

#include "text/strings.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace cb::platform {

double WallMs() { return emscripten_get_now(); }

namespace {

// What the main loop's next run waits for: the clock's next timer, and sound being heard.
std::optional<int64_t> clockWaitMs;
bool soundHeard = false;
bool pictureStill = false;

void ScheduleMainLoop() {
    // While sound is heard the loop keeps a steady beat, whatever timers fall due between: each run hands Web
    // Audio the block mixed since the last one, and the page lays the blocks end to end, so blocks of one
    // length leave no gaps between them.
    int64_t wait = std::min<int64_t>(clockWaitMs.value_or(kIdleLoopWaitMs), kIdleLoopWaitMs);
    if (soundHeard) wait = pictureStill ? kStillSoundLoopWaitMs : kSoundLoopWaitMs;
    // Outside the loop (no loop yet, or an input) this only sets the wait the loop's next run asks for.
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(std::max<int64_t>(wait, 0)));
}

} // namespace

void WebClock::WakeIn(std::optional<int64_t> waitMs) {
    clockWaitMs = waitMs;
    ScheduleMainLoop();
}

void SetSoundHeard(bool heard) {
    if (heard == soundHeard) return;
    soundHeard = heard;
    ScheduleMainLoop();
}

void SetPictureStill(bool still) {
    if (still == pictureStill) return;
    pictureStill = still;
    ScheduleMainLoop();
}

Answer PageDialogs::Show(std::string_view title, std::string_view text, Buttons buttons) {
    const std::string shown = Windows1252ToUtf8(text);
    const std::string heading = Windows1252ToUtf8(title);
    // The browser's own dialogs hold the page until they are answered, as a message box holds the game.
    int yes = EM_ASM_INT(
        {
            var text = UTF8ToString($1);
            if ($2 == 1) return window.confirm(text) ? 1 : 0;
            window.alert(text);
            return 1;
        },
        heading.c_str(), shown.c_str(), buttons == Buttons::YesNo ? 1 : 0);
    if (buttons == Buttons::Ok) return Answer::Ok;
    return yes ? Answer::Yes : Answer::No;
}

bool PageShell::OpenUrl(std::string_view url) {
    std::string target(url);
    std::string lower = target;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Only web pages and mail links: a setting must not be able to run script in the page.
    if (!lower.starts_with("http://") && !lower.starts_with("https://") && !lower.starts_with("mailto:"))
        return false;
    return EM_ASM_INT(
               {
                   var opened = window.open(UTF8ToString($0), '_blank');
                   if (!opened) return 0;
                   opened.opener = null;
                   return 1;
               },
               target.c_str()) != 0;
}

void PageShell::Beep() {
    EM_ASM({
        if (Module.cbBeep) Module.cbBeep();
    });
}

WebPlatform::WebPlatform() : previous_(Current()) {
    Install(Services{&clock, &clock, &dialogs, &shell, &images});
}

WebPlatform::~WebPlatform() { Install(previous_); }

} // namespace cb::platform
