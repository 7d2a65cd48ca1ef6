// A tap on a UI button over the play field is the button's alone: the tile under it stays.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Builder.h"
#include "engine/ui/UIRoot.h"
#include "play/PlayFixture.h"
#include "play/Tile.h"

namespace {

using namespace engine;

struct PauseProbe : ComponentOf<PauseProbe> {
    PauseProbe() { messages().On("OnClickPause", &PauseProbe::OnClickPause); }
    void OnClickPause() { ++presses; }
    int presses = 0;
};

TEST(UITapTest, AButtonOverATileTakesTheTapAndTheTileStays) {
    PlayFixture play;
    play.AddStage(951, "01_S1_G2_B3");
    ASSERT_TRUE(play.Play(951));
    play.harness.RunFrames(3);
    ASSERT_TRUE(play.RunToPlay());
    const Camera* camera = play.Stage().CameraMain();
    // The first normal tile of the top row of Block_01.
    const Vec2 screen = camera->WorldToScreenPoint({-1.875f, -1, 0});
    const std::size_t tiles = play.Tiles().GetList().size();

    PauseProbe* probe = CreateObject("PauseProbe")->AddComponent<PauseProbe>();
    ui::Builder ui;
    const auto button = ui.Button(nullptr, {.name = "btnPause", .pos = ui::UIRoot::ScreenToCanvas(screen),
                                            .size = {120, 120}, .onClick = {{probe, "OnClickPause"}}});
    Input::QueueTap(screen);
    play.harness.RunFrames(2);
    EXPECT_EQ(probe->presses, 1);
    EXPECT_EQ(play.Tiles().GetList().size(), tiles);

    // Without the button the same tap explodes the tile.
    button->GetObject()->SetActive(false);
    Input::QueueTap(screen);
    play.harness.RunFrames(2);
    EXPECT_GT(play.Tiles().GetList().size(), tiles);
}

}  // namespace
