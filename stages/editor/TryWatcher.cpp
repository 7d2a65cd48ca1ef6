/*
 * Waits until the editor's scene is no longer active, then shows a banner, sends one tap into the
 * running game and listens for the keys that end the try. Each frame does whichever of these is
 * due, so the keys work even before the game takes taps.
 */
#include "stages/editor/TryWatcher.h"

#include "base/ui/Palette.h"
#include "boot/RunScript.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Builder.h"
#include "play/GameScene.h"

using namespace engine;

void TryWatcher::Update() {
    if (SceneManager::ActiveSceneName() == editorScene) return;
    if (!m_bannerShown) ShowBanner();
    const GameScene* game = GameScene::existing();
    if (!tapped && game && game->IS_PLAYING()) {
        // Set before the tap is tried, so a tap that finds no camera warns once and is not
        // repeated every frame.
        tapped = true;
        if (!RunScript::TapWorld(tapWorld)) Log::Warning("# stage try: no camera for the tap");
    }
    if ((Input::GetKeyDown("escape") || Input::GetKeyDown("t")) && onBack) onBack();
}

// A strip at the foot of the play screen, below the game's own panels.
void TryWatcher::ShowBanner() {
    m_bannerShown = true;
    ui::Builder ui;
    const auto panel = ui.Panel(nullptr, {.name = "TryBanner", .pos = {0, -600}, .depth = 90});
    ui.Sprite(panel, {.name = "Plate", .size = {720, 72}, .sprite = "panel_dark", .color = palette::kPlate});
    ui.Label(panel, {.name = "lblTry",
                     .size = {680, 56},
                     .depth = 1,
                     .text = "Trying the edited stage  -  Esc or T: back to the editor",
                     .fontSize = 28,
                     .color = palette::kGold,
                     .overflow = ui::TextOverflow::Shrink});
}
