/*
 * Holds the process-wide physics settings and forwards the static entry points to the worlds of
 * the active and the survivor scene. Install adds one hook per engine, which steps whichever of
 * the two worlds exist. The settings live in one object made on first use; worlds read gravity
 * from it at each step and compare its matrix version in their sync to learn that contacts need
 * refiltering.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// Kept on the engine's survivor scene, which lives exactly as long as the engine.
struct PhysicsHook final : SceneExtension {
    Engine::HookId id = 0;
};

struct Settings {
    Vec2 gravity{0, -9.81f};
    bool queriesHitTriggers = true;
    std::array<std::uint32_t, Layers::kCount> collides{};  // row per layer, bit per layer
    std::uint32_t version = 1;
};

void FillDefaultMatrix(Settings& s) {
    // All bits set: each layer's row lets it collide with every layer.
    s.collides.fill(~0u);
}

Settings& State() {
    static Settings settings = [] {
        Settings s;
        FillDefaultMatrix(s);
        return s;
    }();
    return settings;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

std::vector<PhysicsWorld*> LoadedWorlds() {
    // The active scene's world comes first, so OverlapPoint prefers its colliders to the survivor
    // scene's.
    std::vector<PhysicsWorld*> worlds;
    if (!Engine::HasCurrent()) return worlds;
    Engine& engine = Engine::Current();
    for (Scene* scene : {&engine.ActiveScene(), &engine.SurvivorScene()}) {
        if (PhysicsWorld* world = PhysicsWorld::Find(*scene)) worlds.push_back(world);
    }
    return worlds;
}

void StepWorlds(Engine& engine, float dt) {
    // The scenes are looked up at each step, so a newly activated scene is stepped without another
    // Install.
    for (Scene* scene : {&engine.ActiveScene(), &engine.SurvivorScene()}) {
        if (PhysicsWorld* world = PhysicsWorld::Find(*scene)) world->Step(dt);
    }
}

}  // namespace

void Physics::Install(Engine& engine) {
    PhysicsHook& hook = engine.SurvivorScene().Extension<PhysicsHook>();
    if (hook.id != 0) return;
    hook.id = engine.AddPhysicsHook([&engine](float dt) { StepWorlds(engine, dt); });
}

bool Physics::IsInstalled(Engine& engine) {
    const PhysicsHook* hook = engine.SurvivorScene().FindExtension<PhysicsHook>();
    return hook != nullptr && hook->id != 0;
}

Vec2 Physics::Gravity() {
    return State().gravity;
}
void Physics::SetGravity(Vec2 gravity) {
    State().gravity = gravity;
}

void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    Settings& s = State();
    // An unchanged pair leaves the version alone, which spares the worlds a refilter.
    if (LayersCollide(layerA, layerB) == collide) return;
    // Both rows are written to keep the table symmetric: for layers 3 and 5, row 3 changes bit 5
    // and row 5 changes bit 3.
    const std::uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (collide) {
        s.collides[layerA] |= bitB;
        s.collides[layerB] |= bitA;
    } else {
        s.collides[layerA] &= ~bitB;
        s.collides[layerB] &= ~bitA;
    }
    ++s.version;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // An invalid layer is never ignored, so LayersCollide gives true for it, while
    // GetLayerCollisionMask gives 0.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return (State().collides[layerA] & (1u << layerB)) == 0;
}

std::uint32_t Physics::GetLayerCollisionMask(int layer) {
    return ValidLayer(layer) ? State().collides[layer] : 0;
}

void Physics::ResetLayerCollisions() {
    Settings& s = State();
    FillDefaultMatrix(s);
    // Bumped even when the matrix was already at its default, which costs only a needless
    // refilter.
    ++s.version;
}

std::uint32_t Physics::LayerMatrixVersion() {
    return State().version;
}

bool Physics::QueriesHitTriggers() {
    return State().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    State().queriesHitTriggers = hit;
}

Collider2D* Physics::OverlapPoint(Vec2 point, std::uint32_t layerMask) {
    for (PhysicsWorld* world : LoadedWorlds()) {
        if (Collider2D* found = world->OverlapPoint(point, layerMask)) return found;
    }
    return nullptr;
}

RaycastHit2D Physics::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) {
    RaycastHit2D best;
    for (PhysicsWorld* world : LoadedWorlds()) {
        const RaycastHit2D hit = world->Raycast(origin, direction, distance, layerMask);
        // Strictly nearer wins, so on a tie the active scene's hit stays.
        if (hit && (!best || hit.distance < best.distance)) best = hit;
    }
    return best;
}

int Physics::OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                             std::vector<Collider2D*>& results) {
    const SceneObject* object = collider.GetObject();
    // Searches only the collider's own scene, unlike the point and ray queries.
    PhysicsWorld* world = object && object->GetScene() ? PhysicsWorld::Find(*object->GetScene()) : nullptr;
    if (world == nullptr) {
        // Cleared here too, so that no pointer from an earlier call stays in the caller's array.
        std::fill(results.begin(), results.end(), nullptr);
        return 0;
    }
    return world->OverlapCollider(collider, filter, results);
}

std::vector<Joint2D*> Physics::JointsConnectedTo(const Rigidbody2D& body) {
    const SceneObject* object = body.GetObject();
    const PhysicsWorld* world =
        object && object->GetScene() ? PhysicsWorld::Find(*object->GetScene()) : nullptr;
    return world ? world->JointsConnectedTo(body) : std::vector<Joint2D*>{};
}

void Physics::SyncTransforms() {
    for (PhysicsWorld* world : LoadedWorlds()) world->SyncTransforms();
}

}  // namespace engine
