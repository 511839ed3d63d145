// The settings: small one-line files beside the program that carry the player's choices between runs, the
// crash marker, and the maker's addresses.
#pragma once

#include "objects/globals.h"
#include "platform/files.h"

#include <cstdint>
#include <string>

namespace cb {

// The game runs in safe mode: the difficulty is forced to "Easy" for the run and the crash check is skipped.
extern bool SafeMode;
// The colour depth the display asks for: 32 or 16.
extern int16_t ColorDepth;

// The maker's addresses, read from "maker.txt" beside the program (lines "key=value" with the keys website,
// name, productpage and supportemail, any capitals); each missing or empty value keeps its default. The web
// site is shown as written (a short address fits its label) and opened as a web page.
struct MakerSettings {
    std::string webSite = "critterbet.example";
    std::string name = "Critterbet makers";
    std::string productPage = "https://critterbet.example/critterbet";
    std::string supportEmail = "help@critterbet.example";
};
extern MakerSettings Maker;

// Reads Personalize.txt, DifficultyLevel.txt and GraphicsMode.txt into PersonalizeOn, DifficultyLevel and
// ColorDepth; anything unrecognised gives the default.
void ReadOptionSettings();
// Creates GameMode.txt with "Normal" when it is missing, then turns SafeMode on when its first line is "Safe"
// (any capitals) and off otherwise.
void ReadGameMode();
// ReadOptionSettings, then ReadGameMode: everything the start-up prompt reads.
void ReadSettings();
// Reads maker.txt into Maker and the product page into ProductPageUrl.
void ReadMakerSettings();

// Writes Personalize.txt, GraphicsMode.txt and DifficultyLevel.txt, in that order.
void SaveOptions();
// What the game start needs of the settings: SaveOptions, then, in safe mode, "Easy" for this run only (the
// file keeps the player's choice).
void SaveOptionsForGameStart();
// Deletes, each only when present and in this order: userdata.txt, Helpsys.txt, GameMode.txt,
// DifficultyLevel.txt, DialogMode2.txt. DialogMode.txt stays, so the age-group question is not asked again.
void ResetGameFiles();

// "Easy", "Hard" or "Normal" for a difficulty in any capitals; anything else is "Normal".
std::string DifficultyWord(const std::string& level);

// The crash marker: "On" while a game runs, "Off" after a clean stop.
inline constexpr const char* kCrashMarker = "GameRunning.txt";
// True when the crash marker's first line is "on": the last game did not shut down.
bool LastRunDidNotEnd();
// The player kept safe mode: SafeMode on, and "Safe" into GameMode.txt so later runs stay safe.
void KeepSafeMode();

// The age-group question has been answered once when DialogMode.txt exists (its content does not matter).
bool AgeGroupAsked();
// Writes "On" into DialogMode.txt.
void MarkAgeGroupAsked();

// Whether the game pauses while its window is left (another window has the focus, or it is minimised):
// "PauseWhenAway.txt" saying "Off" (any capitals) lets it run on; anything else, or no file, pauses.
bool PauseWhenAway();

// The first line of a settings file in the program's folder; "" when it is missing or empty.
std::string ReadSettingLine(const std::string& fileName);
// Replaces a settings file with one line, atomically; false when it could not be written.
bool WriteSettingLine(const std::string& fileName, const std::string& line);

} // namespace cb
