#pragma once
// Records what Box2D reports during a step (contact starts, solver impulses), reads the touching
// pairs of colliders after it, and delivers enter / stay / exit callbacks to the components of both
// objects. Engine-internal: only PhysicsWorld uses it.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision2D.h"

namespace engine {

class Collider2D;

class ContactTracker final : public b2ContactListener {
public:
    /// Forgets the solver records of the previous step.
    void BeginStep();
    void BeginContact(b2Contact* contact) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    /// Reads the world's touching contacts after the step as this step's collider pairs.
    void Collect(b2World& world);
    /// Callbacks for this step's pairs against the previous step's: enter on the first step of a
    /// pair, stay on every step it lasts (the first too), exit on the step after its last.
    void Deliver();
    /// Drops every pair without callbacks.
    void Clear();

    /// Pairs touching after the last step (triggers included).
    int PairCount() const;

private:
    struct Key {
        std::uint64_t low = 0, high = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        Key key;
        b2Contact* contact;
        bool swapped;  // fixture A belongs to the pair's second collider
    };
    struct Pair {
        Key key;
        Ref<Collider2D> first, second;
        bool trigger = false;
        int firstPoint = 0, pointCount = 0;
        Vec2 relativeVelocity;  // second's body minus first's
    };
    struct Solved {
        const b2Contact* contact;
        float normal[b2_maxManifoldPoints];
        float tangent[b2_maxManifoldPoints];
        int count;
    };
    struct Begun {
        const b2Contact* contact;
        Vec2 relativeVelocity;  // B's body minus A's
    };
    enum class Phase { Enter, Stay, Exit };

    void BuildPair(std::size_t from, std::size_t to);
    void AddPoints(Pair& pair, const Entry& entry);
    const Begun* FindBegun(const b2Contact* contact) const;
    void Send(Phase phase, const Pair& pair, bool toFirst);
    template <class F>
    void CallComponents(SceneObject* object, F&& call);

    std::vector<Solved> m_solved;
    std::vector<Begun> m_begun;
    std::vector<Entry> m_entries;
    std::vector<Pair> m_pairs, m_previous;  // sorted by key; pairs someone listens to
    mutable std::vector<Key> m_quietKeys;   // this step's pairs nobody listens to
    std::vector<ContactPoint2D> m_points;   // this step's, normals from first to second
    Collision2D m_scratch;
    std::vector<Ref<Component>> m_receivers;
};

}  // namespace engine
