#pragma once
// One character of the characters panel: name, picture, price, the owned and equipped marks and
// the buy and equip buttons, refreshed from the character table and the player data.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

class CharSlot : public engine::ComponentOf<CharSlot> {
public:
    /// The developer read-out.
    struct cAdmin {
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::ui::UILabel> labelForce;
        engine::Ref<engine::ui::UILabel> labelAngle;
    };

    engine::Ref<engine::ui::UILabel> labelName;
    engine::Ref<engine::ui::UILabel> labelPrice;
    /// The price group, shown while the character is for sale.
    engine::Ref<engine::SceneObject> objPrice;
    /// The character's picture, a file of its own per character (see PicturePath).
    engine::Ref<engine::ui::UITexture> sprChar;
    engine::Ref<engine::SceneObject> objOwner;
    engine::Ref<engine::SceneObject> objEquip;
    engine::Ref<engine::ui::UIButton> btnEquip;
    engine::Ref<engine::ui::UIButton> btnBuy;
    cAdmin m_Admin;
    /// The character's id (nId of its table row).
    int m_nIndex = 0;

    void UpdateSlot();
    void InitSet(int nId);
    void Reset() { UpdateSlot(); }

    /// The picture of a character's image name: Images/Chars/<name>.png under the resources.
    static std::string PicturePath(const std::string& szImage);
};
