// The page's clock, dialogs and shell, and the installation of the web services.
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace cb::platform {

double WallMs() { return emscripten_get_now(); }

void WebClock::CatchUp(double wallMs) {
    // A message box's dialog runs inside a callback; its input must not tick the clock in the middle.
    if (inside_) return;
    double gone = wallMs - lastWall_ + carried_;
    lastWall_ = wallMs;
    if (paused_ || gone <= 0) {
        carried_ = 0;
        return;
    }
    int64_t step = static_cast<int64_t>(std::floor(gone));
    carried_ = gone - static_cast<double>(step);
    if (step > kLongestStep) {
        step = kLongestStep;
        carried_ = 0;
    }
    if (step == 0) return;
    inside_ = true;
    time_.Advance(step);
    inside_ = false;
}

void WebClock::SetPaused(bool paused, double wallMs) {
    if (paused == paused_) return;
    if (paused) CatchUp(wallMs); // the time up to the pause still counts
    paused_ = paused;
    lastWall_ = wallMs; // the time away does not
    carried_ = 0;
}

std::string GameTextToUtf8(std::string_view text) {
    // Windows-1252's 0x80 to 0x9F; the rest is Latin-1. Undefined bytes become U+FFFD.
    static constexpr char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                           0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        uint32_t code = c < 0x80 ? c : (c < 0xA0 ? kHigh[c - 0x80] : c);
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

Answer PageDialogs::Show(std::string_view title, std::string_view text, Buttons buttons) {
    const std::string shown = GameTextToUtf8(text);
    const std::string heading = GameTextToUtf8(title);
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
