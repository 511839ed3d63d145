// Writing a played session as a player script.
#include "shell/recorder.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace cb {

// The file is opened with "wb", so an existing recording is truncated. last_ starts at startMs so
// that the first wait counts from the game start.
bool SessionRecorder::Open(const std::string& path, uint32_t seed, int64_t startMs) {
    Close(); // a game started again records afresh
    failure_.clear();
    // errno is cleared so that an fopen failure that sets no errno is reported as EIO.
    errno = 0;
    out_ = std::fopen(path.c_str(), "wb");
    if (!out_) {
        failure_ = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    last_ = startMs;
    // A file that takes not even its first lines is a failure to open, said by the caller, not a recording
    // that stopped.
    auto tell = std::exchange(onFailure, nullptr);
    Write("# A Critterbet session, recorded as it was played: inputs at their game times.\n"
          "# Replay it on a copy of the game folder as it was when the session began:\n"
          "#   critterbet-play --game-dir COPY --script " +
              path + " --seed " + std::to_string(seed) + "\n",
          true);
    onFailure = std::move(tell);
    return out_ != nullptr;
}

// After any failure out_ is null, so later writes do nothing. A short write or a failed flush
// closes the file through Fail.
void SessionRecorder::Write(const std::string& text, bool flush) {
    if (!out_) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || (flush && std::fflush(out_) != 0))
        Fail(errno);
}

// Fail runs at most once per opened file, since it nulls out_ and every writer returns early on a
// null out_.
void SessionRecorder::Fail(int error) {
    std::fclose(out_);
    out_ = nullptr;
    failure_ = std::strerror(error != 0 ? error : EIO);
    if (onFailure) onFailure(failure_);
}

void SessionRecorder::Reach(int64_t nowMs) {
    // Time only moves forward here: with last_ at 1000 and nowMs at 1250, "wait 250" is written,
    // while an equal or earlier nowMs writes nothing.
    if (!out_ || nowMs <= last_) return;
    Write("wait " + std::to_string(nowMs - last_) + "\n", false);
    last_ = nowMs;
}

void SessionRecorder::Line(const std::string& line) {
    // Flushed at once: a session that ends in a crash keeps what it recorded.
    Write(line + "\n", true);
}

void SessionRecorder::Input(int64_t nowMs, const std::string& line) {
    Reach(nowMs);
    Line(line);
}

void SessionRecorder::Answer(platform::Answer answer) {
    Line(answer == platform::Answer::Yes  ? "answer yes"
         : answer == platform::Answer::No ? "answer no"
                                          : "answer ok");
}

void SessionRecorder::Close() {
    if (!out_) return;
    errno = 0;
    // A flush that fails goes through Fail, which closes the file and tells onFailure.
    if (std::fflush(out_) != 0) {
        Fail(errno);
        return;
    }
    std::fclose(out_);
    out_ = nullptr;
}

std::string SessionRecorder::KeyName(int charCode) {
    switch (charCode) {
    case 27:
        return "escape";
    case 13:
        return "enter";
    case 32:
        return "space";
    case 9:
        return "tab";
    case 8:
        return "backspace";
    default:
        break;
    }
    // Other codes, '#' among them, get an empty name; PlaySession then records no line for that
    // key.
    if (charCode > 32 && charCode < 256 && charCode != '#')
        return std::string(1, static_cast<char>(charCode));
    return "";
}

platform::Answer RecordingMessageBoxes::Show(std::string_view title, std::string_view text,
                                             platform::Buttons buttons) {
    // The answer is written only after the inner box returns, so it follows any line written while
    // the box was open.
    platform::Answer answer = inner_.Show(title, text, buttons);
    recorder_.Answer(answer);
    return answer;
}

} // namespace cb
