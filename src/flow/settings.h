// The settings: small one-line files beside the program that carry the player's choices between runs, and
// the maker's addresses.
#pragma once

#include <cstdint>
#include <string>

namespace cb {

// The game runs in safe mode: the difficulty is forced to "Easy" for the run and the crash check is skipped.
extern bool SafeMode;
// The colour depth the display asks for: 32 or 16.
extern int16_t ColorDepth;

// The maker's addresses, read from "maker.txt" beside the program (lines "key=value"); defaults when missing.
struct MakerSettings {
    std::string webSite = "https://critterbet.example.org";
    std::string name = "Critterbet makers";
    std::string productPage = "https://critterbet.example.org/critterbet";
    std::string supportEmail = "help@critterbet.example.org";
};
extern MakerSettings Maker;

// Reads Personalize.txt, DifficultyLevel.txt and GraphicsMode.txt, then GameMode.txt (created with "Normal"
// when missing; "Safe" turns SafeMode on).
void ReadSettings();
// Reads maker.txt into Maker and the product page into ProductPageUrl.
void ReadMakerSettings();
// Writes Personalize.txt, GraphicsMode.txt and DifficultyLevel.txt, in that order.
void SaveOptions();
// Deletes the saved game, the hints, the game mode, the difficulty and the old dialog file.
void ResetGameFiles();

// The first line of a settings file in the program's folder; "" when it is missing or empty.
std::string ReadSettingLine(const std::string& fileName);
// Replaces a settings file with one line; false when it could not be written.
bool WriteSettingLine(const std::string& fileName, const std::string& line);

// The crash marker: "On" while a game runs, "Off" after a clean stop.
inline constexpr const char* kCrashMarker = "GameRunning.txt";

} // namespace cb
