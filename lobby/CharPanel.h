#pragma once
// The characters panel: the shop and wardrobe of ball characters as a sideways strip of slots,
// built the first time the panel is shown. Characters are bought with gold after a question and
// equipped once owned; the arrows hint at more slots on either side.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

class CharSlot;

class CharPanel : public engine::ComponentOf<CharPanel> {
public:
    /// One slot, kept hidden; copied for every listed character.
    engine::Ref<engine::SceneObject> slotTemplate;
    /// The grid that receives the slots.
    engine::Ref<engine::Transform> transGrid;
    engine::Ref<engine::SceneObject> objLeftBtn, objRightBtn;
    engine::Ref<engine::SceneObject> objArrowPrev, objArrowNext;
    /// The scrolled content; its local x drives the arrows.
    engine::Ref<engine::Transform> transCliping;
    float m_fMinPos = 0;
    float m_fMaxPos = 0;

    CharPanel();

    void OnClickBuyChar(engine::SceneObject* slot);
    /// The message box's OK: pays and hands the character over.
    void OnMsgOkBuyChar(int nCharId);
    void OnClickEquipChar(engine::SceneObject* slot);
    void UpdateInven();
    void OnClickClose();

    /// The arrow thresholds for `count` slots of `cellWidth`, four of them in view.
    static std::pair<float, float> ArrowBounds(float cellWidth, int count);
    const std::vector<engine::Ref<CharSlot>>& Slots() const { return m_slots; }

private:
    void OnEnable() override;
    void Update() override;
    void BuildStrip();
    bool IsListed(int nId, bool bSell) const;

    std::vector<engine::Ref<CharSlot>> m_slots;
    bool m_bBuilt = false;
};
