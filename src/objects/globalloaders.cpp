// The global reference files: shared sounds, scripts, pictures and objects, read into the registries.
#include "objects/globalloaders.h"

#include "display/display.h"
#include "objects/drawing.h"
#include "objects/factory.h"
#include "objects/globals.h"
#include "objects/loader_detail.h"
#include "script/scriptstate.h"
#include "sound/dshowobj.h"
#include "sound/soundstate.h"
#include "text/eventlog.h"
#include "text/strings.h"
#include "text/textfile.h"

namespace cb {

namespace {

// A name inside a global file, its macros expanded against its own folder.
std::string ExpandOwn(const std::string& name) {
    // The directory handed to the expansion is derived by GetObjectDirectory from the same name,
    // so each entry resolves its macros on its own, with no object involved.
    return ExpandDirectoryMacros(GetObjectDirectory(name), name);
}

// The records of a global file, each `size` lines long; a missing file has been reported and gives none.
template <typename Each> void ForEachRecord(const char* fileName, size_t size, Each each) {
    // Files are looked up under the game's Info folder; a null file ends the load with no records.
    auto file = OpenTextFileOrWarn(GamePath + "\\Info\\" + fileName, kForReading, false);
    if (!file) return;
    while (!file->AtEndOfStream()) {
        std::vector<std::string> record;
        // Lines past the end come back empty, so every record has exactly size entries and callers
        // may index any of them; with size 4, a last lone line yields that line plus three empty
        // strings.
        for (size_t i = 0; i < size; ++i)
            record.push_back(file->AtEndOfStream() ? std::string() : file->ReadLine());
        // A blank first line skips the whole record, all size lines of it, not just that one line.
        if (Trim(record[0]).empty()) continue;
        each(record);
    }
}

template <typename T>
void Register(KeyedCollection<T>& registry, const std::string& name, T value, const char* what) {
    // When Add refuses the name, only a warning is logged and the load goes on with the next
    // record.
    if (!registry.Add(name, std::move(value)))
        LogEvent(std::string("Global ") + what + " '" + name + "' given twice", kWarning);
}

void LoadObjectList(const char* fileName, int32_t surface, const std::shared_ptr<MessageTarget>& logicLayer,
                    const ProgressTick& tick) {
    ForEachRecord(fileName, 1, [&](const std::vector<std::string>& record) {
        // Each line is a definition path relative to GamePath; the object is registered under its
        // own ObjectName, not under that line, and a null result is dropped while the tick still
        // counts it.
        GameObjectPtr object = CreateGameObject(GamePath + Trim(record[0]), surface, logicLayer);
        if (object) Register(Globals->GlobalObjects, object->ObjectName, object, "object");
        if (tick) tick();
    });
}

} // namespace

void LoadGlobalSoundStates(const ProgressTick& tick) {
    ForEachRecord("globalsoundstates.txt", 4, [&](const std::vector<std::string>& record) {
        auto sound = std::make_shared<SoundState>();
        sound->SetName(record[0]);
        sound->Initialize(GamePath + ExpandOwn(record[1]), true);
        sound->SetLoopState(record[2]);
        // The key is the first line as read; only the blank test trims it.
        Register(Globals->GlobalSoundStates, record[0], sound, "sound");
        if (tick) tick();
    });
}

namespace {
// Where each global script was read from, and what that read, while loads note their files.
struct ScriptSource {
    std::string path;
    std::vector<FileRead> filesRead;
};

KeyedCollection<ScriptSource>& ScriptSources() {
    static KeyedCollection<ScriptSource> sources;
    return sources;
}
} // namespace

void LoadGlobalScriptStates() {
    // Cleared first so sources from an earlier load never reach ReloadChangedGlobalScripts.
    ScriptSources().Clear();
    ForEachRecord("globalscriptstates.txt", 3, [&](const std::vector<std::string>& record) {
        auto script = std::make_shared<ScriptState>();
        script->Name = record[0];
        ScriptSource source{GamePath + ExpandOwn(record[1]), {}};
        {
            // The braces end the collector before the record is stored, so filesRead holds just
            // what this parse read.
            FilesReadCollector collecting(source.filesRead);
            script->Parse(ReadScriptLines(source.path, ExpandOwn));
        }
        // Without RecordFilesRead no source is kept, and a later reload has nothing to check.
        if (RecordFilesRead) ScriptSources().Add(record[0], std::move(source));
        Register(Globals->GlobalScriptStates, record[0], script, "script");
    });
}

std::vector<std::string> ReloadChangedGlobalScripts() {
    std::vector<std::string> reloaded;
    for (auto& entry : ScriptSources()) {
        ScriptSource& source = entry.value;
        auto script = FindGlobalScriptState(entry.key);
        // Names no longer in the registry, or whose files are all unchanged, are skipped.
        if (!script || !AnyChanged(source.filesRead)) continue;
        // Emptied before collecting again so the list names only the files of the new read.
        source.filesRead.clear();
        FilesReadCollector collecting(source.filesRead);
        // The objects that use it hold this very script: they all run the new lines from now on.
        script->Parse(ReadScriptLines(source.path, ExpandOwn));
        reloaded.push_back(entry.key);
    }
    return reloaded;
}

void LoadGlobalPictures() {
    ForEachRecord("globalpictures.txt", 3, [&](const std::vector<std::string>& record) {
        auto picture = std::make_shared<PictureReference>();
        picture->m_strName = record[0];
        picture->m_strObjectPicture = ExpandOwn(record[1]);
        // Without an active display the picture is registered with no surface; a read that fails
        // is logged and still registered, its surface null.
        if (ActiveDisplay) {
            picture->m_ptrPictureDD =
                ActiveDisplay->LoadPictureSurface(GamePath + picture->m_strObjectPicture);
            if (!picture->m_ptrPictureDD)
                LogEvent("Global picture " + picture->m_strObjectPicture + " could not be read", kError);
        }
        Register(Globals->GlobalPictures, record[0], picture, "picture");
    });
}

void LoadGlobalGameObjects(int32_t surface, const std::shared_ptr<MessageTarget>& logicLayer,
                           const ProgressTick& tick) {
    // Both object lists go through LoadObjectList and differ only in the file they read.
    LoadObjectList("globalgameobjects.txt", surface, logicLayer, tick);
}

void LoadGlobalHotspotObjects(int32_t surface, const std::shared_ptr<MessageTarget>& logicLayer,
                              const ProgressTick& tick) {
    LoadObjectList("globalHotspotobjects.txt", surface, logicLayer, tick);
}

} // namespace cb
