// The deterministic platform: virtual time, scripted message-box answers, a recording shell.
//
// Tests and the headless player install it; nothing here waits, blocks or depends on the real clock.
#pragma once

#include "platform/headless/audio_headless.h"
#include "platform/services.h"
#include "platform/virtualtimers.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cb::platform {

struct ShownMessage {
    std::string title;
    std::string text;
    Buttons buttons;
    Answer answer;
};

// Records every box in order and answers from a queue (OK, or Yes when the queue is empty).
class ScriptedMessageBoxes : public MessageBoxes {
public:
    Answer Show(std::string_view title, std::string_view text, Buttons buttons) override;
    void QueueAnswer(Answer answer) { answers_.push_back(answer); }
    std::vector<ShownMessage> shown;

private:
    std::deque<Answer> answers_;
};

class RecordingShell : public Shell {
public:
    bool OpenUrl(std::string_view url) override;
    void Beep() override { ++beeps; }
    bool AcquireSingleInstance(std::string_view name) override;
    std::vector<std::string> openedUrls;
    int beeps = 0;
    bool anotherInstanceRunning = false;
};

// Owns one of each deterministic service and installs them for its lifetime; random sources get a
// fixed seed.
class HeadlessPlatform {
public:
    explicit HeadlessPlatform(uint32_t seed = 1);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    VirtualTimers timers;
    ScriptedMessageBoxes messages;
    RecordingShell shell;
    // Sounds decoded for real and played on the virtual clock; installed while the platform lives.
    HeadlessAudio& audio() { return *audio_; }

private:
    std::unique_ptr<Images> images_;
    Services previous_;
    std::unique_ptr<HeadlessAudio> audio_;
};

} // namespace cb::platform
