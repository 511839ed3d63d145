// A throw-away game folder with the deterministic platform installed, for tests that load definition files.
#pragma once

#include "objects/factory.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "temp_dir.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace cb::tests {

class GameFixture {
public:
    GameFixture() : savedGamePath_(GamePath) {
        GamePath = dir.path();
        Globals = std::make_unique<GlobalRegistries>();
        RegisterBaseKinds();
    }
    ~GameFixture() {
        Globals.reset();
        GamePath = savedGamePath_;
    }

    // Writes a definition file at a game path such as "\Info\Hall\object.txt", lines joined with CR LF.
    std::string File(std::string_view gamePath, std::initializer_list<std::string_view> lines) const {
        std::string text;
        for (std::string_view line : lines) {
            text.append(line);
            text.append("\r\n");
        }
        return Raw(gamePath, text);
    }
    std::string Raw(std::string_view gamePath, std::string_view bytes) const {
        std::string relative(gamePath);
        for (char& c : relative)
            if (c == '\\') c = '/';
        while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
        return dir.Write(relative, bytes);
    }
    // GamePath + a game path, as the loaders build it.
    std::string Full(std::string_view gamePath) const { return GamePath + std::string(gamePath); }

    TempDir dir;
    platform::HeadlessPlatform platform;

private:
    std::string savedGamePath_;
};

} // namespace cb::tests
