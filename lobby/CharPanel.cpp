/*
 * Builds a strip of character slots from the character table and runs buying and equipping for
 * them. Each slot's buttons send a message to this panel with the slot object as argument, and the
 * character's id is read back from that object's name. A purchase runs from the click through a
 * message box, which carries the id, to the handler that takes the gold and stores the character.
 * After a completed purchase or an equip all slots are refreshed, since the equipped mark moves
 * from one slot to another.
 */
#include "lobby/CharPanel.h"

#include "base/Global.h"
#include "data/TableManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/UIScrollView.h"
#include "lobby/CharSlot.h"
#include "base/MsgBox.h"
#include "base/Texts.h"
#include "lobby/NameId.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/time/Culture.h"
#include "services/AnalyticsHelper.h"

using namespace engine;

namespace {

constexpr float kStatusSeconds = 3.0f;
// Must match the number of slots the layout shows at once, as the next arrow's threshold is worked
// out from it.
constexpr int kSlotsInView = 4;

std::string GoldText(int gold) {
    return platform::Culture::Current().FormatGold(gold);
}

}  // namespace

CharPanel::CharPanel() {
    messages().On("OnClickBuyChar", &CharPanel::OnClickBuyChar);
    messages().On("OnMsgOkBuyChar", &CharPanel::OnMsgOkBuyChar);
    messages().On("OnClickEquipChar", &CharPanel::OnClickEquipChar);
    messages().On("OnClickClose", &CharPanel::OnClickClose);
}

// Gives the previous arrow's threshold, then the next arrow's. Cells 200 wide and 7 slots give
// -100 and 10 - 3 * 200 = -590. With four slots the second is 10, so the next arrow stays hidden
// while the content rests at 0.
std::pair<float, float> CharPanel::ArrowBounds(float cellWidth, int count) {
    return {-0.5f * cellWidth, 10 - static_cast<float>(count - kSlotsInView) * cellWidth};
}

void CharPanel::OnEnable() {
    if (!m_bBuilt) BuildStrip();
}

// The starter character is never for sale, yet once owned it stays listed so it can be equipped
// again after another.
bool CharPanel::IsListed(int nId, bool bSell) const {
    return bSell || Global::IS_ADMIN_VIEW || PrefsManager::IsHaveChar(nId);
}

void CharPanel::BuildStrip() {
    // Set before the checks below, so the strip is tried once only, even when the template or the
    // grid is absent.
    m_bBuilt = true;
    if (!slotTemplate || !transGrid) return;
    for (const tbChar* row : TableManager::instance()->GetTbChars()) {
        if (!IsListed(row->nId, row->bSell)) continue;
        SceneObject* copy = Instantiate(slotTemplate.Get(), transGrid.Get());
        // The name carries the id: the click handlers get it back from here through NameId, so the
        // number must stay in it.
        copy->SetName("CharSlot_" + std::to_string(row->nId));
        copy->transform()->SetLocalScale({1, 1, 1});
        // The template is kept hidden, so the copy has to be switched on.
        copy->SetActive(true);
        CharSlot* slot = copy->GetComponent<CharSlot>();
        if (!slot) continue;
        slot->InitSet(row->nId);
        if (slot->btnEquip) slot->btnEquip->onClick().emplace_back(GetObject(), "OnClickEquipChar", copy);
        if (slot->btnBuy) slot->btnBuy->onClick().emplace_back(GetObject(), "OnClickBuyChar", copy);
        m_slots.emplace_back(slot);
    }
    ui::UIGrid* grid = transGrid->GetObject()->GetComponent<ui::UIGrid>();
    if (!grid) return;
    grid->Reposition();
    // Counts the slots made, not the table rows, so unlisted characters do not stretch the range.
    std::tie(m_fMinPos, m_fMaxPos) = ArrowBounds(grid->cellSize().x, static_cast<int>(m_slots.size()));
}

void CharPanel::Update() {
    if (!transCliping) return;
    const float x = transCliping->localPosition().x;
    // The content's x falls as the strip scrolls on: at 0 the previous arrow is hidden, and it
    // appears once half a cell has gone by.
    if (objArrowPrev) objArrowPrev->SetActive(x <= m_fMinPos);
    if (objArrowNext) objArrowNext->SetActive(x > m_fMaxPos);
}

void CharPanel::OnClickBuyChar(SceneObject* slot) {
    const std::optional<int> id = NameId(slot, "OnClickBuyChar");
    if (!id || PrefsManager::IsHaveChar(*id)) return;
    const int price = TableManager::instance()->GetTbCharPrice(*id);
    // Gold equal to the price is enough. This check only spares the question; the payment is
    // decided again on OK.
    if (DataManager::instance()->GOLD() < price) {
        MsgBox::instance()->ShowStatusBar(Texts::Get(eString::CHAR_NOT_ENOUGH_GOLD), kStatusSeconds);
        return;
    }
    const std::string question = Texts::Format(eString::CHAR_ASK_BUY, {GoldText(price)});
    // The id travels as an int inside the any, the type OnMsgOkBuyChar takes.
    MsgBox::instance()->ShowMsgBox(question, MsgType::MB_OK_CANCEL, GetObject(), "OnMsgOkBuyChar", std::any(*id));
}

void CharPanel::OnMsgOkBuyChar(int nCharId) {
    const int price = TableManager::instance()->GetTbCharPrice(nCharId);
    // The gold and the character are one purchase: stored together or not at all, so a kill or a
    // full disk never takes the gold without giving the character.
    PrefsManager::WriteGroup purchase("purchase of character " + std::to_string(nCharId));
    // Gold goes first: when it cannot be taken, the character is neither given nor equipped.
    if (!DataManager::instance()->ConsumeGold(price)) return;
    PrefsManager::SetHaveChar(nCharId);
    DataManager::instance()->EQUIP_CHAR(nCharId);
    // The group is ended by hand because its result matters: after a refused save no purchase is
    // announced or reported.
    if (purchase.End() == PrefsManager::SaveResult::Refused) return;
    UpdateInven();
    AnalyticsHelper::BuyChar(nCharId);
    MsgBox::instance()->ShowStatusBar(Texts::Format(eString::CHAR_BOUGHT, {GoldText(price)}),
                                      kStatusSeconds);
}

void CharPanel::OnClickEquipChar(SceneObject* slot) {
    const std::optional<int> id = NameId(slot, "OnClickEquipChar");
    if (!id || !PrefsManager::IsHaveChar(*id)) return;
    DataManager::instance()->EQUIP_CHAR(*id);
    UpdateInven();
}

void CharPanel::UpdateInven() {
    for (const Ref<CharSlot>& slot : m_slots) {
        if (slot) slot->UpdateSlot();
    }
}

void CharPanel::OnClickClose() {
    GetObject()->SetActive(false);
}
