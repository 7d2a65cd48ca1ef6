// The interface kit on a running game: every panel's dim layer covers the whole screen whatever
// the window's shape and takes the taps of the letterbox bars; the kit's parts and helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/CommonManager.h"
#include "base/ui/PanelKit.h"
#include "base/ui/ScreenCover.h"
#include "base/ui/Visibility.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/ui/UIRoot.h"
#include "lobby/LobbyFixture.h"
#include "base/MsgBox.h"
#include "play/GameScene.h"
#include "base/ui/HouseAdOverlay.h"

namespace {

using namespace engine;

// Counts the presses that reach world code (a press a UI widget takes reads false there).
struct WorldTaps : ComponentOf<WorldTaps> {
    void Update() override { downs += Input::GetPointerDown() ? 1 : 0; }
    int downs = 0;
};

struct Window {
    int width, height;
};
// Wider than the canvas (bars left and right, wider than three canvases), taller (bars above and
// below), and the canvas's own shape.
const Window kWindows[] = {{1000, 300}, {360, 900}, {360, 640}};

// The screen's rectangle in canvas units.
Rect ScreenInCanvas() {
    const Vec2 a = ui::UIRoot::ScreenToCanvas({0, 0});
    const Vec2 b = ui::UIRoot::ScreenToCanvas(
        {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    return {a.x, b.y, b.x - a.x, a.y - b.y};
}

bool Covers(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
           outer.y + outer.height >= inner.y + inner.height;
}

// The screen pixels a finger could touch outside any panel: the four corners and the middle of
// each edge (in the bars when the window's shape differs from the canvas's).
std::vector<Vec2> EdgePoints() {
    const float w = static_cast<float>(Screen::Width()) - 1, h = static_cast<float>(Screen::Height()) - 1;
    return {{0, 0}, {w, 0}, {0, h}, {w, h}, {0, h / 2}, {w, h / 2}, {w / 2, 0}, {w / 2, h}};
}

// Every active dim layer covers the screen, and no tap at its edges reaches the world.
void ExpectScreenCovered(Harness& harness, const std::string& what) {
    harness.RunFrame();
    const std::vector<ScreenCover*> covers = FindObjectsOfType<ScreenCover>();
    ASSERT_FALSE(covers.empty()) << what << ": no dim layer shown";
    for (const ScreenCover* cover : covers) {
        const Rect rect = cover->GetComponent<ui::UIWidget>()->canvasRect();
        EXPECT_TRUE(Covers(rect, ScreenInCanvas()))
            << what << ": " << cover->GetObject()->name() << " leaves part of the screen uncovered";
    }
    WorldTaps* world = CreateObject("World")->AddComponent<WorldTaps>();
    for (const Vec2 point : EdgePoints()) {
        Input::QueueTap(point);
        harness.RunFrames(2);
    }
    EXPECT_EQ(world->downs, 0) << what << ": a tap at the screen's edge went through to the world";
}

struct LobbyPanel {
    const char* what;
    std::function<void(InLobby&)> open;
};

const LobbyPanel kLobbyPanels[] = {
    {"level select", [](InLobby& app) { app.Click("btnLevelPanel"); }},
    {"characters", [](InLobby& app) { app.Click("btnCharPanel"); }},
    {"weekly challenge", [](InLobby& app) { app.Lobby().m_WeeklyPanel->SetActive(true); }},
    {"options", [](InLobby& app) { app.Click("btnOptionPanel"); }},
    {"data deletion",
     [](InLobby& app) {
         app.Click("btnOptionPanel");
         app.Click("btnSecede");
     }},
    {"rating prompt", [](InLobby&) { Instantiate(Templates::Load("ReviewPanel").Get()); }},
    {"message box", [](InLobby&) { MsgBox::instance()->ShowMsgBox("Saved.", MsgType::MB_OK); }},
    {"waiting", [](InLobby&) { MsgBox::instance()->Waiting(); }},
    {"exit window", [](InLobby&) { CommonManager::instance()->m_Exit.objRoot->SetActive(true); }},
    {"start window", [](InLobby&) { CommonManager::instance()->m_Start.objRoot->SetActive(true); }},
    {"house ad page",
     [](InLobby&) {
         static HouseAdOverlay overlay;
         overlay.ShowFullPage("kit-test", nullptr);
     }},
};

TEST(PanelKitTest, EveryLobbyPanelCoversTheScreenAndTakesTheTapsOfItsBars) {
    for (const Window window : kWindows) {
        for (const LobbyPanel& panel : kLobbyPanels) {
            SCOPED_TRACE(std::string(panel.what) + " on " + std::to_string(window.width) + " x " +
                         std::to_string(window.height));
            InLobby app(HarnessOptions{.screenWidth = window.width, .screenHeight = window.height});
            panel.open(app);
            ExpectScreenCovered(app.harness, panel.what);
        }
    }
}

TEST(PanelKitTest, EveryPlayPanelCoversTheScreenAndTakesTheTapsOfItsBars) {
    const std::vector<std::pair<const char*, std::function<void(GameScene&)>>> panels = {
        {"retry",
         [](GameScene& game) {
             game.m_Retry.objRoot->SetActive(true);
             game.m_Retry.objButtons->SetActive(true);
         }},
        {"success", [](GameScene& game) { game.m_Success.objRoot->SetActive(true); }},
        {"tutorial", [](GameScene& game) { game.m_objTutorial->SetActive(true); }},
    };
    for (const Window window : kWindows) {
        for (const auto& [what, open] : panels) {
            SCOPED_TRACE(std::string(what) + " on " + std::to_string(window.width) + " x " +
                         std::to_string(window.height));
            Harness harness(HarnessOptions{.screenWidth = window.width, .screenHeight = window.height});
            ASSERT_TRUE(harness.Load("Game"));
            harness.RunFrames(2);
            open(*GameScene::instance());
            ExpectScreenCovered(harness, what);
        }
    }
}

TEST(PanelKitTest, WithNoPanelUpATapInTheBarsReachesTheWorld) {
    // The check above means something only if such a tap is not taken by something else anyway.
    Harness harness(HarnessOptions{.screenWidth = 1000, .screenHeight = 300});
    WorldTaps* world = CreateObject("World")->AddComponent<WorldTaps>();
    Input::QueueTap({2, 150});
    harness.RunFrames(2);
    EXPECT_EQ(world->downs, 1);
}

// A panel of the test's own, built by the kit: its component hears the close button.
struct Closes : ComponentOf<Closes> {
    Closes() { messages().On("OnClickClose", &Closes::OnClickClose); }
    void OnClickClose() { ++closed; }
    int closed = 0;
};

TEST(PanelKitTest, TheDimLayerFollowsTheWindowWhenItChangesShape) {
    Harness harness;
    ui::Builder ui;
    const auto built = panel_kit::BuildFramedPanel(ui, nullptr, {.name = "Kit", .active = true});
    for (const Window window : kWindows) {
        Screen::SetSize(window.width, window.height);
        harness.RunFrame();
        EXPECT_TRUE(Covers(built.dim->canvasRect(), ScreenInCanvas()))
            << window.width << " x " << window.height;
    }
}

TEST(PanelKitTest, AFramedPanelHasTheAskedPartsAndItsCloseButtonClosesIt) {
    Harness harness;
    ui::Builder ui;
    const auto built = panel_kit::BuildFramedPanel(
        ui, nullptr, {.name = "Kit", .active = true, .frame = {.size = {600, 800}, .title = "Kit"}});
    Closes* closes = built.panel->GetObject()->AddComponent<Closes>();
    ASSERT_TRUE(built.title && built.close);
    EXPECT_EQ(built.title->text(), "Kit");
    EXPECT_EQ(built.close->transform()->parent(), built.frame->transform());
    harness.RunFrame();
    ASSERT_TRUE(harness.Click("btnClose"));
    harness.RunFrame();
    EXPECT_EQ(closes->closed, 1);

    // Without a title or a close button, only the dim layer and the frame.
    const auto bare = panel_kit::BuildFramedPanel(ui, nullptr, {.name = "Bare", .closable = false});
    EXPECT_FALSE(bare.title);
    EXPECT_FALSE(bare.close);
    EXPECT_TRUE(bare.dim && bare.frame);
    EXPECT_FALSE(bare.panel->GetObject()->activeSelf());  // hidden until shown
    const auto dimOnly = panel_kit::Frame(ui, nullptr, {.size = {}});
    EXPECT_TRUE(dimOnly.dim);
    EXPECT_FALSE(dimOnly.frame);
}

TEST(PanelKitTest, ButtonsPressIntoTheirArtAndWearTheLooksCaption) {
    Harness harness;
    ui::Builder ui;
    const struct {
        const char* sprite;
        const char* pressedSprite;
        panel_kit::ButtonLook look;
        const char* expectPressed;
        ui::SpriteType expectType;
    } rows[] = {
        {"btn_blue", "", {}, "btn_blue_pressed", ui::SpriteType::Simple},
        {"btn_red", "btn_gray", {}, "btn_gray", ui::SpriteType::Simple},
        {"btn_green",
         "",
         {.art = panel_kit::ButtonArt::Sliced, .caption = palette::kCaption},
         "btn_green_pressed",
         ui::SpriteType::Sliced},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sprite);
        const auto button = panel_kit::Button(
            ui, nullptr,
            {.size = {200, 100}, .sprite = row.sprite, .caption = "OK", .pressedSprite = row.pressedSprite},
            row.look);
        button->OnUIPress(true);
        EXPECT_EQ(button->GetComponent<ui::UISprite>()->spriteName(), row.expectPressed);
        button->OnUIPress(false);
        EXPECT_EQ(button->GetComponent<ui::UISprite>()->type(), row.expectType);
        const auto caption = panel_kit::Caption(button);
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->color(), row.look.caption);
        // A sliced button keeps its caption clear of the rounded border.
        if (row.expectType == ui::SpriteType::Sliced) {
            EXPECT_LT(caption->size().x, 200);
        }
    }
}

TEST(PanelKitTest, ShowHidesObjectsAndTheObjectsOfComponentsAndSkipsMissingOnes) {
    Harness harness;
    ui::Builder ui;
    const Ref<SceneObject> object = ui.Object(nullptr, {.name = "Object"});
    const Ref<ui::UILabel> label = ui.Label(nullptr, {.name = "Label"});
    visibility::Show(object, false);
    visibility::Show(label, false);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_FALSE(label->GetObject()->activeSelf());
    visibility::Show(label, true);
    EXPECT_TRUE(label->GetObject()->activeSelf());
    // Never set, or gone: nothing happens.
    visibility::Show(Ref<SceneObject>(), true);
    visibility::Show(Ref<ui::UILabel>(), true);
    Destroy(object.Get());
    harness.RunFrame();
    visibility::Show(object, true);
    EXPECT_FALSE(object);
}

}  // namespace
