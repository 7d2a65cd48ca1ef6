// A steady frame of the physics allocates nothing: resting contacts delivered to a listener, free
// debris, and an overlap query every frame (as a glass tile asks) reuse their storage. Counted by
// the benchmarks' allocator hook, linked into this program.
#include "bench/support/AllocCounter.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class Listener : public ComponentOf<Listener> {
public:
    int stays = 0, overlaps = 0;

private:
    void Update() override {
        m_found.resize(12);
        overlaps = GetComponent<Collider2D>()->OverlapCollider(ContactFilter2D{}, m_found);
    }
    void OnCollisionStay2D(const Collision2D& collision) override {
        stays += collision.contacts.empty() ? 0 : 1;
    }
    std::vector<Collider2D*> m_found;
};

TEST_F(PhysicsTest, ASteadyFrameOfContactsDebrisAndQueriesAllocatesNothing) {
    Shelf("floor", {0, -0.5f}, {30, 1});
    SceneObject* box = Block("box", {0, 0.5f}, {1, 1});
    Listener* listener = box->AddComponent<Listener>();
    Block("on top", {0, 1.5f}, {1, 1});
    for (int i = 0; i < 20; ++i) Block("piece", {-5 + 0.5f * i, 20}, {0.3f, 0.3f}, kLayerGhost);
    Frames(30);

    bench::AllocationMeter meter;
    meter.Start();
    Frames(20);
    meter.Stop();
    EXPECT_EQ(meter.Total().count, 0);
    EXPECT_EQ(listener->stays, 2 * 50);  // floor and box on top, every step
    EXPECT_EQ(listener->overlaps, 2);    // the floor and the box on top
}

}  // namespace
}  // namespace physics_test
