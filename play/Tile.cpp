/*
 * Gives a strip's tile its shape, material and joints, and breaks it into pieces that are tiles
 * themselves. Start builds the mesh from the collider and announces the tile through
 * ActionAddTile; Remove is the matching way out. Explore cuts the world outline around a tap and
 * hands the polygons to PerformResult, which copies this object once per piece, removes the
 * original and lets SliceJointEvent sort out the joints. ChangeToDebris turns a tile into a loose
 * piece, and Update removes whatever moves up or down too fast. OutlineFault stands apart: it
 * checks an outline against the limits of the physics.
 */
#include "play/Tile.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/ContactFilter2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/poly/ConvexDecomposition.h"
#include "engine/poly/Slicing.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/MeshRenderer.h"
#include "platform/Random.h"
#include "play/PlayLayers.h"
#include "play/TileLooks.h"

using namespace engine;

// The materials the game names must sit on the rows that carry them.
static_assert(kTileMaterials[static_cast<std::size_t>(Tile::Material::Glass)].name == "Glass");
static_assert(kTileMaterials[static_cast<std::size_t>(Tile::Material::Stone)].name == "Stone");
static_assert(kTileMaterials[static_cast<std::size_t>(Tile::Material::Bounce)].name == "Bounce");
// Keeps Normal outside the table, so RowOf returns null for it and it gets no contact rule or
// look.
static_assert(kTileMaterialCount <= static_cast<int>(Tile::Material::Normal), "material values run into Normal");

namespace {
// Compared with vertical speed only, upwards or downwards.
constexpr float kRemoveSpeed = 20.0f;
constexpr int kMaxPieces = 10;
constexpr int kShatterOverlapCapacity = 12;
const Color kDebrisOutline = Color::FromBytes(19, 19, 19, 255);

// The physics sums the body's inertia about its origin in single precision, then takes away the
// centre's share; what is left must stay well above that sum's rounding or the body is refused.
constexpr double kMinInertiaShare = 64.0 * FLT_EPSILON;

// The frame's origin is the middle of the strip's top edge: x spreads to both sides and y runs
// down to -kStripHeight, with kOutlineMargin allowed all round. NaN and infinite coordinates fail.
bool InsideFrame(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) &&
           std::fabs(p.x) <= Tile::kStripHalfWidth + Tile::kOutlineMargin &&
           p.y <= Tile::kOutlineMargin && p.y >= -Tile::kStripHeight - Tile::kOutlineMargin;
}

// Corners the physics would weld into one.
bool HasWeldedCorners(const std::vector<Vec2>& corners) {
    const float weld = kConvexWeldDistance * kConvexWeldDistance;
    // Compares every pair, not just neighbours, because a narrow outline can bring distant corners
    // together.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            if ((corners[i] - corners[j]).LengthSquared() < weld) return true;
        }
    }
    return false;
}

struct MassSums {
    double area = 0, cx = 0, cy = 0, inertia = 0;  // about the body origin, density 1
};

// A convex counter-clockwise piece's area, first moments and polar second moment, in double.
void AddPiece(const Polygon& piece, MassSums& sums) {
    const std::vector<Vec2>& p = piece.Points();
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double x0 = p[i].x, y0 = p[i].y, x1 = p[(i + 1) % p.size()].x, y1 = p[(i + 1) % p.size()].y;
        // Twice the signed area of the triangle from the origin to this edge. Parts outside the
        // piece cancel out over the whole loop, so the origin need not lie inside it.
        const double cross = x0 * y1 - x1 * y0;
        sums.area += cross / 2;
        // cx and cy are first moments, not yet the centre; that takes a division by the area.
        sums.cx += (x0 + x1) * cross / 6;
        sums.cy += (y0 + y1) * cross / 6;
        sums.inertia += (x0 * x0 + x0 * x1 + x1 * x1 + y0 * y0 + y0 * y1 + y1 * y1) * cross / 12;
    }
}

// Returns the first fault as text, or an empty string for a usable piece. The corner count is
// tested before the geometry that needs at least three corners.
std::string PieceFault(const Polygon& piece) {
    if (piece.Size() < 3 || piece.Size() > static_cast<std::size_t>(kMaxConvexVertices))
        return Log::Join("a convex piece has ", piece.Size(), " corners (the physics takes 3 to ",
                         kMaxConvexVertices, ")");
    if (!piece.IsConvex()) return "a piece is not strictly convex";
    if (HasWeldedCorners(piece.Points())) return "a piece has corners the physics would weld";
    // Written as a negated comparison so that a NaN area is a fault too.
    if (!(piece.SignedArea() >= kMinConvexArea)) return "a piece is too small for the physics";
    return {};
}

}  // namespace

// Returns the first fault found, or an empty string when the outline can be used. The order
// matters: count, frame and spacing are checked before the polygon is examined, and self-crossing
// before area and decomposition, which mean little for a crossed outline.
std::string Tile::OutlineFault(const std::vector<Vec2>& outline) {
    if (outline.size() < 3 || outline.size() > kMaxOutlineCorners)
        return Log::Join(outline.size(), " corners (a tile has 3 to ", kMaxOutlineCorners, ")");
    for (const Vec2& p : outline) {
        if (!InsideFrame(p)) return Log::Join("corner ", p.x, ",", p.y, " lies outside the strip frame");
    }
    if (HasWeldedCorners(outline)) return Log::Join("corners closer than ", kConvexWeldDistance, " apart");
    const Polygon shape(outline);
    if (!shape.IsSimple()) return "the outline crosses itself";
    const double area = shape.Area();
    if (!(area >= kMinOutlineArea)) return Log::Join("area ", area, " is below ", kMinOutlineArea);

    // The outline may be concave, but the physics takes convex pieces with a limited corner count,
    // so each piece has to pass on its own and adds to the sums of the whole body.
    const std::vector<Polygon> pieces = ConvexDecompose(shape, kMaxConvexVertices);
    MassSums sums;
    for (const Polygon& piece : pieces) {
        if (std::string fault = PieceFault(piece); !fault.empty()) return fault;
        AddPiece(piece, sums);
    }
    // The pieces are the body: they must cover the outline, not just part of it.
    if (!(sums.area >= 0.99 * area)) return "its convex pieces do not cover the outline";
    // The centre's share by the parallel axis theorem, area times squared distance of the centre
    // from the origin. A unit square with a corner at the origin has area 1, moments 0.5 and 0.5
    // and inertia 2/3; the share is 0.5, which leaves 1/6. The area check above keeps the divisor
    // positive.
    const double centre = (sums.cx * sums.cx + sums.cy * sums.cy) / sums.area;
    if (!(sums.inertia - centre >= kMinInertiaShare * sums.inertia))
        return "its body would have no rotational inertia";
    return {};
}

// Any of these may be missing on an object, so the other methods test each reference before using
// it.
void Tile::Awake() {
    m_rigidBody = Ref<Rigidbody2D>(GetComponent<Rigidbody2D>());
    m_clrLine = Ref<ColliderOutline>(GetComponent<ColliderOutline>());
    m_meshRenderer = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
    m_collider = Ref<PolygonCollider2D>(GetComponent<PolygonCollider2D>());
}

void Tile::Start() {
    Initialize();
    // A tile of several outlines has just been replaced by its parts: only they register.
    if (GetObject()->IsDestroying()) return;
    // Collected before the announcement, so listeners meet a tile whose joint list is already
    // filled.
    RecalculateJoints();
    ActionAddTile.Raise(this);
}

// Listeners are told while the tile is still whole. PerformResult goes on reading members after
// this call, so the destruction must not take effect at once. A tile split up in Initialize passes
// through here without ever having been announced by ActionAddTile.
void Tile::Remove() {
    ActionRemoveTile.Raise(this);
    Destroy(GetObject());
}

void Tile::Initialize() {
    // Set before any splitting, because PerformResult reads it to decide which collider has to go.
    colliderType = ObjectPolygons::KindOf(*GetObject());
    std::vector<Polygon> paths = ObjectPolygons::PolygonsFromCollider(*GetObject());
    if (paths.size() > 1) {
        // A tile laid out with several outlines becomes one tile per outline. The pieces are
        // placed from world outlines, so the local paths go to the world first.
        for (Polygon& path : paths) path = ObjectPolygons::ToWorld(path, *transform());
        ObjectSlice slice;
        PerformResult(paths, slice);
    }
    // If the collider yields no outline, polygon keeps its earlier value and the mesh is built
    // from that.
    if (auto outline = ObjectPolygons::PolygonFromCollider(*GetObject(), colliderType)) polygon = *outline;
    ObjectPolygons::MeshFromPolygon(polygon, *GetObject(), {1, 1}, {0, 0}, triangulation);
    RefreshOutline();
}

// Draws every path of the collider, so it has to be called again whenever the collider's shape
// changes.
void Tile::RefreshOutline() {
    if (!m_clrLine) return;
    std::vector<std::vector<Vec2>> paths;
    for (const Polygon& p : ObjectPolygons::PolygonsFromCollider(*GetObject())) paths.push_back(p.Points());
    m_clrLine->SetPaths(std::move(paths));
}

void Tile::Update() {
    // A vertical speed of 20 or more ends the tile, such as a piece that has fallen long enough;
    // sideways speed does not count. The return keeps the shatter check from removing it a second
    // time.
    if (m_rigidBody && std::fabs(m_rigidBody->velocity().y) >= kRemoveSpeed) {
        Remove();
        return;
    }
    const TileMaterialRow* row = RowOf(m_eMatNo);
    if (row && row->contact == TileContact::Shatters) CheckShatter(*row);
}

// Asks the physics for overlaps on each update and reacts only to objects tagged "Ball". It
// returns after the first hit, so two balls touching at once still raise ActionRemoveTile once.
void Tile::CheckShatter(const TileMaterialRow& row) {
    if (!m_collider) return;
    m_overlaps.resize(kShatterOverlapCapacity);
    const int count = Physics::OverlapCollider(*m_collider, ContactFilter2D{}, m_overlaps);
    for (int i = 0; i < count; ++i) {
        if (m_overlaps[i] && m_overlaps[i]->CompareTag("Ball")) {
            Log::Info("> ", row.name, " Destory by Ball");
            Remove();
            return;
        }
    }
}

// The number comes from the parent's name, so a tile has to hang directly under its strip; without
// a parent it is 0.
int Tile::StripNumber() const {
    const Transform* parent = transform()->parent();
    return parent ? StripNumberOf(parent->name()) : 0;
}

// Reads exactly the characters at positions 6 and 7: "Block_07" and "Block_07 (1)" both give 7,
// while "Block_7" is too short and gives 0. The six characters in front are not checked. Both
// places must be digits of the number, so "Block_7a" gives 0 as well.
int Tile::StripNumberOf(std::string_view name) {
    if (name.size() < 8) return 0;
    int number = 0;
    const auto [end, ec] = std::from_chars(name.data() + 6, name.data() + 8, number);
    return ec == std::errc() && end == name.data() + 8 ? number : 0;
}

// Puts the strip number in front of the tile's own digit: tile 3 in strip 12 becomes 123. It adds
// to the current value, so a second call on the same tile would add the strip again.
void Tile::Setup() { nTileNo += StripNumber() * 10; }

// Null for a value outside the table, Normal included; callers must test for it.
const TileMaterialRow* Tile::RowOf(Material material) {
    const int index = static_cast<int>(material);
    return index >= 0 && index < kTileMaterialCount ? &kTileMaterials[static_cast<std::size_t>(index)] : nullptr;
}

// The value is stored even without a table row, and Update takes the contact rule from it. Tag,
// layer and physics material set here are not put back by a later call with a plainer material.
void Tile::SetMaterial(Material nIndex) {
    m_eMatNo = nIndex;
    const TileMaterialRow* row = RowOf(nIndex);
    if (!row) return;
    if (row->tap == TileTap::Refused) GetObject()->SetTag(std::string(row->name));
    switch (row->contact) {
        case TileContact::Solid:
            break;
        case TileContact::Shatters:
            // The ball still collides with this layer; DefinePlayFieldLayers lets it pass only the
            // supports and debris.
            GetObject()->SetLayer(kLayerDefault);
            break;
        case TileContact::Bounces:
            if (m_collider && looks) m_collider->SetSharedMaterial(looks->matTileBounce);
            break;
    }
    if (!m_meshRenderer || !looks) return;
    // A missing look leaves the previous material on the mesh and only logs a warning.
    if (auto look = looks->Look(*row)) {
        m_meshRenderer->SetMaterial(std::move(look));
    } else {
        Log::Warning("# no look \"", row->look, "\" for the tile material ", row->name);
    }
}

// The list holds joints that connect to this body, and SliceJointEvent uses it to rewire them. It
// has to be refreshed when a neighbour is replaced by its pieces.
void Tile::RecalculateJoints() {
    if (m_rigidBody) joints = ObjectPolygons::JointsConnectedTo(*m_rigidBody);
}

std::optional<Polygon> Tile::GetPolygonToSlice() const {
    // sliceCounter counts generations, since each piece gets its source's value plus one. With
    // maxSlices 2, a tile at 0 or 1 can be cut and one at 2 cannot.
    if (slicingLimit && sliceCounter >= maxSlices) return std::nullopt;
    auto local = ObjectPolygons::PolygonFromCollider(*GetObject(), colliderType);
    if (!local) return std::nullopt;
    return ObjectPolygons::ToWorld(*local, *transform());
}

// No value means the tile could not be cut. An empty list means the cut gave no pieces. In both
// cases the tile stays where it is.
std::optional<std::vector<Ref<SceneObject>>> Tile::Explore(Vec2 vTapPos) {
    const auto world = GetPolygonToSlice();
    if (!world) return std::nullopt;
    const SliceResult pieces = Explode(*world, vTapPos, kMaxPieces, platform::Random::Shared());
    ObjectSlice slice = ObjectSlice::FromPoint(vTapPos);
    return PerformResult(pieces.polygons, slice);
}

// Expects the polygons in world space. Each one becomes a copy of this object with its own
// collider; afterwards this tile is removed and the joints are handed over, so the caller should
// go on with the returned pieces.
std::vector<Ref<SceneObject>> Tile::PerformResult(const std::vector<Polygon>& polygons, ObjectSlice& slice) {
    std::vector<Ref<SceneObject>> result;
    // Without this the tile would be removed with nothing in its place.
    if (polygons.empty()) return result;

    float sourceArea = 1;
    if (recalculateMass) {
        const auto local = ObjectPolygons::PolygonFromCollider(*GetObject(), colliderType);
        // An area of 0 marks a missing outline; the test at the mass below then skips the division
        // and the copy keeps its mass.
        sourceArea = local ? local->Area() : 0;
    }
    Transform* source = transform();
    int n = 0;
    for (const Polygon& piece : polygons) {
        // The copy carries every component's settings and enabled flag along.
        SceneObject* copy = Instantiate(GetObject(), source->parent());
        result.emplace_back(copy);
        Tile* tile = copy->GetComponent<Tile>();
        tile->sliceCounter = sliceCounter + 1;
        tile->maxSlices = maxSlices;
        copy->SetName(name() + " (" + std::to_string(++n) + ")");
        copy->transform()->SetPosition(source->position());
        copy->transform()->SetRotation(source->rotation());
        copy->transform()->SetLocalScale(source->localScale());

        // Only valid once the copy stands exactly where the source stands, because the world
        // outline is converted through the copy's own transform.
        const Polygon localPiece = ObjectPolygons::ToLocal(piece, *copy->transform());
        if (m_rigidBody) {
            auto* body = copy->GetComponent<Rigidbody2D>();
            body->SetVelocity(m_rigidBody->velocity());
            body->SetAngularVelocity(m_rigidBody->angularVelocity());
            // Mass is shared out by area: a source of mass 2 and area 4 gives a piece of area 1 a
            // mass of 0.5.
            if (recalculateMass && sourceArea > 0) body->SetMass(m_rigidBody->mass() * (localPiece.Area() / sourceArea));
        }
        std::shared_ptr<PhysicsMaterial2D> material;
        bool trigger = false;
        // Read before the old collider goes, so that the new one can take over its surface and
        // trigger setting.
        if (auto* old = copy->GetComponent<Collider2D>()) {
            material = old->sharedMaterial();
            trigger = old->isTrigger();
        }
        // These kinds cannot hold a free outline, so they make way for a polygon collider.
        if (colliderType == ColliderKind::Box || colliderType == ColliderKind::Circle ||
            colliderType == ColliderKind::Capsule) {
            Destroy(copy->GetComponent<Collider2D>());
        }
        PolygonCollider2D* collider = ObjectPolygons::ColliderFromPolygon(localPiece, *copy);
        collider->SetSharedMaterial(material);
        collider->SetIsTrigger(trigger);
    }
    Remove();
    slice.pieces = result;
    // Comes after the loop because it tests points against the new colliders of all pieces.
    SliceJointEvent(slice);
    return result;
}

// Handles both ends. Joints copied along with the pieces stay only on a piece that contains their
// anchor; joints of other bodies that held the old tile are connected to the piece that contains
// their point. The copies share the source's transform, so local points of the source can be
// tested in a piece unchanged.
void Tile::SliceJointEvent(const ObjectSlice& slice) {
    const auto inside = [](SceneObject& piece, Vec2 localPoint) {
        const auto outline = ObjectPolygons::PolygonFromCollider(piece);
        return outline && outline->Contains(localPoint);
    };
    for (const Ref<SceneObject>& pieceRef : slice.pieces) {
        SceneObject* piece = pieceRef.Get();
        if (!piece) continue;
        for (const JointInfo& info : ObjectPolygons::JointsOf(*piece)) {
            Joint2D* joint = info.joint.Get();
            if (!joint) continue;
            if (!inside(*piece, info.anchor)) {
                Destroy(joint);
            } else if (Rigidbody2D* other = joint->connectedBody()) {
                // The neighbour's list was made for the old tile's joints, so it is rebuilt to
                // include this copy's joint.
                if (Tile* tile = other->GetComponent<Tile>()) tile->RecalculateJoints();
            }
        }
    }
    if (!m_rigidBody) return;
    for (const JointInfo& info : joints) {
        Joint2D* joint = info.joint.Get();
        if (!joint) continue;
        for (const Ref<SceneObject>& pieceRef : slice.pieces) {
            SceneObject* piece = pieceRef.Get();
            if (!piece) continue;
            // A hinge is tested at the tile's local origin, other joints at their connected
            // anchor. If two pieces contain the point, the later one in the list gets the joint.
            const Vec2 point = joint->kind() == JointKind::Hinge ? Vec2{0, 0} : joint->connectedAnchor();
            if (inside(*piece, point)) joint->SetConnectedBody(piece->GetComponent<Rigidbody2D>());
        }
    }
}

// The push points from the tile's origin towards the tap: an amount of 50 with the tap straight to
// the right gives the force (5, 0). A tap exactly on the origin pushes to the right, as atan2(0,
// 0) is 0. Pieces keep their source's position, so unmoved pieces of one tile share the direction,
// while each is pushed at its own centre.
void Tile::ChangeToDebris(Vec2 vTapPos, float fAddForceAmount, float fDebrisLineWidth) {
    const Vec3 pos = transform()->position();
    const float angle = std::atan2(vTapPos.y - pos.y, vTapPos.x - pos.x);
    const float amount = fAddForceAmount / 10.0f;
    const Vec2 force{amount * std::cos(angle), amount * std::sin(angle)};
    if (m_rigidBody) {
        const auto local = ObjectPolygons::PolygonFromCollider(*GetObject(), colliderType);
        // The piece's bounds centre, taken to the world: the same piece gets the same push at any depth.
        const Vec2 point = local ? ObjectPolygons::ToWorld(*local, *transform()).Bounds().Center()
                                 : Vec2{pos.x, pos.y};
        m_rigidBody->AddForceAtPosition(force, point, ForceMode2D::Force);
    }
    if (m_clrLine) {
        m_clrLine->SetLineWidth(fDebrisLineWidth);
        m_clrLine->SetColor(kDebrisOutline);
        m_clrLine->SetLineMode(LineMode::Glow);
    }
    // Debris collides with nothing, so the piece drops through the field until its speed makes
    // Update remove it.
    GetObject()->SetLayer(kLayerDebris);
    const Vec3 local = transform()->localPosition();
    transform()->SetLocalPosition({local.x, local.y, -0.1f});
    nTileNo = 0;
    if (m_meshRenderer && looks) m_meshRenderer->SetMaterial(looks->matDebris);
}
