// The top of the lobby, in the title's place under the keys and the gold: the update button or the
// top promotion picture, never both (the update button wins).
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "scenes/ui/CommonWindows.h"
#include "services/CommonManager.h"

using namespace engine;
using namespace common_windows;

namespace {

constexpr float kRemotePanelY = 420;

}  // namespace

void BuildRemotePanels(CommonManager& common, ui::Parent parent) {
    ui::Builder ui;
    const auto panels = ui.Panel(parent, {.name = "RemotePanels", .depth = kRemotePanelDepth});
    const auto update = panel_kit::Button(ui, panels,
                                          {.name = "btnUpdate",
                                           .pos = {0, kRemotePanelY},
                                           .size = {648, 136},
                                           .sprite = "btn_green",
                                           .onClick = {{&common, "OnClickOpenHomeMarket"}},
                                           .active = false});
    // Inside the rounded ends; the new-version text replaces it when the manager starts.
    ui.Label(update, {.name = "Label",
                      .pos = {0, 2},
                      .size = {576, 104},
                      .depth = 1,
                      .text = Texts::Get(eString::LOBBY_UPDATE),
                      .fontSize = 32,
                      .color = palette::kText,
                      .overflow = ui::TextOverflow::Shrink});
    common.objUpdateBtn = Ref<SceneObject>(update->GetObject());
    // A tap on the picture opens the promoted app's store page.
    common.textureAdTop = panel_kit::PictureButton(
        ui, panels, {.name = "textureAdTop", .pos = {0, kRemotePanelY}, .size = {680, 170}, .active = false},
        {{&common, "OnClickOpenTopAds"}});
}
