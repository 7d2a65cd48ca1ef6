#pragma once
// One breakable block piece: a body with a polygon collider, a mesh drawn from that polygon and an
// outline along it. Tapped tiles explode into pieces that are tiles too; fast-falling tiles go,
// glass goes as soon as a ball touches it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/TileMaterials.h"
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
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

struct TileLooks;

class Tile : public engine::ComponentOf<Tile> {
public:
    /// A special material's value is its row in kTileMaterials; the named ones are those the game
    /// speaks of. Normal is a tile without a special material.
    enum class Material : std::int32_t { Glass = 0, Stone = 1, Bounce = 2, Max = kTileMaterialCount, Normal = 9 };

    /// A tile joins the registry on its first frame and leaves it as it goes; the registry stands
    /// above tiles and listens.
    static inline engine::Notification<Tile*> ActionAddTile;
    static inline engine::Notification<Tile*> ActionRemoveTile;

    engine::TriangulationMode triangulation = engine::TriangulationMode::Legacy;
    bool slicingLimit = false;
    int sliceCounter = 0;
    int maxSlices = 10;
    int nTileNo = 0;  // number within the strip; after set-up strip x 10 + number; 0 for debris
    bool recalculateMass = false;
    engine::Polygon polygon;
    engine::ColliderKind colliderType = engine::ColliderKind::None;
    std::vector<engine::JointInfo> joints;
    /// The special materials' looks, the bounce surface and the debris look; set on the template.
    std::shared_ptr<const TileLooks> looks;

    Material MatNo() const { return m_eMatNo; }
    /// The material's row, or null for Normal (and any value the table has no row for).
    static const TileMaterialRow* RowOf(Material material);

    void Setup();
    /// Gives the tile its row's tap rule, contact and look.
    void SetMaterial(Material nIndex);
    /// Explodes around the tap point (world); none when the tile may not be sliced.
    std::optional<std::vector<engine::Ref<engine::SceneObject>>> Explore(engine::Vec2 vTapPos);
    /// Pushed towards the tap by fAddForceAmount / 10, outlined fDebrisLineWidth wide: the registry's settings.
    void ChangeToDebris(engine::Vec2 vTapPos, float fAddForceAmount, float fDebrisLineWidth);
    /// Leaves the registry and destroys the tile's object (gone at the end of the frame).
    void Remove();
    void RecalculateJoints();
    std::optional<engine::Polygon> GetPolygonToSlice() const;
    std::vector<engine::Ref<engine::SceneObject>> PerformResult(const std::vector<engine::Polygon>& polygons,
                                                                engine::ObjectSlice& slice);
    void SliceJointEvent(const engine::ObjectSlice& slice);

    /// A strip's frame: x -kStripHalfWidth..kStripHalfWidth (the field's width), y -kStripHeight..0.
    static constexpr float kStripHalfWidth = 2.5f;
    static constexpr float kStripHeight = 4.0f;
    /// A strip's tiles lie in its frame; corners may reach this far beyond it.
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
    /// The two digits after "Block_" in a strip's name ("Block_07(Clone)" -> 7); 0 without them.
    static int StripNumberOf(std::string_view name);

private:
    void Awake() override;
    void Start() override;
    void Update() override;

    void Initialize();
    void RefreshOutline();
    void CheckShatter(const TileMaterialRow& row);

    engine::Ref<engine::Rigidbody2D> m_rigidBody;
    engine::Ref<engine::ColliderOutline> m_clrLine;
    engine::Ref<engine::MeshRenderer> m_meshRenderer;
    engine::Ref<engine::PolygonCollider2D> m_collider;
    Material m_eMatNo = Material::Normal;
    std::vector<engine::Collider2D*> m_overlaps;  // the shatter check's results, kept between frames
};
