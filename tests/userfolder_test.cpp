// Where the game keeps its own files: the program folder when writable, else a per-user folder.
#include "platform/files.h"
#include "temp_dir.h"
#include "text/textfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace cb {
namespace {

std::string ReadFile(const std::string& path) { return tests::ReadBytes(path).value_or(""); }

class UserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        savedGamePath_ = GamePath;
        const char* xdg = std::getenv("XDG_DATA_HOME");
        savedXdg_ = xdg ? xdg : "";
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        program.Write("Info/screens.txt", "\\Info\\a.txt\r\n");
        program.Write("DifficultyLevel.txt", "Hard\r\n");
        program.Write("Info/GlobalReferences/images/person/doctorsuit.bmp", "suit");
    }
    void TearDown() override {
        ::chmod(program.path().c_str(), 0755);
        if (savedXdg_.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
        platform::ConfigureGameFolder(savedGamePath_.empty() ? "/" : savedGamePath_);
        GamePath = savedGamePath_;
    }

    tests::TempDir program;
    tests::TempDir data;
    std::string savedGamePath_;
    std::string savedXdg_;
};

TEST_F(UserFolder, WritableProgramFolderKeepsEverything) {
    platform::ConfigureGameFolder(program.path());
    auto file = OpenTextFileOrWarn(GamePath + "\\userdata.txt", kForWriting, true);
    file->WriteLine("begin");
    file->Close();
    EXPECT_EQ(program.Read("userdata.txt"), "begin\r\n");
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/critterbet"));
}

TEST_F(UserFolder, ReadOnlyProgramFolderSendsWritesToThePerUserFolder) {
    ::chmod(program.path().c_str(), 0555);
    std::string said = platform::ConfigureGameFolder(program.path());
    EXPECT_NE(said.find("read-only"), std::string::npos);
    const std::string user = data.path() + "/critterbet";

    // The program folder's copies are the starting values.
    EXPECT_EQ(ReadAllLines(GamePath + "\\difficultylevel.txt"), std::vector<std::string>{"Hard"});
    auto settings = OpenTextFileOrWarn(GamePath + "\\DifficultyLevel.txt", kForWriting, true);
    settings->WriteLine("Easy");
    ASSERT_TRUE(settings->Close());
    EXPECT_EQ(ReadFile(user + "/DifficultyLevel.txt"), "Easy\r\n");
    EXPECT_EQ(program.Read("DifficultyLevel.txt"), "Hard\r\n");

    // Personal pictures go there too; other content is read from the program folder.
    const std::string pictures = GamePath + "\\Info\\GlobalReferences\\images\\person\\";
    ASSERT_TRUE(platform::Files().WriteAllBytes(pictures + "face.bmp", "face"));
    EXPECT_TRUE(std::filesystem::exists(user + "/info/globalreferences/images/person/face.bmp"));
    EXPECT_EQ(platform::Files().ReadAllBytes(pictures + "DoctorSuit.bmp").value_or(""), "suit");
    EXPECT_EQ(ReadAllLines(GamePath + "\\Info\\screens.txt"), std::vector<std::string>{"\\Info\\a.txt"});

    // A deleted saved game stays deleted on the next start: starting values are copied only once.
    DeleteFileIfExists(GamePath + "\\DifficultyLevel.txt");
    platform::ConfigureGameFolder(program.path());
    EXPECT_FALSE(DoesFileExist(GamePath + "\\DifficultyLevel.txt"));
}

// Each read-only game other than the programs' own keeps its files in a folder of its own, the same one at
// every start, so two games never share a saved game; the programs' own game keeps "critterbet".
TEST_F(UserFolder, EachReadOnlyGameHasAPerUserFolderOfItsOwn) {
    tests::TempDir parentA, parentB;
    // Two games of the same folder name, and the programs' own game.
    const std::string a = parentA.path() + "/whiskers", b = parentB.path() + "/whiskers";
    parentA.Write("whiskers/Info/screens.txt", "a\r\n");
    parentA.Write("whiskers/DifficultyLevel.txt", "Easy\r\n");
    parentB.Write("whiskers/Info/screens.txt", "b\r\n");
    parentB.Write("whiskers/DifficultyLevel.txt", "Hard\r\n");
    for (const std::string& folder : {a, b, program.path()})
        ::chmod(folder.c_str(), 0555);

    std::map<std::string, std::string> folders; // game -> per-user folder
    for (const std::string& gameFolder : {a, b, program.path(), a}) {
        platform::ConfigureGameFolder(gameFolder, program.path());
        const std::string user = platform::Files().WritableFolder();
        if (folders.count(gameFolder)) {
            EXPECT_EQ(folders[gameFolder], user) << "the same game, another folder";
        }
        folders[gameFolder] = user;
        auto saved = OpenTextFileOrWarn(GamePath + "\\userdata.txt", kForWriting, true);
        ASSERT_TRUE(saved);
        saved->WriteLine(gameFolder);
        ASSERT_TRUE(saved->Close());
    }
    EXPECT_EQ(folders[program.path()], data.path() + "/critterbet");
    EXPECT_THAT(folders[a], ::testing::StartsWith(data.path() + "/critterbet-games/whiskers-"));
    EXPECT_THAT(folders[b], ::testing::StartsWith(data.path() + "/critterbet-games/whiskers-"));
    EXPECT_NE(folders[a], folders[b]);
    // Each kept its own saved game and started from its own game's settings.
    EXPECT_EQ(ReadFile(folders[a] + "/userdata.txt"), a + "\r\n");
    EXPECT_EQ(ReadFile(folders[b] + "/userdata.txt"), b + "\r\n");
    EXPECT_EQ(ReadFile(folders[program.path()] + "/userdata.txt"), program.path() + "\r\n");
    EXPECT_EQ(ReadFile(folders[a] + "/DifficultyLevel.txt"), "Easy\r\n");
    EXPECT_EQ(ReadFile(folders[b] + "/DifficultyLevel.txt"), "Hard\r\n");
    for (const std::string& folder : {a, b})
        ::chmod(folder.c_str(), 0755);
}

// A write cut short by a crash leaves its temporary ".name.XXXXXX" beside the target; the next start clears
// those, in the folder the game writes to and its pictures folder, and nothing else.
TEST_F(UserFolder, UnfinishedWritesAreClearedAndNothingElse) {
    ::chmod(program.path().c_str(), 0555);
    platform::ConfigureGameFolder(program.path());
    tests::TempDir& user = data;
    const std::string folder = "critterbet/";
    struct Case {
        const char* name;
        bool cleared;
    } cases[] = {
        {".userdata.txt.Ab12Cd", true},
        {".personalize.txt.000000", true},
        {"info/globalreferences/images/person/.face.bmp.Zz9Zz9", true},
        {"userdata.txt", false},
        {".hidden", false},
        {"notes.txt.abcdef", false},
        {".short.txt.abc", false},
        {".odd.txt.ab-dEf", false},
        {".places.sqlite.Ab12Cd", false},
        {"info/globalreferences/images/person/.notes.txt.Zz9Zz9", false},
    };
    for (const auto& c : cases)
        user.Write(folder + c.name, "x");
    EXPECT_EQ(platform::Files().RemoveUnfinishedWrites(), 3u);
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(user.path() + "/" + folder + c.name), !c.cleared) << c.name;
    EXPECT_TRUE(DoesFileExist(GamePath + "\\userdata.txt"));
}

} // namespace
} // namespace cb
