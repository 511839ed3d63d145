// The page's wall clock, dialogs and shell, and the installation of the web services.
#include "platform/web/web_platform.h"

#include "text/strings.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace cb::platform {

double WallMs() { return emscripten_get_now(); }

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
