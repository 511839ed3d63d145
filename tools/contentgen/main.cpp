// The content generator's entry point: content/ is copied into the game directory, then the pictures and the
// sounds are made beside the definition files that name them.
#include "art.h"
#include "sound.h"

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>

namespace {

// Copies every file of the content tree, keeping its folders; files that are already equal are left alone so
// the game directory's time stamps move only when the content does. The minimal game of the authors' guide is
// a game folder of its own and is not part of the demo.
int CopyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    int failures = 0;
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::directory_entry& entry = *it;
        if (it.depth() == 0 && entry.is_directory() && entry.path().filename() == "minimal") {
            it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file()) continue;
        fs::path target = to / fs::relative(entry.path(), from);
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "contentgen: cannot copy %s: %s\n", entry.path().c_str(),
                         error.message().c_str());
            ++failures;
        }
    }
    return failures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cb_contentgen <content directory> <game directory>\n");
        return 2;
    }
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string content = argv[1];
    const std::string game = argv[2];
    int failures = CopyTree(content, game);
    failures += cb::contentgen::WritePictures(content, game);
    failures += cb::contentgen::WriteSounds(game);
    if (failures) std::fprintf(stderr, "contentgen: %d file(s) could not be made\n", failures);
    return failures ? 1 : 0;
}
