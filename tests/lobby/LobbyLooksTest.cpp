// How the lobby looks at the default window size: the home screen, the level select and the
// characters panel drawn headless, saved as pictures and read back at the places that matter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/UIRoot.h"
#include "lobby/LobbyFixture.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"

namespace {

using namespace engine;
using Pixel = SdlRenderBackend::Pixel;

class LobbyLooksTest : public ::testing::Test {
protected:
    LobbyLooksTest() : app(HarnessOptions{.offscreen = true}) {}
    Pixel At(Vec2 canvas) {
        const Vec2 p = ui::UIRoot::CanvasToScreen(canvas);
        return app.harness.Offscreen()->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    /// How many pixels of a canvas rectangle pass the test.
    int Count(const Rect& canvas, const std::function<bool(const Pixel&)>& test) {
        const Vec2 a = ui::UIRoot::CanvasToScreen({canvas.x, canvas.y + canvas.height});
        const Vec2 b = ui::UIRoot::CanvasToScreen({canvas.x + canvas.width, canvas.y});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
                n += test(app.harness.Offscreen()->ReadPixel(x, y)) ? 1 : 0;
        return n;
    }
    void Save(const std::string& name) {
        app.harness.RunFrames(15);  // a panel's fade-in over
        ASSERT_TRUE(app.harness.GetBoot().Render().SaveScreenshot(Harness::PicturePath(name)));
    }
    static bool Light(const Pixel& p) { return p.r > 200 && p.g > 190 && p.b > 160; }
    static bool Golden(const Pixel& p) { return p.r > 200 && p.g > 150 && p.b < 140; }

    InLobby app;
};

TEST_F(LobbyLooksTest, TheHomeScreenShowsTitleCurrenciesAndThePlayButtonFirst) {
    ASSERT_NE(app.harness.Offscreen(), nullptr);
    DataManager::instance()->IncreaseGold(1250);
    Save("lobby_home.png");
    EXPECT_GT(Count({-300, 380, 600, 120}, Golden), 2000);  // the title
    const Pixel play = At({200, -205});
    EXPECT_GT(play.g, play.r + 40);  // the green play button
    EXPECT_GT(Count({-200, -255, 400, 80}, Light), 150);  // its caption
    EXPECT_GT(Count({0, 535, 330, 50}, Golden), 100);     // the gold balance
}

TEST_F(LobbyLooksTest, TheLevelSelectShowsOpenAndLockedSlotsApart) {
    DataManager::instance()->LEVEL(3);
    PrefsManager::SetLevelBestScore(1001, 9120);
    ASSERT_TRUE(app.Click("btnLevelPanel"));
    Save("lobby_levels.png");
    // The first row's slots centre at x -240, -80, 80, 240 and y 371: level 3 open, 4 locked.
    const Pixel open = At({30, 421}), locked = At({190, 421});
    EXPECT_GT(open.b, open.g + 20);  // the violet face of an open level
    EXPECT_LT(std::abs(locked.b - locked.g), 20);  // the grey face of a locked one
    EXPECT_GT(Count({-110, 341, 60, 60}, Light), 60);  // the number 2
    // Level 1, the level last left, in red.
    EXPECT_GT(Count({-270, 341, 60, 60}, [](const Pixel& p) { return p.r > 180 && p.g < 80; }), 60);
}

TEST_F(LobbyLooksTest, TurnedOverTheSlotsShowTheirBestScores) {
    DataManager::instance()->LEVEL(3);
    PrefsManager::SetLevelBestScore(1001, 9120);
    ASSERT_TRUE(app.Click("btnLevelPanel"));
    ASSERT_TRUE(app.Click("btnToggleMode"));
    app.harness.RunFrames(40);  // the mode button's turn, then the slots'
    Save("lobby_levels_best.png");
    EXPECT_GT(Count({-280, 330, 80, 50}, Golden), 60);  // 91.20 on level 1
}

TEST_F(LobbyLooksTest, TheCharactersPanelShowsEachCharacterWithItsPriceOrMark) {
    ASSERT_TRUE(app.Click("btnCharPanel"));
    Save("lobby_characters.png");
    // The second card is the mossy green character, priced in gold.
    const Pixel moss = At({-80, 94});
    EXPECT_GT(moss.g, moss.r + 30);
    EXPECT_GT(Count({-120, -15, 100, 60}, Golden), 60);
}

}  // namespace
