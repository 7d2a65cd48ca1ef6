/*
 * Lays out a stage from y = 0 downwards and then follows the balls through it. SetupStage is the
 * entry: m_fHeight grows with each strip and finally places the supports, so strips must be
 * stacked before it is read. Stage number 0 takes strips and a ball already standing in the scene;
 * other numbers build from the stage table. StartRace and FixedUpdate both work on the slots of
 * m_transBall that SetupBall or tryTestBall filled.
 */
#include "play/StageManager.h"

#include <algorithm>
#include <cstdint>

#include "data/tbStage.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "play/Ball.h"
#include "play/Tile.h"
#include "services/GameSettings.h"
#include "play/TileManager.h"

using namespace engine;

namespace {

constexpr float kCameraSmoothTime = 0.05f;

}  // namespace

// A template without a readable number lands under key 0, which is never looked up because 0 ends
// a stage's block list. Of two templates with the same number the later one wins.
void StageManager::Awake() {
    SingletonComponent::Awake();
    for (const Ref<SceneObject>& strip : pfBlocks) {
        if (strip) m_mapBlock[Tile::StripNumberOf(strip->name())] = strip;
    }
    // Taken before the beam is stretched or narrowed, since ClearStage restores the beam from this
    // value.
    if (transBeam) vBEAM_FULL_SCALE = transBeam->localScale();
}

void StageManager::SetupStage(Camera* cameraMain) {
    m_cameraMain = Ref<Camera>(cameraMain);
    m_fHeight = 0;
    // Must come first: it may change the stage number from 0 to 1, and tryTestBall below tests the
    // number again.
    if (!tryTestBlock()) {
        ClearStage();
        CreateLevelBlocks();
    }
    TileManager* tiles = TileManager::instance();
    tiles->StartRoutine(tiles->coSetMaterialTile());
    if (transSupports) transSupports->SetPosition({0, -m_fHeight, 0});
    if (!tryTestBall()) SetupBall();
}

// Restacks the "Block_" children already in the scene, in child order. A height still 0 means
// there were none, so stage 1 is selected and the caller builds from the table.
bool StageManager::tryTestBlock() {
    GameSettings* settings = GameSettings::instance();
    if (settings->STAGE_NO != 0) return false;
    if (transGoal) transGoal->SetLocalScale(vGOAL_FULL_SCALE);
    for (Transform* child : transform()->children()) {
        if (child->name().find("Block_") == std::string::npos) continue;
        child->SetPosition({0, -m_fHeight, 0});
        m_fHeight += Tile::kStripHeight;
    }
    if (m_fHeight != 0) return true;
    settings->SetStageNo(1);
    return false;
}

// The balls held in m_transBall are not removed here; SetupBall destroys them before it makes new
// ones.
void StageManager::ClearStage() {
    if (SceneObject* clones = FindObject("Clones")) {
        for (Transform* child : clones->transform()->children()) Destroy(child->GetObject());
    }
    for (Transform* child : transform()->children()) {
        if (child->name().find("Block_") != std::string::npos) Destroy(child->GetObject());
    }
    TileManager::instance()->ClearTiles();
    if (transBeam) transBeam->SetLocalScale(vBEAM_FULL_SCALE);
}

void StageManager::CreateLevelBlocks() {
    const tbStage* stage = GameSettings::instance()->pSTAGE;
    if (!stage) {
        Log::Warning("Invalid Stage");
        return;
    }
    // The first 0 ends the list: 3, 5, 0, 7 stacks only strips 3 and 5.
    for (int i = 0; i < tbStage::MAX_BLOCK && stage->nBlocks[i] != 0; ++i) {
        const auto it = m_mapBlock.find(stage->nBlocks[i]);
        if (it == m_mapBlock.end() || !it->second) {
            // The place stays empty, so the strips below keep the heights the table gives them.
            Log::Warning("# strip template missing : Block_", stage->nBlocks[i] < 10 ? "0" : "", stage->nBlocks[i]);
        } else {
            Instantiate(it->second.Get(), {0, -m_fHeight, 0}, 0, transform());
        }
        m_fHeight += Tile::kStripHeight;
    }
    if (transGoal) {
        // nWidth is a percentage of the full goal width: 50 gives an x scale of 2 x 50 / 100 = 1.
        transGoal->SetLocalScale({vGOAL_FULL_SCALE.x * static_cast<float>(stage->nWidth) / 100.0f,
                                  vGOAL_FULL_SCALE.y, vGOAL_FULL_SCALE.z});
        const Vec3 p = transGoal->localPosition();
        // Wide subtraction: a table may hold any 32-bit goal place.
        const float place = static_cast<float>(static_cast<std::int64_t>(stage->nPosX) - 50);
        // nPosX runs from 0 at the left edge over 50 in the middle to 100 at the right: 75 gives
        // 25 / 50, half of kStripHalfWidth to the right.
        transGoal->SetLocalPosition({place / 50.0f * Tile::kStripHalfWidth, p.y, p.z});
    }
}

// The last child with "Angle" in its name becomes the ball of slot 0. Without one the caller goes
// on to SetupBall.
bool StageManager::tryTestBall() {
    if (GameSettings::instance()->STAGE_NO != 0) return false;
    Transform* last = nullptr;
    for (Transform* child : transform()->children()) {
        if (child->name().find("Angle") != std::string::npos) last = child;
    }
    if (!last) return false;
    m_transBall[0] = Ref<Transform>(last);
    last->SetLocalScale({1.3f, 1.3f, 1});
    if (Ball* ball = last->GetComponent<Ball>()) ball->Setup(0, m_Ball.phMats, m_Ball.materials);
    return true;
}

void StageManager::SetupBall() {
    for (Ref<Transform>& slot : m_transBall) {
        if (slot) Destroy(slot->GetObject());
        slot.Reset();
    }
    const tbStage* stage = GameSettings::instance()->pSTAGE;
    if (!stage) return;
    const float gap = stage->fBallGap;
    const int count = stage->nBallCnt;
    m_nBallCnt = count;
    if (count <= 0) return;
    // Two balls stand symmetrically about the middle: a gap of 2 puts them at x = -1 and x = 1. A
    // single ball stands at 0.
    const float firstX = count == 2 ? -gap / 2 : 0;
    for (int order = 0; order < count && order < 2; ++order) {
        const stBall& slot = stage->sBall[order];
        if (slot.nId == 0) continue;
        // The tens of the id choose the shape: id 23 gives 23 / 10 - 1 = 1, the second template.
        // Ids below 10 give -1 and are refused below.
        const int shape = slot.nId / 10 - 1;
        if (shape < 0 || shape >= static_cast<int>(m_Ball.pfBalls.size()) || !m_Ball.pfBalls[shape]) {
            Log::Warning("# ball shape missing for ball id ", slot.nId);
            continue;
        }
        const float size = slot.fSize;
        const Vec3 start{firstX + gap * static_cast<float>(order), size * 0.475f + 0.15f, 0};
        SceneObject* ball = Instantiate(m_Ball.pfBalls[shape].Get(), start, 0, transform());
        m_transBall[order] = Ref<Transform>(ball->transform());
        ball->transform()->SetLocalScale({size, size, 1});
        if (Ball* component = ball->GetComponent<Ball>()) component->Setup(order, m_Ball.phMats, m_Ball.materials);
    }
}

void StageManager::StartRace() {
    for (int slot = 0; slot < m_nBallCnt && slot < 2; ++slot) {
        if (!m_transBall[slot]) continue;
        if (Ball* ball = m_transBall[slot]->GetComponent<Ball>()) ball->StartRace();
    }
}

// With two balls the camera takes two steps per physics step, the second starting where the first
// left it.
void StageManager::FixedUpdate() {
    for (int slot = 0; slot < m_nBallCnt && slot < 2; ++slot) UpdateCamera(m_transBall[slot].Get());
}

// A critically damped spring with its exponential replaced by a rational approximation, so it does
// not overshoot for positive times. With smoothTime 0.05 and dt 0.02, x is 0.8 and about 81% of
// the distance remains. smoothTime must not be 0.
float StageManager::SmoothStep(float current, float target, float smoothTime, float dt) {
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float factor = (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    return target + (current - target) * factor;
}

void StageManager::UpdateCamera(Transform* transBall) {
    Camera* camera = m_cameraMain.Get();
    if (!transBall || !camera) return;
    Transform* cam = camera->transform();
    const float target = transBall->position().y - 2;
    float y = SmoothStep(cam->position().y, target, kCameraSmoothTime, Time::FixedDeltaTime());
    // Stops the camera 4 above the supports, however far a ball drops.
    if (transSupports) y = std::max(y, transSupports->position().y + 4);
    const Vec3 p = cam->position();
    cam->SetPosition({p.x, y, p.z});
    if (transBeam && transGoal) {
        const Vec3 s = transBeam->localScale();
        // Only y is changed, so the narrowing done by coBeamDirect survives.
        transBeam->SetLocalScale({s.x, (y - transGoal->position().y) / 3.6f + 0.8f, s.z});
    }
}

Routine StageManager::coBeamDirect(float fScore) {
    if (!transBeam) co_return;
    Vec3 scale = transBeam->localScale();
    // The higher the score, the thinner the beam ends: 80 leaves a fifth of its width, 0 leaves it
    // as it is. The last step may pass the target by less than 0.05.
    const float targetX = scale.x * (100 - fScore) / 100;
    while (scale.x > targetX) {
        scale.x -= 0.05f;
        transBeam->SetLocalScale(scale);
        co_await NextFrame{};
        // The beam may have been destroyed while the routine waited for the frame.
        if (!transBeam) co_return;
    }
}

Camera* StageManager::CameraMain() const { return m_cameraMain.Get(); }
