#pragma once
// Static helpers for scene scripts: angles between directions, searching and relayering object
// trees, and whether a camera sees a point.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class GameUtil {
public:
    /// 1 when target lies counter-clockwise of forward about up (the sign of (forward x target) . up),
    /// -1 clockwise, 0 when they are in line or in the plane of up.
    static int AngleDir(engine::Vec3 fwd, engine::Vec3 targetDir, engine::Vec3 up);
    /// The angle from forward to target in degrees, 0 up to 360, turning about the world's up axis.
    static float ContAngle(engine::Vec3 fwd, engine::Vec3 targetDir);
    /// The first transform of that name in the tree, itself first, then its children in order, depth first.
    static engine::Transform* SearchHierarchy(engine::Transform* current, std::string_view name);
    /// The point is between the camera's clip planes and inside its viewport.
    static bool InfiniteCameraCanSeePoint(const engine::Camera& camera, engine::Vec3 point);
    /// Puts the object and all its descendants on the named layer; an unknown name is logged and
    /// changes nothing.
    static void ChangeLayersRecursively(engine::Transform* trans, std::string_view name);
    static void ChangeLayersRecursively(engine::Transform* trans, int layer);
    /// The lobby scenes, where the lobby lays out its own currency widgets.
    static bool IsLobbyScene();
    /// Ends the app at the end of this frame, logged as "> Exit".
    static void ExitApp();

    GameUtil() = delete;
};
