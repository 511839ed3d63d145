// Writing a played session as a player script.
#include "shell/recorder.h"

namespace cb {

bool SessionRecorder::Open(const std::string& path, uint32_t seed, int64_t startMs) {
    Close(); // a game started again records afresh
    out_.clear();
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) return false;
    last_ = startMs;
    out_ << "# A Critterbet session, recorded as it was played: inputs at their game times.\n"
         << "# Replay it on a copy of the game folder as it was when the session began:\n"
         << "#   critterbet-play --game-dir COPY --script " << path << " --seed " << seed << "\n";
    out_.flush();
    return true;
}

void SessionRecorder::Reach(int64_t nowMs) {
    if (!out_.is_open() || nowMs <= last_) return;
    out_ << "wait " << (nowMs - last_) << '\n';
    last_ = nowMs;
}

void SessionRecorder::Line(const std::string& line) {
    if (!out_.is_open()) return;
    out_ << line << '\n';
    out_.flush(); // a session that ends in a crash keeps what it recorded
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
    if (out_.is_open()) out_.close();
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
    if (charCode > 32 && charCode < 256 && charCode != '#')
        return std::string(1, static_cast<char>(charCode));
    return "";
}

platform::Answer RecordingMessageBoxes::Show(std::string_view title, std::string_view text,
                                             platform::Buttons buttons) {
    platform::Answer answer = inner_.Show(title, text, buttons);
    recorder_.Answer(answer);
    return answer;
}

} // namespace cb
