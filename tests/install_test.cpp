// An installed game: the programs apart from the game's read-only folder, the player's progress in the
// per-user folder.
#include "demo_content.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace cb {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) { return tests::ReadBytes(path).value_or(""); }

int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(InstalledGame, ReadOnlyProgramFolderKeepsProgressPerUser) {
    const fs::path built = CB_GAME_DIR;
    if (!fs::is_directory(built / "Info") || !fs::exists(built / "critterbet") ||
        !fs::exists(built / "critterbet-play"))
        CB_MISSING_CONTENT("the game, its player and its content are not all built in " << built.string());
    tests::TempDir prefix;
    tests::TempDir data;
    ASSERT_EQ(Shell("cmake --install '" + std::string(CB_BINARY_DIR) + "' --prefix '" + prefix.path() +
                    "' > /dev/null"),
              0);
    // The programs in bin, the game in share/games/critterbet, the desktop's files beside it.
    const fs::path bin = fs::path(prefix.path()) / "bin";
    const fs::path program = fs::path(prefix.path()) / "share" / "games" / "critterbet";
    for (const char* name : {"critterbet", "critterbet-check", "critterbet-play"}) {
        ASSERT_TRUE(fs::exists(bin / name)) << name;
        EXPECT_FALSE(fs::exists(program / name)) << name << " beside the installed game";
    }
    ASSERT_TRUE(fs::is_directory(program / "Info"));
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(prefix.path()) / "share" / "applications")) {
        EXPECT_EQ(entry.path().extension(), ".desktop");
        EXPECT_NE(ReadText(entry.path()).find("Exec=" + (bin / "critterbet").string() + "\n"),
                  std::string::npos)
            << ReadText(entry.path());
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(fs::is_directory(fs::path(prefix.path()) / "share" / "metainfo"));
    ASSERT_EQ(Shell("chmod -R a-w '" + program.string() + "'"), 0);

    // First run: into the hall (its hint is given), then quit. Second run: just start and quit.
    const std::string first = prefix.path() + "/first.txt";
    const std::string second = prefix.path() + "/second.txt";
    std::ofstream(first) << "wait 500\nclick 320 420\nwait 500\nquit\n";
    std::ofstream(second) << "wait 500\nquit\n";
    // The installed player on the installed game: the game the programs come with, so "critterbet".
    const std::string play = "XDG_DATA_HOME='" + data.path() + "' '" + (bin / "critterbet-play").string() +
                             "' --game-dir '" + program.string() + "' --script ";
    ASSERT_EQ(Shell(play + "'" + first + "' > '" + prefix.path() + "/trace1.txt' 2>&1"), 0);
    const fs::path user = fs::path(data.path()) / "critterbet";
    EXPECT_TRUE(fs::exists(user / "userdata.txt"));
    EXPECT_TRUE(fs::exists(user / "gamemode.txt") || fs::exists(user / "GameMode.txt"));
    EXPECT_EQ(ReadText(user / "helpsys.txt").rfind("True", 0), 0u);
    EXPECT_FALSE(fs::exists(program / "userdata.txt"));

    ASSERT_EQ(Shell(play + "'" + second + "' > '" + prefix.path() + "/trace2.txt' 2>&1"), 0);
    // The second run read the hints the first one kept, and kept them.
    EXPECT_EQ(ReadText(user / "helpsys.txt").rfind("True", 0), 0u);
    Shell("chmod -R u+w '" + program.string() + "'");
}

} // namespace
} // namespace cb
