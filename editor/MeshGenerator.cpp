/*
 * Builds a flat mesh from a list of 2D corners and passes its outline on to colliders and a line.
 * Setup makes sure there is a mesh holder and a usable polygon, and decides whether the present
 * mesh may stay; BuildMesh then cuts the inside into triangles and, if asked, adds a rim. The
 * working vertices and triangles stay in the component after the build, and the colliders take
 * their outline from them, not from the finished mesh. The rail is read from the polygon collider,
 * so the order is mesh, collider, rail.
 */
#include "editor/MeshGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"

namespace PlanarMeshGenerator {

using engine::Vec2;
using engine::Vec3;

namespace {

// Looking along -z makes a counter-clockwise turn come out negative in SignedAngleBetween; ear
// clipping and the rim both choose their cases by that sign.
constexpr Vec3 kViewAxis{0, 0, -1};
// Reset writes these two back. They equal the member initialisers in the header, so change both
// places together.
constexpr float kRimDefaultWidth = 0.7f;
constexpr float kRimDefaultFade = 1.5f;
constexpr const char* kTooFewPoints = "MeshGenerator needs at least 3 points to build mesh";

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
/// The unit vector, or zero for a vector too short to have a direction.
Vec2 Normalized(Vec2 v) {
    const float length = v.Length();
    return length > 1e-5f ? v / length : Vec2{};
}
// Dropping z loses nothing for the rim normals: a flat vector crossed with kViewAxis stays in the
// x-y plane.
Vec2 Normalized(Vec3 v) {
    return Normalized(v.xy());
}

/// This engine is 2D: no object ever carries a 3D collider, so nothing blocks the 2D ones.
bool HasCollider3D(const engine::SceneObject&) {
    return false;
}

}  // namespace

// ---- life and set-up -------------------------------------------------------------------------

void MeshGenerator::OnEnable() {
    Setup();
}

bool MeshGenerator::Setup() {
    bool changed = false;
    if (!meshFilter) {
        meshFilter = GetComponent<engine::MeshFilter>();
        if (!meshFilter) {
            meshFilter = GetObject()->AddComponent<engine::MeshFilter>();
            changed = true;
        }
    }
    if (points.size() <= 2) {
        // The default triangle (3, 0), (0, 3), (-3, 0) runs counter-clockwise, as ear clipping
        // expects.
        points = {Vec2{1, 0} * 3, Vec2{0, 1} * 3, Vec2{-1, 0} * 3};
        numOfPolygonPointsOnLastMesh = 3;
        changed = true;
    }
    // With the default flags (linkedToClones false, wasLinkedToClones true) this test fails, so
    // the first Setup builds a mesh even if the holder already has one. After that
    // wasLinkedToClones is false, and an existing mesh stays unless the holder or the points had
    // to be made anew.
    if (linkedToClones || !wasLinkedToClones) {
        if (meshFilter->mesh()) {
            if (!changed) return false;
            BuildMesh();
            return true;
        }
        wasLinkedToClones = linkedToClones;
    } else {
        // Just unlinked from its clones: the object needs a mesh of its own.
        wasLinkedToClones = false;
    }
    meshFilter->SetMesh(engine::MeshData{});
    BuildMesh();
    return true;
}

void MeshGenerator::Reset() {
    // Fewer than 3 points make Setup put in the default triangle and count it as a change, so a
    // mesh is built whatever the link flags say.
    points.clear();
    linkedToClones = false;
    generateRim = false;
    rimWidth = kRimDefaultWidth;
    rimFadeModifier = kRimDefaultFade;
    Setup();
}

void MeshGenerator::UserRebuildMesh() {
    if (Setup()) return;
    BuildMesh();
    // The collider must come first, because SetRail copies its points from it.
    AddPolygonCollider();
    SetRail();
}

// ---- the mesh --------------------------------------------------------------------------------

void MeshGenerator::BuildMesh() {
    // Vertices and rimUV grow in step, one entry each per vertex. Corner k of the polygon is
    // vertex k, and rim vertices follow after the last corner; OutlineForCollider relies on that
    // split.
    vertices.clear();
    rimUV.clear();
    for (const Vec2 p : points) {
        vertices.emplace_back(p, 0.0f);
        rimUV.emplace_back(0.0f, 0.0f);
    }
    // This has to run while vertices holds the corners alone, since every entry passed in is
    // treated as a corner of the polygon.
    tris = EarClipping(vertices);
    if (generateRim) GenerateRimMesh();

    // The engine's meshes are flat in the x-y plane and drawn from either side: they carry no
    // normals (all would be (0, 0, -1)) and one texture set, so the rim's fade coordinates stay
    // in rimUV for whoever draws the rim. A mesh is immutable once set and a rebuild always hands
    // the holder a new one; a clone keeps the mesh it was copied with until it is rebuilt itself.
    engine::MeshData mesh;
    mesh.vertices.reserve(vertices.size());
    mesh.uvs.reserve(vertices.size());
    for (const Vec3& v : vertices) {
        mesh.vertices.push_back(v.xy());
        mesh.uvs.push_back(v.xy());
    }
    mesh.indices.assign(tris.begin(), tris.end());
    numOfPolygonPointsOnLastMesh = static_cast<std::int32_t>(points.size());
    meshFilter->SetMesh(std::move(mesh));
}

// Cuts off one ear at a time until three corners remain. For the square (0, 0), (1, 0), (1, 1),
// (0, 1), corner 0 is the first ear and gives 1, 0, 3; corners 1, 2, 3 are left and give 3, 2, 1.
std::vector<std::int32_t> MeshGenerator::EarClipping(const std::vector<Vec3>& pts) const {
    std::vector<ClippingElem> work;
    work.reserve(pts.size());
    for (std::size_t k = 0; k < pts.size(); ++k) work.push_back({pts[k], static_cast<std::int32_t>(k)});
    std::vector<std::int32_t> out;
    const float z = transform()->position().z;
    while (true) {
        const int c = static_cast<int>(work.size());
        if (c < 3) return out;
        if (c == 3) {
            out.insert(out.end(), {work[2].ind, work[1].ind, work[0].ind});
            return out;
        }
        int ear = -1;
        for (int i = 0; i < c && ear < 0; ++i) {
            const int prev = i == 0 ? c - 1 : i - 1;
            const int next = (i + 1) % c;
            const Vec2 pp = work[prev].pt.xy(), pc = work[i].pt.xy(), pn = work[next].pt.xy();
            const float s = SignedAngleBetween(Vec3(pc - pp, z), Vec3(pn - pc, z), kViewAxis);
            // Only a left turn, which is negative here, can be an ear. Straight corners give 0 and
            // are passed over along with the concave ones.
            if (!(s < 0)) continue;
            bool empty = true;
            for (int j = 0; j < c && empty; ++j) {
                // The triangle's own corners must be left out: the previous one is A in
                // PointInTri2, where u and w are both 0, and would count as inside.
                if (j == prev || j == i || j == next) continue;
                empty = !PointInTri2(pp, pc, pn, work[j].pt.xy());
            }
            if (empty) ear = i;
        }
        if (ear < 0) return out;  // no ear left: the rest stays open
        const int prev = ear == 0 ? c - 1 : ear - 1;
        const int next = (ear + 1) % c;
        out.insert(out.end(), {work[next].ind, work[ear].ind, work[prev].ind});
        // Removal shifts the positions in the list, so the search starts over from 0; ind still
        // holds each corner's index in the input.
        work.erase(work.begin() + ear);
    }
}

void MeshGenerator::GenerateRimMesh() {
    if (vertices.empty()) return;
    const std::vector<Vec3> corners = vertices;
    const int n = static_cast<int>(corners.size());
    for (int i = 0; i < n; ++i) {
        const int prev = i == 0 ? n - 1 : i - 1;
        const int next = (i + 1) % n;
        const Vec2 pc = corners[i].xy();
        const Vec2 toPrev = corners[prev].xy() - pc;
        const Vec2 toNext = corners[next].xy() - pc;
        // Both vectors start at the corner, unlike in EarClipping, so the sign is the other way
        // round: convex corners are positive and concave ones negative. At (0, 0) of a
        // counter-clockwise unit square toPrev is (0, 1) and toNext is (1, 0), which gives 90.
        const float s = SignedAngleBetween(Vec3(toPrev), Vec3(toNext), kViewAxis);
        if (s == 0 || s == 180) continue;  // a straight corner needs no rim of its own
        if (s < 0) {
            InteriorRimStep(i, prev, toPrev, toNext, -s);
        } else {
            ExteriorRimStep(i, prev, toPrev, toNext);
        }
    }
    // Corner 0 began at corner n - 1: this closes the rim between the last and the first corner.
    // An outline whose every corner is straight has no rim vertex for it to reach.
    const int m = static_cast<int>(vertices.size());
    if (m > n) AppendTriangle(n - 1, n, m - 1);
}

void MeshGenerator::InteriorRimStep(int i, int prev, Vec2 toPrev, Vec2 toNext, float theta) {
    const int k = static_cast<int>(vertices.size());
    const Vec2 d = Normalized(Normalized(toPrev) + Normalized(toNext));
    // Theta is the full angle in degrees, so dividing by 360 gives half of it in radians. Going
    // this far along the bisector puts the vertex rimWidth away from both edge lines: for 90
    // degrees and a width of 0.7 the reach is about 0.99.
    const float reach = rimWidth / std::sin(theta * std::numbers::pi_v<float> / 360.0f);
    AppendTriangle(k - 1, prev, i);
    AppendTriangle(k, k - 1, i);
    AppendRimVertex(vertices[i].xy() + d * reach);
}

void MeshGenerator::ExteriorRimStep(int i, int prev, Vec2 toPrev, Vec2 toNext) {
    // The indices k to k + 2 name vertices appended further down, so k must be read before the
    // first append. For corner 0, k - 1 is the last polygon corner, not a rim vertex; the first
    // triangle then has no area, and GenerateRimMesh closes the gap at the end.
    const int k = static_cast<int>(vertices.size());
    const Vec2 pc = vertices[i].xy();
    // The outward normals of the edges before and after the corner. At (0, 0) of the unit square
    // they are (-1, 0) and (0, -1), so a width of 0.7 puts the three vertices at (-0.7, 0), about
    // (-0.49, -0.49) and (0, -0.7).
    const Vec2 nIn = Normalized(Cross(Vec3(toPrev), kViewAxis));
    const Vec2 nOut = Normalized(Cross(kViewAxis, Vec3(toNext)));
    AppendTriangle(k - 1, prev, i);
    AppendTriangle(i, k, k - 1);
    AppendRimVertex(pc + nIn * rimWidth);
    AppendTriangle(k + 1, k, i);
    AppendRimVertex(pc + Normalized(nIn + nOut) * rimWidth);
    AppendTriangle(i, k + 2, k + 1);
    AppendRimVertex(pc + nOut * rimWidth);
}

void MeshGenerator::AppendRimVertex(Vec2 p) {
    vertices.emplace_back(p, 0.0f);
    rimUV.emplace_back(rimFadeModifier, 0.0f);
}

void MeshGenerator::AppendTriangle(std::int32_t a, std::int32_t b, std::int32_t c) {
    tris.insert(tris.end(), {a, b, c});
}

// ---- colliders and the rail ------------------------------------------------------------------

bool MeshGenerator::CanMakeCollider() const {
    // The vertices date from the last build, while points may have been edited since, so both are
    // checked.
    if (vertices.empty() || points.size() <= 2) {
        engine::Log::Warning(kTooFewPoints);
        return false;
    }
    return true;
}

std::vector<Vec2> MeshGenerator::OutlineForCollider() const {
    const std::size_t corners = static_cast<std::size_t>(std::max(numOfPolygonPointsOnLastMesh, 0));
    // A square without a rim has 4 vertices, fewer than 2 × 4, so all of them are used. With a rim
    // each convex corner adds 3, making 16, and the outline starts at vertex 4.
    const std::size_t first = vertices.size() < 2 * corners ? 0 : corners;
    std::vector<Vec2> outline;
    outline.reserve(vertices.size() - first);
    for (std::size_t k = first; k < vertices.size(); ++k) outline.push_back(vertices[k].xy());
    return outline;
}

void MeshGenerator::AddPolygonCollider() {
    if (HasCollider3D(*GetObject())) {
        engine::Log::Warning("MeshGenerator: a polygon collider cannot join the 3D collider on ", name());
        return;
    }
    if (!CanMakeCollider()) return;
    auto* collider = GetComponent<engine::PolygonCollider2D>();
    if (!collider) collider = GetObject()->AddComponent<engine::PolygonCollider2D>();
    collider->SetPoints(OutlineForCollider());
}

void MeshGenerator::AddEdgeCollider(int /*startIndex*/, int /*endIndex*/) {
    if (HasCollider3D(*GetObject())) {
        engine::Log::Warning("MeshGenerator: an edge collider cannot join the 3D collider on ", name());
        return;
    }
    if (!CanMakeCollider()) return;
    GetObject()->AddComponent<engine::EdgeCollider2D>()->SetPoints(OutlineForCollider());
}

void MeshGenerator::GenerateMeshCollider() {
    if (GetComponent<engine::Collider2D>()) {
        engine::Log::Warning("MeshGenerator: a 3D mesh collider cannot join the 2D collider on ", name());
        return;
    }
    // A 2D engine has no 3D mesh collider to add; the polygon collider is the 2D counterpart.
    engine::Log::Warning("MeshGenerator: no 3D mesh collider in this engine; ", name(), " keeps none");
}

void MeshGenerator::SetRail() {
    auto* line = GetComponent<engine::LineRenderer>();
    const auto* collider = GetComponent<engine::PolygonCollider2D>();
    if (!line || !collider) return;
    std::vector<Vec2> rail = collider->points();
    // Repeating the first point brings the line back to its start: 4 collider points become 5
    // positions.
    if (!rail.empty()) rail.push_back(rail.front());
    line->SetPositions(std::move(rail));
}

// Copies the line as it stands now, so a rail that has changed needs SetRail before this.
void MeshGenerator::UserCopyElectricPos() {
    const auto* line = GetComponent<engine::LineRenderer>();
    const engine::Transform* child = line ? transform()->Find("Electric") : nullptr;
    auto* electric = child ? child->GetComponent<engine::LineRenderer>() : nullptr;
    if (!electric) return;
    electric->SetPositions(line->positions());
}

engine::MeshFilter* MeshGenerator::GetMeshFilter() {
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) filter = GetObject()->AddComponent<engine::MeshFilter>();
    if (!filter->mesh()) filter->SetMesh(engine::MeshData{});
    return filter;
}

// ---- geometry --------------------------------------------------------------------------------

float MeshGenerator::SignedAngleBetween(Vec3 a, Vec3 b, Vec3 axis) {
    // With z dropped the cross product has only a z part, so the sign of the axis's z alone
    // decides the sign of the result.
    const Vec3 fa{a.x, a.y, 0}, fb{b.x, b.y, 0};
    const Vec3 normal = Cross(fa, fb);
    // atan2 of |a x b| and a.b is exact where it matters: 0 and 180 for parallel vectors.
    const float cross = std::sqrt(Dot(normal, normal));
    const float unsignedDegrees = cross == 0 ? (Dot(fa, fb) < 0 ? 180.0f : 0.0f)
                                             : std::atan2(cross, Dot(fa, fb)) * engine::kRadToDeg;
    // From (1, 0) to (0, 1) the normal is (0, 0, 1); against kViewAxis the dot product is -1 and
    // the result is -90.
    return Dot(axis, normal) < 0 ? -unsignedDegrees : unsignedDegrees;
}

bool MeshGenerator::PointInTri2(Vec2 A, Vec2 B, Vec2 K, Vec2 Q) {
    const Vec2 e0 = K - A, e1 = B - A, e2 = Q - A;
    const float d00 = engine::Dot(e0, e0), d01 = engine::Dot(e0, e1), d02 = engine::Dot(e0, e2);
    const float d11 = engine::Dot(e1, e1), d12 = engine::Dot(e1, e2);
    const float inv = 1.0f / (d00 * d11 - d01 * d01);
    if (!std::isfinite(inv)) return false;
    // Here u is the share of edge A-K and w that of edge A-B. With A (0, 0), K (4, 0) and B (0,
    // 4), the point (1, 1) has 0.25 for both and is inside; (2, 2) has 0.5 for both, which sum to
    // 1, and is outside.
    const float u = (d11 * d02 - d01 * d12) * inv;
    const float w = (d00 * d12 - d01 * d02) * inv;
    return u >= 0 && w >= 0 && u + w < 1;
}

}  // namespace PlanarMeshGenerator
