// The options: two mute rows (the switch on means muted, as each row's caption says), the support
// mail, data deletion with its confirmation window, and the version.
#include <string>

#include "base/Define.h"
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "lobby/OptionPanel.h"
#include "scenes/ui/LobbyExtraPanels.h"

using namespace engine;

namespace {

// Child offsets count from the frame's centre, so its edges lie at 310 to the sides and 430 up and
// down. The rows and buttons are placed by hand for this height: the version line at -335 ends at
// -357, 73 units above the lower edge. A change of height means moving them too.
constexpr Vec2 kFrame{620, 860};

// Builds one strip and returns its switch, which the caller stores in the OptionPanel. The strip
// takes the name with "Row" added, so "tgBgm" gives tgBgmRow with the toggle tgBgm inside. Across
// the 540 units the icon covers -248 to -172, the caption -165 to 85 and the switch 116 to 244; a
// long caption shrinks instead of running under the switch.
Ref<ui::UIToggle> MuteRow(ui::Builder& ui, const Ref<ui::UISprite>& frame, float y, const char* name,
                          const char* icon, const std::string& caption, OptionPanel& options,
                          const char* method) {
    const auto row = ui.Sprite(
        frame,
        {.name = std::string(name) + "Row", .pos = {0, y}, .size = {540, 110}, .sprite = "panel_dark"});
    ui.Sprite(
        row,
        {.name = "Icon", .pos = {-210, 0}, .size = {76, 76}, .sprite = icon, .type = ui::SpriteType::Simple});
    ui.Label(row, {.name = "Label",
                   .pos = {-40, 0},
                   .size = {250, 56},
                   .text = caption,
                   .fontSize = 38,
                   .color = palette::kText,
                   .alignment = ui::TextAlignment::Left,
                   .overflow = ui::TextOverflow::Shrink});
    // The handler is named by text, which the compiler does not check against OptionPanel: a
    // rename there must be repeated in the caller's argument. The starting state is not set here
    // either.
    return ui.Toggle(row, {.name = name,
                           .pos = {180, 0},
                           .size = {128, 64},
                           .sprite = "toggle_off",
                           .checkSprite = "toggle_on",
                           .onChange = {{&options, method}}});
}

// A window over the options that asks before everything stored is deleted.
Ref<SceneObject> BuildSecedePopup(ui::Builder& ui, const Ref<ui::UIPanel>& panel, OptionPanel& options) {
    // Opening the options must not bring up the question, hence the inactive start.
    const auto popup = ui.Panel(panel, {.name = "objSecedePopup", .depth = 10, .active = false});
    const Ref<ui::UISprite> frame = panel_kit::Frame(ui, popup, {.size = {580, 520}}).frame;
    ui.Label(frame, {.name = "labelTitle",
                     .pos = {0, 178},
                     .size = {480, 64},
                     .text = Texts::Get(eString::OPTION_DELETE_DATA),
                     .fontSize = 46,
                     .color = palette::kGold,
                     .overflow = ui::TextOverflow::Shrink});
    ui.Label(frame, {.name = "labelText",
                     .pos = {0, 40},
                     .size = {480, 170},
                     .text = Texts::Get(eString::OPTION_DELETE_ASK),
                     .fontSize = 34,
                     .color = palette::kText,
                     .overflow = ui::TextOverflow::Shrink});
    // The two buttons share the row evenly: this one covers -235 to -15 and the red one 15 to 235,
    // a gap of 30 between them.
    panel_kit::Button(ui, frame,
                      {.name = "btnSecedeCancel",
                       .pos = {-125, -160},
                       .size = {220, 100},
                       .sprite = "btn_gray",
                       .caption = Texts::Get(eString::BUTTON_CANCEL),
                       .fontSize = 38,
                       .onClick = {{&options, "OnClickSecedeCancel"}}});
    // Easily confused names: OnClickSecedeOk answers the question here, while OnClickSecedeConfirm
    // belongs to the red button on the options panel itself.
    panel_kit::Button(ui, frame,
                      {.name = "btnSecedeOk",
                       .pos = {125, -160},
                       .size = {220, 100},
                       .sprite = "btn_red",
                       .caption = Texts::Get(eString::OPTION_DELETE),
                       .fontSize = 38,
                       .onClick = {{&options, "OnClickSecedeOk"}}});
    return Ref<SceneObject>(popup->GetObject());
}

}  // namespace

Ref<SceneObject> BuildOptionPanel(ui::Parent parent) {
    ui::Builder ui;
    const panel_kit::FramedPanel built =
        panel_kit::BuildFramedPanel(ui, parent,
                                    {.name = "OptionPanel",
                                     .depth = extra_panels::kPanelDepth,
                                     .frame = {.size = kFrame, .title = Texts::Get(eString::LOBBY_OPTIONS)}});
    // The component is added before the widgets because each handler below binds to its address.
    OptionPanel& options = *built.panel->GetObject()->AddComponent<OptionPanel>();
    options.tgBgm = MuteRow(ui, built.frame, 230, "tgBgm", "icon_music_off",
                            Texts::Get(eString::OPTION_MUTE_MUSIC), options, "OnClickToggleBGM");
    options.tgSound = MuteRow(ui, built.frame, 100, "tgSound", "icon_sound_off",
                              Texts::Get(eString::OPTION_MUTE_SOUND), options, "OnClickToggleSound");
    panel_kit::Button(ui, built.frame,
                      {.name = "btnMail",
                       .pos = {0, -50},
                       .size = {440, 108},
                       .sprite = "btn_blue",
                       .caption = Texts::Get(eString::OPTION_CONTACT),
                       .fontSize = 40,
                       .onClick = {{&options, "OnClickMail"}}});
    panel_kit::Button(ui, built.frame,
                      {.name = "btnSecede",
                       .pos = {0, -190},
                       .size = {440, 108},
                       .sprite = "btn_red",
                       .caption = Texts::Get(eString::OPTION_DELETE_DATA),
                       .fontSize = 40,
                       .onClick = {{&options, "OnClickSecedeConfirm"}}});
    // BUNDLE_VERSION is a number and has to become text before it can be joined to the name.
    ui.Label(built.frame,
             {.name = "labelVersion",
              .pos = {0, -335},
              .size = {400, 44},
              .text = std::string(Define::GAME_NAME) + "  " + std::to_string(Define::BUNDLE_VERSION),
              .fontSize = 30,
              .color = palette::kMuted,
              .overflow = ui::TextOverflow::Shrink});
    // The popup's parent is the panel and not the frame, so its window is centred on the panel,
    // independent of the frame's contents.
    options.objSecedePopup = BuildSecedePopup(ui, built.panel, options);
    return Ref<SceneObject>(built.panel->GetObject());
}
