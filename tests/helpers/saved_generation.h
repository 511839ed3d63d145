// The saved game the kill test's saver writes at generation g: 40 screen records with two children each,
// every x position g, so one save can be told from another and a whole save from a cut or mixed one.
#pragma once

#include <string>

namespace cb::tests {

inline constexpr int kSavedScreens = 40;

inline std::string Generation(int g) {
    std::string text = "begin\r\n";
    auto record = [&](const std::string& name, int depth, int y) {
        text.append("begin\r\n")
            .append(name)
            .append("\r\nstate")
            .append(std::to_string(depth))
            .append("\r\n");
        text.append(std::to_string(g)).append("\r\n").append(std::to_string(y)).append("\r\nTrue\r\n");
    };
    for (int s = 0; s < kSavedScreens; ++s) {
        record("screen" + std::to_string(s), 0, s);
        for (int c = 0; c < 2; ++c) {
            record("child" + std::to_string(s) + "_" + std::to_string(c), 1, c);
            text.append("end\r\n");
        }
        text.append("end\r\n");
    }
    return text.append("end\r\n");
}

} // namespace cb::tests
