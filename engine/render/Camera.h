#pragma once
// An orthographic camera looking down +z at the x-y plane: the world point at the camera's position
// is the centre of its viewport, and orthographicSize world units lie between that centre and the
// viewport's top edge. Only the camera's world position counts (no rotation or zoom by scale).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CameraClear {
    SolidColor,  ///< fills its viewport with the background colour first
    Nothing,     ///< draws over what earlier cameras left
};

class Camera : public ComponentOf<Camera> {
public:
    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    /// The first enabled camera (by creation) tagged "MainCamera", else the first enabled camera;
    /// null when there is none.
    static Camera* main();
    /// Enabled cameras on active objects, in drawing order: depth, then creation.
    static std::vector<Camera*> allCameras();
    /// The same into the caller's list, whose storage is reused.
    static void AllCameras(std::vector<Camera*>& out);

    // Settings
    /// Half the viewport height in world units.
    float orthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float halfHeightUnits) { m_orthographicSize = halfHeightUnits; }
    Color backgroundColor() const { return m_background; }
    void SetBackgroundColor(Color color) { m_background = color; }
    CameraClear clearFlags() const { return m_clear; }
    void SetClearFlags(CameraClear clear) { m_clear = clear; }
    /// Part of the screen drawn into, normalised, origin bottom-left: (0, 0, 1, 1) is all of it.
    Rect rect() const { return m_viewport; }
    void SetRect(const Rect& normalized) { m_viewport = normalized; }
    /// Cameras with a lower depth draw first.
    float depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    /// Layers drawn (bit n: layer n); all by default.
    std::uint32_t cullingMask() const { return m_cullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_cullingMask = mask; }
    /// Depth range reported for visibility checks; drawing itself does not clip by depth.
    float nearClipPlane() const { return m_near; }
    float farClipPlane() const { return m_far; }
    void SetClipPlanes(float nearDistance, float farDistance);

    // Geometry, against the current screen size
    /// The viewport in screen pixels (x, y is its top-left corner, y down).
    Rect pixelRect() const;
    /// Viewport width over height.
    float aspect() const;
    float pixelsPerUnit() const;
    /// The world rectangle the camera sees (x, y is its lower-left corner).
    Rect worldBounds() const;

    /// Screen pixels (origin top-left, y down) to world; z is the camera's z.
    Vec3 ScreenToWorldPoint(Vec2 screenPixels) const;
    /// World to screen pixels (origin top-left, y down).
    Vec2 WorldToScreenPoint(Vec3 world) const;
    /// World to viewport: (0, 0) bottom-left, (1, 1) top-right; z = distance in front of the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec2 viewport) const;
    Vec2 ScreenToViewportPoint(Vec2 screenPixels) const;
    Vec2 ViewportToScreenPoint(Vec2 viewport) const;

    std::uint64_t creationIndex() const { return m_creationIndex; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Unregister();

    Vec2 halfExtents() const;

    float m_orthographicSize = 5;
    Color m_background = Color::FromBytes(25, 28, 38);
    CameraClear m_clear = CameraClear::SolidColor;
    Rect m_viewport{0, 0, 1, 1};
    float m_depth = 0;
    std::uint32_t m_cullingMask = 0xFFFFFFFFu;
    float m_near = 0.3f;
    float m_far = 1000;
    std::uint64_t m_creationIndex;
    bool m_registered = false;
};

}  // namespace engine
