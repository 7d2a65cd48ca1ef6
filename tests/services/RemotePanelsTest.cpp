// The lobby's remote panels end to end, through the run's own services: the data folder's remote
// settings file read on its schedule and the shipped bucket, as a player's run meets them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "lobby/LobbyManager.h"
#include "services/CloudTestApp.h"

namespace fs = std::filesystem;
using engine::LogCapture;

namespace {

void WriteRemoteSettings(cloud_test::App& app, const std::string& json) {
    std::ofstream(app.harness.DataFolder() + "/remote_settings.json") << json;
}

TEST(RemotePanelsTest, ARemoteVersionAboveTheBuildShowsTheUpdateButton) {
    cloud_test::App app(HarnessOptions{.offscreen = true});
    LogCapture log;
    WriteRemoteSettings(app, R"({"Version": 10108, "MyAds_Top": 3})");
    ASSERT_TRUE(app.RunUntil([&] { return app.UpdateShown(); }));
    EXPECT_TRUE(log.Contains("> Need Version Update : 10107 -> 10108"));
    EXPECT_FALSE(app.TopShown());
    app.harness.RunFrame();
    ASSERT_TRUE(app.harness.GetBoot().Render().SaveScreenshot(Harness::PicturePath("lobby_update_button.png")));
}

TEST(RemotePanelsTest, TheTopRowsPictureComesFromTheShippedBucketIntoTheCacheAndTheLobby) {
    cloud_test::App app(HarnessOptions{.offscreen = true});
    LogCapture log;
    WriteRemoteSettings(app, R"({"MyAds_Top": 3})");
    app.Cloud().InitSetup(false);  // as the sign-in does once it has been tried
    ASSERT_TRUE(app.RunUntil([&] { return app.TopShown(); }));
    const std::string cached = app.CachePath("AdTop_Glowmaze.png");
    EXPECT_TRUE(fs::exists(cached));
    EXPECT_EQ(fs::file_size(cached), fs::file_size(Harness::PackagedResources() + "/bucket/Ad_Top/AdTop_Glowmaze.png"));
    EXPECT_TRUE(log.Contains("> Top Ads Loaded : " + cached));
    const auto& texture = app.Common().textureAdTop->texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 680);
    EXPECT_EQ(texture->Height(), 170);

    app.harness.RunFrame();
    // The picture stands in the title's place, so the title gives way.
    EXPECT_FALSE(LobbyManager::instance()->objTitle->activeSelf());
    ASSERT_TRUE(app.harness.GetBoot().Render().SaveScreenshot(Harness::PicturePath("lobby_top_picture.png")));
    const engine::SdlOffscreenBackend* drawn = app.harness.Offscreen();
    ASSERT_TRUE(drawn);
    // The picture's pink frame and its dark face at the top of the lobby, where it was laid out.
    const auto at = [&](engine::Vec2 canvas) {
        const engine::Vec2 p = engine::ui::UIRoot::CanvasToScreen(canvas);
        return drawn->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const auto face = at({-60, 420});
    EXPECT_LT(face.r + face.g + face.b, 150);
    const auto play = at({238, 430});  // the "PLAY" button of the picture
    EXPECT_GT(play.r, 200);
    EXPECT_GT(play.b, 150);
    EXPECT_LT(play.g, 160);
}

}  // namespace
