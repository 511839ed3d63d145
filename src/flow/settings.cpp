// Reading and writing the settings files.
#include "flow/settings.h"

#include "platform/files.h"
#include "text/strings.h"
#include "text/textfile.h"

#include <cstdio>
#include <set>

namespace cb {

bool SafeMode = false;
int16_t ColorDepth = 32;
MakerSettings Maker;

namespace {
// Joins GamePath and the name with a backslash; every settings file in this file is found this
// way.
std::string InGameFolder(const std::string& fileName) {
    std::string path = GamePath;
    path.append("\\").append(fileName);
    return path;
}

// A setting's file that is a folder keeps nothing: the family hears of it once, not at every save.
void WarnWhenFolder(const std::string& fileName, const std::string& path) {
    // Names are kept in lower case, so the same file in other capitals warns only once per run.
    static std::set<std::string> warned;
    if (!platform::Files().DirectoryExists(path) || !warned.insert(ToLower(fileName)).second) return;
    std::fprintf(
        stderr,
        "critterbet: %s/%s is a folder, not a file, so the setting it keeps cannot be saved; remove or "
        "rename the folder\n",
        platform::Files().WritableFolder().c_str(), fileName.c_str());
}
} // namespace

std::string ReadSettingLine(const std::string& fileName) {
    std::string path = InGameFolder(fileName);
    WarnWhenFolder(fileName, path);
    if (!DoesFileExist(path)) return "";
    auto lines = ReadAllLines(path);
    // Only the first line counts, trimmed; a file with no lines gives "" just as a missing one
    // does.
    return lines.empty() ? std::string() : Trim(lines.front());
}

bool WriteSettingLine(const std::string& fileName, const std::string& line) {
    const std::string path = InGameFolder(fileName);
    WarnWhenFolder(fileName, path);
    auto file = OpenTextFileOrWarn(path, kForWriting, true);
    if (!file) return false;
    file->WriteLine(line);
    return file->Close();
}

// No file reads as "", which is not "off", so the game pauses.
bool PauseWhenAway() { return !IEquals(ReadSettingLine("PauseWhenAway.txt"), "off"); }

std::string DifficultyWord(const std::string& level) {
    if (IEquals(level, "Easy")) return "Easy";
    if (IEquals(level, "Hard")) return "Hard";
    return "Normal";
}

void ReadOptionSettings() {
    PersonalizeOn = IEquals(ReadSettingLine("Personalize.txt"), "on");
    std::string level = ReadSettingLine("DifficultyLevel.txt");
    // An unknown level is stored as lower-case "normal"; SaveOptions writes it back as "Normal"
    // through DifficultyWord.
    DifficultyLevel = IEquals(level, "Easy") ? "Easy" : IEquals(level, "Hard") ? "Hard" : "normal";
    std::string depth = ReadSettingLine("GraphicsMode.txt");
    // Only the text "16" gives 16; an empty, missing or other value gives 32.
    ColorDepth = depth == "16" ? 16 : 32;
}

void ReadGameMode() {
    // The file is made first so that the read below finds a line; a new file gives SafeMode off.
    if (!DoesFileExist(InGameFolder("GameMode.txt"))) WriteSettingLine("GameMode.txt", "Normal");
    SafeMode = IEquals(ReadSettingLine("GameMode.txt"), "Safe");
}

void ReadSettings() {
    ReadOptionSettings();
    ReadGameMode();
}

void ReadMakerSettings() {
    // Reset to the defaults first, so a key removed from the file since the last call does not
    // keep its old value.
    Maker = MakerSettings();
    std::string path = InGameFolder("maker.txt");
    if (DoesFileExist(path)) {
        for (const std::string& line : ReadAllLines(path)) {
            if (!IContains(line, "=")) continue;
            std::string key = Trim(SF_splitLeft(line, "="));
            std::string value = Trim(SF_splitRight(line, "="));
            // A line without "=" or with an empty value is skipped, leaving that default in place.
            if (value.empty()) continue;
            if (IEquals(key, "website")) Maker.webSite = value;
            if (IEquals(key, "name")) Maker.name = value;
            if (IEquals(key, "productpage")) Maker.productPage = value;
            if (IEquals(key, "supportemail")) Maker.supportEmail = value;
        }
    }
    // Set even without maker.txt, so ProductPageUrl then takes the default page.
    ProductPageUrl = Maker.productPage;
}

void SaveOptions() {
    WriteSettingLine("personalize.txt", PersonalizeOn ? "On" : "Off");
    WriteSettingLine("GraphicsMode.txt", ColorDepth == 32 ? "32" : "16");
    WriteSettingLine("DifficultyLevel.txt", DifficultyWord(DifficultyLevel));
}

void SaveOptionsForGameStart() {
    SaveOptions();
    // Forced after the files are written, so DifficultyLevel.txt keeps the player's own choice.
    if (SafeMode) DifficultyLevel = "Easy";
}

void ResetGameFiles() {
    for (const char* name :
         {"userdata.txt", "Helpsys.txt", "GameMode.txt", "DifficultyLevel.txt", "DialogMode2.txt"})
        DeleteFileIfExists(InGameFolder(name));
}

bool LastRunDidNotEnd() { return IEquals(ReadSettingLine(kCrashMarker), "on"); }

void KeepSafeMode() {
    // SafeMode is set before the write, so this run is safe even when the file cannot be written.
    SafeMode = true;
    WriteSettingLine("GameMode.txt", "Safe");
}

bool AgeGroupAsked() { return DoesFileExist(InGameFolder("DialogMode.txt")); }

void MarkAgeGroupAsked() { WriteSettingLine("DialogMode.txt", "On"); }

} // namespace cb
