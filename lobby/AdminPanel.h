#pragma once
// The developer panel, built only in developer builds: the developer view switch, the language,
// and the player's progress. Its buttons act at once, without asking.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class UILabel;
class UIPopupList;
}  // namespace engine::ui

class AdminPanel : public engine::ComponentOf<AdminPanel, engine::Behaviour> {
public:
    /// Levels a step moves with the left Control key held.
    static constexpr int LEVEL_STEP_FAST = 5;

    engine::Ref<engine::ui::UILabel> labelAdmin;
    engine::Ref<engine::ui::UILabel> labelLevel;
    engine::Ref<engine::ui::UILabel> labelLevelGrade;
    engine::Ref<engine::ui::UILabel> labelQuestStep;
    engine::Ref<engine::ui::UILabel> labelQuestGrade;
    engine::Ref<engine::ui::UILabel> labelQuestTime;
    /// The languages, in the order of the language table.
    engine::Ref<engine::ui::UIPopupList> popLanguage;

    AdminPanel();

    void OnClickAdminOff();
    /// The pop-up list's current value picks the language by its place among the items.
    void OnChangeLanguage();
    void OnClickLevelInit();
    void OnClickLevelStar();
    void OnClickLevelFull();
    void OnClickLevelUp();
    void OnClickLevelDown();
    void OnClickMultiSolo();
    void OnClickCloudClear();
    void OnClickLoadDataFromCloud() {}
    void OnClickQuestStepUp() {}
    void OnClickQuestStepDown() {}
    void ChangeStep(int) {}
    void OnClickQuestClear() {}
    void OnClickQuestSkip() {}
    void OnClickOpenQuestTime() {}
    void OnClickCloseQuestTime() {}
    void OnClickClose();

private:
    void OnEnable() override;
    void ShowAdminCaption();
    void ShowLevel();
    /// 5 with the left Control key held, else 1.
    static int LevelStep();
};
