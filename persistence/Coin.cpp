/*
 * Keeps the gold label in step with the stored balance and plays the effect of each change. Awake
 * draws the balance and subscribes; from then on each event goes by its sign to IncreaseGold or
 * DecreaseGold, and both end in UpdateGold. The event carries only the change, so the balance
 * itself is read from DataManager every time.
 */
#include "persistence/Coin.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/GameUtil.h"
#include "base/ui/Visibility.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UITween.h"
#include "persistence/DataManager.h"
#include "platform/time/Culture.h"

namespace {

std::string N0(std::int64_t value) {
    return platform::Culture::Current().FormatN0(value);
}

}  // namespace

using visibility::Show;

void Coin::Awake() {
    UpdateGold();
    m_goldSubscription =
        DataManager::ActionUpdateGold.Subscribe([this](int nGold) { OnActionUpdateGold(nGold); });
}

// Other leaving components end before any is freed; a change they raise must not reach this one.
void Coin::OnDestroy() {
    m_goldSubscription.Reset();
}

void Coin::UpdateGold() {
    if (!labelMyGold) return;
    labelMyGold->SetText(N0(DataManager::instance()->GOLD()));
    // The lobby scenes lay the icon out for themselves.
    if (GameUtil::IsLobbyScene() || !transIcon) return;
    // Measured after SetText, as the width depends on the new text. With the label at x 200, a
    // width of 120 puts the icon at 55; a width of 30 counts as 50 and puts it at 125.
    const int width = std::max(static_cast<int>(labelMyGold->printedSize().x), kMinGoldWidth);
    const engine::Vec3 label = labelMyGold->transform()->localPosition();
    engine::Vec3 icon = transIcon->localPosition();
    icon.x = label.x - static_cast<float>(width + kIconGap);
    transIcon->SetLocalPosition(icon);
}

void Coin::OnActionUpdateGold(int nGold) {
    if (nGold > 0) {
        IncreaseGold(nGold);
    } else {
        DecreaseGold(nGold);
    }
}

void Coin::IncreaseGold(int n) {
    Show(objGainDirect, false);
    Show(labelConsumeGold, false);
    if (labelGainGold) labelGainGold->SetText("+" + N0(n));
    Show(objGainDirect, true);  // shown again, so its animation starts over
    UpdateGold();
}

void Coin::DecreaseGold(int n) {
    Show(objGainDirect, false);
    if (labelConsumeGold) {
        // Widened before the sign is dropped, because the lowest int has no positive counterpart
        // in int.
        labelConsumeGold->SetText("-" + N0(std::llabs(static_cast<long long>(n))));
        Show(labelConsumeGold, true);
    }
    UpdateGold();
}

// IncreaseGold relies on this: hiding and showing the effect restarts it even in the middle of a
// run.
void GainDirect::OnEnable() {
    for (engine::ui::UITweener* tween : GetComponentsInChildren<engine::ui::UITweener>(true)) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}
