// The start-up: the role-model window, the start-up prompt, the safe-mode question and the option and
// age-group dialogs, from the program's start to the hand-over to the game window.
#pragma once

#include "shell/chrome.h"
#include "shell/rolemodel.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace cb {

class StartUp;

// The start-up prompt "Pipwell": start the game, the maker's web page, the photo, the options.
class TadwickPrompt : public DialogWindow {
public:
    explicit TadwickPrompt(StartUp& startUp);
    // The load step: chrome, the single-instance test, the settings. False when the program must end.
    bool Load();
    // The start button: the age-group question the first time, the game from then on.
    void btnNormal_Click();
    // The hand-over: the character goes, the settings are saved, the game window comes.
    void processGameState(const std::string& state, bool alreadyDefined);
    void PressButton(int index) override;
    void LinkClicked(LinkLabel* label) override;

    LinkLabel* WebSiteLabel() const { return label2_; }
    LinkLabel* SupportLabel() const { return label3_; }

protected:
    void SystemClose() override;

private:
    StartUp& startUp_;
    LinkLabel* label2_ = nullptr;
    LinkLabel* label3_ = nullptr;
};

// Asked after a run that did not end cleanly: play on in safe mode or in normal mode.
class frmSafeMode : public DialogWindow {
public:
    explicit frmSafeMode(StartUp& startUp);
    void Load();
    void Confirm();
    void PressButton(int index) override;
    QRadioButton* optSafe = nullptr;
    QRadioButton* optNormal = nullptr;

protected:
    void SystemClose() override { Confirm(); }

private:
    StartUp& startUp_;
};

// Asked once, on the first start: the child's age sets the difficulty.
class frmDifficultyMenu : public DialogWindow {
public:
    explicit frmDifficultyMenu(StartUp& startUp);
    void Confirm();
    void PressButton(int index) override;
    QRadioButton* optEasy = nullptr;
    QRadioButton* optMedium = nullptr;
    QRadioButton* optHard = nullptr;

protected:
    void SystemClose() override { Confirm(); }

private:
    StartUp& startUp_;
};

// The game options: difficulty, the child's photo, and resetting the game.
class frmOptionsMenu : public DialogWindow {
public:
    explicit frmOptionsMenu(StartUp& startUp);
    // The choices as the settings are now; the reset choice keeps its last state.
    void PrepareChoices();
    void Confirm();
    void PressButton(int index) override;
    void LinkClicked(LinkLabel* label) override;
    QRadioButton* optEasy = nullptr;
    QRadioButton* optMedium = nullptr;
    QRadioButton* optHard = nullptr;
    QRadioButton* optOff = nullptr;
    QRadioButton* optOn = nullptr;
    QRadioButton* optYes = nullptr;
    QRadioButton* optNo = nullptr;

protected:
    void SystemClose() override { Confirm(); }

private:
    StartUp& startUp_;
    LinkLabel* label2_ = nullptr;
};

class StartUp {
public:
    struct Hooks {
        // Shows the game window, whose loading starts the game.
        std::function<void()> showGameWindow;
        // Ends the program with an exit status; nothing of the start-up runs afterwards.
        std::function<void(int)> endProgram;
        // Opens the photo wizard; while there is none the prompt says the feature is not available yet.
        std::function<void()> personalize;
    };

    explicit StartUp(Hooks hooks);
    ~StartUp();

    // The start-up order: the character, the prompt's load step, then the safe-mode question or the prompt.
    // False when the program must end at once (another copy runs).
    bool Run();

    // Brings a minimised start-up window back and in front.
    void RestoreWindows();
    void EndProgram(int status);

    RoleModel& roleModel() { return *roleModel_; }
    TadwickPrompt& prompt() { return *prompt_; }
    frmSafeMode& safeMode() { return *safeMode_; }
    frmDifficultyMenu& difficultyMenu() { return *difficultyMenu_; }
    frmOptionsMenu& optionsMenu() { return *optionsMenu_; }
    const Hooks& hooks() const { return hooks_; }
    // True once the program has been told to end.
    bool Ended() const { return ended_; }

private:
    Hooks hooks_;
    std::unique_ptr<RoleModel> roleModel_;
    std::unique_ptr<frmOptionsMenu> optionsMenu_;
    std::unique_ptr<frmDifficultyMenu> difficultyMenu_;
    std::unique_ptr<frmSafeMode> safeMode_;
    std::unique_ptr<TadwickPrompt> prompt_;
    bool ended_ = false;
};

// The windows' own texts.
inline constexpr const char* kNotAvailableYet =
    "Putting your child's photo in the game is not available in this version yet.";

} // namespace cb
