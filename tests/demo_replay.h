// A player script played on a game folder with every frame drawn by the caller at each 50 ms of game time,
// and the pointer kept circling between the script's own steps, so that a run draws many frames in which
// something moves: for the test that draws frames two ways and the benchmark that times them.
#pragma once

#include "player.h"

#include "flow/gamelogic.h"
#include "flow/gamestart.h"
#include "flow/settings.h"
#include "platform/files.h"
#include "platform/headless/display_headless.h"
#include "platform/headless/headless.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace cb::tests {

class DemoReplay {
public:
    static constexpr int64_t kFrameMs = 50;

    // device is the one the game presents on, set up to give the display path wanted.
    DemoReplay(const std::string& gameDir, platform::HeadlessDisplay& device)
        : dir_(gameDir), device_(device) {}
    ~DemoReplay() {
        if (!ended_) ShutDownGame();
    }
    DemoReplay(const DemoReplay&) = delete;
    DemoReplay& operator=(const DemoReplay&) = delete;

    // Starts the game; false when it did not start. From then on only drawFrame draws.
    bool Launch() {
        platform::ConfigureGameFolder(dir_);
        ReadMakerSettings();
        ReadSettings();
        if (!LaunchGame(device_, nullptr, [this] { ended_ = true; }, {})) return false;
        ended_ = false;
        platform::Timers().Kill(TheGameLogicLayer->DrawTimerID());
        nextFrame_ = platform_.timers.NowMs() + kFrameMs;
        return true;
    }

    // Plays the steps until they end or the game does; drawFrame draws each frame (it calls
    // TheGameLogicLayer->draw()). Returns the frames drawn.
    int64_t Play(const std::vector<player::Step>& steps, const std::function<void()>& drawFrame) {
        int64_t frames = 0;
        for (const player::Step& step : steps) {
            if (ended_) break;
            switch (step.kind) {
            case player::Step::Kind::Wait:
                frames += Wait(step.ms, drawFrame);
                break;
            case player::Step::Kind::Move:
                MoveTo(step.x, step.y);
                break;
            case player::Step::Kind::Click:
                MoveTo(step.x, step.y);
                if (!ended_) device_.PressMouse(step.x, step.y);
                break;
            case player::Step::Kind::Press:
                device_.PressMouse(step.x, step.y);
                break;
            case player::Step::Kind::Key:
                device_.PressKey(step.key);
                break;
            case player::Step::Kind::FunctionKey:
                device_.PressFunctionKey(step.key);
                break;
            case player::Step::Kind::Drag:
                // As the player does it: pressed, moved half way and to the end, let go.
                MoveTo(step.x, step.y);
                if (!ended_) device_.PressMouse(step.x, step.y);
                if (!ended_) MoveTo((step.x + step.toX) / 2, (step.y + step.toY) / 2);
                if (!ended_) MoveTo(step.toX, step.toY);
                if (!ended_) device_.ReleaseMouse(step.toX, step.toY);
                break;
            case player::Step::Kind::EditKey:
                device_.PressEditKey(static_cast<platform::EditKey>(step.key), step.shift);
                break;
            case player::Step::Kind::Answer:
                platform_.messages.QueueAnswer(static_cast<platform::Answer>(step.answer));
                break;
            case player::Step::Kind::Quit:
                device_.RequestClose();
                ShutDownGame();
                ended_ = true;
                break;
            case player::Step::Kind::Shot:
            case player::Step::Kind::Reload:
            case player::Step::Kind::Echo:
                break;
            }
        }
        return frames;
    }

    // The screens shown at the frames drawn, in lower case.
    const std::set<std::string>& Screens() const { return screens_; }
    bool Ended() const { return ended_; }

private:
    int64_t Wait(int64_t ms, const std::function<void()>& drawFrame) {
        int64_t frames = 0;
        const int64_t until = platform_.timers.NowMs() + ms;
        while (!ended_ && platform_.timers.NowMs() < until) {
            const int64_t next = std::min(until, nextFrame_);
            platform_.timers.Advance(next - platform_.timers.NowMs());
            if (ended_ || next != nextFrame_) continue;
            nextFrame_ += kFrameMs;
            // The pointer circles around where the script put it last.
            ++turn_;
            const int dx = (turn_ % 8 < 4 ? turn_ % 4 : 4 - turn_ % 4) * 6 - 12;
            const int dy = ((turn_ + 2) % 8 < 4 ? (turn_ + 2) % 4 : 4 - (turn_ + 2) % 4) * 6 - 12;
            device_.MoveMouse(std::clamp(x_ + dx, 0, platform::kFrameWidth - 1),
                              std::clamp(y_ + dy, 0, platform::kFrameHeight - 1));
            if (ended_ || !TheGameLogicLayer) continue;
            drawFrame();
            ++frames;
            if (const GameObjectPtr& screen = TheGameLogicLayer->CurrentScreen())
                screens_.insert(ToLower(screen->ObjectName));
        }
        return frames;
    }

    void MoveTo(int x, int y) {
        x_ = x;
        y_ = y;
        device_.MoveMouse(x, y);
    }

    player::KeptProgramSettings kept_;
    std::string dir_;
    platform::HeadlessDisplay& device_;
    platform::HeadlessPlatform platform_;
    bool ended_ = true;
    int64_t nextFrame_ = 0;
    int turn_ = 0;
    int x_ = 400;
    int y_ = 300;
    std::set<std::string> screens_;
};

} // namespace cb::tests
