/*
 * Runs one scene's physics: a step pushes transform, collider and matrix changes into Box2D,
 * advances the simulation, writes the poses back and only then delivers the contact callbacks.
 * Free-flying bodies sit in a second world that is never stepped, so the step moves them itself
 * and the queries test their fixtures by hand after asking the stepped world. Components are
 * listed in references that can go empty, while Box2D's user data leads from a fixture or joint
 * back to its component. When objects change scene, Rehome takes them out of this world and into
 * the new one.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// Box2D needs a finite ray; farther than any play field.
constexpr float kMaxRayLength = 100000.0f;

Collider2D* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 ToVec(const b2Vec2& v) {
    return {v.x, v.y};
}

// The range check comes before the shift, which is undefined for a negative count or one of 32 and
// more. Layer 3 passes when bit 3 (value 8) is set; a layer outside 0..31 fails even with
// kAllLayers.
bool InMask(const Collider2D& collider, std::uint32_t mask) {
    const int layer = collider.GetObject()->layer();
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// Used by the point and ray queries. OverlapCollider leaves triggers to its ContactFilter2D, so
// the global trigger setting does not reach it.
bool QueryMayReport(const Collider2D& collider, std::uint32_t mask) {
    if (!InMask(collider, mask)) return false;
    return !collider.isTrigger() || Physics::QueriesHitTriggers();
}

template <class T>
void Prune(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& ref) { return !ref; });
}

}  // namespace

struct PhysicsWorld::Listeners {
    // Layers are read at the moment Box2D asks, so a layer change needs only a refilter.
    class LayerFilter final : public b2ContactFilter {
    public:
        // Replaces Box2D's own test of category, mask and group, so those fixture settings decide
        // nothing here. A fixture without a collider or object collides with everything.
        bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override {
            const Collider2D* a = ColliderOf(fixtureA);
            const Collider2D* b = ColliderOf(fixtureB);
            if (!a || !b || !a->GetObject() || !b->GetObject()) return true;
            return Physics::LayersCollide(a->GetObject()->layer(), b->GetObject()->layer());
        }
    };
    // Box2D drops joints and fixtures along with their body; their owners must let go too.
    class Goodbyes final : public b2DestructionListener {
    public:
        void SayGoodbye(b2Joint* joint) override { PhysicsWorld::JointGone(joint); }
        void SayGoodbye(b2Fixture* fixture) override { PhysicsWorld::FixtureGone(fixture); }
    };
    LayerFilter filter;
    Goodbyes goodbyes;
};

PhysicsWorld::PhysicsWorld()
    : m_world(std::make_unique<b2World>(ToB2(Physics::Gravity()))),
      m_parking(std::make_unique<b2World>(b2Vec2(0, 0))),
      m_listeners(std::make_unique<Listeners>()),
      m_contacts(std::make_unique<ContactTracker>()),
      m_matrixVersion(Physics::LayerMatrixVersion()) {
    // Box2D keeps these as raw pointers. The parking world gets none of them, nor any gravity, as
    // it is never stepped.
    m_world->SetContactFilter(&m_listeners->filter);
    m_world->SetContactListener(m_contacts.get());
    m_world->SetDestructionListener(&m_listeners->goodbyes);
}

PhysicsWorld::~PhysicsWorld() {
    // The scene's own objects are gone by now; what is left moved to another scene (kept across a
    // load). Box2D still lives here, so they leave it properly and join their new scene's world.
    Rehome([](const Component&) { return true; });
    // Members die in reverse order of declaration, so the tracker and the listeners go before the
    // b2World, which must not keep pointers to them.
    m_world->SetDestructionListener(nullptr);
    m_world->SetContactListener(nullptr);
    m_world->SetContactFilter(nullptr);
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    PhysicsWorld& world = scene.Extension<PhysicsWorld>();
    // A null scene marks a world just made by Extension, which does not pass itself in; the step
    // is installed at that moment, if an engine exists.
    if (world.m_scene == nullptr) {
        world.m_scene = &scene;
        if (Engine::HasCurrent()) Physics::Install(Engine::Current());
    }
    return world;
}

PhysicsWorld* PhysicsWorld::Find(const Scene& scene) {
    return scene.FindExtension<PhysicsWorld>();
}

// Made on first need and then kept. It has no fixtures, so nothing collides with it, and BodyCount
// leaves it out.
b2Body* PhysicsWorld::Ground() {
    if (m_ground == nullptr) {
        b2BodyDef def;
        def.type = b2_staticBody;
        m_ground = m_world->CreateBody(&def);
    }
    return m_ground;
}

// Only the owner's pointer is cleared, since Box2D is freeing the joint itself. IsJoined then
// turns false, which makes the next SyncTransforms try the joint again.
void PhysicsWorld::JointGone(b2Joint* joint) {
    if (auto* owner = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) owner->Forget();
}

void PhysicsWorld::FixtureGone(b2Fixture* fixture) {
    if (Collider2D* owner = ColliderOf(fixture)) owner->ForgetFixture(fixture);
}

// ---- registry --------------------------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody2D& body) {
    m_bodies.emplace_back(&body);
}
void PhysicsWorld::Remove(Rigidbody2D& body) {
    // Empty references are swept out in the same pass.
    std::erase_if(m_bodies, [&](const Ref<Rigidbody2D>& r) { return r.Get() == &body || !r; });
}
void PhysicsWorld::Add(Collider2D& collider) {
    m_colliders.emplace_back(&collider);
}
void PhysicsWorld::Remove(Collider2D& collider) {
    std::erase_if(m_colliders, [&](const Ref<Collider2D>& r) { return r.Get() == &collider || !r; });
}
void PhysicsWorld::Add(Joint2D& joint) {
    m_joints.emplace_back(&joint);
}
void PhysicsWorld::Remove(Joint2D& joint) {
    std::erase_if(m_joints, [&](const Ref<Joint2D>& r) { return r.Get() == &joint || !r; });
}

std::vector<Collider2D*> PhysicsWorld::CollidersOn(const Rigidbody2D& body) const {
    std::vector<Collider2D*> result;
    for (const Ref<Collider2D>& ref : m_colliders) {
        Collider2D* c = ref.Get();
        if (c && c->m_attached && c->m_rigidbody.Get() == &body) result.push_back(c);
    }
    return result;
}

void PhysicsWorld::DetachCollidersOn(const Rigidbody2D& body) {
    // Index loop: detaching leaves the list as it is, but stays safe if that ever changes.
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        Collider2D* c = m_colliders[i].Get();
        if (c && c->m_attached && c->m_rigidbody.Get() == &body) c->Detach();
    }
}

// Returning false from visit ends the whole walk, not just the current body. Inactive or
// unsimulated bodies are skipped, so queries do not find them.
template <class Visit>
void PhysicsWorld::ForEachFreeFixture(Visit&& visit) const {
    for (const Ref<Rigidbody2D>& ref : m_bodies) {
        const Rigidbody2D* body = ref.Get();
        if (!body || !body->m_free || !body->m_active || !body->m_simulated) continue;
        for (b2Fixture* f = body->m_body->GetFixtureList(); f; f = f->GetNext()) {
            if (!visit(f)) return;
        }
    }
}

// ---- stepping --------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    // The flag stays set until Deliver returns. A handler that steps this world again would
    // overwrite the tracker's pairs while they are being delivered, so the nested call is logged
    // and dropped.
    if (m_inStep) {
        Log::Error("physics: a world cannot step from its own contact callbacks");
        return;
    }
    m_inStep = true;
    SyncTransforms();
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        if (Rigidbody2D* b = m_bodies[i].Get()) {
            b->UpdateFlight();
            b->ApplyPendingMove(dt);
        }
    }
    // Read once so that both kinds of body use the same value: Box2D applies it to the stepped
    // ones, Fly gets it as an argument for the parked ones.
    const Vec2 gravity = Physics::Gravity();
    if (!(m_world->GetGravity() == ToB2(gravity))) m_world->SetGravity(ToB2(gravity));

    // Must come before the Box2D step, whose callbacks fill the records cleared here.
    m_contacts->BeginStep();
    m_world->Step(dt, Physics::kVelocityIterations, Physics::kPositionIterations);
    ++m_stepCount;

    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        if (Rigidbody2D* b = m_bodies[i].Get()) {
            // The Box2D step has not touched parked bodies, so they advance here, before
            // WriteToTransform copies the pose out.
            if (b->m_free && b->m_active && b->m_simulated) b->Fly(dt, gravity);
            b->RestoreAfterMove();
            b->WriteToTransform();
            b->ClearForces();
        }
    }
    // Collect reads live Box2D contacts, so it has to finish before a handler can destroy one.
    // Deliver works on the collected pairs, and handlers see transforms already updated.
    m_contacts->Collect(*m_world);
    // Box2D is unlocked again: handlers may create, move and destroy freely.
    m_contacts->Deliver();
    m_inStep = false;
}

void PhysicsWorld::SyncTransforms() {
    MigrateStrangers();
    // Refilter makes Box2D ask LayerFilter again about existing contacts and look for new pairs.
    // Parked bodies are not in this world's body list, so they are reached through the registry
    // with MarkFlightDirty.
    if (m_matrixVersion != Physics::LayerMatrixVersion()) {
        m_matrixVersion = Physics::LayerMatrixVersion();
        for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        }
        for (const Ref<Rigidbody2D>& body : m_bodies) {
            if (body) body->MarkFlightDirty();
        }
    }
    // Index loops: a sync may create bodies, which adds to the lists.
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        if (Rigidbody2D* b = m_bodies[i].Get()) b->SyncFromTransform();
    }
    // Colliders follow the bodies they attach to, and joints come last because they need both
    // bodies to exist.
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        if (Collider2D* c = m_colliders[i].Get()) c->Sync();
    }
    for (std::size_t i = 0; i < m_joints.size(); ++i) {
        // A joint still waiting for a body, or dropped along with one, is tried again at each sync
        // until it holds.
        if (Joint2D* j = m_joints[i].Get(); j && !j->IsJoined()) j->TryJoin();
    }
    Prune(m_bodies);
    Prune(m_colliders);
    Prune(m_joints);
}

void PhysicsWorld::MigrateStrangers() {
    // Only a move between scenes makes strangers; most steps skip the walk over every component.
    if (Engine::SceneMoves() == m_seenSceneMoves) return;
    m_seenSceneMoves = Engine::SceneMoves();
    auto stranger = [this](const Component& c) { return c.GetObject()->GetScene() != m_scene; };
    auto anyIn = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& ref) { return ref && stranger(*ref); });
    };
    // Without a scene everything would count as a stranger. Looking first also spares Rehome's
    // list copies when the move concerned other scenes.
    if (m_scene && (anyIn(m_bodies) || anyIn(m_colliders) || anyIn(m_joints))) Rehome(stranger);
}

void PhysicsWorld::Rehome(const std::function<bool(const Component&)>& which) {
    // Copies, because LeaveWorld and JoinWorld may change the lists being walked.
    const auto bodies = m_bodies;
    const auto colliders = m_colliders;
    const auto joints = m_joints;
    auto leave = [&](const auto& list) {
        for (const auto& ref : list) {
            if (ref && which(*ref)) ref->LeaveWorld();
        }
    };
    auto join = [&](const auto& list) {
        for (const auto& ref : list) {
            // The destructor selects every component, so this scene test keeps those still in this
            // scene from joining the world being destroyed.
            if (ref && which(*ref) && ref->GetObject()->GetScene() != m_scene) ref->JoinWorld();
        }
    };
    // Colliders and joints let go before the bodies they hang on; bodies come back first.
    leave(colliders);
    leave(joints);
    leave(bodies);
    join(bodies);
    join(colliders);
    join(joints);
}

// ---- queries ---------------------------------------------------------------------------------

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, std::uint32_t layerMask) const {
    struct Query final : b2QueryCallback {
        b2Vec2 point;
        std::uint32_t mask;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = ColliderOf(fixture);
            // True tells Box2D to go on, false to stop, so the first match wins and not the
            // nearest or topmost.
            if (!c || !QueryMayReport(*c, mask) || !fixture->TestPoint(point)) return true;
            found = c;
            return false;
        }
    } query;
    query.point = ToB2(point);
    query.mask = layerMask;
    b2AABB box;
    // The box only picks candidates: x = 2 searches 1.9999 to 2.0001, and TestPoint then decides
    // exactly.
    box.lowerBound = query.point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = query.point + b2Vec2(1e-4f, 1e-4f);
    m_world->QueryAABB(&query, box);
    // The same callback serves the parked fixtures, since both walks stop on false. A stepped body
    // is therefore preferred where both contain the point.
    if (query.found == nullptr) {
        ForEachFreeFixture([&](b2Fixture* fixture) { return query.ReportFixture(fixture); });
    }
    return query.found;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance,
                                   std::uint32_t layerMask) const {
    RaycastHit2D hit;
    const float length = direction.Length();
    // A ray that starts inside a collider hits it at once, which is also what a zero ray means.
    if (Collider2D* inside = OverlapPoint(origin, layerMask)) {
        hit.collider = inside;
        hit.point = origin;
        // The normal faces back along the ray; a zero direction gives a zero normal instead of a
        // division by zero.
        hit.normal = length > 0 ? -(direction / length) : Vec2{};
        return hit;
    }
    // Written as a negation so that a NaN distance is rejected too.
    if (length <= 0 || !(distance > 0)) return hit;

    const float castLength = std::min(distance, kMaxRayLength);
    const Vec2 unit = direction / length;
    struct Cast final : b2RayCastCallback {
        std::uint32_t mask;
        RaycastHit2D best;
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = ColliderOf(fixture);
            // -1 makes Box2D ignore this fixture and continue. Returning the fraction below
            // shortens the ray to this hit, so later reports can only be nearer and the last one
            // stored is the nearest.
            if (!c || !QueryMayReport(*c, mask)) return -1;
            best.collider = c;
            best.point = ToVec(point);
            best.normal = ToVec(normal);
            best.fraction = fraction;
            return fraction;
        }
    } cast;
    cast.mask = layerMask;
    const b2Vec2 from = ToB2(origin);
    const b2Vec2 to = ToB2(origin + unit * castLength);
    m_world->RayCast(&cast, from, to);
    const b2RayCastInput input{from, to, 1.0f};
    // Nothing shortens the ray here, so each fraction is compared with the best so far. On a tie
    // the earlier hit stays.
    ForEachFreeFixture([&](b2Fixture* fixture) {
        for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            b2RayCastOutput out;
            if (!fixture->RayCast(&out, input, child) || (cast.best.collider && out.fraction >= cast.best.fraction))
                continue;
            cast.ReportFixture(fixture, from + out.fraction * (to - from), out.normal, out.fraction);
        }
        return true;
    });
    hit = cast.best;
    // Scaled by the clamped length, as an infinite distance would give no usable result. Direction
    // (0, 2) with distance 8 casts 8 units, and a fraction of 0.25 means distance 2.
    hit.distance = hit.fraction * castLength;
    return hit;
}

int PhysicsWorld::OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                                  std::vector<Collider2D*>& results) const {
    const std::size_t capacity = results.size();
    std::size_t count = 0;
    auto passes = [&](const Collider2D& other) {
        if (&other == &collider) return false;
        if (filter.ignoreTriggers && other.isTrigger()) return false;
        if (filter.useLayerMask && !InMask(other, filter.layerMask)) return false;
        if (filter.useDepth) {
            const float z = other.transform()->position().z;
            if (z < filter.minDepth || z > filter.maxDepth) return false;
        }
        // Only the first count entries are searched, as the rest still hold the caller's old
        // values. This lists a collider with several fixtures once.
        return std::find(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(count), &other) ==
               results.begin() + static_cast<std::ptrdiff_t>(count);
    };
    for (const b2Fixture* mine : collider.m_fixtures) {
        if (count >= capacity) break;
        const b2Body* body = mine->GetBody();
        const b2Shape* shape = mine->GetShape();
        for (int child = 0; child < shape->GetChildCount() && count < capacity; ++child) {
            b2AABB box;
            shape->ComputeAABB(&box, body->GetTransform(), child);
            auto consider = [&](b2Fixture* fixture) {
                Collider2D* other = ColliderOf(fixture);
                if (!other || !passes(*other)) return true;
                const b2Shape* otherShape = fixture->GetShape();
                for (int otherChild = 0; otherChild < otherShape->GetChildCount(); ++otherChild) {
                    if (b2TestOverlap(shape, child, otherShape, otherChild, body->GetTransform(),
                                      fixture->GetBody()->GetTransform())) {
                        results[count++] = other;
                        // passes ran before this loop, so going on to another child could enter
                        // the same collider twice.
                        break;
                    }
                }
                return count < capacity;
            };
            // A plain callback: a query every frame (glass tiles) must not allocate.
            struct Query final : b2QueryCallback {
                decltype(consider)& visit;
                explicit Query(decltype(consider)& v) : visit(v) {}
                bool ReportFixture(b2Fixture* fixture) override { return visit(fixture); }
            } query(consider);
            m_world->QueryAABB(&query, box);
            ForEachFreeFixture([&](b2Fixture* fixture) {
                // The broadphase query may have just filled the array, and consider would then
                // write past its end.
                if (count >= capacity) return false;
                const b2Shape* otherShape = fixture->GetShape();
                for (int otherChild = 0; otherChild < otherShape->GetChildCount(); ++otherChild) {
                    b2AABB otherBox;
                    otherShape->ComputeAABB(&otherBox, fixture->GetBody()->GetTransform(), otherChild);
                    // Stands in for the broadphase's box test. One overlapping child box is
                    // enough, because consider goes through all children itself.
                    if (b2TestOverlap(box, otherBox)) return consider(fixture);
                }
                return true;
            });
        }
    }
    std::fill(results.begin() + static_cast<std::ptrdiff_t>(count), results.end(), nullptr);
    return static_cast<int>(count);
}

std::vector<Joint2D*> PhysicsWorld::JointsConnectedTo(const Rigidbody2D& body) const {
    std::vector<Joint2D*> result;
    for (const Ref<Joint2D>& ref : m_joints) {
        // Joints still waiting to be made are included.
        if (Joint2D* j = ref.Get(); j && j->connectedBody() == &body) result.push_back(j);
    }
    return result;
}

b2World& PhysicsWorld::Native() const {
    return *m_world;
}

std::vector<b2Body*> PhysicsWorld::NativeBodies() const {
    std::vector<b2Body*> bodies;
    for (b2World* world : {m_world.get(), m_parking.get()}) {
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) bodies.push_back(body);
    }
    return bodies;
}

int PhysicsWorld::BodyCount() const {
    // With six stepped bodies, the ground among them, and two parked ones, this gives 6 + 2 - 1 =
    // 7. NativeBodies does list the ground.
    return m_world->GetBodyCount() + m_parking->GetBodyCount() - (m_ground ? 1 : 0);
}
int PhysicsWorld::JointCount() const {
    return m_world->GetJointCount();
}
int PhysicsWorld::ContactPairCount() const {
    return m_contacts->PairCount();
}

}  // namespace engine
