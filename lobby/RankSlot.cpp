/*
 * Fills one recycled row of a rankings list. SetType comes first, as it stores the colour and the
 * score type and picks the one value label that later fills write to. SetScrollInfo then places
 * the row and hands over to SetInfo, which writes the texts and ends in SetFlag for the country.
 * The flag atlas is one static pointer shared by all rows.
 */
#include "lobby/RankSlot.h"

#include "base/Define.h"
#include "base/ui/Visibility.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

using namespace engine;
using visibility::Show;

namespace {

// A static inside a function is built at the first call, so the slot exists however early
// SetFlagAtlas runs.
std::shared_ptr<const ui::UIAtlas>& FlagAtlasSlot() {
    static std::shared_ptr<const ui::UIAtlas> atlas;
    return atlas;
}

}  // namespace

const std::shared_ptr<const ui::UIAtlas>& RankSlot::FlagAtlas() {
    return FlagAtlasSlot();
}

void RankSlot::SetFlagAtlas(std::shared_ptr<const ui::UIAtlas> atlas) {
    FlagAtlasSlot() = std::move(atlas);
}

bool RankSlot::HasFlag(const std::string& code) {
    return FlagAtlas() && FlagAtlas()->Find(code) != nullptr;
}

void RankSlot::SetType(Color color, RankType type) {
    m_colorBg = color;
    m_eRankType = type;
    // Painted at once, so a row shown before its first values is never the bare white sprite.
    if (sprBg) sprBg->SetColor(m_colorBg);
    Show(sprFlag, false);
    Is_bSprit = type == RankType::Star || type == RankType::Zorvik;
    Show(labelScore, !Is_bSprit);
    Show(labelScoreSplit, Is_bSprit);
}

void RankSlot::SetScrollInfo(const cUser& row, float y) {
    SceneObject* object = GetObject();
    object->SetActive(true);
    object->SetName(std::to_string(row.nRank));
    Transform* t = transform();
    const Vec3 p = t->localPosition();
    t->SetLocalPosition({p.x, y, p.z});
    SetInfo(row);
}

void RankSlot::SetInfo(const cUser& row) {
    if (sprBg) sprBg->SetColor(m_colorBg);
    if (labelName) labelName->SetText(row.strName);
    // A rank of 0 or below reads "-", while SetScrollInfo still names the object with the number
    // itself.
    if (labelRank) labelRank->SetText(row.nRank > 0 ? std::to_string(row.nRank) : "-");
    SetFlag(row.strCountry);
    const Ref<ui::UILabel>& value = Is_bSprit ? labelScoreSplit : labelScore;
    if (value) value->SetText(gRankManager::GetScoreString(row.nScore, m_eRankType));
}

// With "FR" in the atlas its sprite shows; a two-letter code not found there gets the neutral
// flag; an empty or three-letter code hides the sprite.
void RankSlot::SetFlag(const std::string& country) {
    const bool twoLetters = country.size() == 2;
    const bool known = twoLetters && HasFlag(country);
    Show(sprFlag, twoLetters);
    if (twoLetters && sprFlag) {
        if (sprFlag->atlas() != FlagAtlas().get()) sprFlag->SetAtlas(FlagAtlas());
        sprFlag->SetSpriteName(known ? country : NEUTRAL_FLAG);
    }
    // A developer sees which code lacks its flag.
    const bool label = Define::READONLY_IS_ADMIN && twoLetters && !known;
    Show(labelFlagAdmin, label);
    if (label && labelFlagAdmin) labelFlagAdmin->SetText(country);
}
