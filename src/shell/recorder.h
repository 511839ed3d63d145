// The session recorder: a game played in a program's window or page written as a script for the headless
// player, so `critterbet-play --script FILE --seed N` plays it again on virtual time.
#pragma once

#include "platform/services.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace cb {

class SessionRecorder {
public:
    // Starts the file at path (closing one open before); the game started at game time startMs with random
    // seed seed. False (and nothing recorded) when the file cannot be written.
    bool Open(const std::string& path, uint32_t seed, int64_t startMs);
    // An input at game time nowMs: the time since the last line as "wait", then the input's line.
    void Input(int64_t nowMs, const std::string& line);
    // The game time up to nowMs, as "wait" (before an input that is written only once it has been handled).
    void Reach(int64_t nowMs);
    void Line(const std::string& line);
    // The answer a message box got; written at once, so it stands before the wait or input that led to
    // the box (the player answers the next box from its queue).
    void Answer(platform::Answer answer);
    void Close();

    // A key's name in a script: escape, enter, space, tab, backspace or the character itself; "" when a
    // script cannot name it.
    static std::string KeyName(int charCode);

private:
    std::ofstream out_;
    int64_t last_ = 0;
};

// Message boxes that tell the recorder what they answered.
class RecordingMessageBoxes : public platform::MessageBoxes {
public:
    RecordingMessageBoxes(platform::MessageBoxes& inner, SessionRecorder& recorder)
        : inner_(inner), recorder_(recorder) {}
    platform::Answer Show(std::string_view title, std::string_view text, platform::Buttons buttons) override;

private:
    platform::MessageBoxes& inner_;
    SessionRecorder& recorder_;
};

} // namespace cb
