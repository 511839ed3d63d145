// Noting the files a load reads, with their stamps, for whoever must know later whether they changed.
#include "objects/loadsource.h"

#include "text/strings.h"

#include <algorithm>
#include <unordered_set>

namespace cb {

bool RecordFilesRead = false;

namespace {
struct Collecting {
    std::vector<FileRead>* files;
    std::unordered_set<std::string> seen; // lower case
};

std::vector<Collecting>& Collectors() {
    static std::vector<Collecting> collectors;
    return collectors;
}
} // namespace

void NoteFileRead(const std::string& path) {
    if (!RecordFilesRead || Collectors().empty()) return;
    Collecting& top = Collectors().back();
    // Objects of one folder share files (the cat's three frames, one region file): each is noted once.
    if (!top.seen.insert(ToLower(path)).second) return;
    top.files->push_back(FileRead{path, StampOf(path)});
}

FilesReadCollector::FilesReadCollector(std::vector<FileRead>& into) : into_(into) {
    Collecting collecting{&into_, {}};
    for (const FileRead& file : into_)
        collecting.seen.insert(ToLower(file.path));
    Collectors().push_back(std::move(collecting));
}

FilesReadCollector::~FilesReadCollector() { Collectors().pop_back(); }

bool AnyChanged(const std::vector<FileRead>& files) {
    return std::any_of(files.begin(), files.end(),
                       [](const FileRead& file) { return StampOf(file.path) != file.stamp; });
}

} // namespace cb
