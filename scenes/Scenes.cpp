#include "scenes/Scenes.h"

#include "app/DontDestroy.h"
#include "app/Global.h"
#include "app/LoginManager.h"
#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/slicing/ObjectPolygons.h"
#include "engine/core/Templates.h"
#include "lobby/LobbyManager.h"
#include "scenes/PlayLooks.h"
#include "scenes/ui/LobbyExtraPanels.h"
#include "scenes/ui/MsgBoxPanel.h"

using namespace engine;

namespace {

// The start scene: the global settings come first, the controller then runs the set-up.
void BuildStartScene() {
    SceneObject* global = CreateObject("Global");
    global->AddComponent<DontDestroy>();
    global->AddComponent<Global>();
    CreateObject("LoginManager")->AddComponent<LoginManager>();
}

SceneObject* Quad(const std::string& name, Vec2 at, Vec2 size, Color color, float z = 0) {
    SceneObject* object = CreateObject(name);
    object->transform()->SetPosition({at.x, at.y, z});
    auto* quad = object->AddComponent<QuadRenderer>();
    quad->SetSize(size);
    quad->SetColor(color);
    return object;
}

// The lobby's placeholder: a picture of the game (a ball on a wall of bricks over the goal) and
// a play sign; a tap anywhere starts the highest unlocked level.
void BuildLobbyScene() {
    SceneObject* cameraObject = CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->SetBackgroundColor(Color::FromBytes(28, 30, 44));

    const PlayLooks& looks = PlayLooks::Get();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const float offset = row % 2 == 0 ? 0.0f : 0.35f;
            const float x = -1.575f + 1.05f * static_cast<float>(col) + offset;
            if (x > 1.9f || (row == 1 && col == 1)) continue;  // the hole the ball will drop through
            Quad("Brick", {x, 1.6f - 0.62f * static_cast<float>(row)}, {1.0f, 0.56f},
                 looks.tilePalette[static_cast<std::size_t>(row + col) % looks.tilePalette.size()]->color());
        }
    }
    SceneObject* ball = CreateObject("Ball");
    ball->transform()->SetPosition({-0.175f, 2.32f, -0.02f});
    std::vector<Vec2> circle;
    for (int i = 0; i < 32; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
        circle.push_back({0.42f * std::cos(a), 0.42f * std::sin(a)});
    }
    ObjectPolygons::MeshFromPolygon(Polygon(circle), *ball, {1, 1}, {0, 0}, TriangulationMode::Advanced);
    ball->AddComponent<MeshRenderer>()->SetMaterial(looks.ballLooks[1]);
    auto* outline = ball->AddComponent<ColliderOutline>();
    outline->SetPaths({circle});
    outline->SetLineWidth(0.06f);
    outline->SetColor(Color::FromBytes(30, 30, 40));
    outline->SetLineMode(LineMode::Smooth);
    Quad("Goal", {-0.175f, -0.6f}, {1.3f, 0.12f}, Color::FromBytes(255, 208, 90));

    // The play sign: a triangle in a ring.
    SceneObject* play = CreateObject("PlaySign");
    play->transform()->SetPosition({0, -2.6f, 0});
    const Polygon triangle({{-0.32f, -0.42f}, {0.5f, 0}, {-0.32f, 0.42f}});
    ObjectPolygons::MeshFromPolygon(triangle, *play, {1, 1}, {0, 0}, TriangulationMode::Legacy);
    play->AddComponent<MeshRenderer>()->SetMaterial(looks.ballLooks[0]);
    auto* ring = play->AddComponent<ColliderOutline>();
    std::vector<Vec2> ringPath;
    for (const Vec2& p : circle) ringPath.push_back(p * 2.1f + Vec2{0.04f, 0});
    ring->SetPaths({ringPath});
    ring->SetLineWidth(0.08f);
    ring->SetColor(Color::FromBytes(250, 250, 245));
    ring->SetLineMode(LineMode::Glow);

    CreateObject("LobbyManager")->AddComponent<LobbyManager>();
}

}  // namespace

void RegisterScenes() {
    SceneManager::Register(kStartScene, BuildStartScene);
    SceneManager::Register("Lobby", BuildLobbyScene);
    Templates::Register("MsgBoxPanel", MsgBoxPanel::Build);
    Templates::Register("BasicManager", BuildBasicManager);
    Templates::Register("ReviewPanel", BuildReviewPanel);
    RegisterPlayScenes();
}
