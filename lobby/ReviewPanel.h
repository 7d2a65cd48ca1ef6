#pragma once
// The rating prompt of the template "ReviewPanel", shown once in a player's life: five stars
// open the store page, fewer show a thank-you. While it is up only message-box panels take taps,
// so it holds the scene's "EventSystem" inactive until it closes.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class UILabel;
class UISprite;
class UIButton;
}  // namespace engine::ui

class Review : public engine::ComponentOf<Review, engine::Behaviour> {
public:
    static constexpr int MAX_STAR = 5;

    engine::Ref<engine::ui::UILabel> labelTitle;
    engine::Ref<engine::ui::UILabel> labelText;
    engine::Ref<engine::ui::UISprite> sprFill;
    engine::Ref<engine::ui::UILabel> labelRateBtn;
    engine::Ref<engine::SceneObject> objRating;
    engine::Ref<engine::SceneObject> objNoGood;
    engine::Ref<engine::ui::UILabel> labelNoGoodText;
    int m_nStarCount = 0;
    engine::Ref<engine::SceneObject> objEventSystem;
    /// The star buttons, named with their number after the first "_"; each sends itself.
    std::vector<engine::Ref<engine::ui::UIButton>> m_StarBtns;

    Review();

    /// The star's object as a Ref<SceneObject> or a SceneObject*.
    void OnClickStar(const std::any& star);
    void OnClickRate();
    void OnClickOk();

private:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    engine::Routine coProcess(int nStar);
    /// Each star up to the count shows lit.
    void ShowStars() const;
};
