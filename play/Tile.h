#pragma once
// One breakable block piece: a body with a polygon collider, a mesh drawn from that polygon and an
// outline along it. Tapped tiles explode into pieces that are tiles too; fast-falling tiles go,
// glass goes as soon as a ball touches it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/poly/Polygon.h"
#include "engine/poly/Triangulation.h"
#include "engine/slicing/ObjectPolygons.h"

namespace engine {
class Rigidbody2D;
class PolygonCollider2D;
class MeshRenderer;
class ColliderOutline;
class Collider2D;
}  // namespace engine

class Tile : public engine::ComponentOf<Tile> {
public:
    enum class Material { Glass = 0, Stone = 1, Bounce = 2, Max = 3, Normal = 9 };

    engine::TriangulationMode triangulation = engine::TriangulationMode::Legacy;
    bool slicingLimit = false;
    int sliceCounter = 0;
    int maxSlices = 10;
    int nTileNo = 0;  // number within the strip; after set-up strip x 10 + number; 0 for debris
    bool recalculateMass = false;
    engine::Polygon polygon;
    engine::ColliderKind colliderType = engine::ColliderKind::None;
    std::vector<engine::JointInfo> joints;

    Material MatNo() const { return m_eMatNo; }

    void Setup();
    void SetMaterial(Material nIndex);
    /// Explodes around the tap point (world); none when the tile may not be sliced.
    std::optional<std::vector<engine::Ref<engine::SceneObject>>> Explore(engine::Vec2 vTapPos);
    void ChangeToDebris(engine::Vec2 vTapPos);
    void RecalculateJoints();
    std::optional<engine::Polygon> GetPolygonToSlice() const;
    std::vector<engine::Ref<engine::SceneObject>> PerformResult(const std::vector<engine::Polygon>& polygons,
                                                                engine::ObjectSlice& slice);
    void SliceJointEvent(const engine::ObjectSlice& slice);

    /// A strip's tiles lie in its frame, x -2.5..2.5 and y -4..0; corners may reach this far beyond it.
    static constexpr float kOutlineMargin = 1.0f;
    /// The fewest square units a tile may cover, and the most corners its outline may have.
    static constexpr float kMinOutlineArea = 1e-4f;
    static constexpr std::size_t kMaxOutlineCorners = 64;
    /// Why the physics cannot take this outline (strip coordinates) as a tile body, empty when it can:
    /// finite corners within the margin of the frame, no edges crossing, enough area, and convex
    /// pieces that the physics engine accepts as they are.
    static std::string OutlineFault(const std::vector<engine::Vec2>& outline);

    /// The strip number in the parent strip's name ("Block_07(Clone)" -> 7), 0 when there is none.
    int StripNumber() const;

private:
    void Awake() override;
    void Start() override;
    void Update() override;

    void Initialize();
    void RefreshOutline();
    void CheckGlassTouch();

    engine::Ref<engine::Rigidbody2D> m_rigidBody;
    engine::Ref<engine::ColliderOutline> m_clrLine;
    engine::Ref<engine::MeshRenderer> m_meshRenderer;
    engine::Ref<engine::PolygonCollider2D> m_collider;
    Material m_eMatNo = Material::Normal;
    std::vector<engine::Collider2D*> m_overlaps;  // the glass check's results, kept between frames
};
