// The file functions of the loaders, over the platform's file layer and message boxes.
#include "text/textfile.h"

#include "platform/services.h"

namespace cb {

bool DoesFileExist(std::string_view path) { return platform::Files().FileExists(path); }

TextStreamPtr OpenTextFileOrWarn(std::string_view path, int mode, bool create) {
    auto& files = platform::Files();
    if (mode == kForReading && !create) {
        // Opened straight away: the existence check is only needed to tell why a file could not be read.
        auto stream = files.Open(path, platform::OpenMode::Read);
        if (!stream && !files.FileExists(path)) platform::Inform("File " + std::string(path) + " not found");
        return stream;
    }
    if (!create && !files.FileExists(path)) {
        platform::Inform("File " + std::string(path) + " not found");
        return nullptr;
    }
    switch (mode) {
    case kForReading: {
        auto stream = files.Open(path, platform::OpenMode::Read);
        if (!stream && create) {
            // Reading a missing file with the create flag makes it, empty.
            files.WriteAllBytes(path, "");
            stream = files.Open(path, platform::OpenMode::Read);
        }
        return stream;
    }
    case kForWriting:
        return files.Open(path, platform::OpenMode::Write);
    case kForAppending:
        return files.Open(path, platform::OpenMode::Append);
    default:
        return nullptr;
    }
}

void DeleteFileIfExists(std::string_view path) { platform::Files().Delete(path); }

std::vector<std::string> ReadAllLines(std::string_view path) {
    std::vector<std::string> lines;
    auto stream = platform::Files().Open(path, platform::OpenMode::Read);
    if (!stream) return lines;
    while (!stream->AtEndOfStream()) lines.push_back(stream->ReadLine());
    return lines;
}

} // namespace cb
