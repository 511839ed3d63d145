// Pie menus, point tallies and the shooting star.
#include "display/display.h"
#include "game_fixture.h"
#include "kinds/kinds.h"
#include "objects/drawing.h"
#include "platform/headless/display_headless.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

// Each case pins every choice's place once the menu's y is set: choices sit 75 pixels from the
// centre, the first at (75, 0) and the next with positive y, so four land on the four axis points;
// the places do not take in the menu's own y of 200.
TEST(PieMenu, SettingYLaysTheChoicesOnACircle) {
    struct Case {
        int children;
        std::vector<std::pair<int, int>> places;
    } cases[] = {
        {1, {{75, 0}}},
        {4, {{75, 0}, {0, 75}, {-75, 0}, {0, -75}}},
        {7, {{75, 0}, {47, 59}, {-17, 73}, {-68, 33}, {-68, -32}, {-17, -73}, {47, -59}}},
    };
    for (const auto& c : cases) {
        auto menu = std::make_shared<PieMenuObject>();
        std::vector<GameObjectPtr> choices;
        for (int i = 0; i < c.children; ++i) {
            auto choice = std::make_shared<GameObject>();
            choice->ObjectName = "choice" + std::to_string(i);
            menu->AddChildObject(choice);
            choices.push_back(choice);
        }
        // SetYPos is the call that lays the choices out; the plain write to xpos and the added
        // choice below leave them as they are.
        menu->SetYPos(200);
        EXPECT_EQ(menu->ypos, 200);
        for (int i = 0; i < c.children; ++i) {
            EXPECT_EQ(choices[i]->xpos, c.places[i].first) << c.children << " children, choice " << i;
            EXPECT_EQ(choices[i]->ypos, c.places[i].second) << c.children << " children, choice " << i;
        }
        // Moving sideways or adding a choice leaves the circle as it is.
        choices[0]->xpos = 5;
        menu->xpos = 40;
        menu->AddChildObject(std::make_shared<GameObject>());
        // Choice 0 keeps the 5 written by hand, so neither the menu's new x nor the extra child
        // ran the layout again.
        EXPECT_EQ(choices[0]->xpos, 5);
    }
}

// A preferences line that sets the position lays the choices out too: the only choice moves from 3
// to 75, one radius to the right.
TEST(PieMenu, PreferencesLinePlacesAndLaysOut) {
    auto menu = std::make_shared<PieMenuObject>();
    auto choice = std::make_shared<GameObject>();
    choice->ObjectName = "only";
    menu->AddChildObject(choice);
    choice->xpos = 3;
    GameObject::ApplyPreferences("xpos_100 ypos_120", *menu);
    EXPECT_EQ(choice->xpos, 75);
}

// Class names match without case, so RED adds to red (5 + 3 = 8); removepoints makes blue at -2;
// addclass makes green at 0 and skips Red; 2.5 counts as 2 and a trailing name changes nothing; 8
// + 32767 stops at 32767; a non-number is skipped.
TEST(PointSystem, TalliesPointsPerClass) {
    tests::GameFixture game;
    struct Step {
        const char* message;
        std::vector<std::pair<const char*, int>> tally;
    } steps[] = {
        {"addpoints_red_5_RED_3", {{"red", 8}}},
        {"removepoints_blue_2", {{"red", 8}, {"blue", -2}}},
        {"addclass_green", {{"red", 8}, {"blue", -2}, {"green", 0}}},
        {"addclass_Red", {{"red", 8}, {"blue", -2}, {"green", 0}}},
        {"addpoints_green_2.5_blue", {{"red", 8}, {"blue", -2}, {"green", 2}}},
        {"addpoints_red_32767", {{"red", 32767}, {"blue", -2}, {"green", 2}}},
        {"addpoints_blue_x", {{"red", 32767}, {"blue", -2}, {"green", 2}}},
    };
    auto tally = std::make_shared<PointSystemObject>();
    for (const auto& step : steps) {
        tally->HandleMessage(step.message, nullptr);
        // Asserted first so that Find below only looks up classes that exist.
        ASSERT_EQ(tally->Tally().size(), step.tally.size()) << step.message;
        for (const auto& [name, points] : step.tally)
            EXPECT_EQ(tally->Tally().Find(name)->m_nPoints, points) << step.message << " " << name;
    }
    // A message about no points still reaches the generic handler, which hides the child by name.
    auto quit = std::make_shared<GameObject>();
    quit->ObjectName = "quit1";
    tally->AddChildObject(quit);
    tally->HandleMessage("hideobj_quit1", nullptr);
    EXPECT_FALSE(quit->Visible);
}

TEST(ShootingStar, DriftsTwentyPixelsAFrameOnEitherPath) {
    tests::GameFixture game;
    for (bool windowPath : {false, true}) {
        platform::HeadlessDisplay device;
        // The window pass refuses full screen at both depths 32 and 16, so the display falls back
        // to a window.
        if (!windowPath) device.refuseTakeFullScreen = false;
        else device.refuseOpen = false, device.refusedFullScreenDepths = {32, 16};
        Display display(device);
        ASSERT_TRUE(display.InitDirectDraw(32, "help@example.org"));
        EXPECT_EQ(display.Path() == DisplayPath::Window, windowPath);
        // ActiveDisplay points at this loop's local display and is set back to null before that
        // display is destroyed.
        ActiveDisplay = &display;
        shootingStar star;
        star.RefreshDirectXDD(display.BackSurface(), 0, 0);
        EXPECT_EQ(star.xpos, 20);
        for (int frame = 2; frame <= 10; ++frame) star.RefreshDirectXDD(display.BackSurface(), 0, 0);
        // Ten refreshes at 20 pixels each: 10 × 20 = 200.
        EXPECT_EQ(star.xpos, 200);
        // Off the picture it still drifts, so the frame timer must not sleep while it is collected.
        ChangedWhileCollecting = false;
        GameObject still;
        still.RefreshDirectXDD(display.BackSurface(), 0, 0);
        // An unchanged plain object leaves the flag down, so its rise below comes from the star
        // alone.
        EXPECT_FALSE(ChangedWhileCollecting);
        star.xpos = 900;
        star.RefreshDirectXDD(display.BackSurface(), 0, 0);
        EXPECT_TRUE(ChangedWhileCollecting);
        ActiveDisplay = nullptr;
    }
}

} // namespace
} // namespace cb
