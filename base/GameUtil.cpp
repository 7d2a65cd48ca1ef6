/*
 * Answers geometric and scene-tree questions for other code and keeps no state of its own. The
 * angle functions build on each other: AngleDir gives the side, and ContAngle uses it to open an
 * unsigned angle into a full turn. Tree walks are recursive and take a null transform as an empty
 * tree.
 */
#include "base/GameUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

using engine::Vec3;

namespace {

constexpr Vec3 kWorldUp{0, 1, 0};

constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Unsigned angle in degrees; 0 when either vector is too short to have a direction.
float Angle(Vec3 from, Vec3 to) {
    const float length = std::sqrt(Dot(from, from) * Dot(to, to));
    if (length < 1e-15f) return 0;
    // Rounding can push the ratio just past 1, where acos would return NaN, hence the clamp.
    return std::acos(std::clamp(Dot(from, to) / length, -1.0f, 1.0f)) * engine::kRadToDeg;
}

}  // namespace

int GameUtil::AngleDir(Vec3 fwd, Vec3 targetDir, Vec3 up) {
    // Forward (0,0,1) and target (1,0,0) have the cross product (0,1,0), so with up (0,1,0) the
    // result is 1.
    const float dir = Dot(Cross(fwd, targetDir), up);
    if (dir > 0) return 1;
    if (dir < 0) return -1;
    return 0;
}

float GameUtil::ContAngle(Vec3 fwd, Vec3 targetDir) {
    float angle = Angle(fwd, targetDir);
    // A target at (-1,0,0) from forward (0,0,1) is 90 degrees away on the negative side and
    // becomes 270. Directly behind has no side and stays 180.
    if (AngleDir(fwd, targetDir, kWorldUp) == -1) angle = 360.0f - angle;
    // A hair to the clockwise side of forward is still straight ahead, not a full turn.
    if (angle > 359.9999f) angle -= 360.0f;
    return angle;
}

engine::Transform* GameUtil::SearchHierarchy(engine::Transform* current, std::string_view name) {
    if (!current) return nullptr;
    if (current->GetObject()->name() == name) return current;
    for (int i = 0; i < current->childCount(); ++i) {
        if (engine::Transform* found = SearchHierarchy(current->GetChild(i), name)) return found;
    }
    return nullptr;
}

bool GameUtil::InfiniteCameraCanSeePoint(const engine::Camera& camera, Vec3 point) {
    const Vec3 viewport = camera.WorldToViewportPoint(point);
    // The z of a viewport point is its depth from the camera; points exactly on either clip plane
    // count as seen.
    if (viewport.z < camera.nearClipPlane() || viewport.z > camera.farClipPlane()) return false;
    // Half-open, as viewports tile the screen: the right and top edges belong to the neighbour.
    return viewport.x >= 0 && viewport.x < 1 && viewport.y >= 0 && viewport.y < 1;
}

void GameUtil::ChangeLayersRecursively(engine::Transform* trans, std::string_view name) {
    const int layer = engine::Layers::NameToLayer(name);
    if (layer < 0) {
        engine::Log::Warning("# ChangeLayersRecursively : no layer named ", name);
        return;
    }
    // The name is resolved once, and the walk then uses the number.
    ChangeLayersRecursively(trans, layer);
}

void GameUtil::ChangeLayersRecursively(engine::Transform* trans, int layer) {
    if (!trans) return;
    trans->GetObject()->SetLayer(layer);
    for (int i = 0; i < trans->childCount(); ++i) ChangeLayersRecursively(trans->GetChild(i), layer);
}

bool GameUtil::IsLobbyScene() {
    const std::string& name = engine::SceneManager::ActiveSceneName();
    return name == "Lobby" || name == "Special";
}

void GameUtil::ExitApp() {
    engine::Log::Info("> Exit");
    engine::Engine::Current().RequestQuit();
}
