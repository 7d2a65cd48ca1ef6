/*
 * Keeps a shared list of enabled cameras and converts points between screen pixels, viewport
 * fractions and world units for an orthographic view. OnEnable adds a camera to the list, and
 * every way out goes through Unregister. The main and sorted lookups filter that list again by
 * active and destroying state. Conversions meet in viewport space and read the screen size and
 * transform on each call, so no cached value can go stale.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

std::uint64_t NextCameraIndex() {
    static std::uint64_t next = 1;
    return next++;
}

// Cameras between OnEnable and OnDisable.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera::Camera() : m_creationIndex(NextCameraIndex()) {
    SetTicking(false);
}

// The copy takes its own creation index, which keeps the ordering unique. m_registered is not
// copied, because the list holds the other camera's pointer, not this one's.
Camera::Camera(const Camera& other)
    : ComponentOf<Camera>(other),
      m_orthographicSize(other.m_orthographicSize),
      m_background(other.m_background),
      m_clear(other.m_clear),
      m_viewport(other.m_viewport),
      m_depth(other.m_depth),
      m_cullingMask(other.m_cullingMask),
      m_near(other.m_near),
      m_far(other.m_far),
      m_creationIndex(NextCameraIndex()) {}

// The list holds raw pointers, so one left behind here would dangle.
Camera::~Camera() {
    Unregister();
}

void Camera::OnEnable() {
    if (m_registered) return;
    EnabledCameras().push_back(this);
    m_registered = true;
}

void Camera::OnDisable() {
    Unregister();
}
void Camera::OnDestroy() {
    Unregister();
}

// The flag makes repeated calls harmless when disabling, destroying and destruction follow one
// another.
void Camera::Unregister() {
    if (!m_registered) return;
    std::erase(EnabledCameras(), this);
    m_registered = false;
}

// The oldest tagged camera wins, even over an older untagged one; null when no camera qualifies.
// Comparing indices matters because re-enabling moves a camera to the end of the list.
Camera* Camera::main() {
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    for (Camera* camera : EnabledCameras()) {
        if (!camera->IsActiveAndEnabled() || camera->GetObject()->IsDestroying()) continue;
        if (!first || camera->m_creationIndex < first->m_creationIndex) first = camera;
        if (camera->CompareTag("MainCamera") &&
            (!tagged || camera->m_creationIndex < tagged->m_creationIndex)) {
            tagged = camera;
        }
    }
    return tagged ? tagged : first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    AllCameras(cameras);
    return cameras;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* camera : EnabledCameras()) {
        if (camera->IsActiveAndEnabled() && !camera->GetObject()->IsDestroying()) out.push_back(camera);
    }
    // std::sort is not stable, so the creation index settles equal depths.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->m_depth != b->m_depth) return a->m_depth < b->m_depth;
        return a->m_creationIndex < b->m_creationIndex;
    });
}

void Camera::SetClipPlanes(float nearDistance, float farDistance) {
    m_near = nearDistance;
    m_far = farDistance;
}

Rect Camera::pixelRect() const {
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    // The viewport's origin is bottom-left; pixels count from the top.
    const float top = (1.0f - (m_viewport.y + m_viewport.height)) * height;
    // On a 600 pixel high screen, a viewport with y 0 and height 0.25 starts at pixel 450 and is
    // 150 high.
    return {m_viewport.x * width, top, m_viewport.width * width, m_viewport.height * height};
}

float Camera::aspect() const {
    const Rect pixels = pixelRect();
    return pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

float Camera::pixelsPerUnit() const {
    // The orthographic size is half the visible height: 600 pixels at size 5 give 60 per unit.
    return m_orthographicSize > 0 ? pixelRect().height / (2 * m_orthographicSize) : 0.0f;
}

Vec2 Camera::halfExtents() const {
    return {m_orthographicSize * aspect(), m_orthographicSize};
}

Rect Camera::worldBounds() const {
    const Vec2 centre = transform()->position().xy();
    const Vec2 half = halfExtents();
    return {centre.x - half.x, centre.y - half.y, 2 * half.x, 2 * half.y};
}

Vec2 Camera::ScreenToViewportPoint(Vec2 screenPixels) const {
    const Rect pixels = pixelRect();
    if (pixels.width <= 0 || pixels.height <= 0) return {0, 0};
    return {(screenPixels.x - pixels.x) / pixels.width, 1.0f - (screenPixels.y - pixels.y) / pixels.height};
}

Vec2 Camera::ViewportToScreenPoint(Vec2 viewport) const {
    const Rect pixels = pixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + (1.0f - viewport.y) * pixels.height};
}

Vec3 Camera::ViewportToWorldPoint(Vec2 viewport) const {
    const Vec3 centre = transform()->position();
    const Vec2 half = halfExtents();
    // Viewport 0 to 1 becomes -1 to 1 around the centre, so 0.75 with a half width of 8 lands 4
    // units right.
    return {centre.x + (viewport.x * 2 - 1) * half.x, centre.y + (viewport.y * 2 - 1) * half.y, centre.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 centre = transform()->position();
    const Vec2 half = halfExtents();
    const float u = half.x > 0 ? ((world.x - centre.x) / half.x + 1) / 2 : 0.5f;
    const float v = half.y > 0 ? ((world.y - centre.y) / half.y + 1) / 2 : 0.5f;
    // Here z is relative to the camera, while ViewportToWorldPoint returns the camera's own z, so
    // a round trip loses depth.
    return {u, v, world.z - centre.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screenPixels) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPixels));
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world).xy());
}

}  // namespace engine
