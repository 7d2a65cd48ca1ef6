// The developer panel: the developer view switch and the language at the top, the player's level
// with its steps, then the progress buttons. The quest controls and the cloud load stay built but
// hidden: there is no quest play and no cloud save to act on.
#include <string>

#include "base/Global.h"
#include "base/ui/PanelKit.h"
#include "lobby/AdminPanel.h"
#include "scenes/ui/LobbyExtraPanels.h"

using namespace engine;

namespace {

constexpr Vec2 kFrame{640, 800};
// Two such buttons at x -140 and 140 lie 280 apart, which leaves a gap of 10 between the columns.
constexpr Vec2 kWide{270, 96};

// One row of a button table. Rows are filled by position, so the field order must match the tables
// below, and four neighbouring strings of the same type swap without a compile error. The method
// is given as text too, so renaming a handler in AdminPanel means changing its string here.
struct Action {
    const char* name;
    const char* method;
    const char* sprite;
    const char* caption;
    Vec2 pos;
};

// Makes buttons that differ only in the row's fields; size and font are the same for all. The
// created buttons are not handed back, so a caller that needs one afterwards, as the developer
// switch does for its label, calls panel_kit::Button itself.
void Buttons(ui::Builder& ui, ui::Parent parent, AdminPanel& admin, std::initializer_list<Action> actions) {
    for (const Action& action : actions) {
        panel_kit::Button(ui, parent,
                          {.name = action.name,
                           .pos = action.pos,
                           .size = kWide,
                           .sprite = action.sprite,
                           .caption = action.caption,
                           .fontSize = 34,
                           .onClick = {{&admin, action.method}}});
    }
}

// The row is its own parent, so the positions inside count from its middle. The label reaches 100
// to either side, the step buttons run from 135 to 265, and the row ends at 280; a wider label
// soon meets the buttons.
void BuildLevelRow(ui::Builder& ui, const Ref<ui::UISprite>& frame, AdminPanel& admin) {
    const auto row =
        ui.Sprite(frame, {.name = "LevelRow", .pos = {0, 120}, .size = {560, 110}, .sprite = "panel_dark"});
    // The text given here is only what the label starts with; the Ref in admin lets the panel
    // write the level later.
    admin.labelLevel = ui.Label(row, {.name = "labelLevel",
                                      .size = {200, 60},
                                      .text = "Lv 1",
                                      .fontSize = 44,
                                      .color = palette::kGold,
                                      .overflow = ui::TextOverflow::Shrink});
    panel_kit::Button(ui, row,
                      {.name = "btnLevelDown",
                       .pos = {-200, 0},
                       .size = {130, 88},
                       .sprite = "btn_blue",
                       .caption = "Down",
                       .fontSize = 32,
                       .onClick = {{&admin, "OnClickLevelDown"}}});
    panel_kit::Button(ui, row,
                      {.name = "btnLevelUp",
                       .pos = {200, 0},
                       .size = {130, 88},
                       .sprite = "btn_blue",
                       .caption = "Up",
                       .fontSize = 32,
                       .onClick = {{&admin, "OnClickLevelUp"}}});
}

// Hides by group: only the two holder objects are inactive, and their children go unseen with
// them, so one switch per group would bring the controls back. The label Refs are filled all the
// same, which gives AdminPanel something to write to while they are hidden.
void BuildHiddenControls(ui::Builder& ui, const Ref<ui::UISprite>& frame, AdminPanel& admin) {
    const auto quest = ui.Object(frame, {.name = "objQuest", .pos = {0, -300}, .active = false});
    // The four labels differ in name and x alone. Their centres are 150 apart and each is 140
    // wide, so 10 stays free between them.
    const auto label = [&](const char* name, float x) {
        return ui.Label(
            quest,
            {.name = name, .pos = {x, 60}, .size = {140, 40}, .fontSize = 28, .color = palette::kMuted});
    };
    admin.labelLevelGrade = label("labelLevelGrade", -225);
    admin.labelQuestStep = label("labelQuestStep", -75);
    admin.labelQuestGrade = label("labelQuestGrade", 75);
    admin.labelQuestTime = label("labelQuestTime", 225);
    // Positions count from objQuest, which sits at y -300 in the frame: the first button row is at
    // -300 there and the labels, 60 higher, at -240.
    Buttons(ui, quest, admin,
            {{"btnQuestStepDown", "OnClickQuestStepDown", "btn_gray", "Step -", {-150, 0}},
             {"btnQuestStepUp", "OnClickQuestStepUp", "btn_gray", "Step +", {150, 0}},
             {"btnQuestClear", "OnClickQuestClear", "btn_gray", "Quest Clear", {-150, -100}},
             {"btnQuestSkip", "OnClickQuestSkip", "btn_gray", "Quest Skip", {150, -100}},
             {"btnOpenQuestTime", "OnClickOpenQuestTime", "btn_gray", "Quest Time", {-150, -200}},
             {"btnCloseQuestTime", "OnClickCloseQuestTime", "btn_gray", "Close Time", {150, -200}}});
    // The holder sets no position of its own, so the button's position reads as one in the frame.
    const auto cloudLoad = ui.Object(frame, {.name = "objCloudLoad", .active = false});
    Buttons(ui, cloudLoad, admin,
            {{"btnLoadDataFromCloud", "OnClickLoadDataFromCloud", "btn_gray", "Cloud Load", {150, -260}}});
}

}  // namespace

namespace extra_panels {

Ref<SceneObject> BuildAdminPanelLayout(ui::Parent parent) {
    ui::Builder ui;
    const panel_kit::FramedPanel built =
        panel_kit::BuildFramedPanel(ui, parent,
                                    {.name = "AdminPanel",
                                     .depth = extra_panels::kPanelDepth,
                                     .frame = {.size = kFrame, .title = "Developer"}});
    // The component has to exist before any control is built, because the click targets below take
    // its address and the builders fill its fields.
    AdminPanel& admin = *built.panel->GetObject()->AddComponent<AdminPanel>();
    const auto adminOff = panel_kit::Button(ui, built.frame,
                                            {.name = "btnAdminOff",
                                             .pos = {-140, 240},
                                             .size = kWide,
                                             .sprite = "btn_green",
                                             .caption = "Admin On",
                                             .fontSize = 34,
                                             .onClick = {{&admin, "OnClickAdminOff"}}});
    // The helper returns the button, not its caption, so the label is looked up among the button's
    // children for the panel to change later.
    admin.labelAdmin = Ref<ui::UILabel>(adminOff->GetComponentInChildren<ui::UILabel>(true));
    // Copied into strings, the form the popup's item list is given in. The selected value is the
    // language code as it stands when the panel is built.
    const std::vector<std::string> languages(Global::LANGUAGE_CODES.begin(), Global::LANGUAGE_CODES.end());
    admin.popLanguage = ui.PopupList(built.frame, {.name = "popLanguage",
                                                   .pos = {140, 240},
                                                   .size = kWide,
                                                   .sprite = "btn_gray",
                                                   .items = languages,
                                                   .value = Global::LANG_CODE,
                                                   .fontSize = 34,
                                                   .textColor = palette::kText,
                                                   .onChange = {{&admin, "OnChangeLanguage"}}});
    BuildLevelRow(ui, built.frame, admin);
    // Rows step down by 120 from y -20 to -260; with buttons 96 high that leaves 24 between them.
    // The last button stands alone in the middle.
    Buttons(ui, built.frame, admin,
            {{"btnLevelFull", "OnClickLevelFull", "btn_blue", "All Levels", {-140, -20}},
             {"btnLevelStar", "OnClickLevelStar", "btn_blue", "Clear Stars", {140, -20}},
             {"btnMultiSolo", "OnClickMultiSolo", "btn_blue", "Multi Mode", {-140, -140}},
             {"btnCloudClear", "OnClickCloudClear", "btn_gray", "Cloud Clear", {140, -140}},
             {"btnLevelInit", "OnClickLevelInit", "btn_red", "Clear Data", {0, -260}}});
    BuildHiddenControls(ui, built.frame, admin);
    return Ref<SceneObject>(built.panel->GetObject());
}

}  // namespace extra_panels
