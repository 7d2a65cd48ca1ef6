// The play scene ("Game", and "Quest" for the quest mode): walls, the supports shelf with the goal
// and the dead zone below it, the camera and the beam, the stage builder with its strip and ball
// templates, and the hand-laid test stage when the scene is the first of the run.

#include "base/Global.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/slicing/ObjectPolygons.h"
#include "play/Ball.h"
#include "play/EffectManager.h"
#include "play/PlayLayers.h"
#include "play/GameScene.h"
#include "play/StageManager.h"
#include "play/TileManager.h"
#include "scenes/HitEffect.h"
#include "scenes/PlayLooks.h"
#include "scenes/Scenes.h"
#include "scenes/StripTemplates.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;

namespace {

// No corner lies farther from the centre than this, so a ball is at most 0.95 across in a field 5
// wide.
constexpr float kBallRadius = 0.475f;
// Must agree with the shapes BallOutline tells apart; each one becomes a template, Ball_1 to
// Ball_3.
constexpr int kBallShapes = 3;

// The collider and the quad get the same size, so what is seen is what collides. The centre is in
// the parent's frame, or in the world when there is no parent.
SceneObject* StaticBox(const std::string& name, Transform* parent, Vec2 center, Vec2 size, int layer, Color color) {
    SceneObject* object = CreateObject(name, parent);
    object->transform()->SetLocalPosition({center.x, center.y, 0});
    object->SetLayer(layer);
    object->AddComponent<BoxCollider2D>()->SetSize(size);
    auto* quad = object->AddComponent<QuadRenderer>();
    quad->SetSize(size);
    quad->SetColor(color);
    return object;
}

// Has no quad, so it is not seen; the tag is what tells one zone from another when a ball enters.
SceneObject* Trigger(const std::string& name, const std::string& tag, Transform* parent, Vec2 center, Vec2 size) {
    SceneObject* object = CreateObject(name, parent);
    object->SetTag(tag);
    object->transform()->SetLocalPosition({center.x, center.y, 0});
    auto* box = object->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return object;
}

// Every ball is round: its collider a 20-cornered circle, its fill finer than its outline's width
// can show, its outline laid for its size on screen. The shapes differ by the rings drawn inside.
std::vector<Vec2> BallCircle(int corners) {
    return ColliderOutline::CirclePath({{0, 0}, kBallRadius}, corners);
}

std::vector<ColliderOutline::Circle> BallRings(int shape) {
    std::vector<ColliderOutline::Circle> rings{{{0, 0}, kBallRadius}};
    if (shape >= 1) rings.push_back({{0, 0}, kBallRadius * 0.6f});
    if (shape >= 2) rings.push_back({{0, 0}, kBallRadius * 0.3f});
    return rings;
}

SceneObject* BuildBall(int shape) {
    constexpr int kColliderCorners = 20;
    constexpr int kFillCorners = 48;
    const PlayLooks& looks = PlayLooks::Get();
    SceneObject* ball = CreateObject("Ball_" + std::to_string(shape + 1));
    ball->SetTag("Ball");
    ball->SetLayer(kLayerBall);
    ball->AddComponent<Rigidbody2D>();
    auto* collider = ball->AddComponent<PolygonCollider2D>();
    collider->SetPath(0, BallCircle(kColliderCorners));
    collider->SetSharedMaterial(looks.ballSurfaces[0]);
    ObjectPolygons::MeshFromPolygon(Polygon(BallCircle(kFillCorners)), *ball, {1, 1}, {0, 0}, TriangulationMode::Advanced);
    ball->AddComponent<MeshRenderer>()->SetMaterial(looks.ballLooks[0]);
    auto* outline = ball->AddComponent<ColliderOutline>();
    outline->SetCircles(BallRings(shape));
    outline->SetLineWidth(0.05f);
    outline->SetColor(Color::FromBytes(30, 30, 40));
    outline->SetLineMode(LineMode::Smooth);
    ball->AddComponent<Ball>();
    return ball;
}

void BuildPlayScene() {
    const PlayLooks& looks = PlayLooks::Get();
    const bool firstScene = !Global::existing() || !Global::existing()->m_bInitLoad;

    SceneObject* cameraObject = CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, -1.4f, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(Color::FromBytes(28, 30, 44));

    // The field: a lighter column between the walls.
    SceneObject* field = CreateObject("Field");
    field->transform()->SetPosition({0, -10, 5});
    auto* fieldQuad = field->AddComponent<QuadRenderer>();
    fieldQuad->SetSize({5, 60});
    fieldQuad->SetColor(Color::FromBytes(44, 48, 68));

    const Color wallColor = Color::FromBytes(86, 78, 112);
    StaticBox("WallLeft", nullptr, {-2.75f, -8}, {0.5f, 40}, kLayerDefault, wallColor);
    StaticBox("WallRight", nullptr, {2.75f, -8}, {0.5f, 40}, kLayerDefault, wallColor);

    // Supports: the shelf the lowest strip rests on; balls pass it and fall to the goal.
    SceneObject* supports = CreateObject("Supports");
    StaticBox("Shelf", supports->transform(), {0, -0.12f}, {5, 0.24f}, kLayerSupport, Color::FromBytes(96, 90, 120, 200));
    SceneObject* goal = CreateObject("Goal", supports->transform());
    goal->transform()->SetLocalPosition({0, -0.3f, 0});
    goal->transform()->SetLocalScale(StageManager::vGOAL_FULL_SCALE);
    const Color cupColor = Color::FromBytes(255, 208, 90);
    StaticBox("GoalFloor", goal->transform(), {0, -0.55f}, {1, 0.1f}, kLayerDefault, cupColor);
    // Lips 0.16 tall: their tops at -0.34, well above the trigger's top at -0.46.
    StaticBox("GoalLipLeft", goal->transform(), {-0.48f, -0.42f}, {0.04f, 0.16f}, kLayerDefault, cupColor);
    StaticBox("GoalLipRight", goal->transform(), {0.48f, -0.42f}, {0.04f, 0.16f}, kLayerDefault, cupColor);
    // The cup's bottom only, reaching into the floor: a ball at rest on the floor overlaps it, while
    // a ball balanced on a lip's top keeps 0.12 clear of it whatever the cup's width (its lowest
    // point is the lip's top), so a trigger laid a little higher still never takes it for a win.
    // A ball too big to reach the floor of the narrowest cup (width 40) still dips into it.
    Trigger("GoalZone", "Goal", goal->transform(), {0, -0.505f}, {0.88f, 0.09f});
    SceneObject* beam = CreateObject("Beam", goal->transform());
    beam->transform()->SetLocalPosition({0, -0.5f, 1});
    auto* beamQuad = beam->AddComponent<QuadRenderer>();
    beamQuad->SetSize({0.9f, 3.6f});
    beamQuad->SetPivot({0.5f, 0});
    beamQuad->SetColor(Color::FromBytes(150, 190, 255, 30));
    Trigger("DeadZone", "DeadZone", supports->transform(), {0, -3.5f}, {30, 1});

    SceneObject* clones = CreateObject("Clones");
    (void)clones;
    // The hit effects live as long as the scene, so not under "Clones", which every stage empties.
    HitBurst::RegisterTemplate();
    SceneObject* effectRoot = CreateObject("Effects");
    auto* effects = effectRoot->AddComponent<EffectManager>();
    effects->transCloneRoot = Ref<Transform>(effectRoot->transform());
    effects->pfCollision = Templates::Load(HitBurst::kTemplateName);
    CreateObject("TileManager")->AddComponent<TileManager>();

    SceneObject* builder = CreateObject("StageManager");
    auto* stage = builder->AddComponent<StageManager>();
    stage->transSupports = Ref<Transform>(supports->transform());
    stage->transGoal = Ref<Transform>(goal->transform());
    stage->transBeam = Ref<Transform>(beam->transform());
    for (const std::string& name : StripTemplates::RegisterAll()) stage->pfBlocks.push_back(Templates::Load(name));
    for (int shape = 0; shape < kBallShapes; ++shape) {
        const std::string name = "Ball_" + std::to_string(shape + 1);
        Templates::Register(name, [shape] { return BuildBall(shape); });
        stage->m_Ball.pfBalls.push_back(Templates::Load(name));
    }
    stage->m_Ball.phMats.assign(looks.ballSurfaces.begin(), looks.ballSurfaces.end());
    stage->m_Ball.materials.assign(looks.ballLooks.begin(), looks.ballLooks.end());

    if (firstScene) {
        // The hand-laid test stage: two strips and the "Angle" ball.
        for (const char* strip : {"Block_02", "Block_05"}) {
            if (Ref<SceneObject> tmpl = Templates::Load(strip)) {
                Instantiate(tmpl.Get(), builder->transform())->SetName(std::string(strip) + "_Test");
            }
        }
        if (Ref<SceneObject> ball = Templates::Load("Ball_1")) {
            SceneObject* angle = Instantiate(ball.Get(), {0, 0.625f, 0}, 0, builder->transform());
            angle->SetName("Angle");
        }
    }

    auto* scene = CreateObject("GameScene")->AddComponent<GameScene>();
    scene->cameraMain = Ref<Camera>(camera);
    BuildGameScreen(*scene);
}

}  // namespace

void RegisterPlayScenes() {
    // Both names share one builder, so a change to the layout affects the quest mode too.
    SceneManager::Register("Game", BuildPlayScene);
    SceneManager::Register("Quest", BuildPlayScene);
}
