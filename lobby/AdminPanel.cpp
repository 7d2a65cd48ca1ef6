/*
 * Ties the developer panel's buttons to handlers by message name and applies each press to global
 * flags, stored preferences or the player's level. The level is held by DataManager and the view
 * switch by Global; the panel keeps no copy of either, so its labels are filled by reading them
 * again. That happens each time the panel is enabled and after a press that toggles the view or
 * steps the level.
 */
#include "lobby/AdminPanel.h"

#include <algorithm>

#include "services/CommonManager.h"
#include "base/Global.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPopupList.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "services/GameSettings.h"

using engine::Log;

// The message names are plain strings, apart from the method names: renaming a method does not
// rename its message, and a sender must use the exact string given here.
AdminPanel::AdminPanel() {
    messages().On("OnClickAdminOff", &AdminPanel::OnClickAdminOff);
    messages().On("OnChangeLanguage", &AdminPanel::OnChangeLanguage);
    messages().On("OnClickLevelInit", &AdminPanel::OnClickLevelInit);
    messages().On("OnClickLevelStar", &AdminPanel::OnClickLevelStar);
    messages().On("OnClickLevelFull", &AdminPanel::OnClickLevelFull);
    messages().On("OnClickLevelUp", &AdminPanel::OnClickLevelUp);
    messages().On("OnClickLevelDown", &AdminPanel::OnClickLevelDown);
    messages().On("OnClickMultiSolo", &AdminPanel::OnClickMultiSolo);
    messages().On("OnClickCloudClear", &AdminPanel::OnClickCloudClear);
    messages().On("OnClickLoadDataFromCloud", &AdminPanel::OnClickLoadDataFromCloud);
    messages().On("OnClickQuestStepUp", &AdminPanel::OnClickQuestStepUp);
    messages().On("OnClickQuestStepDown", &AdminPanel::OnClickQuestStepDown);
    messages().On("OnClickQuestClear", &AdminPanel::OnClickQuestClear);
    messages().On("OnClickQuestSkip", &AdminPanel::OnClickQuestSkip);
    messages().On("OnClickOpenQuestTime", &AdminPanel::OnClickOpenQuestTime);
    messages().On("OnClickCloseQuestTime", &AdminPanel::OnClickCloseQuestTime);
    messages().On("OnClickClose", &AdminPanel::OnClickClose);
}

// Both values can change while the panel is hidden, so they are read afresh at each showing.
void AdminPanel::OnEnable() {
    ShowAdminCaption();
    ShowLevel();
}

void AdminPanel::ShowAdminCaption() {
    // Names what a tap does.
    if (labelAdmin) labelAdmin->SetText(Global::IS_ADMIN_VIEW ? "Admin Off" : "Admin On");
}

void AdminPanel::ShowLevel() {
    if (labelLevel) labelLevel->SetText("Lv " + std::to_string(DataManager::instance()->LEVEL()));
}

// The key is read at the moment of the click. At level 20 a step up asks for 25 with the key held
// and for 21 without it.
int AdminPanel::LevelStep() {
    return engine::Input::GetKey("lctrl") ? LEVEL_STEP_FAST : 1;
}

void AdminPanel::OnClickAdminOff() {
    Global::IS_ADMIN_VIEW = !Global::IS_ADMIN_VIEW;
    // The flag is flipped first, so the stored value and the caption both take the new state.
    PrefsManager::IS_ADMIN_LOG(Global::IS_ADMIN_VIEW);
    ShowAdminCaption();
}

void AdminPanel::OnChangeLanguage() {
    if (!popLanguage) return;
    const std::vector<std::string>& items = popLanguage->items();
    const auto it = std::find(items.begin(), items.end(), popLanguage->value());
    // The position in the list is the language's index, so the third item gives 2. The items must
    // therefore keep the order of the language table; a value not among them leaves the language
    // as it is.
    if (it != items.end()) Global::UpdateLangCode(static_cast<int>(it - items.begin()));
}

void AdminPanel::OnClickLevelInit() {
    PrefsManager::DataAllClear();
    Log::Warning("> All Data Clear : the values already read stay until the app restarts");
}

void AdminPanel::OnClickLevelStar() {
    PrefsManager::ClearLevelBestStar();
    Log::Warning("All Level Star Clear");
}

void AdminPanel::OnClickLevelFull() {
    DataManager::instance()->LEVEL(GameSettings::MAX_LEVEL);
}

void AdminPanel::OnClickLevelUp() {
    DataManager* data = DataManager::instance();
    if (data->LEVEL() >= GameSettings::MAX_LEVEL) return;
    data->LEVEL(data->LEVEL() + LevelStep());
    ShowLevel();
}

void AdminPanel::OnClickLevelDown() {
    DataManager* data = DataManager::instance();
    if (data->LEVEL() < 2) return;
    data->LEVEL(data->LEVEL() - LevelStep());
    ShowLevel();
}

void AdminPanel::OnClickMultiSolo() {
    CommonManager::instance()->HideRemotePanels();
    GameSettings::instance()->SetMode(GameMode::Multi);
}

void AdminPanel::OnClickCloudClear() {
    Log::Warning("All Data (Cloud) Clear");
}

void AdminPanel::OnClickClose() {
    GetObject()->SetActive(false);
}
