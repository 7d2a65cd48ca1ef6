/*
 * Tests how an orthographic camera converts between screen pixels, viewport fractions and world
 * units, and how the main camera and the camera order are chosen. The fixture sets up an engine
 * with a 360 x 640 screen, and MakeCamera adds tagged cameras to its scene. Expected numbers
 * follow from one rule: the orthographic size is half the visible height, so size 5 spans 10 units
 * vertically and the width follows from the aspect. Screen y grows downwards while world and
 * viewport y grow upwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
protected:
    // A fixture object is built for each test, so the cameras of one test are made under an engine
    // of its own.
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60, .screenWidth = 360, .screenHeight = 640}};

    static Camera* MakeCamera(const std::string& name, Vec3 position, const std::string& tag = "Untagged") {
        SceneObject* object = CreateObject(name);
        object->SetTag(tag);
        object->transform()->SetPosition(position);
        return object->AddComponent<Camera>();
    }
};

constexpr float kEps = 1e-4f;

TEST_F(CameraTest, ScreenAndWorldMapBothWaysForThePlayCamera) {
    Camera* camera = MakeCamera("Main Camera", {0, -3, -10}, "MainCamera");
    ASSERT_FLOAT_EQ(camera->orthographicSize(), 5);
    struct Row {
        Vec2 screen;
        Vec2 world;
    };
    // 640 pixels for 10 units: 64 pixels a unit; 360 pixels are 5.625 units across.
    const Row rows[] = {
        {{180, 0}, {0, 2}},          // top centre
        {{180, 320}, {0, -3}},       // centre
        {{180, 640}, {0, -8}},       // bottom centre
        {{0, 320}, {-2.8125f, -3}},  // left edge
        {{360, 0}, {2.8125f, 2}},    // top right corner
        {{244, 256}, {1, -2}},
    };
    // The last row traced: (244 - 180) / 64 is 1 unit right of the centre, and (320 - 256) / 64 is
    // 1 unit above it, giving (1, -2). The z that comes back is the camera's own.
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.screen.x << "," << row.screen.y);
        const Vec3 world = camera->ScreenToWorldPoint(row.screen);
        EXPECT_NEAR(world.x, row.world.x, kEps);
        EXPECT_NEAR(world.y, row.world.y, kEps);
        EXPECT_NEAR(world.z, -10, kEps);
        const Vec2 back = camera->WorldToScreenPoint({row.world, 0});
        EXPECT_NEAR(back.x, row.screen.x, 1e-3);
        EXPECT_NEAR(back.y, row.screen.y, 1e-3);
    }
    // The rectangle's y is its lower edge: -3 - 5 = -8.
    const Rect bounds = camera->worldBounds();
    EXPECT_NEAR(bounds.x, -2.8125f, kEps);
    EXPECT_NEAR(bounds.y, -8, kEps);
    EXPECT_NEAR(bounds.height, 10, kEps);

    // The camera moving follows at once, as the stage builder moves it every physics step.
    camera->transform()->SetPosition({0, -7, -10});
    EXPECT_NEAR(camera->ScreenToWorldPoint({180, 0}).y, -2, kEps);
}

TEST_F(CameraTest, ViewportPointsAreNormalisedFromTheBottomLeftWithDepth) {
    Camera* camera = MakeCamera("cam", {0, -3, -10});
    // Depth is measured from the camera's z of -10, so a point at z 0 is 10 away and one at z 5 is
    // 15 away.
    const Vec3 topRight = camera->WorldToViewportPoint({2.8125f, 2, 0});
    EXPECT_NEAR(topRight.x, 1, kEps);
    EXPECT_NEAR(topRight.y, 1, kEps);
    EXPECT_NEAR(topRight.z, 10, kEps);  // in front of the camera by 10 units
    const Vec3 centre = camera->WorldToViewportPoint({0, -3, 5});
    EXPECT_NEAR(centre.x, 0.5f, kEps);
    EXPECT_NEAR(centre.y, 0.5f, kEps);
    EXPECT_NEAR(centre.z, 15, kEps);
    const Vec3 back = camera->ViewportToWorldPoint({0, 0});
    EXPECT_NEAR(back.x, -2.8125f, kEps);
    EXPECT_NEAR(back.y, -8, kEps);
}

TEST_F(CameraTest, PartialViewportMapsIntoItsOwnPixels) {
    Camera* camera = MakeCamera("cam", {10, 0, 0});
    // The lower half of the screen: pixels y 320..640, aspect 360:320.
    camera->SetRect({0, 0, 1, 0.5f});
    // The viewport rectangle counts from the bottom and pixels count from the top, so the lower
    // half starts at pixel row 320.
    const Rect pixels = camera->pixelRect();
    EXPECT_FLOAT_EQ(pixels.y, 320);
    EXPECT_FLOAT_EQ(pixels.height, 320);
    EXPECT_NEAR(camera->aspect(), 360.0f / 320.0f, kEps);
    // Now 320 pixels span 10 units, 32 to a unit: row 320 is the top edge at y 5, and row 480 is
    // the middle at y 0.
    const Vec3 top = camera->ScreenToWorldPoint({180, 320});
    EXPECT_NEAR(top.x, 10, kEps);
    EXPECT_NEAR(top.y, 5, kEps);
    EXPECT_NEAR(camera->ScreenToWorldPoint({180, 480}).y, 0, kEps);
}

TEST_F(CameraTest, FollowsTheScreenSize) {
    Camera* camera = MakeCamera("cam", {0, 0, 0});
    Screen::SetSize(720, 1280);
    EXPECT_NEAR(camera->pixelsPerUnit(), 128, kEps);
    EXPECT_NEAR(camera->ScreenToWorldPoint({360, 0}).y, 5, kEps);
    Screen::SetSize(640, 360);  // landscape: the height still spans 10 units
    // 360 pixels for 10 units make 36 a unit, so the left edge is 320 / 36, about 8.89 units, from
    // the centre.
    EXPECT_NEAR(camera->ScreenToWorldPoint({0, 180}).x, -5 * 640.0f / 360.0f, kEps);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraElseTheFirstCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = MakeCamera("plain", {});
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = MakeCamera("tagged", {}, "MainCamera");
    Camera* tagged2 = MakeCamera("tagged2", {}, "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);

    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), tagged2);
    // An inactive object takes its camera out of the choice just as disabling the component does.
    // With both tagged cameras out, the untagged one is the fallback.
    tagged2->GetObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    tagged->SetEnabled(true);
    EXPECT_EQ(Camera::main(), tagged);  // creation order, not the order of enabling

    Destroy(tagged->GetObject());
    EXPECT_EQ(Camera::main(), plain);  // going at the end of the frame already counts
    engine.RunFrame();
    EXPECT_EQ(Camera::main(), plain);
}

TEST_F(CameraTest, AllCamerasAreInDepthThenCreationOrder) {
    Camera* a = MakeCamera("a", {});
    Camera* b = MakeCamera("b", {});
    Camera* c = MakeCamera("c", {});
    // a and c keep equal depths, so creation order decides between them, while -1 puts b ahead of
    // both.
    b->SetDepth(-1);
    const std::vector<Camera*> expected{b, a, c};
    EXPECT_EQ(Camera::allCameras(), expected);
}

}  // namespace
}  // namespace engine
