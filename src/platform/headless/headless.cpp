// The deterministic platform: virtual timers, scripted message boxes, a recording shell.
#include "platform/headless/headless.h"

#include "platform/qt/images_qt.h"

#include <limits>

namespace cb::platform {

Answer ScriptedMessageBoxes::Show(std::string_view title, std::string_view text, Buttons buttons) {
    // With an empty queue, an OK-only box answers Ok and any other box answers Yes.
    Answer answer = buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
        // An OK-only box still uses up the next queued answer but always answers Ok. For example,
        // with [No] queued, an OK box answers Ok and leaves the queue empty.
        if (buttons == Buttons::Ok) answer = Answer::Ok;
    }
    shown.push_back(ShownMessage{std::string(title), std::string(text), buttons, answer});
    return answer;
}

bool RecordingShell::OpenUrl(std::string_view url) {
    openedUrls.emplace_back(url);
    return true;
}

bool RecordingShell::AcquireSingleInstance(std::string_view) { return !anotherInstanceRunning; }

HeadlessPlatform::HeadlessPlatform(uint32_t seed)
    : images_(std::make_unique<QtImages>()), previous_(Current()) {
    Install(Services{&timers, &timers, &messages, &shell, images_.get()});
    SeedRandomSources(seed);
    // The audio service is created last, after the headless services are installed and the random
    // sources are seeded.
    audio_ = std::make_unique<HeadlessAudio>();
}

HeadlessPlatform::~HeadlessPlatform() {
    // The audio service goes first, so it restores its previous audio service before the earlier
    // platform services are put back.
    audio_.reset();
    Install(previous_);
}

} // namespace cb::platform
