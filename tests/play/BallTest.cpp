#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ColliderOutline.h"
#include "play/Ball.h"
#include "play/EffectManager.h"
#include "play/PlayFixture.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"

using namespace engine;

namespace {

constexpr float kBallRadius = 0.475f;

// One ball on a stage of one strip, released (or not), with gravity off so the test places it.
class BallTest : public ::testing::Test {
protected:
    void Enter(int level, bool release = true) {
        ASSERT_TRUE(play.Play(level));
        if (release) {
            ASSERT_TRUE(play.RunToPlay());
        }
        ballTransform = play.Stage().BallTransform(0);
        ASSERT_NE(ballTransform, nullptr);
        body = ballTransform->GetComponent<Rigidbody2D>();
        ball = ballTransform->GetComponent<Ball>();
        body->SetGravityScale(0);
        audio().ClearPlays();
    }
    // The strips end just above the cup: a ball in it would touch the lowest tiles.
    void ClearTiles() {
        for (const Ref<Tile>& t : play.Tiles().GetList()) Destroy(t->GetObject());
        play.harness.RunFrame();
    }
    void Place(Vec2 at, Vec2 velocity = {0, 0}) {
        ballTransform->SetPosition({at.x, at.y, 0});
        body->SetVelocity(velocity);
    }
    static NullAudioBackend& audio() { return dynamic_cast<NullAudioBackend&>(AudioSystem::CurrentBackend()); }
    static int PlaysOf(const std::string& clip) {
        int n = 0;
        for (const auto& p : audio().Plays()) n += p.clip == clip;
        return n;
    }
    Vec3 Goal() { return play.Stage().transGoal->position(); }
    // The ball's centre just clear of the cup's floor, its lowest part inside the cup.
    Vec2 InCup() { return {Goal().x, Goal().y - 0.5f + kBallRadius + 0.01f}; }
    std::optional<GameScene::Outcome> Outcome() { return play.Scene().LastOutcome(); }

    PlayFixture play;
    Transform* ballTransform = nullptr;
    Rigidbody2D* body = nullptr;
    Ball* ball = nullptr;
};

TEST_F(BallTest, InTheGoalOnlyABallAtRestReportsAndOnlyOnce) {
    play.AddStage(960, "01");
    Enter(960);
    ClearTiles();
    // Kept moving at 0.001 units/s inside the goal: nothing, however long.
    for (int i = 0; i < 30; ++i) {
        if (i == 0) Place(InCup());
        body->SetVelocity({0.001f, 0});
        play.harness.RunFrame();
    }
    EXPECT_FALSE(Outcome());
    EXPECT_TRUE(ball->IS_ACTIVE);
    // Just above the rest threshold: still nothing.
    body->SetVelocity({0.00015f, 0});
    play.harness.RunFrames(3);
    EXPECT_FALSE(Outcome());
    // At rest: a success with the ball's x, and the ball is done.
    body->SetVelocity({0, 0});
    play.harness.RunFrames(3);
    ASSERT_EQ(Outcome(), GameScene::Outcome::Win);
    EXPECT_NEAR(play.Scene().LastBallX(), ballTransform->position().x, 1e-4);
    EXPECT_FALSE(ball->IS_ACTIVE);
}

TEST_F(BallTest, AnInactiveBallReportsNothingAndMakesNoSound) {
    play.AddStage(961, "01");
    Enter(961, false);  // still Ready: the ball is not released
    ClearTiles();
    ASSERT_FALSE(ball->IS_ACTIVE);
    Place(InCup());
    play.harness.RunFrames(5);
    Place({Goal().x, Goal().y - 3.5f});  // the dead zone
    play.harness.RunFrames(5);
    EXPECT_FALSE(Outcome());
    EXPECT_EQ(PlaysOf("Sound/hit") + PlaysOf("Sound/dead"), 0);
}

// One ball of size 1 released over a cup nWidth wide in the middle, its strip's tiles gone.
bool PlayEmptyCup(PlayFixture& play, int width) {
    play.AddStage(966, "01", "", "", "",
                  "nPosX=\"50\" nWidth=\"" + std::to_string(width) + "\" nBallId1=\"11\" fBallSize1=\"1\"");
    if (!play.Play(966) || !play.RunToPlay()) return false;
    for (const Ref<Tile>& t : play.Tiles().GetList()) Destroy(t->GetObject());
    return true;
}

// The bounds of a lip of the cup as the scene built it, in the world.
Rect LipBounds(const char* name) {
    const SceneObject* lip = FindObject(name);
    return lip ? lip->GetComponent<Collider2D>()->bounds() : Rect{};
}

// Stage 5 of the shipped table has the widest cup of the early stages (half-width 0.85); its ball
// was seen resting with its centre at x 1.109, on the cup's right rim, half of it outside the cup.
TEST_F(BallTest, ABallRestingOnTheCupsRimIsNoWin) {
    Enter(5);
    ClearTiles();
    const float rimTop = LipBounds("GoalLipRight").Max().y;
    Place({Goal().x + 1.109f, rimTop + 0.4f});
    play.harness.RunFrames(10);
    EXPECT_FALSE(Outcome());
    Place(InCup());
    play.harness.RunFrames(3);
    EXPECT_EQ(Outcome(), GameScene::Outcome::Win);
}

// A ball balanced on the very top of either lip, its centre over the lip, is no win: not with the
// goal's trigger where the scene lays it, nor with that trigger laid a little higher. The same ball
// set down on the cup's floor wins with either trigger.
TEST(BallLipTest, ABallBalancedOnTopOfTheCupsLipNeverWins) {
    for (const int width : {100, 60}) {
        for (const char* lipName : {"GoalLipLeft", "GoalLipRight"}) {
            for (const float raise : {0.0f, 0.1f}) {
                SCOPED_TRACE(::testing::Message() << "width " << width << ", " << lipName << ", trigger raised " << raise);
                PlayFixture play;
                ASSERT_TRUE(PlayEmptyCup(play, width));
                Transform* zone = FindObject("GoalZone")->transform();
                zone->SetLocalPosition(zone->localPosition() + Vec3{0, raise, 0});
                play.harness.RunFrame();

                Transform* ball = play.Stage().BallTransform(0);
                auto* body = ball->GetComponent<Rigidbody2D>();
                body->SetGravityScale(0);  // balanced: nothing tips it off
                const Rect lip = LipBounds(lipName);
                ball->SetPosition({lip.Center().x, lip.Max().y + kBallRadius + 0.005f, 0});
                body->SetVelocity({0, 0});
                play.harness.RunFrames(30);
                EXPECT_FALSE(play.Scene().LastOutcome().has_value());

                const Vec3 goal = play.Stage().transGoal->position();
                ball->SetPosition({goal.x, FindObject("GoalFloor")->GetComponent<Collider2D>()->bounds().Max().y +
                                               kBallRadius + 0.005f,
                                   0});
                body->SetVelocity({0, 0});
                ASSERT_TRUE(play.harness.RunUntil([&] { return play.Scene().LastOutcome().has_value(); }, 60));
                EXPECT_EQ(play.Scene().LastOutcome(), GameScene::Outcome::Win);
            }
        }
    }
}

// Under gravity, a ball dropped over the cup settles in it and wins: in a wide cup on its floor, in
// a cup narrower than the ball seated in its mouth, between the rims.
TEST(BallDropTest, ABallDroppedIntoTheCupComesToRestAndWins) {
    for (const int width : {100, 60, 40}) {
        SCOPED_TRACE(width);
        PlayFixture play;
        ASSERT_TRUE(PlayEmptyCup(play, width));
        Transform* ball = play.Stage().BallTransform(0);
        const Vec3 goal = play.Stage().transGoal->position();
        ball->SetPosition({goal.x, goal.y + 1, 0});
        ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
        ASSERT_TRUE(play.harness.RunUntil([&] { return play.Scene().LastOutcome().has_value(); }, 600));
        EXPECT_EQ(play.Scene().LastOutcome(), GameScene::Outcome::Win);
        EXPECT_NEAR(play.Scene().LastBallX(), goal.x, 0.3f);
    }
}

TEST_F(BallTest, TheDeadZonePlaysDeadOnlyAndEndsTheRace) {
    play.AddStage(962, "01");
    Enter(962);
    GameSettings::instance()->IS_RACEING = true;
    Place({Goal().x, Goal().y - 3.5f + 0.7f}, {0, -6});
    ASSERT_TRUE(play.harness.RunUntil([&] { return !ball->IS_ACTIVE; }, 30));
    EXPECT_EQ(PlaysOf("Sound/dead"), 1);
    EXPECT_EQ(PlaysOf("Sound/hit"), 0);
    for (const auto& p : audio().Plays()) {
        if (p.clip == "Sound/dead") {
            EXPECT_FLOAT_EQ(p.volume, 0.5f);
        }
    }
    EXPECT_FALSE(GameSettings::instance()->IS_RACEING);
    EXPECT_EQ(Outcome(), GameScene::Outcome::Fail);
}

// A fresh stage per speed: the ball, released, crosses a trigger of no particular tag.
TEST(BallSoundTest, EnteringAnyOtherTriggerPlaysHitBySpeed) {
    struct Case {
        float speed, volume;
    };
    for (const Case c : {Case{1, 0.2f}, Case{2, 0.4f}, Case{3.5f, 0.7f}, Case{5, 0.7f}, Case{9, 0.7f}}) {
        SCOPED_TRACE(c.speed);
        PlayFixture play;
        play.AddStage(963, "01");
        ASSERT_TRUE(play.Play(963));
        ASSERT_TRUE(play.RunToPlay());
        Transform* t = play.Stage().BallTransform(0);
        auto* body = t->GetComponent<Rigidbody2D>();
        body->SetGravityScale(0);
        SceneObject* gate = CreateObject("Gate");
        gate->transform()->SetPosition({0.6f, 20, 0});
        auto* box = gate->AddComponent<BoxCollider2D>();
        box->SetSize({0.2f, 2});
        box->SetIsTrigger(true);
        t->SetPosition({-1.5f, 20, 0});
        body->SetVelocity({c.speed, 0});
        auto& audio = dynamic_cast<NullAudioBackend&>(AudioSystem::CurrentBackend());
        audio.ClearPlays();
        const auto hits = [&] {
            std::vector<float> volumes;
            for (const auto& p : audio.Plays()) {
                if (p.clip == "Sound/hit") volumes.push_back(p.volume);
            }
            return volumes;
        };
        ASSERT_TRUE(play.harness.RunUntil([&] { return !hits().empty(); }, 120));
        ASSERT_EQ(hits().size(), 1u);
        EXPECT_NEAR(hits()[0], c.volume, 1e-4);
    }
}

int ActiveEffects() {
    int n = 0;
    for (const auto& e : EffectManager::instance()->Pool().GetItemEnumerator()) n += e && e->activeSelf();
    return n;
}

TEST_F(BallTest, AHardHitOnATileShowsAnEffectAtTheContact) {
    play.AddStage(964, "01");
    Enter(964);
    ASSERT_EQ(ActiveEffects(), 0);
    // Dropped fast onto the top row of the strip.
    Place({-1.875f, 1.2f}, {0, -8});
    ASSERT_TRUE(play.harness.RunUntil([] { return ActiveEffects() > 0; }, 30));
    EXPECT_EQ(ActiveEffects(), 1);
    for (const auto& e : EffectManager::instance()->Pool().GetItemEnumerator()) {
        if (!e->activeSelf()) continue;
        const Vec3 at = e->transform()->localPosition();
        EXPECT_NEAR(at.x, -1.875f, 0.3f);
        EXPECT_NEAR(at.y, ballTransform->position().y - kBallRadius, 0.2f);
        EXPECT_FLOAT_EQ(at.z, -0.1f);
    }
}

// The rule's threshold and filters, delivered as the physics delivers a contact.
TEST_F(BallTest, OnlyAnActiveBallStrikingATileHarderThanOneMakesAnEffect) {
    play.AddStage(965, "01");
    Enter(965);
    SceneObject* tileObject = play.Tiles().GetList().front()->GetObject();
    ASSERT_EQ(tileObject->layer(), kLayerTile);
    SceneObject* wall = CreateObject("Wall");
    wall->AddComponent<BoxCollider2D>();
    const auto strike = [&](SceneObject* other, float impulse) {
        Collision2D hit;
        hit.gameObject = other;
        hit.collider = other->GetComponent<Collider2D>();
        hit.otherCollider = ballTransform->GetComponent<Collider2D>();
        hit.contacts.push_back(ContactPoint2D{.point = {0.5f, 0.25f}, .normal = {0, 1}, .normalImpulse = impulse});
        static_cast<Component*>(ball)->OnCollisionEnter2D(hit);
    };
    strike(tileObject, 1.0f);
    EXPECT_EQ(ActiveEffects(), 0);
    strike(wall, 5.0f);
    EXPECT_EQ(ActiveEffects(), 0);
    ball->IS_ACTIVE = false;
    strike(tileObject, 5.0f);
    EXPECT_EQ(ActiveEffects(), 0);
    ball->IS_ACTIVE = true;
    strike(tileObject, 1.001f);
    EXPECT_EQ(ActiveEffects(), 1);
}

}  // namespace

namespace {

// Every ball shape is round: its collider's corners all lie on the ball's radius, and its outline
// is drawn as circles (laid for their size on screen), the ball's own the largest.
TEST(BallShapeTest, EveryBallShapeIsRound) {
    PlayFixture play;
    ASSERT_TRUE(play.Play(1));
    ASSERT_EQ(play.Stage().m_Ball.pfBalls.size(), 3u);
    for (const Ref<SceneObject>& ball : play.Stage().m_Ball.pfBalls) {
        SCOPED_TRACE(ball->name());
        const auto* collider = ball->GetComponent<PolygonCollider2D>();
        ASSERT_NE(collider, nullptr);
        for (const Vec2 p : collider->GetPath(0)) EXPECT_NEAR(p.Length(), kBallRadius, 1e-4f);
        const auto* outline = ball->GetComponent<ColliderOutline>();
        ASSERT_NE(outline, nullptr);
        EXPECT_TRUE(outline->paths().empty());
        ASSERT_FALSE(outline->circles().empty());
        EXPECT_FLOAT_EQ(outline->circles()[0].radius, kBallRadius);
    }
}

}  // namespace
