// The settings files: their read rules and defaults, the writers, the reset, the crash marker, the age-group
// marker and the maker's addresses.
#include "flow/settings.h"
#include "platform/headless/headless.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

namespace cb {
namespace {

class Settings : public ::testing::Test {
protected:
    // saved_ is initialised before the body changes GamePath, so the path in use before the test
    // is what the destructor puts back. The other globals are set to values no case expects
    // ("junk", depth 0), so a read that leaves one untouched fails.
    Settings() : saved_(GamePath) {
        GamePath = dir.path();
        SafeMode = true;
        PersonalizeOn = true;
        DifficultyLevel = "junk";
        ColorDepth = 0;
    }
    ~Settings() override { GamePath = saved_; }

    void Put(const std::string& name, const std::string& bytes) { dir.Write(name, bytes); }
    std::string Get(const std::string& name) const { return dir.Read(name); }
    // Lists only names directly in the folder, with no recursion. Tests use it to prove that no
    // extra file, and no second spelling of an existing name, was made.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // dir is declared first, so it is built before platform and outlives it.
    // platform.messages.shown collects any message the code under test shows.
    tests::TempDir dir;
    platform::HeadlessPlatform platform;

private:
    std::string saved_;
};

struct ReadCase {
    std::optional<std::string> personalize, difficulty, graphics, gameMode; // nullopt: no file
    bool personalizeOn;
    std::string level;
    int depth;
    bool safe;
};

TEST_F(Settings, ReadRulesAndDefaults) {
    // The rows show these rules. The first line alone counts, so "ON\r\nOff" is on and
    // "Normal\r\nSafe" is not safe. Words match in any case. Difficulty is written back as "Easy"
    // or "Hard", and anything else becomes lowercase "normal". Only "16" gives depth 16, and any
    // other value, "24" included, gives 32.
    const std::vector<ReadCase> cases = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, "normal", 32, false},
        {"On\r\n", "Easy\r\n", "16\r\n", "Normal\r\n", true, "Easy", 16, false},
        {"on", "EASY", "32", "Safe", true, "Easy", 32, true},
        {"ON\r\nOff\r\n", "hard\r\n", "24\r\n", "safe\r\n", true, "Hard", 32, true},
        {"Off\r\n", "Normal\r\n", "", "", false, "normal", 32, false},
        {"yes\r\n", "Medium\r\n", "sixteen\r\n", "SAFE MODE\r\n", false, "normal", 32, false},
        {"", "", "16 bit\r\n", "Normal\r\nSafe\r\n", false, "normal", 32, false},
    };
    for (const ReadCase& c : cases) {
        // The folder is rebuilt so that files written for one row cannot change the next.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        if (c.personalize) Put("Personalize.txt", *c.personalize);
        if (c.difficulty) Put("DifficultyLevel.txt", *c.difficulty);
        if (c.graphics) Put("GraphicsMode.txt", *c.graphics);
        if (c.gameMode) Put("GameMode.txt", *c.gameMode);
        // SafeMode starts as the opposite of the expected value, so every row proves that
        // ReadSettings sets it.
        SafeMode = !c.safe;
        ReadSettings();
        SCOPED_TRACE(c.difficulty.value_or("<none>") + " / " + c.gameMode.value_or("<none>"));
        EXPECT_EQ(PersonalizeOn, c.personalizeOn);
        EXPECT_EQ(DifficultyLevel, c.level);
        EXPECT_EQ(ColorDepth, c.depth);
        EXPECT_EQ(SafeMode, c.safe);
        // A missing game mode is created as "Normal"; one that is there, even empty, is left alone.
        EXPECT_EQ(Get("GameMode.txt"), c.gameMode.value_or("Normal\r\n"));
    }
}

// Existing files are found whatever the case of their names and are rewritten in place. The fourth
// file, GameMode.txt, comes from ReadSettings because no game mode file was there.
TEST_F(Settings, SaveOptionsWritesTheThreeFilesIntoTheNamesThatAreThere) {
    Put("PERSONALIZE.TXT", "Off\r\n");
    Put("GraphicsMode.txt", "24\r\n");
    Put("difficultylevel.txt", "whatever\r\nsecond line\r\n");
    ReadSettings();
    PersonalizeOn = true;
    SaveOptions();
    EXPECT_EQ(Get("PERSONALIZE.TXT"), "On\r\n");
    EXPECT_EQ(Get("GraphicsMode.txt"), "32\r\n"); // "24" read as 32 and written back as such
    EXPECT_EQ(Get("difficultylevel.txt"), "Normal\r\n");
    EXPECT_EQ(Files(), (std::set<std::string>{"PERSONALIZE.TXT", "GraphicsMode.txt", "difficultylevel.txt",
                                              "GameMode.txt"}));

    // Levels are written capitalised. A level the writer does not know, here "Extreme", is written
    // as "Normal".
    const std::vector<std::pair<std::string, std::string>> levels = {
        {"easy", "Easy"}, {"HARD", "Hard"}, {"normal", "Normal"}, {"Extreme", "Normal"}};
    for (const auto& [level, written] : levels) {
        DifficultyLevel = level;
        ColorDepth = 16;
        PersonalizeOn = false;
        SaveOptions();
        EXPECT_EQ(Get("difficultylevel.txt"), written + "\r\n") << level;
        EXPECT_EQ(Get("GraphicsMode.txt"), "16\r\n");
        EXPECT_EQ(Get("PERSONALIZE.TXT"), "Off\r\n");
    }
}

// In safe mode the game start plays on Easy in memory, while DifficultyLevel.txt keeps "Hard".
// Once the mode is Normal, the saved choice plays again.
TEST_F(Settings, SafeModePlaysOnEasyWhileTheFileKeepsTheChoice) {
    Put("DifficultyLevel.txt", "Hard\r\n");
    Put("GameMode.txt", "Safe\r\n");
    ReadSettings();
    SaveOptionsForGameStart();
    EXPECT_EQ(DifficultyLevel, "Easy");
    EXPECT_EQ(Get("DifficultyLevel.txt"), "Hard\r\n");

    Put("GameMode.txt", "Normal\r\n");
    ReadSettings();
    SaveOptionsForGameStart();
    EXPECT_EQ(DifficultyLevel, "Hard");
}

// Of the nine files, five are deleted and the four in kept survive. The third round shows that a
// reset which found nothing does not stop later resets from deleting.
TEST_F(Settings, ResetDeletesThePerUserFilesAndKeepsTheRest) {
    auto writeAll = [this] {
        for (const char* name :
             {"UserData.txt", "HelpSys.txt", "GameMode.txt", "DifficultyLevel.txt", "DialogMode2.txt",
              "DialogMode.txt", "Personalize.txt", "GraphicsMode.txt", "GameRunning.txt"})
            Put(name, "x\r\n");
    };
    const std::set<std::string> kept = {"DialogMode.txt", "Personalize.txt", "GraphicsMode.txt",
                                        "GameRunning.txt"};
    writeAll();
    ResetGameFiles();
    EXPECT_EQ(Files(), kept);
    ResetGameFiles(); // nothing left to delete: nothing happens and nothing is reported
    EXPECT_EQ(Files(), kept);
    // Neither reset, including the one with nothing to delete, shows any message through the
    // headless platform.
    EXPECT_TRUE(platform.messages.shown.empty());
    writeAll();
    ResetGameFiles();
    EXPECT_EQ(Files(), kept);
}

TEST_F(Settings, CrashMarkerSaysWhetherTheLastRunEnded) {
    // Only a first line of "on", in any case, counts as a run that did not end. "Only", an empty
    // first line before "On", an empty file and no file all count as ended.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {std::nullopt, false}, {"", false},        {"On\r\n", true},    {"on", true},
        {"ON\r\n", true},      {"Off\r\n", false}, {"Only\r\n", false}, {"\r\nOn\r\n", false}};
    for (const auto& [content, running] : cases) {
        std::filesystem::remove(std::filesystem::path(dir.path()) / "GameRunning.txt");
        if (content) Put("GameRunning.txt", *content);
        EXPECT_EQ(LastRunDidNotEnd(), running) << content.value_or("<none>");
    }
}

// KeepSafeMode both sets the global and writes "Safe\r\n". AgeGroupAsked depends only on
// DialogMode.txt existing, so even emptied it still reads as asked.
TEST_F(Settings, KeepingSafeModeAndAskingTheAgeGroupAreRemembered) {
    Put("GameMode.txt", "Normal\r\n");
    SafeMode = false;
    KeepSafeMode();
    EXPECT_TRUE(SafeMode);
    EXPECT_EQ(Get("GameMode.txt"), "Safe\r\n");

    EXPECT_FALSE(AgeGroupAsked());
    MarkAgeGroupAsked();
    EXPECT_TRUE(AgeGroupAsked());
    EXPECT_EQ(Get("DialogMode.txt"), "On\r\n");
    Put("DialogMode.txt", ""); // only that it exists matters
    EXPECT_TRUE(AgeGroupAsked());
}

// Both writes to the name held by a folder fail, and reading it gives "". The folder itself is
// left as it was.
TEST_F(Settings, ASettingsFileThatIsAFolderIsSaidOnceAndKeepsNothing) {
    std::filesystem::create_directory(std::filesystem::path(dir.path()) / "PauseWhenAway.txt");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteSettingLine("PauseWhenAway.txt", "Off"));
    EXPECT_FALSE(WriteSettingLine("PauseWhenAway.txt", "On"));
    EXPECT_EQ(ReadSettingLine("PauseWhenAway.txt"), "");
    EXPECT_TRUE(WriteSettingLine("GraphicsMode.txt", "16")) << "a setting beside it is kept as ever";
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string warning = "PauseWhenAway.txt is a folder, not a file";
    ASSERT_NE(said.find(warning), std::string::npos) << said;
    // A second search that starts just after the first warning must find nothing, so the warning
    // appears once across both writes and the read.
    EXPECT_EQ(said.find(warning, said.find(warning) + 1), std::string::npos) << "said once:\n" << said;
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(dir.path()) / "PauseWhenAway.txt"));
}

// The defaults come from a default-constructed MakerSettings, and ProductPageUrl follows
// Maker.productPage.
TEST_F(Settings, MakerAddressesComeFromMakerTxtWithDefaults) {
    ReadMakerSettings();
    const MakerSettings defaults;
    EXPECT_EQ(Maker.webSite, defaults.webSite);
    EXPECT_EQ(ProductPageUrl, defaults.productPage);

    // Keys match in any case, spaces around "=" are dropped, and the split is at the first "=", so
    // the product page keeps its later "=" characters. A line without "=" is skipped.
    Put("maker.txt", "WebSite = https://toys.example.net\r\n"
                     "a line without a separator\r\n"
                     "name=\r\n"
                     "ProductPage=https://toys.example.net/game?id=7&lang=en\r\n"
                     "SUPPORTEMAIL=ask@toys.example.net\r\n");
    ReadMakerSettings();
    EXPECT_EQ(Maker.webSite, "https://toys.example.net");
    EXPECT_EQ(Maker.name, defaults.name); // an empty value keeps the default
    EXPECT_EQ(Maker.productPage, "https://toys.example.net/game?id=7&lang=en");
    EXPECT_EQ(ProductPageUrl, Maker.productPage);
    EXPECT_EQ(Maker.supportEmail, "ask@toys.example.net");
}

} // namespace
} // namespace cb
