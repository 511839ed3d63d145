// The start-up's own rules, for the desktop's start-up windows and the page's start-up alike: the load step,
// the questions it asks, and how the player's answers are kept.
#pragma once

#include <string>

namespace cb {

// What the start-up asks and shows.
struct StartUpState {
    bool safeModeQuestion = false; // the last game did not end cleanly: offer safe mode first
    bool ageGroupAsked = false;    // the child's age has been asked once: Play starts the game
    std::string difficulty;        // "Easy", "Normal" or "Hard"
    bool personalize = false;      // the child's photo in the game
};

// The load step, once only this copy of the program writes the game's files: what a crash cut short is
// removed, and the settings are read.
void PrepareStartUp();
StartUpState CurrentStartUp();

// The age-group question answered with a difficulty ("Easy", "Normal" or "Hard"): it is not asked again.
void AnswerAgeGroup(const std::string& difficulty);
// The options confirmed: the difficulty, the photo on or off, and whether the game starts all over again
// (the saved game and the hints forgotten).
void ConfirmOptions(const std::string& difficulty, bool personalize, bool reset);

} // namespace cb
