// The session recorder: a game played in a program's window or page written as a script for the headless
// player, so `critterbet-play --script FILE --seed N` plays it again on virtual time.
#pragma once

#include "platform/services.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace cb {

class SessionRecorder {
public:
    SessionRecorder() = default;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;
    ~SessionRecorder() { Close(); }

    // Runs once, with the reason, when a write fails during the session (a full disk, a removed drive); the
    // recording stops there and what was written before stays as it is.
    std::function<void(const std::string& reason)> onFailure;

    // Starts the file at path (closing one open before); the game started at game time startMs with random
    // seed seed. False (and nothing recorded, the reason in Failure) when the file cannot be written.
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
    bool IsRecording() const { return out_ != nullptr; }
    // Why the file could not be opened or written; empty while all is well.
    const std::string& Failure() const { return failure_; }

    // A key's name in a script: escape, enter, space, tab, backspace or the character itself; "" when a
    // script cannot name it.
    static std::string KeyName(int charCode);

private:
    // Writes text; flush also hands it to the system at once. A failure stops the recording.
    void Write(const std::string& text, bool flush);
    void Fail(int error);

    std::FILE* out_ = nullptr;
    std::string failure_;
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
