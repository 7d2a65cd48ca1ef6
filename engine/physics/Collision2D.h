#pragma once
// What a contact callback receives. Pointers are borrowed for the call only.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct ContactPoint2D {
    Vec2 point;            ///< world point between the two surfaces
    Vec2 normal;           ///< unit vector from the incoming collider towards the receiver's collider
    float separation = 0;  ///< negative while overlapping
    /// Impulses the solver applied at this point during the step (N·s); 0 for a resting contact
    /// whose bodies sleep.
    float normalImpulse = 0;
    float tangentImpulse = 0;
};

struct Collision2D {
    Collider2D* collider = nullptr;       ///< the incoming collider (the other object's)
    Collider2D* otherCollider = nullptr;  ///< the receiver's own collider
    Rigidbody2D* rigidbody = nullptr;     ///< the incoming collider's body, null for a static collider
    SceneObject* gameObject = nullptr;    ///< the incoming collider's object
    std::vector<ContactPoint2D> contacts;
    /// Incoming body's velocity minus the receiver's; on enter, as it was before the impact.
    Vec2 relativeVelocity;
};

}  // namespace engine
