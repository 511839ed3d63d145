// The start-up's load step, its questions and the choices it keeps.
#include "shell/startupstate.h"

#include "flow/settings.h"
#include "platform/files.h"

namespace cb {

// Unfinished writes are removed before the option settings and the game mode are read, so those
// reads find only files that were written whole.
void PrepareStartUp() {
    platform::Files().RemoveUnfinishedWrites();
    ReadOptionSettings();
    ReadGameMode();
}

StartUpState CurrentStartUp() {
    StartUpState state;
    // The question comes only when safe mode is not already on and the last run did not end; with
    // safe mode on it is false whatever the last run did.
    state.safeModeQuestion = !SafeMode && LastRunDidNotEnd();
    state.ageGroupAsked = AgeGroupAsked();
    state.difficulty = DifficultyWord(DifficultyLevel);
    state.personalize = PersonalizeOn;
    return state;
}

void AnswerAgeGroup(const std::string& difficulty) {
    DifficultyLevel = DifficultyWord(difficulty);
    MarkAgeGroupAsked();
}

void ConfirmOptions(const std::string& difficulty, bool personalize, bool reset) {
    PersonalizeOn = personalize;
    DifficultyLevel = DifficultyWord(difficulty);
    if (reset) ResetGameFiles();
}

} // namespace cb
