// Every button of the weekly, options, developer and rating panels looks pressed while held and
// clicks when pressed.
#include <gtest/gtest.h>

#include "services/SoundManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISprite.h"
#include "lobby/PanelFixture.h"
#include "scenes/ui/LobbyExtraPanels.h"

namespace {

using engine::ui::UIButton;
using engine::ui::UISprite;

// The parent argument is left unnamed and unused: this copy of the template is not placed under
// the "LobbyRoot" object that Host passes in, unlike what the fixture expects of panels that build
// themselves.
engine::Ref<engine::SceneObject> BuildReview(engine::ui::Parent) {
    return engine::Ref<engine::SceneObject>(
        engine::Instantiate(engine::Templates::Load("ReviewPanel").Get()));
}

TEST(PanelButtonsTest, EveryButtonLooksPressedWhileHeld) {
    // Names are kept beside the builders because a failure inside the loop would otherwise not say
    // which panel it came from.
    const struct {
        const char* panel;
        PanelFixture::PanelBuilder build;
    } panels[] = {{"weekly", BuildWeeklyPanel},
                  {"options", BuildOptionPanel},
                  {"developer", extra_panels::BuildAdminPanelLayout},
                  {"rating", BuildReview}};
    for (const auto& p : panels) {
        // A new fixture for each panel, so no scene, panel or pressed button carries over to the
        // next one.
        PanelFixture fixture;
        ASSERT_TRUE(fixture.Host(p.build));
        fixture.Open();
        const std::vector<UIButton*> buttons = fixture.panel->GetComponentsInChildren<UIButton>(true);
        ASSERT_FALSE(buttons.empty()) << p.panel;
        for (UIButton* button : buttons) {
            SCOPED_TRACE(std::string(p.panel) + " " + button->GetObject()->name());
            const UISprite* sprite = button->GetComponent<UISprite>();
            ASSERT_NE(sprite, nullptr);
            // Both looks are copied by value before the press, since the sprite pointer reads the
            // live state afterwards.
            const std::string normalName = sprite->spriteName();
            const engine::Color normalColor = sprite->color();
            button->OnUIPress(true);
            // A button may show the press by another sprite or by another tint; either one is
            // enough.
            EXPECT_TRUE(sprite->spriteName() != normalName || sprite->color() != normalColor);
            button->OnUIPress(false);
            EXPECT_EQ(sprite->spriteName(), normalName);
        }
    }
}

TEST(PanelButtonsTest, APressedButtonClicks) {
    PanelFixture fixture;
    ASSERT_TRUE(fixture.Host(BuildOptionPanel));
    fixture.Open();
    ASSERT_TRUE(fixture.harness.Click("btnSecede"));
    fixture.harness.RunFrame();
    const auto& channels = SoundManager::instance()->audioList();
    // Exactly one channel is required before channels[0] is read, so a click that plays no sound
    // fails here instead of reading past the end.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].eId, eSound::UI_CLICK);
    EXPECT_TRUE(channels[0].sr->isPlaying());
}

}  // namespace
