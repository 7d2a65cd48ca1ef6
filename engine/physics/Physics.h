#pragma once
// The physics module's entry points: installing the step into the frame loop, the global settings
// (gravity, the layer collision matrix) and queries over the worlds of the loaded scenes.
//
// Each scene has its own PhysicsWorld. The program calls Physics::Install(engine) once after making
// the engine; creating the first body or collider installs it too, so tests need not.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/ContactFilter2D.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Engine;
class Collider2D;
class Joint2D;
class Rigidbody2D;

constexpr std::uint32_t kAllLayers = ~0u;

class Physics {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    /// Adds the physics step to the engine's fixed steps (after FixedUpdate). Idempotent per engine.
    static void Install(Engine& engine);
    static bool IsInstalled(Engine& engine);

    static Vec2 Gravity();
    /// Applies to every world from its next step.
    static void SetGravity(Vec2 gravity);

    // Layer collision matrix over the named layers (engine/core/Layers.h): one table for all
    // worlds, every pair colliding until the program says otherwise. Changes refilter existing
    // contacts.
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) {
        SetLayerCollision(layerA, layerB, !ignore);
    }
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static bool LayersCollide(int layerA, int layerB) { return !GetIgnoreLayerCollision(layerA, layerB); }
    /// Layers that collide with the given one, as a mask.
    static std::uint32_t GetLayerCollisionMask(int layer);
    /// Back to every layer colliding with every layer.
    static void ResetLayerCollisions();
    /// Bumped on every change of the matrix; worlds refilter when it moves.
    static std::uint32_t LayerMatrixVersion();

    /// Whether queries report trigger colliders (on by default).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Queries over the worlds of the active and the survivor scene. They see bodies as of the last
    // step or SyncTransforms: a transform moved since then is not seen yet.
    /// A collider containing the point on one of the mask's layers, or null.
    static Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = kAllLayers);
    /// The nearest hit along the ray. A collider containing the origin is hit at distance 0, so a
    /// zero direction (or distance) finds the collider at the origin.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                std::uint32_t layerMask = kAllLayers);
    /// Fills results (its size is the capacity, like a fixed array) with colliders overlapping or
    /// touching the collider, the collider itself excluded; clears the unused entries; returns the
    /// count.
    static int OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                               std::vector<Collider2D*>& results);
    /// Joints of other bodies whose connected body is this one.
    static std::vector<Joint2D*> JointsConnectedTo(const Rigidbody2D& body);
    /// Applies transform moves and collider changes to the bodies now instead of before the next step.
    static void SyncTransforms();
};

}  // namespace engine
