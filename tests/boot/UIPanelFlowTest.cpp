// A small panel built the way the game's panels are (a layout through ui::Builder filling the
// panel's Refs, a template copied), answered through the harness as a player and a script would.
#include <gtest/gtest.h>

#include "boot/RunScript.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/Builder.h"
#include "support/Harness.h"

namespace {

using namespace engine;

// The buttons call this component by message name, so both names are registered in the
// constructor, which makes them known for an original and for a copy alike.
class SampleBox : public ComponentOf<SampleBox> {
public:
    SampleBox() {
        messages().On("OnClickOk", &SampleBox::OnClickOk);
        messages().On("OnClickCancel", &SampleBox::OnClickCancel);
    }
    void OnClickOk() { answers.push_back("ok"); }
    void OnClickCancel() { answers.push_back("cancel"); }

    // BuildSampleBox fills these Refs with the original's children; in a copy they have to lead to
    // the copy's own children, which the first test checks.
    Ref<ui::UILabel> m_lblText;
    Ref<ui::UIButton> m_btnOk, m_btnCancel;
    std::vector<std::string> answers;
};

// The layout: what the box looks like; it registers nothing.
SceneObject* BuildSampleBox() {
    ui::Builder ui;
    const auto panel = ui.Panel(nullptr, {.name = "SampleBox", .depth = 100, .inputLayer = ui::InputLayer::MessageBox});
    // The component is added before the buttons because their onClick entries need its pointer.
    SampleBox* box = panel->GetObject()->AddComponent<SampleBox>();
    // The backdrop covers the whole 720 x 1280 canvas and takes part in hit tests, so a tap beside
    // the buttons ends here and does not go on to the world.
    ui.Sprite(panel, {.name = "Dim", .size = {720, 1280}, .color = {0, 0, 0, 0.6f}, .raycastTarget = true});
    ui.Sprite(panel, {.name = "Frame", .size = {620, 520}, .depth = 1, .sprite = "panel_frame",
                      .color = {0.95f, 0.93f, 0.85f, 1}});
    box->m_lblText = ui.Label(panel, {.name = "lblText", .pos = {0, 60}, .size = {540, 240}, .depth = 2,
                                      .text = "Spend 100 gold to play again?\n다시 할까요?", .fontSize = 40,
                                      .color = {0.2f, 0.15f, 0.1f, 1}, .overflow = ui::TextOverflow::Shrink});
    // Positions count from the middle of the canvas with y upwards. On 720 x 1280 this button's
    // centre is at 360 - 140 = 220 from the left and 640 + 180 = 820 from the top, the point the
    // test taps.
    box->m_btnOk = ui.Button(panel, {.name = "btnOk", .pos = {-140, -180}, .size = {260, 96}, .depth = 2,
                                     .sprite = "btn_green", .color = {0.3f, 0.7f, 0.3f, 1}, .caption = "OK",
                                     .onClick = {{box, "OnClickOk"}}});
    // With a width of 260, OK spans x -270 to -10 and Cancel 10 to 270, so they do not overlap.
    box->m_btnCancel = ui.Button(panel, {.name = "btnCancel", .pos = {140, -180}, .size = {260, 96}, .depth = 2,
                                         .sprite = "btn_red", .color = {0.75f, 0.3f, 0.25f, 1}, .caption = "Cancel",
                                         .onClick = {{box, "OnClickCancel"}}});
    return panel->GetObject();
}

struct WorldTaps : ComponentOf<WorldTaps> {
    // The pointer is read in Update, as a game object would read it, so a press taken by the UI
    // must not show here.
    void Update() override { downs += Input::GetPointerDown() ? 1 : 0; }
    int downs = 0;
};

TEST(UIPanelFlowTest, TapsAndClicksOnACopiedBoxAnswerTheCopyAndNeverTheWorld) {
    Harness harness;
    Templates::Register("SampleBox", BuildSampleBox);
    WorldTaps* world = CreateObject("World")->AddComponent<WorldTaps>();
    // Load gives the template's original, which the test keeps in order to show at the end that it
    // received no answers.
    const Ref<SceneObject> original = Templates::Load("SampleBox");
    ASSERT_TRUE(original);
    SceneObject* copy = Instantiate(original.Get());
    copy->SetActive(true);
    SampleBox* box = copy->GetComponent<SampleBox>();
    ASSERT_TRUE(box->m_btnOk);
    // The Ref has to lead into the copy's own tree; were it still the original's button, a press
    // would answer the wrong box.
    EXPECT_TRUE(box->m_btnOk->GetObject()->transform()->IsChildOf(copy->transform()));
    EXPECT_EQ(box->m_lblText->lines().size(), 2u);

    // OK sits at canvas (-140, -180): reference pixels (220, 820) from the top-left.
    harness.TapScreen(220, 820);
    harness.RunFrame();
    // The original holds a btnCancel as well, so the name alone does not settle which box answers;
    // the two answer lists below do.
    EXPECT_TRUE(harness.Click("btnCancel"));
    harness.RunFrame();
    harness.TapScreen(360, 100);  // on the dimmed backdrop: taken by the box, nothing answers
    harness.RunFrame();
    // The list also shows the order, and that the tap on the backdrop added nothing.
    EXPECT_EQ(box->answers, (std::vector<std::string>{"ok", "cancel"}));
    EXPECT_TRUE(original->GetComponent<SampleBox>()->answers.empty());
    EXPECT_EQ(world->downs, 0);

    // With the EventSystem off the box (its own layer) still answers.
    FindObject("EventSystem")->SetActive(false);
    EXPECT_TRUE(harness.Click("btnOk"));
    harness.RunFrame();
    EXPECT_EQ(box->answers.size(), 3u);
}

TEST(UIPanelFlowTest, AScriptClickPressesTheButtonOfThatName) {
    std::string error;
    auto commands = RunScript::Parse("at 0.05 click btnOk\nat 0.1 click btnNone\n", error);
    ASSERT_TRUE(commands) << error;
    // The script is handed over before any button exists. That works because a name is looked up
    // when its click is due, and the box is built before the first frame runs.
    Harness harness({.script = *commands});
    Templates::Register("SampleBox", BuildSampleBox);
    SceneObject* copy = Instantiate(Templates::Load("SampleBox").Get());
    copy->SetActive(true);
    harness.RunFrames(20);
    // The click on btnNone finds no button and adds no answer; the run simply goes on.
    EXPECT_EQ(copy->GetComponent<SampleBox>()->answers, (std::vector<std::string>{"ok"}));
}

}  // namespace
