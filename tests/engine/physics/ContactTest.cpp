/*
 * Builds small scenes of shelves, blocks and balls, steps the engine a fixed number of frames,
 * then compares recorded callbacks and final positions with values worked out by hand. Contact
 * events reach the tests through ContactLog components, which have to be added before the frames
 * that should be logged. Frame counts are chosen from fall or travel times at 0.02 s per step, so
 * changing a size, height or speed means working out the count again. The later tests change
 * layers, colliders or the scene midway and check that the physics follows.
 */
#include "PhysicsFixture.h"
#include "engine/physics/HingeJoint2D.h"

namespace physics_test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, TriggerReportsEnterOnceStayEveryStepExitOnce) {
    SceneObject* zone = Shelf("zone", {0, 0}, {2, 2});
    zone->GetComponent<Collider2D>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    SceneObject* ball = Ball("ball", {-3, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    Body(ball)->SetGravityScale(0);
    Body(ball)->SetVelocity({5, 0});  // 0.1 units per step
    // 70 steps carry the ball from x = -3 to x = 4, well past 1.25 where it leaves the zone, so
    // the exit has been delivered before the log is read.
    Frames(70);

    for (ContactLog* log : {zoneLog, ballLog}) {
        EXPECT_EQ(log->Count("triggerEnter"), 1);
        EXPECT_EQ(log->Count("triggerExit"), 1);
        EXPECT_EQ(log->Count("enter"), 0);  // a trigger never collides
        const auto stays = log->Steps("triggerStay");
        ASSERT_FALSE(stays.empty());
        // Every step from the entering one up to the one before the exit, each once.
        EXPECT_EQ(stays.front(), log->Steps("triggerEnter")[0]);
        // The exit comes on the step after the last stay, so no step reports both.
        EXPECT_EQ(stays.back() + 1, log->Steps("triggerExit")[0]);
        // The count equals the span of step numbers only if no step was skipped or reported twice.
        EXPECT_EQ(static_cast<std::int64_t>(stays.size()), stays.back() - stays.front() + 1);
        // Overlap lasts while the ball's centre is within 1 + 0.25 of the zone's: about 25 steps.
        EXPECT_NEAR(static_cast<double>(stays.size()), 25.0, 1.0);
    }
    EXPECT_EQ(zoneLog->events.front().other, "ball");
    EXPECT_EQ(ballLog->events.front().other, "zone");
}

TEST_F(ContactTest, TriggerStayGoesOnWhileTheBodySleepsInside) {
    Shelf("floor", {0, 0}, {4, 0.5f});
    SceneObject* goal = Shelf("goal", {0, 0.75f}, {2, 1});
    goal->GetComponent<Collider2D>()->SetIsTrigger(true);
    SceneObject* ball = Ball("ball", {0, 1});
    auto* log = ball->AddComponent<ContactLog>();
    // The floor's top is at 0.25, so the ball rests at y = 0.5, inside the goal that spans 0.25 to
    // 1.25. Two seconds leave time to land and fall asleep.
    Frames(100);
    ASSERT_TRUE(Body(ball)->IsSleeping());
    EXPECT_EQ(Body(ball)->velocity().Length(), 0.0f);
    const int before = log->Count("triggerStay");
    Frames(30);
    // Exactly one stay per step is expected, although a sleeping body no longer moves.
    EXPECT_EQ(log->Count("triggerStay"), before + 30);
    EXPECT_EQ(log->Count("triggerExit"), 0);
}

TEST_F(ContactTest, HardContactReportsItsImpulseOnEnter) {
    SceneObject* floor = Shelf("floor", {0, 0}, {10, 1});
    auto* floorLog = floor->AddComponent<ContactLog>();
    SceneObject* ball = Ball("ball", {0, 3});
    auto* ballLog = ball->AddComponent<ContactLog>();
    Frames(100);

    ASSERT_EQ(ballLog->entered.size(), 1u);
    const Collision2D& hit = ballLog->entered[0];
    EXPECT_EQ(hit.gameObject, floor);
    // A Collision2D is written from the receiver's side: collider is the other party's and
    // otherCollider is the receiver's own.
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider2D>());
    EXPECT_EQ(hit.otherCollider, ball->GetComponent<Collider2D>());
    EXPECT_EQ(hit.rigidbody, nullptr);  // static floor
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].point.y, 0.5f, 0.02f);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-4f);  // from the floor towards the ball
    // Fell about 2.25 units: came in at ~6.6 units/s, as seen by the ball the floor rushes up.
    EXPECT_NEAR(hit.relativeVelocity.y, 6.6f, 0.3f);
    const float impact = hit.contacts[0].normalImpulse;
    const float mass = Body(ball)->mass();
    // Stopping a body takes an impulse of mass times speed. The margin of 1 unit/s leaves room for
    // the solver's step and for gravity during the landing step.
    EXPECT_NEAR(impact, mass * 6.6f, mass * 1.0f);
    // Resting afterwards carries only the weight of one step (m g dt), far below the impact.
    ASSERT_FALSE(ballLog->stayed.empty());
    // With mass m, resting needs about m * 9.81 * 0.02 = 0.2m per step, while a tenth of the
    // impact is about 0.66m.
    EXPECT_LT(ballLog->stayed.back().contacts[0].normalImpulse, impact / 10);

    ASSERT_EQ(floorLog->entered.size(), 1u);
    EXPECT_EQ(floorLog->entered[0].rigidbody, Body(ball));
    // The floor gets the same contact with the normal turned round, pointing from the ball to the
    // floor, and with the same impulse.
    EXPECT_NEAR(floorLog->entered[0].contacts[0].normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(floorLog->entered[0].contacts[0].normalImpulse, impact, 1e-5f);
}

// The root has the body but no collider and the foot has the collider but no body. One landing
// must therefore reach both logs, once each.
TEST_F(ContactTest, ChildCollidersReportToTheirObjectAndTheBodyObject) {
    Shelf("floor", {0, 0}, {10, 1});
    SceneObject* root = Place("root", {0, 2}, kLayerBlock);
    root->AddComponent<Rigidbody2D>();
    auto* rootLog = root->AddComponent<ContactLog>();
    // Place sets a world position even under a parent, so the foot sits 0.5 below the root and its
    // underside starts at y = 1.4.
    SceneObject* foot = Place("foot", {0, 1.5f}, kLayerBlock, root->transform());
    foot->AddComponent<BoxCollider2D>()->SetSize({1, 0.2f});
    auto* footLog = foot->AddComponent<ContactLog>();
    Frames(60);
    EXPECT_EQ(rootLog->Count("enter"), 1);
    EXPECT_EQ(footLog->Count("enter"), 1);
    EXPECT_EQ(rootLog->entered[0].otherCollider, foot->GetComponent<Collider2D>());
}

TEST_F(ContactTest, HandlersMayDestroyAndDisableDuringDelivery) {
    SceneObject* floor = Shelf("floor", {0, 0}, {10, 1});
    // The glass spans x = 7.5 to 8.5, beyond the floor's end at x = 5, so nothing is left to catch
    // the other ball once the glass is gone.
    SceneObject* glass = Shelf("glass", {8, 0.75f}, {1, 0.5f});
    SceneObject* ball = Ball("ball", {0, 3});
    SceneObject* other = Ball("other", {8, 3});
    // The ball shatters on landing and switches the floor off; the other ball removes the glass.
    ball->AddComponent<ContactLog>()->onEnter = [&](const Collision2D& c) {
        // This destroys the object whose callback is still running, so delivery has to cope with
        // losing the receiver as well as the other party.
        Destroy(ball);
        c.collider->SetEnabled(false);
    };
    auto* otherLog = other->AddComponent<ContactLog>();
    // The other ball falls only 1.75 units to the glass against 2.25 for the first ball, so the
    // two handlers run on different steps.
    otherLog->onEnter = [&](const Collision2D& c) { Destroy(c.gameObject); };
    Frames(100);
    EXPECT_EQ(World().BodyCount(), 1);  // the other ball; the floor's collider is off
    EXPECT_FALSE(floor->GetComponent<Collider2D>()->HasFixtures());
    EXPECT_EQ(otherLog->Count("enter"), 1);
    EXPECT_EQ(otherLog->Count("exit"), 0);  // the glass is gone, nothing left to name
    EXPECT_LT(Position(other).y, -1.0f);    // fell through where the glass was
    (void)glass;
}

TEST_F(ContactTest, CollisionExitsWhenBodiesPartAndDisabledCollidersEndContacts) {
    Shelf("floor", {0, 0}, {10, 1});
    // The box starts with its underside at y = 0.5, exactly on the floor's top, so the first
    // contact comes without a real fall.
    SceneObject* box = Block("box", {0, 1}, {1, 1});
    auto* log = box->AddComponent<ContactLog>();
    Frames(30);
    ASSERT_EQ(log->Count("enter"), 1);
    Body(box)->SetVelocity({0, 8});
    // Five steps at about 8 units/s lift the box by nearly 0.8, enough to end the contact.
    Frames(5);
    EXPECT_EQ(log->Count("exit"), 1);
    // A throw at 8 units/s lasts 2 * 8 / 9.81 = 1.63 s, about 82 steps, so the box is down again
    // and has entered a second time.
    Frames(100);
    ASSERT_EQ(log->Count("enter"), 2);
    box->GetComponent<Collider2D>()->SetEnabled(false);
    // The box has not moved away this time: switching its collider off must end the contact by
    // itself, within one frame.
    Frames(1);
    EXPECT_EQ(log->Count("exit"), 2);
}

TEST_F(ContactTest, LayerMatrixDecidesWhatRestsOnWhat) {
    struct Row {
        int faller, floor;
        bool rests;
    };
    const Row rows[] = {
        {kLayerGhost, kLayerDefault, false}, {kLayerGhost, kLayerBlock, false},
        {kLayerGhost, kLayerGhost, false},  {kLayerBall, kLayerShelf, false},
        {kLayerBlock, kLayerShelf, true},    {kLayerDefault, kLayerShelf, true},
        {kLayerBall, kLayerBlock, true},       {kLayerBall, kLayerDefault, true},
        {kLayerBall, kLayerBall, true},       {kLayerBlock, kLayerBlock, true},
        {kLayerBlock, kLayerDefault, true},    {kLayerDefault, kLayerDefault, true},
    };
    float x = 0;
    // Each faller keeps a pointer to its row, which stays valid because the rows array outlives
    // the loop.
    std::vector<std::pair<SceneObject*, const Row*>> fallers;
    for (const Row& row : rows) {
        Shelf("floor", {x, 0}, {1.5f, 0.5f}, row.floor);
        fallers.emplace_back(Block("faller", {x, 1}, {0.5f, 0.5f}, row.faller), &row);
        // Columns are 3 apart and floors 1.5 wide, so a faller can meet only its own floor.
        x += 3;
    }
    Frames(60);
    for (const auto& [faller, row] : fallers) {
        SCOPED_TRACE(testing::Message() << row->faller << " on " << row->floor);
        if (row->rests) {
            // The floor's top at 0.25 plus half the block's height of 0.25 gives 0.5. A block that
            // passes through falls about 7 units in the same 60 steps.
            EXPECT_NEAR(Position(faller).y, 0.5f, 0.05f);
        } else {
            EXPECT_LT(Position(faller).y, -2.0f);
        }
    }
}

TEST_F(ContactTest, LayerChangesTakeEffectOnResting) {
    Shelf("shelf", {0, 0}, {4, 0.5f}, kLayerShelf);
    SceneObject* tile = Block("tile", {0, 0.76f}, {1, 1}, kLayerBlock);
    // The ball is over the ledge, which spans x = 2 to 3, and not over the shelf that ends at x =
    // 2.
    SceneObject* ball = Ball("ball", {2.5f, 1});
    Shelf("ledge", {2.5f, 0}, {1, 0.5f}, kLayerShelf);
    Frames(60);
    ASSERT_NEAR(Position(tile).y, 0.75f, 0.03f);
    ASSERT_LT(Position(ball).y, -2.0f);  // balls pass supports

    tile->SetLayer(kLayerGhost);  // sleeping on the shelf: it must still drop
    Frames(60);
    EXPECT_LT(Position(tile).y, -2.0f);

    // The change lasts until the fixture's destructor resets the matrix, so it does not reach the
    // next test.
    Physics::SetLayerCollision(kLayerBall, kLayerShelf, true);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kLayerBall, kLayerShelf));
    SceneObject* second = Ball("second", {2.5f, 1});
    Frames(60);
    EXPECT_NEAR(Position(second).y, 0.5f, 0.03f);
}

TEST_F(ContactTest, SurvivorsKeepTheirPhysicsAcrossASceneLoad) {
    SceneManager::Register("PhysicsTestEmpty", [] {});
    // The scene left behind has a jointed pair and a compound body to tear down.
    SceneObject* post = Block("post", {5, 0}, {1, 1});
    Body(post)->SetBodyType(RigidbodyType2D::Static);
    SceneObject* flag = Block("flag", {6, 0}, {1, 1});
    flag->AddComponent<HingeJoint2D>()->SetConnectedBody(Body(post));
    // The part has no body of its own, so its collider joins the flag's body and makes it
    // compound.
    Place("part", {6, 1}, kLayerBlock, flag->transform())->AddComponent<BoxCollider2D>();

    SceneObject* early = Ball("early", {0, 0});
    SceneManager::MarkSurvivor(early);
    Frames(1);  // a step: it moves over to the survivors' world
    SceneObject* late = Ball("late", {2, 0});
    SceneManager::MarkSurvivor(late);  // no step: it moves when the old world goes
    SceneManager::LoadSceneNow("PhysicsTestEmpty");

    const float earlyY = Position(early).y, lateY = Position(late).y;
    Frames(10);
    // Ten steps of free fall cover about 0.2 units, so 0.1 proves that the body is simulated and
    // not merely present.
    EXPECT_LT(Position(early).y, earlyY - 0.1f);
    EXPECT_LT(Position(late).y, lateY - 0.1f);
    PhysicsWorld* survivors = PhysicsWorld::Find(engine.SurvivorScene());
    ASSERT_NE(survivors, nullptr);
    EXPECT_EQ(survivors->BodyCount(), 2);
    // World() now looks at the newly loaded scene, which is empty; both balls are counted in the
    // survivors' world alone.
    EXPECT_EQ(World().BodyCount(), 0);
    // Queries have to search the survivors' world too, since the active scene holds nothing to
    // find.
    EXPECT_EQ(Physics::OverlapPoint(Position(late)), late->GetComponent<Collider2D>());
}

}  // namespace
}  // namespace physics_test
