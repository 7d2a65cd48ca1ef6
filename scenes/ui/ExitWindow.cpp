// The exit window: the promoted app's picture (a tap opens its store page and quits), the line
// that says the next back press quits, and an exit button that is that back press for a finger.
// It has no close button: once open, the next exit request quits.
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "scenes/ui/CommonWindows.h"
#include "services/CommonManager.h"

using namespace engine;
using namespace common_windows;

void BuildExitWindow(CommonManager& common, ui::Parent parent) {
    ui::Builder ui;
    const auto window =
        panel_kit::BuildFramedPanel(ui, parent,
                                    {.name = "ExitAds",
                                     .depth = kWindowDepth,
                                     .closable = false,
                                     .frame = {.dim = palette::kDimWindow, .size = {628, 940}}})
            .panel;
    common.m_Exit.objRoot = Ref<SceneObject>(window->GetObject());
    // Where the picture (or the centre banner) goes, so the window reads the same without one.
    ui.Sprite(window,
              {.name = "AdsFrame", .pos = {0, 150}, .size = {548, 548}, .depth = 2, .sprite = "panel_dark"});
    common.m_Exit.textureMyAds = panel_kit::PictureButton(
        ui, window,
        {.name = "textureMyAds", .pos = {0, 150}, .size = {540, 540}, .depth = 3, .active = false},
        {{&common, "OnClickOpenExitAds"}});
    // Empty until the manager starts: the texts are read after the template is built.
    common.m_Exit.labelText = ui.Label(window, {.name = "labelText",
                                                .pos = {0, -215},
                                                .size = {560, 110},
                                                .depth = 2,
                                                .fontSize = 38,
                                                .color = palette::kText,
                                                .overflow = ui::TextOverflow::Shrink});
    panel_kit::Button(ui, window,
                      {.name = "btnExit",
                       .pos = {0, -355},
                       .size = {340, 104},
                       .depth = 2,
                       .sprite = "btn_red",
                       .icon = "icon_exit",
                       .caption = Texts::Get(eString::BUTTON_EXIT),
                       .fontSize = 42,
                       .onClick = {{&common, "tryExit"}}});
}
