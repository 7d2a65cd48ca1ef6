/*
 * Fills one character slot from the character table and the player's data. InitSet stores the id
 * and then runs the same refresh that later changes use, so the id must be set before UpdateSlot
 * can find its row.
 */
#include "lobby/CharSlot.h"

#include "base/Global.h"
#include "base/ui/Visibility.h"
#include "data/TableManager.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/Resources.h"
#include "platform/time/Culture.h"

using namespace engine;
using visibility::Show;

std::string CharSlot::PicturePath(const std::string& szImage) {
    return platform::Resources::Root() + "/Images/Chars/" + szImage + ".png";
}

void CharSlot::InitSet(int nId) {
    m_nIndex = nId;
    UpdateSlot();
}

void CharSlot::UpdateSlot() {
    const tbChar* row = TableManager::instance()->GetTbChar(m_nIndex);
    // An id with no table row leaves the slot looking as it did.
    if (!row) return;
    if (labelName) labelName->SetText(row->szName);
    if (sprChar) {
        // A refresh keeps the loaded picture; only another path loads one.
        const std::string picture = PicturePath(row->szImage);
        if (sprChar->path() != picture) sprChar->SetPath(picture);
    }
    if (labelPrice) labelPrice->SetText(platform::Culture::Current().FormatN0(row->nPrice));
    const bool owned = PrefsManager::IsHaveChar(m_nIndex);
    const bool equipped = m_nIndex == DataManager::instance()->EQUIP_CHAR();
    Show(objOwner, owned);
    Show(objEquip, equipped);
    // One action at a time under the picture: buy what is for sale, equip what is owned.
    Show(objPrice, !owned);
    Show(btnBuy, !owned);
    // An owned character that is already equipped shows neither button, as there is nothing left
    // to do with it.
    Show(btnEquip, owned && !equipped);
    if (m_Admin.labelForce) m_Admin.labelForce->SetText(std::to_string(row->nForce));
    if (m_Admin.labelAngle) m_Admin.labelAngle->SetText(std::to_string(row->nAngle));
    // Follows the developer view switch as it stands at this refresh; toggling the switch does not
    // reach the slot by itself.
    Show(m_Admin.objRoot, Global::IS_ADMIN_VIEW);
}
