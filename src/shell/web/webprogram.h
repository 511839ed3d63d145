// The Critterbet program in a web browser: the page's start-up choices, the game on the page's main loop, and
// the game's own files kept in the browser's storage.
//
// The page (web/critterbet-page.js) calls the entry points in main_web.cpp, each of which hands over to this.
// The game's folder is the packed copy at /game, read-only; the files the game writes (settings, saved game,
// hints) go to the per-user folder below $XDG_DATA_HOME, which the page keeps in IndexedDB, written whole
// whenever one of them changes.
#pragma once

#include "platform/web/web_platform.h"
#include "shell/playsession.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace cb {

// The files the game wrote, by content, so the page is told to keep them only when one changed. The event
// log is left out: it changes with every line and is not worth a write of the storage on its own.
class SavedFiles {
public:
    explicit SavedFiles(std::string folder) : folder_(std::move(folder)) {}
    bool Changed();

private:
    std::string folder_;
    std::map<std::string, size_t> last_;
};

class WebProgram {
public:
    // Takes the packed game folder at gameFolder and installs the page's services.
    explicit WebProgram(const std::string& gameFolder);

    // The start-up's load step, once; the choices the start-up page shows, as JSON.
    const char* StartUpState();
    // The safe-mode question answered "Safe Mode".
    void KeepSafeMode();
    void AnswerAgeGroup(const std::string& difficulty);
    void ConfirmOptions(const std::string& difficulty, bool personalize, bool reset);
    // The start-up page closed without playing: the choices are kept, as the prompt's close does.
    void SaveOptions();
    // The hand-over: the settings saved, the game started with the random seed given (recorded with the
    // session). False when the game could not start.
    bool Play(uint32_t seed);

    // The mouse over the canvas: kind 0 a move, 1 a press (button 0 left, 1 middle, 2 right, as the page
    // counts them); x and y inside a box of width x height showing the picture with its aspect kept.
    void Mouse(int kind, double x, double y, double width, double height, int button);
    void Key(int code);
    void FunctionKey(int number);
    void SetActive(bool active) { play_.SetActive(active); }
    void Hold(bool held) { play_.SetHeld(held); }
    // The page goes away: the game stop, as when the window closes.
    void Stop();

    // Every frame of the page: game time caught up, sound mixed, the storage told of changed files.
    void Frame();

    int64_t GameMs() const { return platform_.clock.NowMs(); }
    int64_t FramesPresented() const { return display_.FramesPresented(); }
    int64_t FramesDrawn() const { return display_.FramesDrawn(); }
    // The session so far as a script for the headless player, up to the present game time.
    const char* SessionScript();
    // Marks the present game time in the session with a "shot NAME" line, so the headless player saves
    // its frame of the same moment.
    void SessionShot(const std::string& name);

private:
    void KeepSavedFiles();
    const char* Handed(std::string text);

    std::string writable_; // where the game writes its files (set up first: everything else reads there)
    platform::WebPlatform platform_;
    platform::WebAudio audio_;
    platform::CanvasDisplay display_;
    PlaySession play_;
    SavedFiles saved_;
    double lastStorageCheck_ = 0;
    bool prepared_ = false;
    std::string answer_; // the last string handed to the page
};

} // namespace cb
