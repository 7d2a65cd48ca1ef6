// The picture behind the lobby's buttons, drawn in the play field's own looks: a ball resting on
// a wall of bricks with a gap in it, over the goal far below.
#include <cmath>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/slicing/ObjectPolygons.h"
#include "scenes/PlayLooks.h"
#include "scenes/ui/LobbyPanels.h"

using namespace engine;

namespace {

// The picture sits between the title and the play button.
constexpr float kDrop = -0.45f;

SceneObject* Quad(const std::string& name, Vec2 at, Vec2 size, Color color) {
    SceneObject* object = CreateObject(name);
    object->transform()->SetPosition({at.x, at.y + kDrop, 0});
    auto* quad = object->AddComponent<QuadRenderer>();
    quad->SetSize(size);
    quad->SetColor(color);
    return object;
}

void BuildBricks(const PlayLooks& looks) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Odd rows shift right by 0.35: row 0 sits at x -1.575, -0.525, 0.525 and 1.575, while
            // row 1 works out at -1.225, -0.175, 0.875 and 1.925.
            const float offset = row % 2 == 0 ? 0.0f : 0.35f;
            const float x = -1.575f + 1.05f * static_cast<float>(col) + offset;
            // In row 1 the limit drops column 3 at 1.925, and the second test drops column 1 at
            // -0.175, the x that the ball and the goal share. Moving one of the three means moving
            // the others.
            if (x > 1.9f || (row == 1 && col == 1)) continue;  // the hole the ball will drop through
            // The modulo wraps the diagonal index round a short palette, which must hold at least
            // one look.
            Quad("Brick", {x, 1.6f - 0.62f * static_cast<float>(row)}, {1.0f, 0.56f},
                 looks.tilePalette[static_cast<std::size_t>(row + col) % looks.tilePalette.size()]->color());
        }
    }
}

void BuildBall(const PlayLooks& looks) {
    SceneObject* ball = CreateObject("Ball");
    // After the drop the centre is at y 1.87, so with radius 0.42 the ball ends at 1.45, just over
    // the top row's upper edge at 1.15 + 0.28 = 1.43. The small negative z puts it nearer than the
    // bricks to the camera at z -10.
    ball->transform()->SetPosition({-0.175f, 2.32f + kDrop, -0.02f});
    std::vector<Vec2> circle;
    for (int i = 0; i < 32; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
        circle.push_back({0.42f * std::cos(a), 0.42f * std::sin(a)});
    }
    // The points are copied into the polygon, not moved, because the outline below takes the same
    // circle; that keeps the edge on the fill.
    ObjectPolygons::MeshFromPolygon(Polygon(circle), *ball, {1, 1}, {0, 0}, TriangulationMode::Advanced);
    ball->AddComponent<MeshRenderer>()->SetMaterial(looks.ballLooks[1]);
    auto* outline = ball->AddComponent<ColliderOutline>();
    outline->SetPaths({circle});
    outline->SetLineWidth(0.06f);
    outline->SetColor(Color::FromBytes(30, 30, 40));
    outline->SetLineMode(LineMode::Smooth);
}

}  // namespace

void BuildLobbyBackdrop() {
    SceneObject* cameraObject = CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->SetBackgroundColor(Color::FromBytes(28, 30, 44));
    const PlayLooks& looks = PlayLooks::Get();
    BuildBricks(looks);
    BuildBall(looks);
    Quad("Goal", {-0.175f, -0.6f}, {1.3f, 0.12f}, Color::FromBytes(255, 208, 90));
}
