// Angles about the world's up axis, tree search and relayering, and what a camera can see.
#include <gtest/gtest.h>

#include "base/GameUtil.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/Harness.h"

using engine::CreateObject;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The expected values follow the sign of up · (fwd × target). For forward +z and target +x the
// cross product is +y, which gives 1 with up at +y and -1 with up at -y. Straight ahead and
// straight behind both give 0, so a 0 does not mean the target is in front.
TEST(GameUtilTest, AngleDirIsTheSideOfTargetAboutUp) {
    struct Case {
        Vec3 fwd, target, up;
        int dir;
    };
    const Vec3 up{0, 1, 0};
    for (const Case& c : {Case{{0, 0, 1}, {1, 0, 0}, up, 1}, Case{{0, 0, 1}, {-1, 0, 0}, up, -1},
                          Case{{0, 0, 1}, {0, 0, 2}, up, 0}, Case{{0, 0, 1}, {0, 0, -1}, up, 0},
                          Case{{1, 0, 0}, {0, 1, 0}, up, 0},  // turning about another axis
                          Case{{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, -1}}) {
        EXPECT_EQ(GameUtil::AngleDir(c.fwd, c.target, c.up), c.dir)
            << c.target.x << "," << c.target.y << "," << c.target.z;
    }
}

// Angles grow from forward +z towards +x and never go negative: +x is 90 and -x is 270, not -90.
// The targets of length 3 and 5 show that distance does not matter, and a zero target must give 0
// rather than a NaN.
TEST(GameUtilTest, ContAngleRunsAllTheWayRound) {
    struct Case {
        Vec3 target;
        float degrees;
    };
    const Vec3 fwd{0, 0, 1};
    for (const Case& c : {Case{{1, 0, 0}, 90}, Case{{1, 0, 1}, 45}, Case{{0, 0, -3}, 180},
                          Case{{-1, 0, 0}, 270}, Case{{-1, 0, 1}, 315}, Case{{0, 0, 5}, 0},
                          // A hair clockwise of forward is straight ahead, not a full turn.
                          Case{{-1e-7f, 0, 1}, 0}, Case{{0, 0, 0}, 0}}) {
        EXPECT_NEAR(GameUtil::ContAngle(fwd, c.target), c.degrees, 1e-3f) << c.target.x << "," << c.target.z;
    }
}

TEST(GameUtilTest, SearchHierarchyIsDepthFirstAndPreOrder) {
    Harness harness;
    SceneObject* root = CreateObject("root");
    SceneObject* a = CreateObject("a", root->transform());
    // Builds root/a/c/x, three levels down. The other x sits directly under root, so a search by
    // levels would find that one first and fail the test.
    SceneObject* deep = CreateObject("x", CreateObject("c", a->transform())->transform());
    CreateObject("x", root->transform());  // a later sibling of a: found after a's subtree
    SceneObject* hidden = CreateObject("hidden", root->transform());
    hidden->SetActive(false);

    // The starting node itself counts as a match.
    EXPECT_EQ(GameUtil::SearchHierarchy(root->transform(), "root"), root->transform());
    EXPECT_EQ(GameUtil::SearchHierarchy(root->transform(), "x"), deep->transform());
    // An inactive object is found as well.
    EXPECT_EQ(GameUtil::SearchHierarchy(root->transform(), "hidden"), hidden->transform());
    // The search stays inside the subtree it was given; `hidden` is a sibling of a.
    EXPECT_EQ(GameUtil::SearchHierarchy(a->transform(), "hidden"), nullptr);
    EXPECT_EQ(GameUtil::SearchHierarchy(nullptr, "x"), nullptr);
}

TEST(GameUtilTest, ChangeLayersRecursivelyReachesEveryDescendant) {
    Harness harness;
    // The layer name has to be defined first, because the call below looks it up by name.
    engine::Layers::Define(9, "Probe");
    SceneObject* root = CreateObject("root");
    SceneObject* child = CreateObject("child", root->transform());
    SceneObject* grandchild = CreateObject("grandchild", child->transform());
    SceneObject* outside = CreateObject("outside");

    GameUtil::ChangeLayersRecursively(root->transform(), "Probe");
    for (const SceneObject* o : {root, child, grandchild}) EXPECT_EQ(o->layer(), 9) << o->name();
    EXPECT_EQ(outside->layer(), 0);

    // This form takes the layer's number. Starting at child, it must leave the parent on 9.
    GameUtil::ChangeLayersRecursively(child->transform(), 3);
    EXPECT_EQ(root->layer(), 9);
    EXPECT_EQ(grandchild->layer(), 3);

    engine::LogCapture log;
    // An unknown name must log and change nothing. Root on 9 and grandchild on 3 would both show a
    // stray write.
    GameUtil::ChangeLayersRecursively(root->transform(), "NoSuchLayer");
    EXPECT_EQ(root->layer(), 9);
    EXPECT_EQ(grandchild->layer(), 3);
    EXPECT_TRUE(log.Contains("NoSuchLayer"));
}

TEST(GameUtilTest, ACameraSeesPointsInItsViewportBetweenItsClipPlanes) {
    Harness harness;
    SceneObject* object = CreateObject("Main Camera");
    // Depth is measured from here: a point at z = -9.8 is 0.2 away, short of the near plane at
    // 0.3, and one at z = 90 is exactly 100 away, which still counts as seen.
    object->transform()->SetPosition({0, 0, -10});
    auto* camera = object->AddComponent<engine::Camera>();
    // Half the width is 2.8125, so x = 2.8 is just inside and x = -2.9 just outside.
    camera->SetOrthographicSize(5);  // 10 units high; 360 x 640 makes it 5.625 wide
    camera->SetClipPlanes(0.3f, 100);
    struct Case {
        Vec3 point;
        bool seen;
    };
    for (const Case& c :
         {Case{{0, 0, 0}, true}, Case{{2.8f, -4.9f, 50}, true}, Case{{0, 6, 0}, false},  // above the viewport
          Case{{-2.9f, 0, 0}, false},                                                    // left of it
          Case{{0, 0, -9.8f}, false},  // nearer than the near plane
          Case{{0, 0, -20}, false},    // behind the camera
          Case{{0, 0, 95}, false},     // past the far plane
          Case{{0, 0, 90}, true}}) {
        EXPECT_EQ(GameUtil::InfiniteCameraCanSeePoint(*camera, c.point), c.seen)
            << c.point.x << "," << c.point.y << "," << c.point.z;
    }
}

}  // namespace
