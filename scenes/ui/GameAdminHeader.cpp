// The developer header at the top left: a log line and stage stepping; shown in developer view.
#include "base/ui/PanelKit.h"
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;
using namespace game_panels;

// The panel is built active, unlike the level header, so hiding it is up to the holder of
// m_Admin.objRoot.
void BuildGameAdminHeader(GameScene& scene, ui::Parent parent) {
    ui::Builder ui;
    const auto header = ui.Panel(parent, {.name = "Admin", .pos = {-200, 440}, .depth = kHudDepth});
    scene.m_Admin.objRoot = Ref<SceneObject>(header->GetObject());
    // The box spans 52 to 96 above the panel's centre, 4 units clear of the buttons, whose tops
    // are at 48.
    scene.m_Admin.labelLog = ui.Label(header, {.name = "labelLog",
                                               .pos = {0, 74},
                                               .size = {300, 44},
                                               .fontSize = 30,
                                               .color = palette::kText,
                                               .alignment = ui::TextAlignment::Left,
                                               .overflow = ui::TextOverflow::Shrink});
    // Handlers are given by name as strings, which the compiler does not check: a method renamed
    // in GameScene has to be renamed here too.
    const struct {
        const char* name;
        const char* method;
        const char* icon;
        // A step of 104 for buttons 96 wide leaves gaps of 8. The row spans -152 to 152, or -352
        // to 48 on the canvas with the panel at -200.
        float x;
    } buttons[] = {{"btnAdminPrev", "OnClickAdminPrev", "icon_back", -104},
                   {"btnAdminNext", "OnClickAdminNext", "icon_next", 0},
                   {"btnAdminTest", "OnClickAdminTest", "icon_settings", 104}};
    for (const auto& b : buttons) {
        panel_kit::Button(ui, header,
                          {.name = b.name,
                           .pos = {b.x, 0},
                           .size = {96, 96},
                           .sprite = "btn_gray",
                           .icon = b.icon,
                           .fontSize = 38,
                           .onClick = {{&scene, b.method}}});
    }
}
