#pragma once
// Turns the current stage record into the play field: strips stacked from the top down, the goal
// sized and placed, the supports under the last strip, the balls on top. Keeps the camera on the
// balls and stretches the light beam to the goal.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "base/SingletonComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class Material;
struct PhysicsMaterial2D;
}  // namespace engine

class StageManager : public SingletonComponent<StageManager> {
public:
    struct cBall {
        std::vector<engine::Ref<engine::SceneObject>> pfBalls;            // shape: id / 10 - 1
        std::vector<std::shared_ptr<engine::PhysicsMaterial2D>> phMats;   // material: id % 10 - 1
        std::vector<std::shared_ptr<engine::Material>> materials;
    };

    // Filled by the scene layout.
    engine::Ref<engine::Transform> transSupports, transGoal, transBeam;
    std::vector<engine::Ref<engine::SceneObject>> pfBlocks;
    cBall m_Ball;

    static constexpr engine::Vec3 vGOAL_FULL_SCALE{2, 1, 1};
    engine::Vec3 vBEAM_FULL_SCALE{1, 1, 1};

    void SetupStage(engine::Camera* cameraMain);
    void StartRace();
    void ClearStage();
    void UpdateCamera(engine::Transform* transBall);
    engine::Routine coBeamDirect(float fScore);

    float Height() const { return m_fHeight; }
    int BallCount() const { return m_nBallCnt; }
    engine::Transform* BallTransform(int slot) const { return m_transBall[slot].Get(); }
    engine::Camera* CameraMain() const;
    /// One smoothing step of the camera towards the target, starting from rest.
    static float SmoothStep(float current, float target, float smoothTime, float dt);

private:
    void Awake() override;
    void FixedUpdate() override;  // the camera follows the balls every physics step

    bool tryTestBlock();
    bool tryTestBall();
    void CreateLevelBlocks();
    void SetupBall();

    std::map<int, engine::Ref<engine::SceneObject>> m_mapBlock;
    std::array<engine::Ref<engine::Transform>, 2> m_transBall;
    int m_nBallCnt = 1;
    engine::Ref<engine::Camera> m_cameraMain;
    float m_fHeight = 0;
};
