// The start scene keeps the screen awake and picks the display mode before anything else: on a
// phone by the screen's size against the 720 x 1280 reference, on a desktop the 360 x 640 window.
#include <gtest/gtest.h>

#include "lobby/LoginManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "platform/device/Device.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"

using platform::Device;
using Platform = LoginManager::ePlatform;

namespace {

TEST(LoginManagerTest, ResolutionChoices) {
    struct Case {
        Platform platform;
        int width, height;
        float scaleWidth, scaleHeight;
        std::optional<Device::DisplayMode> mode;
        const char* logLine;
    };
    const Case cases[] = {
        // Larger than the reference: the reference itself, whichever side is larger.
        {Platform::Android, 1080, 1920, 1.5f, 1.5f, Device::DisplayMode{720, 1280, true},
         "> change resolution : 1080 x 1920 -> 720 x 1280"},
        {Platform::Android, 1600, 1920, 1600 / 720.0f, 1.5f, Device::DisplayMode{720, 1280, true},
         "> change resolution : 1600 x 1920 -> 720 x 1280"},
        {Platform::Android, 720, 1600, 1.0f, 1600 / 1280.0f, Device::DisplayMode{720, 1280, true},
         "> change resolution : 720 x 1600 -> 720 x 1280"},
        // No larger: the screen's width at the reference aspect, 1066.67 cut to 1066.
        {Platform::Android, 600, 1024, 600 / 720.0f, 0.8f, Device::DisplayMode{600, 1066, true},
         "> change resolution : 600 x 1024 -> 600 x 1066"},
        // Global not set up yet: both factors read 0, so even a large screen keeps its width.
        {Platform::Android, 1080, 1920, 0, 0, Device::DisplayMode{1080, 1920, true},
         "> change resolution : 1080 x 1920 -> 1080 x 1920"},
        {Platform::Desktop, 360, 640, 0.5f, 0.5f, Device::DisplayMode{360, 640, false},
         "> resolution : 360 x 640"},
        {Platform::Desktop, 1080, 1920, 1.5f, 1.5f, Device::DisplayMode{360, 640, false},
         "> resolution : 1080 x 1920"},
        {Platform::Other, 1080, 1920, 1.5f, 1.5f, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << " on platform " << static_cast<int>(c.platform));
        const LoginManager::ResolutionChoice choice =
            LoginManager::ChooseResolution(c.platform, c.width, c.height, c.scaleWidth, c.scaleHeight);
        EXPECT_EQ(choice.mode, c.mode);
        EXPECT_EQ(choice.logLine, c.logLine);
    }
}

TEST(LoginManagerTest, TheStartSceneKeepsTheScreenAwakeAndAsksForTheDesktopWindow) {
    for (const auto& [width, height] : {std::pair{360, 640}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(width);
        Harness harness(HarnessOptions{.screenWidth = width, .screenHeight = height});
        ASSERT_EQ(LoginManager::CurrentPlatform(), Platform::Desktop);
        EXPECT_FALSE(Device::NeverSleep());
        EXPECT_FALSE(Device::Resolution());
        engine::LogCapture log;
        ASSERT_TRUE(harness.Load(kStartScene));
        EXPECT_TRUE(Device::NeverSleep());
        EXPECT_EQ(Device::Resolution(), (Device::DisplayMode{360, 640, false}));
        EXPECT_TRUE(
            log.Contains("> resolution : " + std::to_string(width) + " x " + std::to_string(width * 16 / 9)));
        harness.RunFrame();
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Lobby");
    }
}

}  // namespace
