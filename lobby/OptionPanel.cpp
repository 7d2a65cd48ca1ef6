/*
 * Turns the option buttons' messages into changes of the sound settings, a support mail or the
 * deletion of the player's data. The mute flags live in SoundManager, and the toggles are brought
 * in line with them whenever the panel is enabled. Deletion takes two steps: a confirmation popup,
 * then a routine that reports, clears and quits.
 */
#include "lobby/OptionPanel.h"

#include "services/CommonManager.h"
#include "base/Global.h"
#include "services/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIButton.h"
#include "base/MsgBox.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "services/AnalyticsHelper.h"

OptionPanel::OptionPanel() {
    messages().On("OnClickClose", &OptionPanel::OnClickClose);
    messages().On("OnClickToggleBGM", &OptionPanel::OnClickToggleBGM);
    messages().On("OnClickToggleSound", &OptionPanel::OnClickToggleSound);
    messages().On("OnClickSecedeConfirm", &OptionPanel::OnClickSecedeConfirm);
    messages().On("OnClickSecedeCancel", &OptionPanel::OnClickSecedeCancel);
    messages().On("OnClickSecedeOk", &OptionPanel::OnClickSecedeOk);
    messages().On("OnClickMail", &OptionPanel::OnClickMail);
}

void OptionPanel::OnEnable() {
    const SoundManager* sound = SoundManager::instance();
    // The toggle handlers flip the stored flag instead of reading the toggle, so a change message
    // from SetValue would reverse the very setting being shown. The guard has to span both calls.
    m_bSyncingToggles = true;
    if (tgBgm) tgBgm->SetValue(sound->MUTE_BGM());
    if (tgSound) tgSound->SetValue(sound->MUTE_SOUND());
    m_bSyncingToggles = false;
    // A confirmation left open when the panel was hidden does not come back with it.
    if (objSecedePopup) objSecedePopup->SetActive(false);
}

void OptionPanel::OnClickClose() {
    GetObject()->SetActive(false);
}

void OptionPanel::OnClickToggleBGM() {
    if (m_bSyncingToggles) return;
    SoundManager* sound = SoundManager::instance();
    sound->SetMuteBgm(!sound->MUTE_BGM());
    sound->PlaySound(eSound::UI_CLICK, 0.5f);
}

void OptionPanel::OnClickToggleSound() {
    if (m_bSyncingToggles) return;
    SoundManager* sound = SoundManager::instance();
    sound->SetMuteSound(!sound->MUTE_SOUND());
    sound->PlaySound(eSound::UI_CLICK, 0.5f);
}

void OptionPanel::OnClickSecedeConfirm() {
    if (objSecedePopup) objSecedePopup->SetActive(true);
}

void OptionPanel::OnClickSecedeCancel() {
    if (objSecedePopup) objSecedePopup->SetActive(false);
}

void OptionPanel::OnClickSecedeOk() {
    engine::Log::Warning("> Secede : Cloud Data Clear");
    MsgBox::instance()->Waiting();
    // The app-wide manager runs it, so closing the panel meanwhile cannot stop the quit.
    CommonManager::instance()->StartRoutine(coSecede());
}

engine::Routine OptionPanel::coSecede() {
    // The level is read and reported before DataAllClear, while the player's data is still in
    // place.
    AnalyticsHelper::Secede(DataManager::instance()->LEVEL());
    PrefsManager::DataAllClear();
    co_await engine::Seconds{SECEDE_EXIT_SECONDS};
    CommonManager::instance()->Exit();
}

void OptionPanel::OnClickMail() {
    Global::Mail();
}
