// Where game objects draw: the display whose back surface they draw onto and whose format their pictures
// are loaded in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cb {

class Display;

// The game's display while one is open; objects loaded without one have no picture surface (they draw
// nothing and are never hit).
extern Display* ActiveDisplay;

// Set when a visible object that changes as it is drawn (a shooting star's drift) was collected into a
// frame: such a frame is never the last one of a still picture. Whoever collects a frame clears it first.
extern bool ChangedWhileCollecting;

// When a file was last written, and its size: a file whose stamp changed was written since.
struct FileStamp {
    int64_t time = 0;
    int64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};
// Nothing when the file is not there.
std::optional<FileStamp> StampOf(const std::string& path);

// While one of these lives (a screen loaded again after its files changed), objects share a picture loaded
// before only when its file is unchanged; a changed one is read again (the objects that hold the old surface
// keep it).
class CheckPictureFiles {
public:
    CheckPictureFiles();
    ~CheckPictureFiles();
    CheckPictureFiles(const CheckPictureFiles&) = delete;
    CheckPictureFiles& operator=(const CheckPictureFiles&) = delete;

private:
    bool before_;
};

} // namespace cb
