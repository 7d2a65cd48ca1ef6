/*
 * Shows one overlay with three alternative faces, a message box, a status bar and a waiting
 * notice, plus a separate loading curtain that fades. ShowMsgBox stores the target, function name
 * and value, and the OK handler sends them on once the box is hidden. A box also switches off the
 * general event system, which HideMsg turns back on, so hiding has to go through HideMsg. Update
 * counts down timed faces, while the waiting face relies on a scheduled call. The two fade
 * coroutines share one timer and must not overlap.
 */
#include "base/MsgBox.h"

#include <algorithm>
#include <cmath>

#include "base/Define.h"
#include "base/GameUtil.h"
#include "base/Texts.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIWidget.h"

using engine::Log;

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

bool IsActive(const engine::Ref<engine::SceneObject>& object) {
    return object && object->activeSelf();
}

}  // namespace

MsgBox::MsgBox() {
    messages().On("OnClickOk", &MsgBox::OnClickOk);
    messages().On("OnClickCancel", &MsgBox::OnClickCancel);
    messages().On("OnBaseCancel", &MsgBox::OnBaseCancel);
    messages().On("OnInvokeResetWaiting", &MsgBox::OnInvokeResetWaiting);
}

// A box made without its template (a manager reached before the app's set-up) lays its faces out
// on its own object, so every caller sees the same overlay.
void MsgBox::Awake() {
    // Runs when no template supplied the root and a layout callback has been set.
    if (!objMsgRoot && LayoutFaces) LayoutFaces(*this);
}

std::string MsgBox::Text(eString id) {
    return Texts::Get(id);
}

void MsgBox::ShowFace(Face face) {
    SetActive(objMsgRoot, true);
    // The face value is the index into objTab, so turning one face on turns the others off.
    for (std::size_t k = 0; k < objTab.size(); ++k) SetActive(objTab[k], static_cast<int>(k) == face);
}

std::optional<MsgBox::Face> MsgBox::VisibleFace() const {
    // The tabs keep their own active flags while the root is hidden, so the root has to be asked
    // first.
    if (!IsActiveMsg()) return std::nullopt;
    for (std::size_t k = 0; k < objTab.size(); ++k) {
        if (IsActive(objTab[k])) return static_cast<Face>(k);
    }
    return std::nullopt;
}

void MsgBox::ShowMsgBox(const std::string& szMsg, MsgType type, engine::SceneObject* targetName,
                        const std::string& funcName, std::any value) {
    // Only the box's own layer takes taps while it is up. The UI keeps the object even while it is
    // inactive, so a second box in a row still finds it and the answer turns it back on.
    const engine::ui::UISystem* ui = engine::ui::UISystem::Current();
    objEventSystem = engine::Ref<engine::SceneObject>(ui ? ui->EventSystem() : nullptr);
    SetActive(objEventSystem, false);
    // Zero marks the box as untimed. The auto-hide variants put their time in after this call.
    _ElapseTime = 0;
    ShowFace(kFaceBox);
    if (m_Box.labelMsgText) m_Box.labelMsgText->SetText(szMsg);
    PlaceButtons(type);
    // Kept until a button is pressed; a second box shown before then replaces the first one's
    // answer.
    _target = engine::Ref<engine::SceneObject>(targetName);
    _functionName = funcName;
    _value = std::move(value);
    _curType = type;
    Log::Info("> MsgBox : ", szMsg);
}

void MsgBox::PlaceButtons(MsgType type) {
    // MB_SELECT leaves both buttons and their captions exactly as they were.
    if (type == MsgType::MB_SELECT) return;
    const bool twoButtons = type == MsgType::MB_OK_CANCEL || type == MsgType::MB_RETRY;
    SetActive(m_Box.objCancelBtn, twoButtons);
    if (m_Box.objOkBtn) {
        engine::Transform* ok = m_Box.objOkBtn->transform();
        const engine::Vec3 at = ok->localPosition();
        // OK moves sideways only: to the middle when alone, to kOkBesideCancelX when Cancel stands
        // next to it.
        ok->SetLocalPosition({twoButtons ? kOkBesideCancelX : 0.0f, at.y, at.z});
    }
    const eString okCaption = type == MsgType::MB_EXIT    ? eString::BUTTON_EXIT
                              : type == MsgType::MB_RETRY ? eString::BUTTON_RETRY
                                                          : eString::BUTTON_OK;
    if (m_Box.labelOkBtnText) m_Box.labelOkBtnText->SetText(Text(okCaption));
    if (twoButtons && m_Box.labelCancelBtnText) {
        // For MB_RETRY the second button reads as exit, in line with OnClickCancel, which ends the
        // app for that type.
        m_Box.labelCancelBtnText->SetText(
            Text(type == MsgType::MB_RETRY ? eString::BUTTON_EXIT : eString::BUTTON_CANCEL));
    }
}

void MsgBox::ShowMsgBox(eString eK, MsgType type, engine::SceneObject* targetName,
                        const std::string& funcName, std::any value) {
    ShowMsgBox(Text(eK), type, targetName, funcName, std::move(value));
}

void MsgBox::ShowMsgBoxAutoHide(const std::string& szMsg, MsgType type, engine::SceneObject* targetName,
                                const std::string& funcName, std::any value, float timeE) {
    ShowMsgBox(szMsg, type, targetName, funcName, std::move(value));
    // Must follow ShowMsgBox, which resets the time to 0; set earlier, the box would stay until
    // answered.
    _ElapseTime = timeE;
}

void MsgBox::ShowMsgBoxAutoHide(eString eK, MsgType type, engine::SceneObject* targetName,
                                const std::string& funcName, std::any value, float timeE) {
    ShowMsgBoxAutoHide(Text(eK), type, targetName, funcName, std::move(value), timeE);
}

void MsgBox::Admin_ShowMsgBox(const std::string& szMsg, MsgType type, engine::SceneObject* targetName,
                              const std::string& funcName, std::any value) {
    // Outside developer builds the call does nothing, so the target gets no answer either.
    if (!Define::READONLY_IS_ADMIN) return;
    ShowMsgBox(szMsg, type, targetName, funcName, std::move(value));
}

void MsgBox::FitTextBg(engine::ui::UILabel& label, engine::ui::UISprite& background) {
    const engine::Vec2 printed = label.printedSize();
    // The fraction is dropped before padding: a text of 120.7 by 30.2 gets 120 + kTextBgPadX by 30
    // + kTextBgPadY.
    background.SetSize({std::trunc(printed.x) + kTextBgPadX, std::trunc(printed.y) + kTextBgPadY});
}

void MsgBox::ShowStatusBar(const std::string& str, float timeE) {
    ShowFace(kFaceBar);
    if (m_Bar.labelText) {
        m_Bar.labelText->SetText(str);
        // Fitted after the text is set, because the printed size depends on it.
        if (m_Bar.sprTextBg) FitTextBg(*m_Bar.labelText, *m_Bar.sprTextBg);
    }
    _ElapseTime = timeE;
    Log::Info("> StatusBar : ", str);
}

void MsgBox::ShowStatusBar(eString eK, float timeE) {
    ShowStatusBar(Text(eK), timeE);
}

void MsgBox::ShowStatusBarContinue(eString eK) {
    ShowStatusBar(eK, kContinueSeconds);
}

void MsgBox::Waiting(const std::optional<std::string>& str) {
    ShowFace(kFaceWaiting);
    m_bWaitServer = true;
    if (m_Waiting.labelText) {
        // Without a text the label is hidden, so words from an earlier wait do not show again.
        m_Waiting.labelText->GetObject()->SetActive(str.has_value());
        if (str) {
            m_Waiting.labelText->SetText(*str);
            if (m_Waiting.sprTextBg) FitTextBg(*m_Waiting.labelText, *m_Waiting.sprTextBg);
        }
    }
    // A later call adds its own time-out: the first to come due hides the overlay.
    Schedule(TIME_WAIT_SERVER_REPLY, [this] { OnInvokeResetWaiting(); });
}

void MsgBox::OnInvokeResetWaiting() {
    // Drops the time-outs of other Waiting calls that are still pending.
    CancelScheduled();
    HideMsg();
}

void MsgBox::HideMsg(bool /*bAll*/) {
    // Done for every face. When no box has stored an event system, the reference is empty and this
    // has no effect.
    SetActive(objEventSystem, true);
    m_bWaitServer = false;
    SetActive(objMsgRoot, false);
}

bool MsgBox::IsActiveMsg() const {
    return IsActive(objMsgRoot);
}

void MsgBox::Deliver(const std::any& value) const {
    // A box shown without a function name or target is purely informative, and OK just closes it.
    if (_functionName.empty() || !_target) return;
    engine::SendMessage(_target.Get(), _functionName, value);
}

void MsgBox::OnClickOk() {
    // Hidden before the answer is sent, so a handler that opens another box does not have it
    // closed again here.
    HideMsg();
    if (_curType == MsgType::MB_EXIT) {
        GameUtil::ExitApp();
        return;
    }
    Deliver(_value);
}

void MsgBox::OnClickCancel() {
    if (_curType == MsgType::MB_RETRY) GameUtil::ExitApp();
    HideMsg();
}

void MsgBox::OnBaseCancel() {
    // For types other than MB_OK_CANCEL the target's function is still called, but with the box's
    // own object in place of the stored value. MB_OK_CANCEL closes without telling the target.
    if (_curType != MsgType::MB_OK_CANCEL) Deliver(std::any(GetObject()));
    OnClickCancel();
}

void MsgBox::Update() {
    if (!IsActiveMsg()) return;
    // The bar always hides itself; the box only when it was shown with a time.
    const bool timed = IsActive(objTab[kFaceBar]) || (IsActive(objTab[kFaceBox]) && _ElapseTime > 0);
    if (!timed) return;
    // A bar shown for 1.5 seconds at half a second per frame goes 1.0, 0.5, 0 and hides on the
    // third frame.
    _ElapseTime -= engine::Time::DeltaTime();
    if (_ElapseTime <= 0) HideMsg();
}

void MsgBox::SetLoadingAlpha(float alpha) const {
    if (!m_Loading.objRoot) return;
    if (engine::ui::UIPanel* panel = m_Loading.objRoot->GetComponent<engine::ui::UIPanel>())
        panel->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

// The text is taken by value because the coroutine outlives the call that passed it. The curtain
// grows opaque over about 1 / FADE_SPEED seconds, and the text appears once it is covered.
engine::Routine MsgBox::coFadeOut(std::string strText) {
    SetActive(m_Loading.objRoot, true);
    m_fGrapTimer = 1;
    while (m_fGrapTimer > 0) {
        m_fGrapTimer -= engine::Time::DeltaTime() * FADE_SPEED;
        // The last step usually takes the timer below 0, for example to -0.02, which would give an
        // alpha of 1.02; SetLoadingAlpha clamps it.
        SetLoadingAlpha(1 - m_fGrapTimer);
        co_await engine::NextFrame{};
    }
    if (m_Loading.labelText) {
        m_Loading.labelText->GetObject()->SetActive(true);
        m_Loading.labelText->SetText(strText);
        if (m_Loading.sprTextBg) FitTextBg(*m_Loading.labelText, *m_Loading.sprTextBg);
    }
}

engine::Routine MsgBox::coFadeIn() {
    // The text goes first, so it is not seen fading with the curtain.
    if (m_Loading.labelText) m_Loading.labelText->GetObject()->SetActive(false);
    m_fGrapTimer = 1;
    while (m_fGrapTimer > 0) {
        m_fGrapTimer -= engine::Time::DeltaTime() * FADE_SPEED;
        SetLoadingAlpha(m_fGrapTimer);
        co_await engine::NextFrame{};
    }
    // Switched off at the very end; until then IsFadeOutStarted stays true.
    SetActive(m_Loading.objRoot, false);
}

bool MsgBox::IsFadeOutStarted() const {
    // True from the first step of coFadeOut, through the covered time, until coFadeIn has
    // finished.
    return IsActive(m_Loading.objRoot);
}

std::string MsgBox::BoxText() const {
    // A layout without this label reads as an empty text.
    return m_Box.labelMsgText ? m_Box.labelMsgText->text() : std::string{};
}

std::string MsgBox::StatusText() const {
    return m_Bar.labelText ? m_Bar.labelText->text() : std::string{};
}
