/*
 * Takes a star rating and sends a full score on to the store page. Awake gives each star button a
 * click that carries its own object, and OnClickStar reads the star's number from that object's
 * name into m_nStarCount. OnClickRate passes the count to coProcess, which reports it and either
 * opens the store and closes, or swaps the rating for the thank-you. OnEnable turns the scene's
 * event system off, and OnClickOk, the shared way out, turns it on again.
 */
#include "lobby/ReviewPanel.h"

#include "services/CommonManager.h"
#include "base/Global.h"
#include "base/ui/Visibility.h"
#include "data/GameString.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "lobby/NameId.h"
#include "services/AnalyticsHelper.h"

using engine::Ref;
using engine::SceneObject;
using visibility::Show;

namespace {

void SetText(const Ref<engine::ui::UILabel>& label, eString id) {
    if (label) label->SetText(GameString::instance()->GetString(id));
}

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so both accepted
// forms can be tried in turn. Anything else ends as null, which OnClickStar rejects.
SceneObject* StarObject(const std::any& star) {
    if (const auto* ref = std::any_cast<Ref<SceneObject>>(&star)) return ref->Get();
    if (const auto* object = std::any_cast<SceneObject*>(&star)) return *object;
    return nullptr;
}

constexpr const char* kStarOn = "icon_star_on";
constexpr const char* kStarOff = "icon_star_off";

}  // namespace

Review::Review() {
    messages().On("OnClickStar", &Review::OnClickStar);
    messages().On("OnClickRate", &Review::OnClickRate);
    messages().On("OnClickOk", &Review::OnClickOk);
    // The close button and the lobby's back key close it as every panel closes.
    messages().On("OnClickClose", &Review::OnClickOk);
}

// Wired here rather than in the layout: the argument must name this copy's star, and a Ref kept
// inside an argument is not redirected when the template is copied.
void Review::Awake() {
    for (const Ref<engine::ui::UIButton>& button : m_StarBtns) {
        if (button)
            button->onClick().push_back(
                {this, "OnClickStar", std::any(Ref<SceneObject>(button->GetObject()))});
    }
}

void Review::OnEnable() {
    objEventSystem = Ref<SceneObject>(engine::FindObject("EventSystem"));
    Show(objEventSystem, false);
}

void Review::Start() {
    // In other languages the texts set in the layout stay as they are.
    if (!Global::IsKoreanLang()) return;
    SetText(labelTitle, eString::REVIEW_TITLE);
    SetText(labelText, eString::REVIEW_TEXT);
    SetText(labelRateBtn, eString::REVIEW_RATE_BTN);
}

void Review::OnClickStar(const std::any& star) {
    const SceneObject* object = StarObject(star);
    const std::optional<int> number = object ? NameId(object->name()) : std::nullopt;
    if (!number || *number < 1 || *number > MAX_STAR) {
        engine::Log::Warning("# a review star needs its number 1 to 5 after the first _: ",
                             object ? object->name() : std::string("(none)"));
        return;
    }
    m_nStarCount = *number;
    // The count is cast before dividing, since whole numbers would give 0 below five stars: 3
    // stars fill 0.6.
    if (sprFill) sprFill->SetFillAmount(static_cast<float>(m_nStarCount) / MAX_STAR);
    ShowStars();
}

// Goes by the number in each name, not by the order of the list: with a count of 3, stars 1 to 3
// are lit and 4 and 5 are not. A button without a readable number keeps its sprites.
void Review::ShowStars() const {
    for (const Ref<engine::ui::UIButton>& button : m_StarBtns) {
        const std::optional<int> number =
            button ? NameId(button->GetObject()->name()) : std::nullopt;
        // The pressed look tints the star, so only the normal sprite changes.
        if (number) button->SetLookSprites(*number <= m_nStarCount ? kStarOn : kStarOff, "", "");
    }
}

void Review::OnClickRate() {
    // The count is 0 until a star is pressed, so rating without a choice does nothing.
    if (m_nStarCount < 1 || m_nStarCount > MAX_STAR) return;
    StartRoutine(coProcess(m_nStarCount));
}

engine::Routine Review::coProcess(int nStar) {
    AnalyticsHelper::Review(nStar);
    if (Global::IsKoreanLang()) SetText(labelTitle, eString::REVIEW_TITLE);
    // This branch leaves the panel open on the thank-you, and the event system stays off until the
    // player closes it.
    if (nStar != MAX_STAR) {
        if (Global::IsKoreanLang()) SetText(labelNoGoodText, eString::REVIEW_THANK);
        Show(objRating, false);
        Show(objNoGood, true);
        co_return;
    }
    CommonManager::instance()->OpenMyMarket();
    OnClickOk();
}

void Review::OnClickOk() {
    Show(objEventSystem, true);
    GetObject()->SetActive(false);
}
