// Reading and writing the settings files.
#include "flow/settings.h"

#include "objects/globals.h"
#include "text/strings.h"
#include "text/textfile.h"

namespace cb {

bool SafeMode = false;
int16_t ColorDepth = 32;
MakerSettings Maker;

std::string ReadSettingLine(const std::string& fileName) {
    std::string path = GamePath + "\\" + fileName;
    if (!DoesFileExist(path)) return "";
    auto lines = ReadAllLines(path);
    return lines.empty() ? std::string() : Trim(lines.front());
}

bool WriteSettingLine(const std::string& fileName, const std::string& line) {
    auto file = OpenTextFileOrWarn(GamePath + "\\" + fileName, kForWriting, true);
    if (!file) return false;
    file->WriteLine(line);
    return file->Close();
}

void ReadSettings() {
    PersonalizeOn = IEquals(ReadSettingLine("Personalize.txt"), "on");
    std::string level = ReadSettingLine("DifficultyLevel.txt");
    DifficultyLevel = IEquals(level, "Easy") ? "Easy" : IEquals(level, "Hard") ? "Hard" : "normal";
    ColorDepth = ReadSettingLine("GraphicsMode.txt") == "16" ? 16 : 32;
    if (!DoesFileExist(GamePath + "\\GameMode.txt")) WriteSettingLine("GameMode.txt", "Normal");
    SafeMode = IEquals(ReadSettingLine("GameMode.txt"), "Safe");
}

void ReadMakerSettings() {
    Maker = MakerSettings();
    std::string path = GamePath + "\\maker.txt";
    if (DoesFileExist(path)) {
        for (const std::string& line : ReadAllLines(path)) {
            std::string key = Trim(SF_splitLeft(line, "="));
            std::string value = Trim(SF_splitRight(line, "="));
            if (value.empty() || value == line) continue;
            if (IEquals(key, "website")) Maker.webSite = value;
            if (IEquals(key, "name")) Maker.name = value;
            if (IEquals(key, "productpage")) Maker.productPage = value;
            if (IEquals(key, "supportemail")) Maker.supportEmail = value;
        }
    }
    ProductPageUrl = Maker.productPage;
}

void SaveOptions() {
    WriteSettingLine("personalize.txt", PersonalizeOn ? "On" : "Off");
    WriteSettingLine("GraphicsMode.txt", ColorDepth == 32 ? "32" : "16");
    WriteSettingLine("DifficultyLevel.txt",
                     IEquals(DifficultyLevel, "Easy") ? "Easy" : IEquals(DifficultyLevel, "Hard") ? "Hard" : "Normal");
}

void ResetGameFiles() {
    for (const char* name : {"userdata.txt", "Helpsys.txt", "GameMode.txt", "DifficultyLevel.txt", "DialogMode2.txt"})
        DeleteFileIfExists(GamePath + "\\" + name);
}

} // namespace cb
