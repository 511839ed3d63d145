// Where a loaded object came from: its object file, the children file it read its children from and the line
// that made each child, the place its own files gave it, and (for the object a load started from) every file
// that load read, with the file's stamp as it was read. The author tools edit and reload objects by them.
#pragma once

#include "objects/drawing.h"
#include "text/keyed.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cb {

// A file a load read, and its stamp at that moment (none when it was not there).
struct FileRead {
    std::string path; // a full path, as the loader named it
    std::optional<FileStamp> stamp;
};

// The line of a children file that made a child.
struct ChildLine {
    int index = 0; // 0-based, counting every line of the file as the loader reads it
    // Where the line put the child: set for a child the line made from an object file (its own preferences
    // line applied first), and for a shared object only when the line names a position.
    std::optional<int16_t> x;
    std::optional<int16_t> y;
};

struct LoadSource {
    std::string objectFile;   // full path; "" for an object a kind made itself
    std::string childrenFile; // relative to GamePath; "" when it has none
    KeyedCollection<ChildLine> childLines;
    // The position the object's own preferences line left it at.
    int16_t ownX = 0;
    int16_t ownY = 0;
    // Only while files are being recorded, and only on the object a load started from.
    std::vector<FileRead> filesRead;
};

// Whether loads note the files they read (the author tools turn it on; the game alone has no use for it).
extern bool RecordFilesRead;

// Notes that a file is being read into the load under way; nothing outside a load or while not recording.
void NoteFileRead(const std::string& path);

// Collects what NoteFileRead notes while it lives (loads nest: the innermost collector gets them).
class FilesReadCollector {
public:
    explicit FilesReadCollector(std::vector<FileRead>& into);
    ~FilesReadCollector();
    FilesReadCollector(const FilesReadCollector&) = delete;
    FilesReadCollector& operator=(const FilesReadCollector&) = delete;

private:
    std::vector<FileRead>& into_;
};

// Whether any of the files has changed (appeared, gone, or written) since it was noted.
bool AnyChanged(const std::vector<FileRead>& files);

} // namespace cb
