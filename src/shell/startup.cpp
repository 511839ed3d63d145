// The start-up windows and their order: the character, the prompt, the safe-mode question, the age-group
// and options dialogs, and the hand-over to the game.
#include "shell/startup.h"

#include "flow/settings.h"
#include "platform/qt/platform_qt.h"
#include "shell/buttonart.h"
#include "shell/startupstate.h"
#include "text/strings.h"

#include <QGroupBox>
#include <QScreen>

namespace cb {

namespace {

QRadioButton* AddOption(QWidget* frame, const char* name, const char* text, const QFont& font, int left,
                        int top, int width, int height) {
    auto* option = new QRadioButton(text, frame);
    option->setObjectName(name);
    option->setFont(font);
    option->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    option->setCursor(Qt::PointingHandCursor);
    return option;
}

QGroupBox* AddFrame(QWidget* window, const char* name, const char* title, int left, int top, int width,
                    int height) {
    auto* frame = new QGroupBox(title, window);
    frame->setObjectName(name);
    frame->setFont(DesignFont(9.75, true));
    frame->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return frame;
}

void Heading(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesignColor(kDarkBlue));
    label->setPalette(palette);
}

// The three dialogs share the title-bar buttons 3 to 8 and their placing.
void DialogChrome(DialogWindow& window) {
    LoadBorders(window);
    window.PlaceTitleButtons(3, 5, 7);
    window.PlaceHoverImages(1, 8);
    window.HighlightButton(-1);
}

// Moves the window so that its centre lies on the centre of the whole screen it is on, not just
// the screen's free area. For example, on a 1920×1080 screen the centre is (959, 539), and a
// 400×300 window's centre is (199, 149), so the window moves to (760, 390). A window with no
// screen stays where it is.
void CentreOnScreen(QWidget& window) {
    if (QScreen* screen = window.screen()) window.move(screen->geometry().center() - window.rect().center());
}

// Shows a start-up window in front, ready for the mouse.
void Present(QWidget& window) {
    // Enabling comes first because the dialogs' Confirm methods disable a window as they hide it.
    // A window shown again through this call always takes the mouse.
    window.setEnabled(true);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

// ---- The prompt ----

TadwickPrompt::TadwickPrompt(StartUp& startUp)
    : DialogWindow("Pipwell", 6165, 8340, kLightGreen), startUp_(startUp) {
    setObjectName("TadwickPrompt");
    QLabel* label1 =
        AddLabel("Label1", "Please Select an Option...", DesignFont(20.25, true), 600, 840, 5175, 495);
    label1->setWordWrap(false);
    Heading(label1);
    label2_ = AddLink("Label2", "", 4320, 7800, 1815, 495);
    label3_ = AddLink("Label3", "", 120, 8040, 2775, 495);
    // PressButton maps image indices 2k-1 and 2k to the k-th art here: 1–2 play, 3–4 photo, 5–6
    // options, 7–8 minimise, 9–10 beep, 11–12 close and 13–14 web page. The title buttons 7, 9 and
    // 11 in Load and the images placed below follow from this.
    AddImages(ButtonPairs({ButtonArt::Play, ButtonArt::Photo, ButtonArt::Options, ButtonArt::Minimise,
                           ButtonArt::Beep, ButtonArt::Close, ButtonArt::WebPage}));
    PlaceImage(1, 1080, 1560);
    PlaceImage(13, 1080, 3120);
    PlaceImage(3, 1080, 4800);
    PlaceImage(5, 1080, 6240);
}

bool TadwickPrompt::Load() {
    // SafeMode is reset before anything else. Only frmSafeMode's Confirm, through KeepSafeMode,
    // can turn it back on in this run.
    SafeMode = false;
    std::string site = Maker.webSite;
    site.append("\n").append(Maker.name);
    label2_->SetLinkText(platform::FromGameText(site));
    label3_->SetLinkText(platform::FromGameText(Maker.supportEmail));
    PlaceTitleButtons(7, 9, 11);
    PlaceHoverImages(1, 14);
    HighlightButton(-1);
    LoadBorders(*this);

    // When a second copy fails this test, it ends with status 1 before PrepareStartUp runs. Run
    // then returns false, and the character is never shown.
    if (!platform::Desktop().AcquireSingleInstance("critterbet")) {
        std::string text = "Another version of ";
        text.append(platform::kGameTitle).append(" is already running");
        platform::Inform(text);
        startUp_.EndProgram(1);
        return false;
    }
    // Only this instance writes the game's files now. (The warning about old versions of Windows has no
    // counterpart here.)
    PrepareStartUp();
    // This runs after PrepareStartUp, so the options' radio buttons follow the settings as
    // PrepareStartUp leaves them.
    startUp_.optionsMenu().PrepareChoices();
    return true;
}

void TadwickPrompt::btnNormal_Click() {
    // The age-group dialog's Confirm calls this method again. That second call reaches the game
    // only once AgeGroupAsked reports true.
    if (!AgeGroupAsked()) {
        hide();
        frmDifficultyMenu& ageGroup = startUp_.difficultyMenu();
        CentreOnScreen(ageGroup);
        Present(ageGroup);
        return;
    }
    processGameState("normalMode", false);
}

// Both parameters are ignored. The character is switched off and hidden before the options are
// saved, and the prompt is disabled before the hook. Without a showGameWindow hook, nothing
// follows the hand-over.
void TadwickPrompt::processGameState(const std::string&, bool) {
    RoleModel& character = startUp_.roleModel();
    character.setEnabled(false);
    character.hide();
    character.TurnOff();
    SaveOptionsForGameStart();
    setEnabled(false);
    hide();
    if (startUp_.hooks().showGameWindow) startUp_.hooks().showGameWindow();
}

void TadwickPrompt::PressButton(int index) {
    // Each pair of image indices selects one case. For example, index 13 gives 14/2 = 7 and index
    // 14 gives 15/2 = 7, so both open the product page. Index 0 gives 0 and does nothing.
    switch ((index + 1) / 2) {
    case 1:
        btnNormal_Click();
        break;
    case 7:
        platform::Desktop().OpenUrl(WebAddress(Maker.productPage));
        break;
    case 2:
        if (startUp_.hooks().personalize) {
            hide();
            startUp_.hooks().personalize();
        } else {
            platform::Inform(kNotAvailableYet);
        }
        break;
    case 3: {
        frmOptionsMenu& options = startUp_.optionsMenu();
        // The choices are read again from the settings each time the dialog opens, so difficulty
        // or photo choices left unconfirmed in an earlier opening are replaced.
        options.PrepareChoices();
        hide();
        CentreOnScreen(options);
        Present(options);
        break;
    }
    case 4:
        // The minimised prompt comes back when the character is clicked, through
        // StartUp::RestoreWindows.
        showMinimized();
        break;
    case 5:
        platform::Desktop().Beep();
        break;
    case 6:
        // Ends at once: the choices made in this run are not saved.
        startUp_.roleModel().TurnOff();
        startUp_.roleModel().hide();
        startUp_.EndProgram(0);
        break;
    default:
        break;
    }
}

void TadwickPrompt::LinkClicked(LinkLabel* label) {
    // The web-site label opens the maker's site. The support label opens a mail link built from
    // the support address.
    if (label == label2_) platform::Desktop().OpenUrl(WebAddress(Maker.webSite));
    if (label == label3_) {
        std::string mail = "mailto:";
        mail.append(Maker.supportEmail);
        platform::Desktop().OpenUrl(mail);
    }
}

// Unlike the close button (case 6), closing through the window system saves the options before the
// program ends.
void TadwickPrompt::SystemClose() {
    startUp_.roleModel().TurnOff();
    SaveOptions();
    startUp_.EndProgram(0);
}

// ---- The safe-mode question ----

frmSafeMode::frmSafeMode(StartUp& startUp)
    : DialogWindow("Safe Mode", 6780, 6990, kLightOrange), startUp_(startUp) {
    setObjectName("frmSafeMode");
    QLabel* label1 =
        AddLabel("Label1",
                 "If the game freezed the last time you played, please select \"Safe Mode\" and click "
                 "\"Ok\"",
                 DesignFont(14.25, true), 720, 840, 5175, 1095);
    Heading(label1);
    QGroupBox* frame = AddFrame(this, "Frame1", "Game Mode", 720, 2040, 5295, 2775);
    // Both options have the same frame as parent, so Qt makes them exclusive, and checking one
    // unchecks the other.
    optSafe = AddOption(frame, "optSafe", "Safe Mode", DesignFont(24), 360, 600, 4575, 735);
    optNormal = AddOption(frame, "optNormal", "Normal Mode", DesignFont(24), 360, 1680, 4575, 735);
    AddImages(ButtonPairs({ButtonArt::Ok, ButtonArt::Minimise, ButtonArt::Beep, ButtonArt::Close}));
    PlaceImage(1, 1440, 5280);
}

void frmSafeMode::Load() {
    // Safe mode is the preselected answer each time the question loads.
    optSafe->setChecked(true);
    DialogChrome(*this);
}

void frmSafeMode::Confirm() {
    // Only the safe choice acts here. With normal mode checked, SafeMode stays false as Load set
    // it.
    if (optSafe->isChecked()) KeepSafeMode();
    hide();
    Present(startUp_.prompt());
}

void frmSafeMode::PressButton(int index) {
    PressConfirmOrTitleButton(index, [this] { Confirm(); });
}

// ---- The age-group question ----

frmDifficultyMenu::frmDifficultyMenu(StartUp& startUp)
    : DialogWindow("Options Menu -- Tadwick Gold", 6165, 6975, kLightOrange), startUp_(startUp) {
    setObjectName("frmDifficultyMenu");
    QLabel* label1 =
        AddLabel("Label1", "Select Child's Age...", DesignFont(20.25, true), 360, 600, 5295, 555);
    label1->setWordWrap(false);
    Heading(label1);
    QGroupBox* frame = AddFrame(this, "Frame1", "Age Group", 360, 1200, 5295, 3735);
    // No age option is checked at first. If none is chosen, Confirm records "Normal".
    optEasy = AddOption(frame, "optEasy", "3 - 4 Years Old", DesignFont(24), 360, 600, 4695, 735);
    optMedium = AddOption(frame, "optMedium", "5 - 7 Years Old", DesignFont(24), 360, 1680, 4695, 735);
    optHard = AddOption(frame, "optHard", "8+ Years Old", DesignFont(24), 360, 2760, 4695, 735);
    AddImages(ButtonPairs({ButtonArt::Ok, ButtonArt::Minimise, ButtonArt::Beep, ButtonArt::Close}));
    PlaceImage(1, 1080, 5160);
    DialogChrome(*this);
}

void frmDifficultyMenu::Confirm() {
    AnswerAgeGroup(optEasy->isChecked() ? "Easy" : optHard->isChecked() ? "Hard" : "Normal");
    hide();
    setEnabled(false);
    // The dialog is hidden before the prompt's start button runs again. Once the age group has
    // been answered, that call goes straight to the hand-over to the game.
    startUp_.prompt().btnNormal_Click();
}

void frmDifficultyMenu::PressButton(int index) {
    PressConfirmOrTitleButton(index, [this] { Confirm(); });
}

// ---- The game options ----

frmOptionsMenu::frmOptionsMenu(StartUp& startUp)
    : DialogWindow("Options Menu -- Tadwick Gold", 6165, 7260, kLightOrange), startUp_(startUp) {
    setObjectName("frmOptionsMenu");
    QLabel* label1 = AddLabel("Label1", "Game Options...", DesignFont(20.25, true), 240, 240, 4200, 555);
    label1->setWordWrap(false);
    Heading(label1);
    const QFont optionFont = DesignFont(9.75);
    QGroupBox* level = AddFrame(this, "Frame1", "Difficulty Level", 360, 960, 5295, 975);
    optEasy = AddOption(level, "optEasy", "Easy", optionFont, 240, 420, 1455, 375);
    optMedium = AddOption(level, "optMedium", "Normal", optionFont, 1920, 420, 1455, 375);
    optHard = AddOption(level, "optHard", "Hard", optionFont, 3600, 420, 1455, 375);
    QGroupBox* photo = AddFrame(this, "Frame2", "Your Child's Photo in the Game", 360, 2160, 5295, 1095);
    optOff = AddOption(photo, "optOff", "Off", optionFont, 240, 480, 1455, 375);
    optOn = AddOption(photo, "optOn", "On", optionFont, 1920, 480, 1455, 375);
    QGroupBox* reset = AddFrame(this, "Frame4", "Yes, I Want To Reset The Game And Start All Over Again", 360,
                                3600, 5295, 1095);
    optYes = AddOption(reset, "optYes", "Yes", optionFont, 240, 480, 1455, 375);
    optNo = AddOption(reset, "optNo", "No", optionFont, 1920, 480, 1455, 375);
    // The reset choice is set to No only here, because PrepareChoices leaves the Yes and No pair
    // as it was last confirmed.
    optNo->setChecked(true);

    std::string site = Maker.webSite;
    site.append("\n").append(Maker.name);
    label2_ = AddLink("Label2", platform::FromGameText(site), 240, 6660, 3135, 495);
    AddLink("Label3", platform::FromGameText(Maker.supportEmail), 3480, 6660, 2535, 495);
    AddImages(ButtonPairs({ButtonArt::Ok, ButtonArt::Minimise, ButtonArt::Beep, ButtonArt::Close}));
    PlaceImage(1, 1080, 5160);
    DialogChrome(*this);
}

void frmOptionsMenu::PrepareChoices() {
    (IEquals(DifficultyLevel, "Easy")   ? optEasy
     : IEquals(DifficultyLevel, "Hard") ? optHard
                                        : optMedium)
        ->setChecked(true);
    (PersonalizeOn ? optOn : optOff)->setChecked(true);
}

void frmOptionsMenu::Confirm() {
    // Neither Easy nor Hard checked counts as "Normal", the same fallback PrepareChoices uses.
    ConfirmOptions(optEasy->isChecked()   ? "Easy"
                   : optHard->isChecked() ? "Hard"
                                          : "Normal",
                   optOn->isChecked(), optYes->isChecked());
    hide();
    setEnabled(false);
    Present(startUp_.prompt());
}

void frmOptionsMenu::PressButton(int index) {
    PressConfirmOrTitleButton(index, [this] { Confirm(); });
}

void frmOptionsMenu::LinkClicked(LinkLabel* label) {
    if (label == label2_) platform::Desktop().OpenUrl(WebAddress(Maker.webSite));
}

// ---- The order of the start-up ----

StartUp::StartUp(Hooks hooks) : hooks_(std::move(hooks)) {
    roleModel_ = std::make_unique<RoleModel>();
    optionsMenu_ = std::make_unique<frmOptionsMenu>(*this);
    difficultyMenu_ = std::make_unique<frmDifficultyMenu>(*this);
    safeMode_ = std::make_unique<frmSafeMode>(*this);
    prompt_ = std::make_unique<TadwickPrompt>(*this);
    // Clicking the character brings back any start-up window that was minimised.
    roleModel_->onClicked = [this] { RestoreWindows(); };
}

// This is harmless beside RoleModel's own destructor, because TurnOff clears its timer and
// character. A second call therefore does nothing.
StartUp::~StartUp() { roleModel_->TurnOff(); }

bool StartUp::Run() {
    // The character loads first so that its size is known when the prompt is placed just to its
    // right. Without a character, the role model is resized to 0×0, and the prompt then stands
    // where the character would have been.
    roleModel_->Load();
    prompt_->move(roleModel_->x() + roleModel_->width(), roleModel_->y());
    if (!prompt_->Load()) return false;
    roleModel_->ShowCharacter();
    if (CurrentStartUp().safeModeQuestion) {
        // The safe-mode question takes the prompt's place and shows instead of it. The prompt is
        // shown only when that question is confirmed.
        safeMode_->move(prompt_->pos());
        safeMode_->Load();
        Present(*safeMode_);
    } else {
        Present(*prompt_);
    }
    return true;
}

void StartUp::RestoreWindows() {
    for (QWidget* window : std::initializer_list<QWidget*>{prompt_.get(), safeMode_.get(),
                                                           difficultyMenu_.get(), optionsMenu_.get()}) {
        // A minimised window still counts as visible in Qt, so this skips only windows that were
        // hidden.
        if (!window->isVisible()) continue;
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

void StartUp::EndProgram(int status) {
    // The program is marked as ended even when there is no endProgram hook to call.
    ended_ = true;
    if (hooks_.endProgram) hooks_.endProgram(status);
}

} // namespace cb
