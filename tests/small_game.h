// A small but complete game written into a temporary folder: an intro screen with a door, a room, the tool
// bar, the cursor layer with its quit button and the hand cursor. The player and checker tests play and
// check it, and change single files of it to make each fault.
#pragma once

#include "sound_fixtures.h"
#include "temp_dir.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace cb::tests {

// A 24-bit BMP file of one colour (0xRRGGBB).
inline std::string BmpBytes(int width, int height, uint32_t rgb) {
    // Each BMP row is padded to a multiple of four bytes. Width 50 gives 150 pixel bytes rounded
    // up to 152; width 100 gives exactly 300, with no padding.
    const int row = (width * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header written below, so size counts the
    // whole file.
    const uint32_t size = 54 + static_cast<uint32_t>(row * height);
    std::string bytes;
    // Appends the low count bytes of value, least significant first, as every BMP field is
    // little-endian.
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    // File header: total size, two reserved zero words, then offset 54, where the pixels begin.
    bytes += "BM";
    put(size, 4);
    put(0, 4);
    put(54, 4);
    // Info header: its own size 40, width, a positive height (rows stored bottom-up), one plane,
    // 24 bits per pixel, no compression, pixel byte count, 2835 pixels per metre both ways, and no
    // palette.
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(static_cast<uint32_t>(row * height), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    // Every row is identical, so the bottom-up order makes no difference to the picture.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            put(rgb, 3); // blue, green, red: the low byte first
        // Zero bytes fill each row up to the padded length computed above.
        for (int pad = width * 3; pad < row; ++pad)
            bytes.push_back(0);
    }
    return bytes;
}

// One object as Object() writes it: its own file, a data file, a states file, and only the
// animation, sound, script and children files its fields ask for.
struct SmallObject {
    std::string folder; // a game path such as "\Info\Screens\introscreen"
    std::string type;
    std::string name;
    int width = 0; // 0: no picture
    int height = 0;
    // 0xRRGGBB, passed on to BmpBytes when width is not zero.
    uint32_t colour = 0;
    std::vector<std::string> script;   // the lines of its one script, "click"; empty for none
    bool knock = false;                // a sound state "knock"
    std::vector<std::string> children; // children file lines; empty for "nothing"
    // Written as the last line of the object's file; empty gives an empty line.
    std::string preferences;
};

// Only keeps a reference to the temp folder, so the TempDir must outlive it. Each writer turns a
// backslashed game path into a path under that folder.
class SmallGame {
public:
    // Writes the screen list, the four empty global lists, the hand cursor as the one global
    // object, the load-time figures and the 2-second music. Then it writes every object: the door
    // leads to room1 ("mtp cs_room1"), back returns to the intro, and quityes, hidden by
    // visible_off, exits.
    explicit SmallGame(const TempDir& dir) : dir_(dir) {
        File("\\Info\\screens.txt",
             {"\\Info\\Screens\\introscreen\\introscreen.txt", "\\Info\\Screens\\tools\\tools.txt",
              "\\Info\\Screens\\cursors\\cursors.txt", "\\Info\\Screens\\room1\\room1.txt"});
        for (const char* name : {"globalsoundstates.txt", "globalscriptstates.txt", "globalpictures.txt",
                                 "globalHotspotobjects.txt"})
            File(std::string("\\Info\\") + name, {});
        File("\\Info\\globalgameobjects.txt", {"\\Info\\GlobalReferences\\handcursor\\handcursor.txt"});
        File("\\Info\\TimeToLoad.txt", {"10", "20", "40", "60", "80", "100"});
        // A 2-second 440 Hz tone at 22050 Hz mono, amplitude 0.2.
        WriteWma(dir_.path() + "/Info/doodle.wma", Tone(2.0, 22050, 1, 0.2f), 22050, 1);

        Object({"\\Info\\GlobalReferences\\handcursor",
                "button",
                "handcursor",
                16,
                16,
                0xffffff,
                {},
                false,
                {},
                ""});
        Object({"\\Info\\rolemodel", "patient", "patientobj", 40, 40, 0x00ff00, {}, false, {}, ""});
        Object({"\\Info\\Screens\\introscreen",
                "hall",
                "introscreen",
                0,
                0,
                0,
                {},
                false,
                {"<CurrentDirectory>\\door.txt xpos_100 ypos_100"},
                ""});
        // The only object with knock set, so the only one with a sounds file: a click plays knock
        // and then moves to room1.
        Object({"\\Info\\Screens\\introscreen",
                "button",
                "door",
                100,
                100,
                0xff0000,
                {"begin", "if action = *mouseclick", "runsound knock", "mtp cs_room1", "endif", "end"},
                true,
                {},
                ""});
        Object({"\\Info\\Screens\\tools", "hall", "tools", 0, 0, 0, {}, false, {}, ""});
        Object({"\\Info\\Screens\\cursors",
                "overlay",
                "cursors",
                0,
                0,
                0,
                {},
                false,
                {"<CurrentDirectory>\\quityes.txt xpos_350 ypos_275 visible_off"},
                ""});
        // Shown at 350, 275 through the cursors overlay's children line, which starts it
        // invisible.
        Object({"\\Info\\Screens\\cursors",
                "dialog",
                "quityes",
                100,
                50,
                0x00ff00,
                {"begin", "if action = *mouseclick", "mtp exitgame", "endif", "end"},
                false,
                {},
                ""});
        Object({"\\Info\\Screens\\room1",
                "hall",
                "room1",
                0,
                0,
                0,
                {},
                false,
                {"<CurrentDirectory>\\back.txt xpos_600 ypos_400"},
                ""});
        Object({"\\Info\\Screens\\room1",
                "button",
                "back",
                80,
                80,
                0x0000ff,
                {"begin", "if action = *mouseclick", "mtp cs_introscreen", "endif", "end"},
                false,
                {},
                ""});
    }

    // Writes a file at a game path, lines ending in CR LF.
    void File(std::string_view gamePath, std::initializer_list<std::string_view> lines) const {
        // Copies the views into strings so both overloads share one writer.
        File(gamePath, std::vector<std::string>(lines.begin(), lines.end()));
    }
    void File(std::string_view gamePath, const std::vector<std::string>& lines) const {
        // Every line, the last one included, ends in CR LF; an empty list gives an empty file.
        std::string text;
        for (const std::string& line : lines) {
            text.append(line);
            text.append("\r\n");
        }
        Raw(gamePath, text);
    }
    void Raw(std::string_view gamePath, std::string_view bytes) const {
        dir_.Write(Relative(gamePath), bytes);
    }
    // A short tone as a WMA file at a game path, as the game's sounds are.
    void Sound(std::string_view gamePath) const {
        // An empty file goes through the temp folder first; the encoder then writes the tone at
        // the same real path.
        Raw(gamePath, "");
        WriteWma(dir_.path() + "/" + Relative(gamePath), Tone(0.1, 22050, 1), 22050, 1);
    }

    void Object(const SmallObject& o) const {
        // at is where the files go on disk. here names the same files as the game sees them from
        // inside the object's folder.
        const std::string at = o.folder + "\\" + o.name;
        const std::string here = "<CurrentDirectory>\\" + o.name;
        // Type, name, two zeros, width, height, data file, children file or "nothing",
        // preferences.
        File(at + ".txt",
             {o.type, o.name, "0", "0", std::to_string(o.width), std::to_string(o.height), here + "_data.txt",
              o.children.empty() ? "nothing" : here + "_children.txt", o.preferences});
        // The animation, sounds and scripts entries are "nothing" unless there is a picture, knock
        // or a script.
        File(at + "_data.txt", {here + "_states.txt", o.width ? here + "_anim.txt" : "nothing",
                                o.knock ? here + "_sounds.txt" : "nothing",
                                o.script.empty() ? "nothing" : here + "_scripts.txt", ""});
        // One state, "default": animation "still" only with a picture, script "click" only with a
        // script, then two empty lines.
        File(at + "_states.txt", {"default", "nothing", o.width ? "still" : "nothing",
                                  o.script.empty() ? "nothing" : "click", "", ""});
        if (o.width) {
            // One looping animation "still" of one frame, f1, covering the whole picture from 0,
            // 0.
            File(at + "_anim.txt",
                 {here + ".bmp", here + "_frames.txt", "still", "100", "loop", "nothing", "f1", "statedone"});
            File(at + "_frames.txt", {"f1", "nothing", "stable", "stable", "0", "0", std::to_string(o.width),
                                      std::to_string(o.height), ""});
            Raw(at + ".bmp", BmpBytes(o.width, o.height, o.colour));
        }
        if (o.knock) {
            // The record names knock.wav while knock.wma is written; the sound states turn the
            // first ".wav" into ".wma". The file goes in the folder, not under the object's name,
            // so two knocking objects in one folder write the same file.
            File(at + "_sounds.txt", {"knock", "<CurrentDirectory>\\knock.wav", "noloop", ""});
            WriteWma(dir_.path() + "/" + Relative(o.folder) + "/knock.wma", Tone(0.3, 22050, 1), 22050, 1);
        }
        if (!o.script.empty()) {
            File(at + "_scripts.txt", {"click", here + "_click.txt", ""});
            File(at + "_click.txt", o.script);
        }
        // Without children the object file says "nothing" and no file is written.
        if (!o.children.empty()) File(at + "_children.txt", o.children);
    }

    // A lamp in a folder: dark blue until clicked, then yellow, both 50 x 50 frames of one picture. Lit, it
    // asks for the room it stands in again when asksForRoom names one ("cs_<room>").
    void Lamp(const std::string& folder, const std::string& asksForRoom = "") const {
        // Unlike Object, the size is fixed at 50 x 50 and there are two states.
        const std::string at = folder + "\\lamp";
        const std::string here = "<CurrentDirectory>\\lamp";
        File(at + ".txt", {"button", "lamp", "0", "0", "50", "50", here + "_data.txt", "nothing", ""});
        File(at + "_data.txt",
             {here + "_states.txt", here + "_anim.txt", "nothing", here + "_scripts.txt", ""});
        // Each state reads: name, "nothing", animation, script, two empty lines. default shows
        // dark and runs light on a click. on shows lit and has no script, so a lit lamp ignores
        // clicks.
        File(at + "_states.txt",
             {"default", "nothing", "dark", "light", "", "", "on", "nothing", "lit", "nothing", "", ""});
        // dark shows frame off and lit shows frame on, each looping at 100.
        File(at + "_anim.txt", {here + ".bmp", here + "_frames.txt", "dark", "100", "loop", "nothing", "off",
                                "statedone", "lit", "100", "loop", "nothing", "on", "statedone"});
        // off is the left 50 x 50 of the picture and on the right, starting at x 50.
        File(at + "_frames.txt", {"off", "nothing", "stable", "stable", "0", "0", "50", "50", "", "on",
                                  "nothing", "stable", "stable", "50", "0", "50", "50", ""});
        // A 100 x 50 picture, all dark blue (0x000080) first.
        std::string bmp = BmpBytes(100, 50, 0x000080);
        // The right half yellow: rows of 300 bytes, blue-green-red per pixel.
        for (int y = 0; y < 50; ++y)
            for (int x = 50; x < 100; ++x) {
                // 54 header bytes, then 300 bytes per row with no padding, then 3 per pixel. Pixel
                // 50 of row 0 is at 204.
                const size_t p = 54 + static_cast<size_t>(y) * 300 + static_cast<size_t>(x) * 3;
                // Blue 0 with green and red 0xff gives yellow.
                bmp[p] = 0;
                bmp[p + 1] = static_cast<char>(0xff);
                bmp[p + 2] = static_cast<char>(0xff);
            }
        Raw(at + ".bmp", bmp);
        File(at + "_scripts.txt", {"light", here + "_light.txt", ""});
        std::vector<std::string> light = {"begin", "if action = *mouseclick", "change on"};
        // The room request comes after "change on", so the state changes before the room is asked
        // for.
        if (!asksForRoom.empty()) light.push_back("mtp " + asksForRoom);
        // endif and end close the block whether or not a room was asked for.
        light.insert(light.end(), {"endif", "end"});
        File(at + "_light.txt", light);
    }

    // "\Info\screens.txt" becomes "Info/screens.txt": backslashes turn into slashes and leading
    // slashes are dropped, so the path stays inside the temp folder.
    static std::string Relative(std::string_view gamePath) {
        std::string relative(gamePath);
        for (char& c : relative)
            if (c == '\\') c = '/';
        while (!relative.empty() && relative.front() == '/')
            relative.erase(0, 1);
        return relative;
    }

private:
    const TempDir& dir_;
};

} // namespace cb::tests
