// One libFuzzer program: the target named by kFuzzTargetName (a one-line source per program), on a copy of
// the demo game.
#include "harness.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern const char* const kFuzzTargetName;

namespace {

const cb::fuzz::Target* TheTarget() {
    static const cb::fuzz::Target* target = cb::fuzz::FindTarget(kFuzzTargetName);
    return target;
}

// Seeds go into the first corpus folder named on the command line, once (an existing file is kept).
void Seed(int argc, char** argv) {
    namespace fs = std::filesystem;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' || !fs::is_directory(argv[i])) continue;
        const fs::path game(CB_FUZZ_GAME_DIR);
        for (const std::string& file : cb::fuzz::SeedFiles(*TheTarget(), game.string())) {
            std::string name = fs::relative(file, game).string();
            for (char& c : name)
                if (c == '/') c = '-';
            std::error_code ignored;
            fs::copy_file(file, fs::path(argv[i]) / ("seed-" + name), fs::copy_options::skip_existing,
                          ignored);
        }
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (!TheTarget()) {
        std::fprintf(stderr, "No fuzz target is called '%s'\n", kFuzzTargetName);
        std::exit(2);
    }
    cb::fuzz::PrepareTree(CB_FUZZ_GAME_DIR);
    Seed(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)TheTarget()->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
