#pragma once
// The gold balance on screen. It reads DataManager and owns no data: every gold change arrives
// through ActionUpdateGold, a gain plays the gain effect and a spend shows the spent amount.
// The layout fills the references; the widget is subscribed exactly while it exists.
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"

class Coin : public engine::ComponentOf<Coin> {
public:
    engine::Ref<engine::ui::UILabel> labelMyGold;
    /// The gold icon beside the balance.
    engine::Ref<engine::Transform> transIcon;
    /// The gain effect: showing it plays its animation, which holds labelGainGold.
    engine::Ref<engine::SceneObject> objGainDirect;
    engine::Ref<engine::ui::UILabel> labelGainGold;
    engine::Ref<engine::ui::UILabel> labelConsumeGold;

    /// Shows the balance; outside the lobby scenes the icon moves left of its printed width.
    void UpdateGold();
    /// A positive amount is a gain; a spend (or 0) arrives as a negative amount.
    void OnActionUpdateGold(int nGold);

    /// The icon's gap to the balance, and the least width the balance counts as.
    static constexpr int kIconGap = 25;
    static constexpr int kMinGoldWidth = 50;

private:
    void Awake() override;
    void OnDestroy() override;
    void IncreaseGold(int n);
    void DecreaseGold(int n);

    engine::Subscription m_goldSubscription;
};

/// Put on a gain effect's object: every time it is shown its tweens (on it and below it) play
/// again from the beginning.
class GainDirect : public engine::ComponentOf<GainDirect> {
private:
    void OnEnable() override;
};
