/*
 * Turns the contacts of one Box2D step into enter, stay and exit callbacks on the components of
 * both objects. BeginStep empties the records, Box2D fills them through BeginContact and PostSolve
 * while the world steps, Collect merges the touching contacts into one pair per two colliders, and
 * Deliver compares those pairs with the previous step's. Calls must come in that order, with
 * Collect before the world next changes, because the records are matched to contacts by raw
 * pointer. Listeners decide how much is kept: a pair without any is merely counted.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

Collider2D* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// Packs the index above the generation, so index 3 with generation 2 gives 0x0000000300000002. Two
// handles that share an index but differ in generation get different keys, which keeps their pairs
// apart.
std::uint64_t KeyPart(const Collider2D& collider) {
    const HandleId id = collider.Handle();
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

Vec2 ToVec(const b2Vec2& v) {
    return {v.x, v.y};
}

// Whether a callback of this collider's contacts would reach anyone: its object's components or
// its body's.
bool Listened(const Collider2D* collider) {
    if (collider == nullptr) return false;
    const SceneObject* object = collider->GetObject();
    if (object->HasContactListeners()) return true;
    const Rigidbody2D* body = collider->attachedRigidbody();
    // A body on the collider's own object was covered by the check above; only a body on another
    // object adds receivers.
    return body && body->GetObject() != object && body->GetObject()->HasContactListeners();
}

bool Listened(const b2Contact& contact) {
    return Listened(ColliderOf(contact.GetFixtureA())) || Listened(ColliderOf(contact.GetFixtureB()));
}

// Velocity of B as seen from A, taken from the linear velocities of the bodies; spin does not
// count.
Vec2 RelativeVelocity(const b2Contact& contact) {
    return ToVec(contact.GetFixtureB()->GetBody()->GetLinearVelocity() -
                 contact.GetFixtureA()->GetBody()->GetLinearVelocity());
}

}  // namespace

// Must run before the world steps. Box2D can reuse a destroyed contact's memory, so a leftover
// record could match a new contact at the same address.
void ContactTracker::BeginStep() {
    m_solved.clear();
    m_begun.clear();
}

void ContactTracker::BeginContact(b2Contact* contact) {
    // Velocities before the solver acts, so an impact reports how fast it came in.
    if (!Listened(*contact)) return;
    m_begun.push_back({contact, RelativeVelocity(*contact)});
}

void ContactTracker::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    // Most pairs of a stack (tile on tile) have no one to tell: their impulses are not kept.
    if (!Listened(*contact)) return;
    // A contact solved more than once in a step gets one record each time; AddPoints adds them up.
    Solved solved{contact, {}, {}, impulse->count};
    for (int i = 0; i < impulse->count && i < b2_maxManifoldPoints; ++i) {
        solved.normal[i] = impulse->normalImpulses[i];
        solved.tangent[i] = impulse->tangentImpulses[i];
    }
    m_solved.push_back(solved);
}

void ContactTracker::Collect(b2World& world) {
    // The last step's pairs move to m_previous for Deliver to compare. Their firstPoint indices
    // lose their meaning here, since m_points is refilled for the new step.
    std::swap(m_pairs, m_previous);
    m_pairs.clear();
    m_points.clear();
    m_entries.clear();
    m_quietKeys.clear();
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
        // A touching contact that was disabled counts as apart, so its pair exits if no other
        // contact holds it.
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        const Collider2D* a = ColliderOf(contact->GetFixtureA());
        const Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b || a == b) continue;
        const std::uint64_t ka = KeyPart(*a), kb = KeyPart(*b);
        // The smaller key part goes first, so a pair has the same key whichever collider Box2D
        // calls A. With ka = 7 and kb = 3 the key is {3, 7} and swapped is true.
        const bool swapped = kb < ka;
        const Key key = swapped ? Key{kb, ka} : Key{ka, kb};
        // Most pairs of a stack (tile on tile) have no one to tell: they are only counted. A
        // listener that comes later sees its pairs enter on its first step.
        if (Listened(a) || Listened(b)) {
            m_entries.push_back({key, contact, swapped});
        } else {
            m_quietKeys.push_back(key);
        }
    }
    // Impulses may come from the regular solve and from time-of-impact sub-steps: sum them later.
    std::sort(m_solved.begin(), m_solved.end(),
              [](const Solved& x, const Solved& y) { return x.contact < y.contact; });
    // FindBegun does a binary search by contact pointer and needs this order.
    std::sort(m_begun.begin(), m_begun.end(),
              [](const Begun& x, const Begun& y) { return x.contact < y.contact; });
    // Brings the contacts of one pair together and leaves m_pairs in key order, which the merge in
    // Deliver depends on.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& x, const Entry& y) { return x.key < y.key; });
    // Each run of equal keys becomes one pair: keys K1, K1, K2 give BuildPair(0, 2) and then
    // BuildPair(2, 3).
    for (std::size_t from = 0; from < m_entries.size();) {
        std::size_t to = from + 1;
        while (to < m_entries.size() && m_entries[to].key == m_entries[from].key) ++to;
        BuildPair(from, to);
        from = to;
    }
}

// Folds the contacts in [from, to) into one pair. Swapped is read per entry, as two contacts of
// the same colliders may list them in opposite order.
void ContactTracker::BuildPair(std::size_t from, std::size_t to) {
    const Entry& head = m_entries[from];
    Collider2D* a = ColliderOf(head.contact->GetFixtureA());
    Collider2D* b = ColliderOf(head.contact->GetFixtureB());
    Pair pair;
    pair.key = head.key;
    pair.first = Ref<Collider2D>(head.swapped ? b : a);
    pair.second = Ref<Collider2D>(head.swapped ? a : b);
    // The pair's points lie in one unbroken run of m_points from here, so nothing else may append
    // until the pair is done.
    pair.firstPoint = static_cast<int>(m_points.size());
    bool haveVelocity = false;
    for (std::size_t i = from; i < to; ++i) {
        const Entry& entry = m_entries[i];
        const b2Contact& contact = *entry.contact;
        // One sensor contact makes the whole pair a trigger, even if its other fixtures are solid.
        if (contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor()) pair.trigger = true;
        if (!haveVelocity) {
            if (const Begun* begun = FindBegun(entry.contact)) {
                pair.relativeVelocity = entry.swapped ? -begun->relativeVelocity : begun->relativeVelocity;
                haveVelocity = true;
            }
        }
        if (!pair.trigger) AddPoints(pair, entry);
    }
    if (pair.trigger) {
        pair.pointCount = 0;
        // Removes points added by solid contacts that came before the sensor one.
        m_points.resize(static_cast<std::size_t>(pair.firstPoint));
    }
    // No contact of the pair began in this step, so the velocity after the step is used.
    if (!haveVelocity) {
        const Vec2 v = RelativeVelocity(*head.contact);
        pair.relativeVelocity = head.swapped ? -v : v;
    }
    m_pairs.push_back(std::move(pair));
}

void ContactTracker::AddPoints(Pair& pair, const Entry& entry) {
    b2Contact& contact = *entry.contact;
    const int count = contact.GetManifold()->pointCount;
    if (count == 0) return;
    b2WorldManifold world;
    contact.GetWorldManifold(&world);
    // Stays zero for a contact without solver records.
    float normalImpulse[b2_maxManifoldPoints] = {};
    float tangentImpulse[b2_maxManifoldPoints] = {};
    const auto range =
        std::equal_range(m_solved.begin(), m_solved.end(), Solved{entry.contact, {}, {}, 0},
                         [](const Solved& x, const Solved& y) { return x.contact < y.contact; });
    for (auto it = range.first; it != range.second; ++it) {
        for (int i = 0; i < it->count && i < b2_maxManifoldPoints; ++i) {
            // Sums by point index: 2.0 from the regular solve and 0.5 from a sub-step report 2.5.
            normalImpulse[i] += it->normal[i];
            tangentImpulse[i] += it->tangent[i];
        }
    }
    // Box2D's normal points from A to B; flipping it for a swapped entry makes it point from first
    // to second.
    const Vec2 normal = entry.swapped ? -ToVec(world.normal) : ToVec(world.normal);
    for (int i = 0; i < count; ++i) {
        m_points.push_back(
            {ToVec(world.points[i]), normal, world.separations[i], normalImpulse[i], tangentImpulse[i]});
        ++pair.pointCount;
    }
}

// The result points into m_begun and holds only until that list changes.
const ContactTracker::Begun* ContactTracker::FindBegun(const b2Contact* contact) const {
    const auto it = std::lower_bound(m_begun.begin(), m_begun.end(), contact,
                                     [](const Begun& x, const b2Contact* c) { return x.contact < c; });
    return it != m_begun.end() && it->contact == contact ? &*it : nullptr;
}

void ContactTracker::Deliver() {
    // Both lists are sorted by key: one merge walk tells new, lasting and ended pairs apart.
    std::size_t old = 0;
    // With previous pairs K1, K2 and current pairs K2, K3, this sends exit for K1, stay for K2,
    // then enter and stay for K3. Handlers must not cause Collect or Clear to run, as both change
    // the lists being walked.
    for (const Pair& pair : m_pairs) {
        while (old < m_previous.size() && m_previous[old].key < pair.key) {
            Send(Phase::Exit, m_previous[old], true);
            Send(Phase::Exit, m_previous[old], false);
            ++old;
        }
        const bool lasting = old < m_previous.size() && m_previous[old].key == pair.key;
        if (lasting) {
            ++old;
        } else {
            Send(Phase::Enter, pair, true);
            Send(Phase::Enter, pair, false);
        }
        Send(Phase::Stay, pair, true);
        Send(Phase::Stay, pair, false);
    }
    for (; old < m_previous.size(); ++old) {
        Send(Phase::Exit, m_previous[old], true);
        Send(Phase::Exit, m_previous[old], false);
    }
}

int ContactTracker::PairCount() const {
    // Counted on request only: a pair of several fixtures touches through several contacts.
    std::sort(m_quietKeys.begin(), m_quietKeys.end());
    // Dropping the duplicates for good is harmless: a repeated call finds the same distinct keys.
    const auto distinct = std::unique(m_quietKeys.begin(), m_quietKeys.end()) - m_quietKeys.begin();
    m_quietKeys.resize(static_cast<std::size_t>(distinct));
    return static_cast<int>(m_pairs.size()) + static_cast<int>(distinct);
}

// With m_previous empty too, a listened pair still touching at the next Collect enters again.
void ContactTracker::Clear() {
    m_quietKeys.clear();
    m_pairs.clear();
    m_previous.clear();
    m_points.clear();
    BeginStep();
}

// Tells one side of the pair; toFirst picks the first collider as receiver and the second as the
// incoming one. Listeners are checked again because earlier handlers may have changed them.
void ContactTracker::Send(Phase phase, const Pair& pair, bool toFirst) {
    Collider2D* own = toFirst ? pair.first.Get() : pair.second.Get();
    Collider2D* other = toFirst ? pair.second.Get() : pair.first.Get();
    // A pair whose collider was destroyed ends silently: there is nothing left to name.
    if (own == nullptr || other == nullptr || !Listened(own)) return;
    SceneObject* ownObject = own->GetObject();
    Rigidbody2D* body = own->attachedRigidbody();
    // Null when the body sits on the collider's own object, so its components are not called
    // twice.
    SceneObject* bodyObject = body && body->GetObject() != ownObject ? body->GetObject() : nullptr;

    if (pair.trigger) {
        auto call = [&](Component& c) {
            switch (phase) {
                case Phase::Enter:
                    c.OnTriggerEnter2D(*other);
                    break;
                case Phase::Stay:
                    c.OnTriggerStay2D(*other);
                    break;
                case Phase::Exit:
                    c.OnTriggerExit2D(*other);
                    break;
            }
        };
        CallComponents(ownObject, call);
        CallComponents(bodyObject, call);
        return;
    }

    // One scratch object serves all calls and is overwritten by the next Send, so a handler must
    // copy what it wants to keep.
    Collision2D& collision = m_scratch;
    collision.collider = other;
    collision.otherCollider = own;
    collision.rigidbody = other->attachedRigidbody();
    collision.gameObject = other->GetObject();
    // Stored as second minus first, which is already incoming minus receiver when the first
    // collider receives.
    collision.relativeVelocity = toFirst ? pair.relativeVelocity : -pair.relativeVelocity;
    collision.contacts.clear();
    // An exiting pair comes from the previous step, whose points are gone, so its contact list
    // stays empty.
    if (phase != Phase::Exit) {
        for (int i = 0; i < pair.pointCount; ++i) {
            ContactPoint2D point = m_points[static_cast<std::size_t>(pair.firstPoint + i)];
            // Stored from first to second; the receiver wants it pointing at itself.
            if (toFirst) point.normal = -point.normal;
            collision.contacts.push_back(point);
        }
    }
    auto call = [&](Component& c) {
        switch (phase) {
            case Phase::Enter:
                c.OnCollisionEnter2D(collision);
                break;
            case Phase::Stay:
                c.OnCollisionStay2D(collision);
                break;
            case Phase::Exit:
                c.OnCollisionExit2D(collision);
                break;
        }
    };
    CallComponents(ownObject, call);
    CallComponents(bodyObject, call);
}

// Calls the object's contact-handling components, or none if it is null, being destroyed or
// inactive.
template <class F>
void ContactTracker::CallComponents(SceneObject* object, F&& call) {
    if (object == nullptr || object->IsDestroying() || !object->activeInHierarchy()) return;
    // Handlers may add, disable or destroy components: walk a snapshot of references.
    m_receivers.clear();
    for (const auto& component : object->components()) {
        if (component->HandlesContacts()) m_receivers.emplace_back(component.get());
    }
    if (m_receivers.empty()) return;
    for (const Ref<Component>& ref : m_receivers) {
        // Looked up just before the call, so a component destroyed or disabled by an earlier
        // handler is skipped; one added meanwhile waits for the next call.
        Component* c = ref.Get();
        if (c && c->enabled()) call(*c);
    }
}

}  // namespace engine
