// The start-up windows driven with mouse clicks: the character, the prompt, the safe-mode question, the
// age-group and options dialogs, the hover images and link labels, and the hand-over to a real game start.
#define QTEST_QPA_MOUSE_HANDLING // clicks and moves go through the window system, to the control under them
#include "qt_application.h"
#include "shell/startup.h"

#include "flow/gamelogic.h"
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"
#include "small_game.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <map>

namespace cb {
namespace {

using tests::EnsureApplication;

// The settings files the start-up reads or writes.
const char* const kSettingFiles[] = {"GameMode.txt",    "GameRunning.txt",  "DifficultyLevel.txt",
                                     "Personalize.txt", "GraphicsMode.txt", "DialogMode.txt"};

// Fixture for the start-up tests. Each test gets a fresh temporary game folder and points GamePath
// at it. It resets the globals the start-up reads, so one test's choices never carry into the
// next. Start() may be called several times to act as successive program starts over the same
// folder.
class StartUpTest : public ::testing::Test {
protected:
    // Members are built in declaration order, not in the order written here. dir comes first, so
    // the folder exists before SmallGame fills it. saved_ copies GamePath before the body
    // redirects it.
    StartUpTest() : saved_(GamePath), game(dir) {
        EnsureApplication();
        GamePath = dir.path();
        SafeMode = false;
        PersonalizeOn = false;
        DifficultyLevel = "normal";
        ColorDepth = 32;
        // Runs once GamePath points at the temporary folder; the links test calls it again after
        // writing maker.txt there.
        ReadMakerSettings();
    }
    // The start-up windows go first, then any game a test left running is shut down. GamePath is
    // restored last, so the GameRunning.txt written by ShutDownGame still lands in the temporary
    // folder.
    ~StartUpTest() override {
        startUp.reset();
        ShutDownGame();
        GamePath = saved_;
    }

    // A new program start over the same folder.
    bool Start() {
        // Each call drops the previous StartUp, so references a test took to its prompt or dialogs
        // must not be used after the next Start.
        startUp.reset();
        StartUp::Hooks hooks;
        // The hooks record what the start-up asks of the program instead of doing it; endStatus
        // stays empty until endProgram is called.
        hooks.endProgram = [this](int status) { endStatus = status; };
        // The hand-over counts its calls and captures DifficultyLevel at that moment. It then
        // launches the game on a fresh headless display; the callback given to LaunchGame clears
        // gameRunning when that game ends.
        hooks.showGameWindow = [this] {
            ++handOvers;
            levelAtHandOver = DifficultyLevel;
            display = std::make_unique<platform::HeadlessDisplay>();
            gameRunning = LaunchGame(*display, nullptr, [this] { gameRunning = false; });
        };
        // personalize is copied when Start runs, so a test must set it before calling Start, as
        // the links test does.
        hooks.personalize = personalize;
        startUp = std::make_unique<StartUp>(hooks);
        return startUp->Run();
    }

    void Put(const std::string& name, const std::string& bytes) { dir.Write(name, bytes); }
    std::string Get(const std::string& name) const { return dir.Read(name); }
    // Snapshot of the six setting files by name, so whole sets can be compared before and after a
    // step; absent files appear as whatever dir.Read gives, which the tests compare with
    // "<missing>".
    std::map<std::string, std::string> SettingFiles() const {
        std::map<std::string, std::string> files;
        for (const char* name : kSettingFiles)
            files[name] = Get(name);
        return files;
    }

    // A null or hidden target fails the test instead of clicking nothing. ASSERT here only leaves
    // the helper, and the calling test carries on.
    static void Click(QWidget* widget) {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Clicks an option on its round indicator (the button takes clicks only on the indicator and its words).
    static void Choose(QRadioButton* option) {
        // The check after the click confirms the click actually selected the option rather than
        // landing beside it.
        ASSERT_TRUE(option);
        ASSERT_TRUE(option->isVisible()) << option->objectName().toStdString();
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(7, option->height() / 2));
        EXPECT_TRUE(option->isChecked()) << option->objectName().toStdString();
    }
    // With the default null point, QTest moves the mouse to the widget's centre.
    static void MoveTo(QWidget* widget, QPoint at = QPoint()) { QTest::mouseMove(widget, at); }

    // The even (highlighted) images that show now.
    static std::vector<int> Lit(const DialogWindow& window) {
        // Only even indices 2, 4, ... up to ImageCount are checked. For example, with 14 images
        // where just the fourteenth shows, the result is {14}.
        std::vector<int> lit;
        for (int i = 2; i <= window.ImageCount(); i += 2)
            if (window.Image(i)->isVisible()) lit.push_back(i);
        return lit;
    }

    tests::TempDir dir;
    std::string saved_;
    tests::SmallGame game;
    // The headless services whose records the tests read back: shell.openedUrls, shell.beeps,
    // messages.shown and timers.
    platform::HeadlessPlatform platform;
    std::unique_ptr<StartUp> startUp;
    std::unique_ptr<platform::HeadlessDisplay> display;
    std::function<void()> personalize;
    int handOvers = 0;
    bool gameRunning = false;
    std::string levelAtHandOver;
    std::optional<int> endStatus;
};

// With no setting files, the first start writes GameMode.txt and shows the prompt without the
// safe-mode question.
TEST_F(StartUpTest, FirstRunAsksTheAgeGroupOnceThenStartsTheGame) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Get("GameMode.txt"), "Normal\r\n");
    TadwickPrompt& prompt = startUp->prompt();
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_FALSE(startUp->safeMode().isVisible());
    EXPECT_EQ(prompt.windowTitle(), "Pipwell");
    // The character stands at 105, 105 twips; the prompt touches its right edge, tops aligned.
    RoleModel& character = startUp->roleModel();
    EXPECT_TRUE(character.isVisible());
    // 105 twips at 15 twips per pixel is 7 pixels. The prompt's x of 47 is the character's 7 plus
    // its 40-pixel width.
    EXPECT_EQ(character.pos(), QPoint(7, 7));
    EXPECT_EQ(character.size(), QSize(40, 40));
    EXPECT_EQ(prompt.pos(), QPoint(47, 7));

    // Without DialogMode.txt the start button opens the age-group dialog instead of handing over.
    // Confirming it writes DialogMode.txt as On, so the second start below skips the dialog.
    Click(prompt.Image(1));
    frmDifficultyMenu& ageGroup = startUp->difficultyMenu();
    EXPECT_FALSE(prompt.isVisible());
    ASSERT_TRUE(ageGroup.isVisible());
    // No age group is preselected on a first run.
    EXPECT_FALSE(ageGroup.optEasy->isChecked() || ageGroup.optMedium->isChecked() ||
                 ageGroup.optHard->isChecked());
    // Choosing alone hands nothing over; only the confirm button does.
    EXPECT_EQ(handOvers, 0);
    Choose(ageGroup.optHard);
    Click(ageGroup.Image(1));

    EXPECT_EQ(Get("DialogMode.txt"), "On\r\n");
    EXPECT_EQ(handOvers, 1);
    EXPECT_TRUE(gameRunning);
    EXPECT_TRUE(TheGameLogicLayer);
    EXPECT_EQ(levelAtHandOver, "Hard");
    EXPECT_EQ(Get("DifficultyLevel.txt"), "Hard\r\n");
    EXPECT_EQ(Get("GameRunning.txt"), "On\r\n");
    EXPECT_FALSE(ageGroup.isVisible());
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_FALSE(character.isVisible());
    EXPECT_FALSE(character.TimerRunning());
    EXPECT_FALSE(character.Character());
    // Shutting down marks GameRunning.txt Off, so the next start sees a clean previous run and
    // asks no safe-mode question.
    ShutDownGame();
    EXPECT_EQ(Get("GameRunning.txt"), "Off\r\n");

    // The next start goes from the start button straight into the game.
    ASSERT_TRUE(Start());
    EXPECT_FALSE(startUp->safeMode().isVisible());
    Click(startUp->prompt().Image(1));
    EXPECT_EQ(handOvers, 2);
    EXPECT_FALSE(startUp->difficultyMenu().isVisible());
    EXPECT_EQ(levelAtHandOver, "Hard");
}

TEST_F(StartUpTest, TheAgeGroupSetsTheDifficulty) {
    // The first case makes no choice at all and still ends at Normal, showing the level that an
    // untouched dialog gives.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {nullptr, "Normal"}, {"optEasy", "Easy"}, {"optMedium", "Normal"}, {"optHard", "Hard"}};
    for (const auto& [option, level] : cases) {
        // Removing DialogMode.txt each round forces the age-group dialog again.
        std::filesystem::remove(std::filesystem::path(dir.path()) / "DialogMode.txt");
        ASSERT_TRUE(Start());
        Click(startUp->prompt().Image(1));
        frmDifficultyMenu& ageGroup = startUp->difficultyMenu();
        if (option) Choose(ageGroup.findChild<QRadioButton*>(option));
        // The close button on the title bar confirms as well.
        Click(ageGroup.Image(option ? 1 : 7));
        EXPECT_EQ(levelAtHandOver, level) << (option ? option : "no choice");
        EXPECT_EQ(Get("DifficultyLevel.txt"), level + "\r\n");
        ShutDownGame();
    }
}

struct SafeCase {
    const char* choice;
    int confirmImage;
    bool safe;
    std::string gameMode;
    std::string level;
};

// GameRunning.txt left On before a start stands for a previous run that never shut down. The
// question appears in the prompt's place with optSafe preselected.
TEST_F(StartUpTest, StaleCrashMarkerOffersSafeMode) {
    const std::vector<SafeCase> cases = {
        {"optSafe", 1, true, "Safe\r\n", "Easy"},
        {"optSafe", 8, true, "Safe\r\n", "Easy"}, // the third title-bar button, by its highlighted image
        {"optNormal", 1, false, "Normal\r\n", "Hard"},
    };
    for (const SafeCase& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + std::to_string(c.confirmImage));
        Put("GameRunning.txt", "On\r\n");
        Put("GameMode.txt", "Normal\r\n");
        Put("DifficultyLevel.txt", "Hard\r\n");
        Put("DialogMode.txt", "On\r\n");
        ASSERT_TRUE(Start());
        frmSafeMode& question = startUp->safeMode();
        TadwickPrompt& prompt = startUp->prompt();
        ASSERT_TRUE(question.isVisible());
        EXPECT_FALSE(prompt.isVisible());
        EXPECT_EQ(question.pos(), prompt.pos());
        EXPECT_TRUE(question.optSafe->isChecked());
        Choose(question.findChild<QRadioButton*>(c.choice));
        // A highlighted (even) image shows only while the mouse is over its normal image. For
        // confirmImage 8 the mouse first moves to image 7 so that image 8 is visible for Click.
        if (c.confirmImage % 2 == 0) MoveTo(question.Image(c.confirmImage - 1));
        Click(question.Image(c.confirmImage));
        EXPECT_FALSE(question.isVisible());
        EXPECT_TRUE(prompt.isVisible());
        EXPECT_EQ(SafeMode, c.safe);
        EXPECT_EQ(Get("GameMode.txt"), c.gameMode);

        Click(prompt.Image(1));
        EXPECT_TRUE(gameRunning);
        // Safe mode plays at Easy with EasyContent on, whatever DifficultyLevel.txt says.
        EXPECT_EQ(DifficultyLevel, c.level);
        EXPECT_EQ(EasyContent, c.level == "Easy");
        EXPECT_EQ(Get("DifficultyLevel.txt"), "Hard\r\n"); // the player's own choice stays
        ShutDownGame();
    }
}

// Lower-case "safe" in GameMode.txt is recognised, so the stale GameRunning marker raises no
// question.
TEST_F(StartUpTest, SafeInLowerCaseSkipsTheCrashCheck) {
    Put("GameMode.txt", "safe\r\n");
    Put("GameRunning.txt", "On\r\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(SafeMode);
    EXPECT_TRUE(startUp->prompt().isVisible());
    EXPECT_FALSE(startUp->safeMode().isVisible());
}

// A GraphicsMode.txt of 24 ends as 32 in both ColorDepth and the file once the game starts.
TEST_F(StartUpTest, UnknownColourDepthIsRewrittenAtGameStart) {
    Put("GraphicsMode.txt", "24\r\n");
    Put("DialogMode.txt", "On\r\n");
    ASSERT_TRUE(Start());
    Click(startUp->prompt().Image(1));
    EXPECT_EQ(ColorDepth, 32);
    EXPECT_EQ(Get("GraphicsMode.txt"), "32\r\n");
}

TEST_F(StartUpTest, ThirdTitleBarButtonEndsWithoutSavingButClosingThroughTheWindowSystemSaves) {
    Put("Personalize.txt", "Off\r\n");
    Put("DifficultyLevel.txt", "Normal\r\n");
    Put("GraphicsMode.txt", "16\r\n");
    // Two rounds with the same edited options: the first ends through the prompt's Image(11), the
    // second through a window-system close.
    for (bool windowSystem : {false, true}) {
        Put("GameMode.txt", "Normal\r\n");
        endStatus.reset();
        ASSERT_TRUE(Start());
        // Taken after Start, because the start itself may write some of these files.
        const auto before = SettingFiles();
        TadwickPrompt& prompt = startUp->prompt();
        Click(prompt.Image(5));
        frmOptionsMenu& options = startUp->optionsMenu();
        ASSERT_TRUE(options.isVisible());
        // The dialog shows the stored settings: DifficultyLevel Normal as optMedium, Personalize
        // Off as optOff.
        EXPECT_TRUE(options.optMedium->isChecked());
        EXPECT_TRUE(options.optOff->isChecked());
        Choose(options.optHard);
        Choose(options.optOn);
        Click(options.Image(1));
        ASSERT_TRUE(prompt.isVisible());
        EXPECT_EQ(SettingFiles(), before); // the options live in memory until they are saved

        if (windowSystem)
            prompt.close();
        else
            Click(prompt.Image(11));
        EXPECT_EQ(endStatus, 0);
        EXPECT_FALSE(startUp->roleModel().TimerRunning());
        EXPECT_EQ(handOvers, 0);
        if (windowSystem) {
            EXPECT_EQ(Get("DifficultyLevel.txt"), "Hard\r\n");
            EXPECT_EQ(Get("Personalize.txt"), "On\r\n");
            // Saving on close leaves GraphicsMode.txt at 16, the value written before the start.
            EXPECT_EQ(Get("GraphicsMode.txt"), "16\r\n");
        } else {
            EXPECT_FALSE(startUp->roleModel().isVisible());
            EXPECT_EQ(SettingFiles(), before);
        }
    }
}

// Confirming with optYes deletes the five per-user files listed below while DialogMode.txt stays.
// The options chosen in the same visit still apply in memory.
TEST_F(StartUpTest, OptionsResetDeletesThePerUserFilesEachTimeItIsConfirmed) {
    auto writePerUserFiles = [this] {
        for (const char* name :
             {"userdata.txt", "HelpSys.txt", "GameMode.txt", "DifficultyLevel.txt", "DialogMode2.txt"})
            Put(name, "Normal\r\n");
    };
    writePerUserFiles();
    Put("DialogMode.txt", "On\r\n");
    Put("Personalize.txt", "Off\r\n");
    ASSERT_TRUE(Start());
    TadwickPrompt& prompt = startUp->prompt();
    frmOptionsMenu& options = startUp->optionsMenu();
    Click(prompt.Image(5));
    EXPECT_TRUE(options.optNo->isChecked());
    Choose(options.optYes);
    Choose(options.optOn); // no photo made yet: on all the same
    Choose(options.optEasy);
    Click(options.Image(1));
    for (const char* name :
         {"userdata.txt", "HelpSys.txt", "GameMode.txt", "DifficultyLevel.txt", "DialogMode2.txt"})
        EXPECT_EQ(Get(name), "<missing>") << name;
    EXPECT_EQ(Get("DialogMode.txt"), "On\r\n");
    EXPECT_TRUE(PersonalizeOn);
    EXPECT_EQ(DifficultyLevel, "Easy");
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_FALSE(options.isVisible());

    writePerUserFiles();
    Click(prompt.Image(5));
    EXPECT_TRUE(options.optYes->isChecked()); // the reset choice keeps its last state
    EXPECT_TRUE(options.optEasy->isChecked());
    EXPECT_TRUE(options.optOn->isChecked());
    Click(options.Image(7)); // leaving through the close button confirms
    // The reset runs again because optYes stayed checked from the first visit.
    for (const char* name :
         {"userdata.txt", "HelpSys.txt", "GameMode.txt", "DifficultyLevel.txt", "DialogMode2.txt"})
        EXPECT_EQ(Get(name), "<missing>") << name;
    EXPECT_TRUE(prompt.isVisible());
}

// Hovering shows exactly one highlighted image at a time, and no highlight once the mouse is off
// every button.
TEST_F(StartUpTest, MovingBetweenButtonsShowsExactlyOneHighlightedImage) {
    ASSERT_TRUE(Start());
    TadwickPrompt& prompt = startUp->prompt();
    EXPECT_TRUE(Lit(prompt).empty());
    // The highlighted images sit 1 pixel right of and below their normal images.
    EXPECT_EQ(prompt.Image(14)->pos(), prompt.Image(13)->pos() + QPoint(1, 1));
    // The title-bar buttons at the top right.
    EXPECT_EQ(prompt.Image(7)->pos(), QPoint(prompt.width() - 105, 9));
    EXPECT_EQ(prompt.Image(11)->pos(), QPoint(prompt.width() - 41, 9));

    MoveTo(prompt.Image(1));
    EXPECT_EQ(Lit(prompt), std::vector<int>{2});
    // The normal image hides while its highlight shows and reappears once the mouse moves to
    // another button.
    EXPECT_FALSE(prompt.Image(1)->isVisible());
    MoveTo(prompt.Image(13));
    EXPECT_EQ(Lit(prompt), std::vector<int>{14});
    EXPECT_TRUE(prompt.Image(1)->isVisible());
    MoveTo(prompt.Image(14)); // over the highlighted image itself nothing changes
    EXPECT_EQ(Lit(prompt), std::vector<int>{14});
    MoveTo(prompt.Image(11));
    EXPECT_EQ(Lit(prompt), std::vector<int>{12});
    // This point lies on the prompt but off every button, which clears all highlights.
    MoveTo(&prompt, QPoint(20, 300));
    EXPECT_TRUE(Lit(prompt).empty());

    // The dialogs follow the same rule.
    Click(prompt.Image(5));
    frmOptionsMenu& options = startUp->optionsMenu();
    for (int image : {1, 3, 5, 7}) {
        MoveTo(options.Image(image));
        EXPECT_EQ(Lit(options), std::vector<int>{image + 1});
    }
}

TEST_F(StartUpTest, LinksPageBeepAndPhotoButtons) {
    Put("maker.txt", "website=toys.example.net\r\nsupportemail=ask@toys.example.net\r\n"
                     "productpage=https://toys.example.net/critterbet\r\n");
    ReadMakerSettings();
    ASSERT_TRUE(Start());
    TadwickPrompt& prompt = startUp->prompt();
    LinkLabel* site = prompt.WebSiteLabel();
    LinkLabel* mail = prompt.SupportLabel();
    EXPECT_TRUE(site->text().startsWith("toys.example.net\n"));

    // Hovering underlines and italicises only the label under the mouse; leaving both labels
    // restores plain text.
    MoveTo(site, QPoint(5, 5));
    EXPECT_TRUE(site->font().underline() && site->font().italic());
    EXPECT_FALSE(mail->font().underline() || mail->font().italic());
    MoveTo(mail, QPoint(5, 5));
    EXPECT_FALSE(site->font().underline() || site->font().italic());
    EXPECT_TRUE(mail->font().underline() && mail->font().italic());
    MoveTo(&prompt, QPoint(20, 300));
    EXPECT_FALSE(mail->font().underline() || site->font().underline());

    Click(site);
    QTest::mouseDClick(site, Qt::LeftButton);
    Click(mail);
    Click(prompt.Image(13));
    // The single click and the double click on the site label together account for the three
    // openings of the site address.
    EXPECT_EQ(platform.shell.openedUrls,
              (std::vector<std::string>{"https://toys.example.net", "https://toys.example.net",
                                        "https://toys.example.net", "mailto:ask@toys.example.net",
                                        "https://toys.example.net/critterbet"}));

    // Image(9) beeps once, Image(7) minimises the prompt.
    Click(prompt.Image(9));
    EXPECT_EQ(platform.shell.beeps, 1);
    // Minimised, the prompt has no task-bar entry to come back from: clicking the character brings it back.
    Click(prompt.Image(7));
    EXPECT_TRUE(prompt.isMinimized());
    Click(&startUp->roleModel());
    EXPECT_FALSE(prompt.isMinimized());
    EXPECT_TRUE(prompt.isVisible());

    // Until the photo wizard is there, the photo button says so and the prompt stays.
    Click(prompt.Image(3));
    ASSERT_EQ(platform.messages.shown.size(), 1u);
    EXPECT_EQ(platform.messages.shown[0].text, kNotAvailableYet);
    EXPECT_EQ(platform.messages.shown[0].title, "Critterbet");
    EXPECT_TRUE(prompt.isVisible());

    int wizards = 0;
    // Set before the next Start so the new StartUp takes it. The photo button then calls the hook
    // once and hides the prompt.
    personalize = [&wizards] { ++wizards; };
    ASSERT_TRUE(Start());
    Click(startUp->prompt().Image(3));
    EXPECT_EQ(wizards, 1);
    EXPECT_FALSE(startUp->prompt().isVisible());
}

// When another instance is reported, Run returns false and ends with status 1 after one Ok
// message. No window opens, and GameMode.txt is never written, unlike on a normal first start.
TEST_F(StartUpTest, SecondCopyIsRefusedBeforeAnySettingIsTouched) {
    platform.shell.anotherInstanceRunning = true;
    EXPECT_FALSE(Start());
    EXPECT_EQ(endStatus, 1);
    ASSERT_EQ(platform.messages.shown.size(), 1u);
    EXPECT_EQ(platform.messages.shown[0].text, "Another version of Critterbet is already running");
    EXPECT_EQ(platform.messages.shown[0].buttons, platform::Buttons::Ok);
    EXPECT_FALSE(startUp->prompt().isVisible());
    EXPECT_FALSE(startUp->safeMode().isVisible());
    EXPECT_EQ(Get("GameMode.txt"), "<missing>");
}

// A character of two 20 x 30 frames side by side in one picture, the left half of each frame in the
// transparent colour, waving every 100 ms.
void WriteCharacter(const tests::SmallGame& game) {
    // <CurrentDirectory> chains these files inside the rolemodel folder: patientobj.txt to
    // data.txt, then states.txt and anim.txt, then frames.txt and pic.bmp. The 20 and 30 match the
    // frame size the test checks.
    game.File("\\Info\\rolemodel\\patientobj.txt",
              {"patient", "rolemodel", "0", "0", "20", "30", "<CurrentDirectory>\\data.txt", "nothing", ""});
    game.File("\\Info\\rolemodel\\data.txt",
              {"<CurrentDirectory>\\states.txt", "<CurrentDirectory>\\anim.txt", "nothing", "nothing", ""});
    game.File("\\Info\\rolemodel\\states.txt", {"default", "nothing", "wave", "nothing", "", ""});
    game.File("\\Info\\rolemodel\\anim.txt", {"<CurrentDirectory>\\pic.bmp", "<CurrentDirectory>\\frames.txt",
                                              "wave", "100", "loop", "nothing", "up down", "statedone"});
    game.File("\\Info\\rolemodel\\frames.txt",
              {"up", "nothing", "stable", "stable", "0", "0", "20", "30", "", "down", "nothing", "stable",
               "stable", "20", "0", "20", "30", ""});
    // Left half of each frame transparent; the right half red in "up", blue in "down".
    std::string bmp = tests::BmpBytes(40, 30, 0xC8C8C8);
    // BMP rows are padded to 4 bytes. Here 40 * 3 = 120 needs no padding; a width of 30 would give
    // 90 bytes rounded to 92.
    const int row = (40 * 3 + 3) / 4 * 4;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The first ten columns of each 20-pixel frame keep the background colour, which forms
            // the transparent half.
            if (x % 20 < 10) continue;
            const uint32_t rgb = x < 20 ? 0xFF0000 : 0x0000FF;
            // 54 is the size of the BMP file and info headers before the pixels. Each pixel is
            // stored blue, green, red, hence the low byte first. Every row is alike, so the
            // bottom-up row order does not matter.
            const size_t at = 54 + static_cast<size_t>(y * row + x * 3);
            bmp[at] = static_cast<char>(rgb & 0xFF);
            bmp[at + 1] = static_cast<char>((rgb >> 8) & 0xFF);
            bmp[at + 2] = static_cast<char>((rgb >> 16) & 0xFF);
        }
    game.Raw("\\Info\\rolemodel\\pic.bmp", bmp);
}

TEST_F(StartUpTest, CharacterAnimatesWithOnlyItselfVisible) {
    WriteCharacter(game);
    ASSERT_TRUE(Start());
    RoleModel& character = startUp->roleModel();
    ASSERT_EQ(character.size(), QSize(20, 30));
    EXPECT_EQ(startUp->prompt().pos(), QPoint(27, 7));
    // The transparent half is cut out of the window; the other half shows the frame.
    EXPECT_EQ(character.mask().boundingRect(), QRect(10, 0, 10, 30));
    EXPECT_EQ(qAlpha(character.Picture().pixel(2, 2)), 0);
    EXPECT_EQ(character.Picture().pixel(15, 15), qRgb(255, 0, 0));
    // Each 100 ms step moves to the next frame: up (red), then down (blue), then back to up
    // because the animation loops.
    platform.timers.Advance(100);
    EXPECT_EQ(character.Picture().pixel(15, 15), qRgb(0, 0, 255));
    platform.timers.Advance(100);
    EXPECT_EQ(character.Picture().pixel(15, 15), qRgb(255, 0, 0));

    // Leaving for the game stops the character for good.
    Put("DialogMode.txt", "On\r\n");
    Click(startUp->prompt().Image(1));
    EXPECT_FALSE(character.TimerRunning());
    const QImage last = character.Picture();
    // After the hand-over, advancing the timers leaves the picture unchanged.
    platform.timers.Advance(500);
    EXPECT_EQ(character.Picture(), last);
}

TEST_F(StartUpTest, MissingCharacterLeavesThePromptWhereTheCharacterWouldStand) {
    // With the character folder removed, the character stays hidden. The prompt moves to (7, 7),
    // the place the character would have taken, and the game still starts.
    std::filesystem::remove_all(std::filesystem::path(dir.path()) / "Info" / "rolemodel");
    ASSERT_TRUE(Start());
    EXPECT_FALSE(startUp->roleModel().isVisible());
    EXPECT_TRUE(startUp->prompt().isVisible());
    EXPECT_EQ(startUp->prompt().pos(), QPoint(7, 7));
    Put("DialogMode.txt", "On\r\n");
    Click(startUp->prompt().Image(1));
    EXPECT_TRUE(gameRunning);
}

} // namespace
} // namespace cb
