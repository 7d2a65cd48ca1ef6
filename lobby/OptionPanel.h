#pragma once
// The options: music and effect mute switches (ticked means muted, kept in the store by the sound
// manager), the support mail, and deleting all of the player's data, after which the app quits.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class UIToggle;
}

class OptionPanel : public engine::ComponentOf<OptionPanel, engine::Behaviour> {
public:
    static constexpr float SECEDE_EXIT_SECONDS = 1.5f;

    engine::Ref<engine::ui::UIToggle> tgBgm;
    engine::Ref<engine::ui::UIToggle> tgSound;
    engine::Ref<engine::SceneObject> objSecedePopup;

    OptionPanel();

    void OnClickClose();
    void OnClickToggleBGM();
    void OnClickToggleSound();
    void OnClickSecedeConfirm();
    void OnClickSecedeCancel();
    void OnClickSecedeOk();
    /// The support mail with the device's details.
    void OnClickMail();

private:
    void OnEnable() override;
    /// Reports, deletes every stored key, then quits; uses nothing of the panel.
    static engine::Routine coSecede();

    // Setting the toggles from the flags delivers their change lists; those are not taps.
    bool m_bSyncingToggles = false;
};
