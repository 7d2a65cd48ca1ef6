/*
 * Turns physics callbacks into sounds, hit effects and the stage's outcome. StartRace sets
 * IS_ACTIVE, which each callback tests first; either outcome clears it, so a finished ball stays
 * silent and reports nothing more until it is released again. Setup stands apart and only dresses
 * the ball for its slot.
 */
#include "play/Ball.h"

#include <algorithm>

#include "services/SoundManager.h"
#include "data/tbStage.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshRenderer.h"
#include "play/EffectManager.h"
#include "services/GameSettings.h"
#include "play/PlayLayers.h"

using namespace engine;

void Ball::Awake() {
    m_Rigidbody = Ref<Rigidbody2D>(GetComponent<Rigidbody2D>());
    IS_ACTIVE = false;
}

void Ball::Setup(int nOrder, std::span<const std::shared_ptr<PhysicsMaterial2D>> phMats,
                 std::span<const std::shared_ptr<Material>> materials) {
    const tbStage* stage = GameSettings::instance()->pSTAGE;
    if (!stage || nOrder < 0 || nOrder > 1) return;
    // The id's last digit picks the asset, counted from 1: id 23 gives index 2. A last digit of 0
    // gives -1 and leaves the ball's look alone.
    const int index = stage->sBall[nOrder].nId % 10 - 1;
    if (index < 0) return;
    if (index < static_cast<int>(phMats.size())) {
        if (auto* collider = GetComponent<Collider2D>()) collider->SetSharedMaterial(phMats[index]);
    }
    if (index < static_cast<int>(materials.size())) {
        if (auto* renderer = GetComponent<MeshRenderer>()) renderer->SetMaterial(materials[index]);
    }
}

void Ball::OnCollisionEnter2D(const Collision2D& collision) {
    if (!IS_ACTIVE || !collision.gameObject || collision.gameObject->layer() != kLayerTile) return;
    if (collision.contacts.empty() || !(collision.contacts.front().normalImpulse > kHitImpulse)) return;
    EffectManager::instance()->Collision(collision.contacts.front().point);
}

// Tested on stay rather than on enter, because a ball usually enters the goal moving and comes to
// rest later.
void Ball::OnTriggerStay2D(Collider2D& other) {
    if (!IS_ACTIVE || !other.CompareTag("Goal") || !m_Rigidbody) return;
    if (m_Rigidbody->velocity().Length() < kRestSpeed) {
        IS_ACTIVE = false;
        ActionGoalPass.Raise(transform()->position().x);
    }
}

void Ball::OnTriggerEnter2D(Collider2D& other) {
    if (!IS_ACTIVE) return;
    if (other.CompareTag("DeadZone")) {
        SoundManager::instance()->PlaySound(eSound::DEAD, 0.5f);
        IS_ACTIVE = false;
        ActionFail.Raise();
        GameSettings::instance()->IS_RACEING = false;
        return;
    }
    const float speed = m_Rigidbody ? m_Rigidbody->velocity().Length() : 0;
    // Volume grows with speed up to a cap: speed 2 plays at 0.4, and 3.5 or more at 0.7.
    SoundManager::instance()->PlaySound(eSound::HIT, std::min(speed / 5, 0.7f));
}
