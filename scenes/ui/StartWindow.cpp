// The start promotion window: the promoted app's picture (a tap opens its store page; the window
// stays) and a close button on the frame's corner.
#include "services/CommonManager.h"
#include "base/ui/PanelKit.h"
#include "scenes/ui/CommonWindows.h"

using namespace engine;
using namespace common_windows;

void BuildStartWindow(CommonManager& common, ui::Parent parent) {
    ui::Builder ui;
    const auto window =
        panel_kit::BuildFramedPanel(ui, parent,
                                    {.name = "StartAds",
                                     .depth = kWindowDepth,
                                     .closable = false,
                                     .frame = {.dim = palette::kDimWindow, .size = {628, 820}}})
            .panel;
    common.m_Start.objRoot = Ref<SceneObject>(window->GetObject());
    // The window only opens once its picture has loaded, so the picture is always shown in it.
    common.m_Start.textureMyAds = panel_kit::PictureButton(
        ui, window, {.name = "textureMyAds", .pos = {0, -20}, .size = {540, 700}, .depth = 2},
        {{&common, "OnClickOpenStartAds"}});
    panel_kit::Button(ui, window,
                      {.name = "btnClose",
                       .pos = {272, 368},
                       .size = {104, 104},
                       .depth = 4,
                       .sprite = "btn_gray",
                       .icon = "icon_close",
                       .onClick = {{&common, "OnClickCloseStartAds"}}});
}
