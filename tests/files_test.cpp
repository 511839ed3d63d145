// Tests of the file layer and the loaders' file functions: game paths in any capitals, line endings,
// the replace-on-close write, appending, and the "not found" message.
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "text/textfile.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace cb {
namespace {

namespace fs = std::filesystem;
using platform::Files;
using platform::OpenMode;

// The fixture makes GamePath a temporary folder holding a small game tree. Its names use mixed
// capitals, two of them differ only in capitals, and Settings.txt starts as "old\r\n" so the write
// tests can check whether it survives.
class FileLayer : public ::testing::Test {
protected:
    void SetUp() override {
        GamePath = dir.path();
        dir.Write("Info/Screens/Hall1/Object.txt", "hall object");
        dir.Write("Info/Screens/Hall1/Door.BMP", "door");
        // Two names the same but for capitals, as a folder copied from elsewhere may hold.
        dir.Write("Info/Screens/Hall1/Twin.txt", "twin");
        dir.Write("Info/Screens/Hall1/TWIN.txt", "TWIN");
        dir.Write("Info/Global/Pics/Sky.bmp", "sky");
        dir.Write("Settings.txt", "old\r\n");
    }
    void TearDown() override { GamePath.clear(); }

    // Joins with no separator added, so every name passed in starts with "\" or "/", in the
    // backslash form the game content uses.
    std::string Game(const std::string& name) const { return GamePath + name; }
    // Lists the real names on disk, sorted. Tests use it to check that no temporary file is left
    // behind and that a file keeps its spelling.
    std::vector<std::string> FolderNames(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path() + "/" + relative))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    tests::TempDir dir;
    // The headless platform records every message box in platform.messages.shown, which tests
    // inspect to expect a "not found" warning or none at all.
    platform::HeadlessPlatform platform;
};

TEST_F(FileLayer, ResolvesGamePathsInAnyCapitalsAndSeparators) {
    struct Row {
        const char* name;
        const char* want; // relative real path, or nullptr when nothing must be found
    };
    // Capitals and separators don't matter, a doubled separator counts as one, and a trailing
    // separator resolves to the folder. The rows that expect nothing cover a missing folder, a
    // missing file, and a path that runs on past a file.
    const std::vector<Row> rows = {
        {"\\Info\\Screens\\Hall1\\Object.txt", "/Info/Screens/Hall1/Object.txt"},
        {"\\INFO\\screens\\HALL1\\object.TXT", "/Info/Screens/Hall1/Object.txt"},
        {"/info/screens/hall1/door.bmp", "/Info/Screens/Hall1/Door.BMP"},
        {"\\Info\\Screens\\Hall1\\Twin.txt", "/Info/Screens/Hall1/Twin.txt"}, // spelled exactly: that one
        {"\\Info\\\\Global/pics\\SKY.BMP", "/Info/Global/Pics/Sky.bmp"},
        {"\\info\\GLOBAL\\", "/Info/Global"},
        {"\\Info\\Screens\\Hall2\\Object.txt", nullptr},
        {"\\Info\\Screens\\Hall1\\Missing.txt", nullptr},
        {"\\Info\\Screens\\Hall1\\Object.txt\\inside", nullptr},
        {"\\Nothing\\at\\all.txt", nullptr},
    };
    for (const Row& r : rows) {
        std::optional<std::string> got = Files().Resolve(Game(r.name));
        if (r.want)
            EXPECT_EQ(got, Game(r.want)) << r.name;
        else
            EXPECT_EQ(got, std::nullopt) << r.name;
    }
    // Of two names the same but for capitals, the one spelled exactly; spelled as neither, one of the two,
    // the same one each time the folder is read (the caches start again before each look-up).
    Files().UseGameFolder(GamePath, "");
    EXPECT_EQ(Files().Resolve(Game("\\info\\screens\\hall1\\TWIN.txt")),
              Game("/Info/Screens/Hall1/TWIN.txt"));
    // Spelled as neither twin, either one is accepted here. The look-up below, after another cache
    // restart, must give the same choice.
    Files().UseGameFolder(GamePath, "");
    const std::optional<std::string> twin = Files().Resolve(Game("\\Info\\Screens\\Hall1\\twin.TXT"));
    EXPECT_TRUE(twin == Game("/Info/Screens/Hall1/Twin.txt") || twin == Game("/Info/Screens/Hall1/TWIN.txt"));
    Files().UseGameFolder(GamePath, "");
    EXPECT_EQ(Files().Resolve(Game("\\INFO\\Screens\\hall1\\twin.txt")), twin);
}

TEST_F(FileLayer, TellsFilesFromFolders) {
    // DoesFileExist is false for a folder, and DirectoryExists is false for a file.
    EXPECT_TRUE(DoesFileExist(Game("\\info\\screens\\hall1\\OBJECT.txt")));
    EXPECT_FALSE(DoesFileExist(Game("\\Info\\Screens")));
    EXPECT_TRUE(Files().DirectoryExists(Game("\\info\\SCREENS")));
    EXPECT_FALSE(Files().DirectoryExists(Game("\\Info\\Screens\\Hall1\\Object.txt")));
    EXPECT_FALSE(DoesFileExist(Game("\\Info\\Screens\\Hall1\\Nope.txt")));
}

TEST_F(FileLayer, FindsAFileCreatedAfterTheFolderWasCached) {
    // This first look-up puts Hall1's listing in the cache. A file created afterwards in other
    // capitals must still be found, so the cached listing may not hide it.
    ASSERT_TRUE(Files().Resolve(Game("\\Info\\Screens\\Hall1\\Object.txt")));
    EXPECT_FALSE(DoesFileExist(Game("\\Info\\Screens\\Hall1\\Late.txt")));
    dir.Write("Info/Screens/Hall1/LATE.txt", "late");
    EXPECT_TRUE(DoesFileExist(Game("\\Info\\Screens\\Hall1\\Late.txt")));
    EXPECT_EQ(Files().Resolve(Game("\\info\\screens\\hall1\\late.TXT")),
              Game("/Info/Screens/Hall1/LATE.txt"));
    // A whole new folder too.
    dir.Write("Info/Screens/Hall9/x.txt", "x");
    EXPECT_TRUE(DoesFileExist(Game("\\Info\\Screens\\HALL9\\X.TXT")));
}

TEST_F(FileLayer, NoticesAFileDeletedBehindItsBack) {
    const std::string name = Game("\\Info\\Screens\\Hall1\\Object.txt");
    ASSERT_TRUE(DoesFileExist(name));
    // Once the file is removed, both the existence check and an open for reading without the
    // create flag report it gone.
    fs::remove(dir.path() + "/Info/Screens/Hall1/Object.txt");
    EXPECT_FALSE(DoesFileExist(name));
    EXPECT_EQ(OpenTextFileOrWarn(name, kForReading, false), nullptr);
    // Put back in other capitals: found under its new spelling, with its new content.
    dir.Write("Info/Screens/Hall1/OBJECT.TXT", "back again");
    ASSERT_TRUE(DoesFileExist(name));
    EXPECT_EQ(Files().ReadAllBytes(name), "back again");
}

TEST_F(FileLayer, AFolderPutBackInOtherCapitalsIsFoundWithEverythingBelowIt) {
    dir.Write("Info/Screens/Hall1/Sub/Deep.txt", "deep");
    const std::string deep = Game("\\Info\\Screens\\Hall1\\Sub\\Deep.txt");
    const std::string object = Game("\\Info\\Screens\\Hall1\\Object.txt");
    // These reads warm the cache for three names: two under Hall1 and one elsewhere.
    ASSERT_EQ(Files().ReadAllBytes(deep), "deep");
    ASSERT_EQ(Files().ReadAllBytes(object), "hall object");
    ASSERT_EQ(Files().ReadAllBytes(Game("\\Info\\Global\\Pics\\Sky.bmp")), "sky");
    // The whole folder replaced by one spelled otherwise; asking for the folder finds it gone.
    fs::remove_all(dir.path() + "/Info/Screens/Hall1");
    dir.Write("Info/Screens/HALL1/SUB/DEEP.TXT", "deep again");
    dir.Write("Info/Screens/HALL1/OBJECT.TXT", "object again");
    EXPECT_TRUE(Files().DirectoryExists(Game("\\Info\\Screens\\Hall1")));
    // Every name below it is looked for afresh; names elsewhere are kept.
    EXPECT_EQ(Files().ReadAllBytes(deep), "deep again");
    EXPECT_EQ(Files().ReadAllBytes(object), "object again");
    EXPECT_EQ(Files().Resolve(Game("\\Info\\Global\\Pics\\Sky.bmp")), Game("/Info/Global/Pics/Sky.bmp"));
}

TEST_F(FileLayer, ALongPlayKeepsNoMoreNamesThanItsBoundAndFindsEveryNameAgain) {
    // Folders of files, more names in all than the caches keep; asked for in other capitals.
    constexpr int kFolders = 90, kFiles = 100;
    // 90 folders of 100 files is 9000 names, which the static_assert proves is more than the cache
    // bound.
    static_assert(kFolders * kFiles > platform::FileSystem::kMostKept);
    for (int f = 0; f < kFolders; ++f)
        for (int i = 0; i < kFiles; ++i)
            dir.Write("Info/Rooms/Room" + std::to_string(f) + "/Thing" + std::to_string(i) + ".txt", "x");
    auto name = [&](int f, int i) {
        return Game("\\INFO\\rooms\\ROOM" + std::to_string(f) + "\\thing" + std::to_string(i) + ".TXT");
    };
    auto real = [&](int f, int i) {
        return Game("/Info/Rooms/Room" + std::to_string(f) + "/Thing" + std::to_string(i) + ".txt");
    };
    size_t most = 0;
    for (int f = 0; f < kFolders; ++f)
        for (int i = 0; i < kFiles; ++i) {
            ASSERT_EQ(Files().Resolve(name(f, i)), real(f, i));
            // The count of kept names is sampled after every look-up, and the largest value seen
            // must stay within kMostKept.
            most = std::max(most, Files().Kept());
        }
    EXPECT_LE(most, platform::FileSystem::kMostKept);
    // The first folder's names, forgotten long ago, are found again; a file written there is read back.
    EXPECT_EQ(Files().Resolve(name(0, 7)), real(0, 7));
    // This write goes through a name in other capitals. It must land on the existing Thing8.txt
    // rather than a new file, so Room0 still holds exactly 100 files.
    ASSERT_TRUE(Files().WriteAllBytes(name(0, 8), "written"));
    EXPECT_EQ(Files().ReadAllBytes(name(0, 8)), "written");
    EXPECT_EQ(FolderNames("Info/Rooms/Room0").size(), static_cast<size_t>(kFiles));
}

TEST_F(FileLayer, ResolvesANewFileIntoTheRealFolders) {
    // Existing parts take their real spelling, and parts that don't exist keep the spelling given.
    // Info/Saves does not exist, so "Saves" and "Game.sav" stay as written, while SETTINGS.TXT
    // maps onto the existing Settings.txt.
    EXPECT_EQ(Files().ResolveForWrite(Game("\\INFO\\screens\\hall1\\New.txt")),
              Game("/Info/Screens/Hall1/New.txt"));
    EXPECT_EQ(Files().ResolveForWrite(Game("\\info\\Saves\\Game.sav")), Game("/Info/Saves/Game.sav"));
    EXPECT_EQ(Files().ResolveForWrite(Game("\\SETTINGS.TXT")), Game("/Settings.txt"));
}

TEST_F(FileLayer, ReadsLinesEndingInCrLfLfOrCr) {
    struct Row {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR LF, LF and CR are each one break, and LF followed by CR is two. A last line without a
    // break still counts, but a trailing break adds no empty line, so "\r\n" alone is one empty
    // line and an empty file has none. Bytes above 127 pass through unchanged.
    const std::vector<Row> rows = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"LF", "one\ntwo\n", {"one", "two"}},
        {"CR", "one\rtwo\r", {"one", "two"}},
        {"last line without a break", "one\r\ntwo", {"one", "two"}},
        {"mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"empty lines", "a\n\nb\r\n\r\n", {"a", "", "b", ""}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"one break", "\r\n", {""}},
        {"empty file", "", {}},
        {"8-bit text", "caf\xe9 \x80\r\n", {"caf\xe9 \x80"}},
    };
    for (const Row& r : rows) {
        dir.Write("lines.txt", r.bytes);
        auto stream = OpenTextFileOrWarn(Game("\\LINES.TXT"), kForReading, false);
        ASSERT_NE(stream, nullptr) << r.what;
        std::vector<std::string> lines;
        while (!stream->AtEndOfStream())
            lines.push_back(stream->ReadLine());
        EXPECT_EQ(lines, r.lines) << r.what;
        // Reading past the end gives an empty string rather than failing.
        EXPECT_EQ(stream->ReadLine(), "") << r.what;
    }
}

TEST_F(FileLayer, ReadAllGivesWhatIsLeft) {
    dir.Write("two.txt", "first\r\nsecond\rthird");
    auto stream = Files().Open(Game("\\two.txt"), OpenMode::Read);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->ReadLine(), "first");
    // ReadAll returns the rest with its breaks untouched, while ReadAllLines splits on every kind
    // of break. A missing file gives an empty vector.
    EXPECT_EQ(stream->ReadAll(), "second\rthird");
    EXPECT_TRUE(stream->AtEndOfStream());
    EXPECT_EQ(ReadAllLines(Game("\\TWO.txt")), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(ReadAllLines(Game("\\none.txt")).empty());
}

TEST_F(FileLayer, ReadsWholeFilesOfEverySize) {
    // Sizes around the ends of reads and buffers, every byte value, and a file that grows or shrinks between
    // two reads of it.
    for (size_t size :
         {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{65537}, size_t{300001}, size_t{7}}) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 131 % 256);
        dir.Write("Info/Blob.bin", bytes);
        auto got = Files().ReadAllBytes(Game("\\INFO\\blob.BIN"));
        ASSERT_TRUE(got.has_value()) << size;
        EXPECT_EQ(got->size(), size);
        EXPECT_TRUE(*got == bytes) << size;
    }
    // A folder and a missing file both give nullopt, not empty bytes.
    EXPECT_EQ(Files().ReadAllBytes(Game("\\Info\\Screens")), std::nullopt);
    EXPECT_EQ(Files().ReadAllBytes(Game("\\Info\\Missing.bin")), std::nullopt);
}

TEST_F(FileLayer, WritesLinesWithCrLf) {
    auto stream = OpenTextFileOrWarn(Game("\\out.txt"), kForWriting, true);
    ASSERT_NE(stream, nullptr);
    // WriteLine adds CR LF, including after an empty line, while Write adds nothing. Close returns
    // true only when the file was written.
    stream->WriteLine("x");
    stream->WriteLine("");
    stream->Write("y");
    stream->Write("z");
    ASSERT_TRUE(stream->Close());
    EXPECT_EQ(dir.Read("out.txt"), "x\r\n\r\nyz");
}

TEST_F(FileLayer, AWriteReplacesTheFileOnlyWhenClosed) {
    auto stream = OpenTextFileOrWarn(Game("\\SETTINGS.txt"), kForWriting, false);
    ASSERT_NE(stream, nullptr);
    stream->WriteLine("new");
    // Until Close, the old content is still what is on disk.
    EXPECT_EQ(dir.Read("Settings.txt"), "old\r\n");
    ASSERT_TRUE(stream->Close());
    EXPECT_EQ(dir.Read("Settings.txt"), "new\r\n");
    // No temporary file is left beside it, and the name keeps its spelling.
    EXPECT_EQ(FolderNames(""), (std::vector<std::string>{"Info", "Settings.txt"}));
}

TEST_F(FileLayer, AReadWaitsForTheWriteOfItsFileHandedToTheWriterThread) {
    // The write waits behind larger ones, so it has not happened yet when the read comes; the read finds it
    // however it spells the name.
    struct Background {
        // This object switches background writes on, and its destructor switches them off again,
        // even when an ASSERT leaves the test early.
        Background() { Files().SetWritesInBackground(true); }
        ~Background() { Files().SetWritesInBackground(false); }
    } background;
    // 4 << 20 is 4194304 bytes. Six such writes are queued ahead of each small Settings write.
    const std::string large(4 << 20, 'x');
    auto hand = [](const std::string& path, const std::string& text) {
        auto stream = Files().Open(path, OpenMode::Write);
        return stream && stream->Write(text) && stream->CloseInBackground();
    };
    for (const char* spelling :
         {"\\Settings.txt", "\\SETTINGS.TXT", "/settings.txt", "\\Info\\..\\Settings.txt"}) {
        SCOPED_TRACE(spelling);
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(hand(Game("\\Large" + std::to_string(i) + ".txt"), large));
        // Each round writes its own spelling as the content, so a read that returned an earlier
        // round's text would fail. The dot-dot spelling must also resolve to the same file.
        ASSERT_TRUE(hand(Game("\\Settings.txt"), spelling));
        EXPECT_EQ(Files().ReadAllBytes(Game(spelling)), spelling);
    }
    // This waits for the writer thread to empty its queue and reports whether every write
    // succeeded.
    EXPECT_TRUE(Files().FinishBackgroundWrites());
}

TEST_F(FileLayer, AnAbandonedWriteLeavesTheOldFile) {
    auto stream = Files().Open(Game("\\Settings.txt"), OpenMode::Write);
    ASSERT_NE(stream, nullptr);
    stream->WriteLine("half of the new");
    // An abandoned stream released without Close must leave the old content and no temporary file.
    stream->Abandon();
    stream.reset();
    EXPECT_EQ(dir.Read("Settings.txt"), "old\r\n");
    EXPECT_EQ(FolderNames(""), (std::vector<std::string>{"Info", "Settings.txt"}));
}

TEST_F(FileLayer, ACrashBeforeCloseLeavesTheOldFile) {
    const std::string settings = Game("\\Settings.txt");
    // The child process writes and dies without closing, as a crash or power cut would leave it.
    EXPECT_EXIT(
        {
            auto stream = Files().Open(settings, OpenMode::Write);
            if (stream) stream->WriteLine("half of the new");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(dir.Read("Settings.txt"), "old\r\n");
    EXPECT_EQ(FolderNames(""), (std::vector<std::string>{"Info", "Settings.txt"}));
}

TEST_F(FileLayer, AWriteIntoAMissingFolderFailsWithoutCreatingAnything) {
    // Opening succeeds even though the folder is missing. The failure comes only at Close, and the
    // folder must not be created.
    auto stream = Files().Open(Game("\\NoFolder\\x.txt"), OpenMode::Write);
    ASSERT_NE(stream, nullptr);
    stream->WriteLine("x");
    EXPECT_FALSE(stream->Close());
    EXPECT_FALSE(fs::exists(dir.path() + "/NoFolder"));
}

TEST_F(FileLayer, AppendAddsAtTheEndAndCreatesAMissingFile) {
    {
        auto stream = OpenTextFileOrWarn(Game("\\settings.TXT"), kForAppending, false);
        ASSERT_NE(stream, nullptr);
        stream->WriteLine("more");
    } // released without Close: closing on release keeps what was appended
    EXPECT_EQ(dir.Read("Settings.txt"), "old\r\nmore\r\n");

    // With the create flag, appending to a missing file creates it, and no message box is shown
    // for either stream.
    auto stream = OpenTextFileOrWarn(Game("\\Info\\Hints.txt"), kForAppending, true);
    ASSERT_NE(stream, nullptr);
    stream->WriteLine("hint1");
    ASSERT_TRUE(stream->Close());
    EXPECT_EQ(dir.Read("Info/Hints.txt"), "hint1\r\n");
    EXPECT_TRUE(platform.messages.shown.empty());
}

TEST_F(FileLayer, AReplaceStreamWritesEachLineThrough) {
    // Unlike a Write stream, which holds everything until Close, a Replace stream writes each line
    // to disk as it comes.
    auto stream = Files().Open(Game("\\log.txt"), OpenMode::Replace);
    ASSERT_NE(stream, nullptr);
    stream->WriteLine("kept even if the game dies now");
    EXPECT_EQ(dir.Read("log.txt"), "kept even if the game dies now\r\n");
}

TEST_F(FileLayer, AMissingFileWithoutTheCreateFlagIsReportedByName) {
    const std::string path = Game("\\Info\\Screens\\Hall1\\Gone.txt");
    const std::string folder = Game("\\Info\\Screens"); // a folder is no file to read either
    // Reading and appending without the create flag both warn, as does reading a folder. Each box
    // shows the path exactly as passed, in its game form rather than the resolved real path.
    EXPECT_EQ(OpenTextFileOrWarn(path, kForReading, false), nullptr);
    EXPECT_EQ(OpenTextFileOrWarn(path, kForAppending, false), nullptr);
    EXPECT_EQ(OpenTextFileOrWarn(folder, kForReading, false), nullptr);
    ASSERT_EQ(platform.messages.shown.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& shown = platform.messages.shown[i];
        EXPECT_EQ(shown.title, "Critterbet");
        EXPECT_EQ(shown.text, "File " + (i < 2 ? path : folder) + " not found");
        EXPECT_EQ(shown.buttons, platform::Buttons::Ok);
    }
    // A failed open must not create the file it was asked for.
    EXPECT_FALSE(fs::exists(dir.path() + "/Info/Screens/Hall1/Gone.txt"));
}

TEST_F(FileLayer, TheCreateFlagMakesAMissingFileSilently) {
    auto written = OpenTextFileOrWarn(Game("\\Info\\Saved.txt"), kForWriting, true);
    ASSERT_NE(written, nullptr);
    written->WriteLine("saved");
    ASSERT_TRUE(written->Close());
    EXPECT_EQ(dir.Read("Info/Saved.txt"), "saved\r\n");

    // Reading with the create flag makes an empty file, and the new stream is at its end at once.
    auto read = OpenTextFileOrWarn(Game("\\Info\\Empty.txt"), kForReading, true);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->AtEndOfStream());
    EXPECT_EQ(dir.Read("Info/Empty.txt"), "");
    EXPECT_TRUE(platform.messages.shown.empty());
}

TEST_F(FileLayer, DeleteFileIfExistsTakesReadOnlyFilesAndIgnoresTheRest) {
    const std::string real = dir.path() + "/Info/Screens/Hall1/Door.BMP";
    ::chmod(real.c_str(), 0444);
    DeleteFileIfExists(Game("\\info\\screens\\hall1\\door.bmp"));
    EXPECT_FALSE(fs::exists(real));
    EXPECT_FALSE(DoesFileExist(Game("\\Info\\Screens\\Hall1\\Door.BMP")));
    // Deleting a file that is already gone, or a name that is a folder, does nothing and shows no
    // box.
    DeleteFileIfExists(Game("\\Info\\Screens\\Hall1\\Door.BMP")); // already gone
    DeleteFileIfExists(Game("\\Info\\Screens"));                  // a folder stays
    EXPECT_TRUE(fs::is_directory(dir.path() + "/Info/Screens"));
    EXPECT_TRUE(platform.messages.shown.empty());
}

} // namespace
} // namespace cb
