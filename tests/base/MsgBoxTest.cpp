// The message box as the app has it: the "MsgBoxPanel" template copied at set-up, answered through
// the UI input path (taps and clicks by name), with the strings table in the player's language.
#include <gtest/gtest.h>

#include <cmath>

#include "boot/Boot.h"
#include "base/Global.h"
#include "boot/RunScript.h"
#include "data/GameString.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/Builder.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISystem.h"
#include "base/MsgBox.h"
#include "support/Harness.h"

namespace {

using namespace engine;

// RunSeconds counts in these frames, so its seconds are right only while the harness steps 1/60 s
// a frame.
constexpr int kFramesPerSecond = 60;

// Receives the box's answers by name, as the callers' components do.
class Answers : public ComponentOf<Answers> {
public:
    // The box knows its receiver only by object and method name, so the method has to be
    // registered under the name the tests pass to ShowMsgBox.
    Answers() { messages().On("OnAnswer", &Answers::OnAnswer); }
    void OnAnswer(const std::any& value) { values.push_back(value); }
    // Kept as std::any so that a test can check the type delivered as well as the value.
    std::vector<std::any> values;
};

// A control of an ordinary panel, and world code counting the presses it sees.
class WorldTaps : public ComponentOf<WorldTaps> {
public:
    WorldTaps() { messages().On("OnClickWorld", &WorldTaps::OnClickWorld); }
    void OnClickWorld() { ++clicks; }
    int clicks = 0;
    // Presses seen by polling Input, as opposed to `clicks`, which come through a UI button. A box
    // has to hold back both.
    int downs = 0;

private:
    void Update() override { downs += Input::GetPointerDown() ? 1 : 0; }
};

// Starts the app's set-up before each test and keeps the box it made, plus a caller object that
// records answers. CheckInitSetting has to come before MsgBox::instance(): it makes the box from
// the template, whereas a box reached without it lays itself out.
class MsgBoxTest : public ::testing::Test {
protected:
    explicit MsgBoxTest(HarnessOptions options = {}) : harness(std::move(options)) {
        Global::instance()->CheckInitSetting();
        box = MsgBox::instance();
        target = CreateObject("Caller");
        answers = target->AddComponent<Answers>();
    }
    void RunSeconds(float seconds) {
        // Rounded, so that a product a hair under a whole number does not lose a frame: 1.9 s is
        // 114 frames.
        harness.RunFrames(static_cast<int>(std::lround(seconds * kFramesPerSecond)));
    }
    // The object the box turns off while it is up and on again when it hides; the tests read its
    // active flag as the state of the input gate.
    SceneObject* EventSystem() const { return ui::UISystem::Current()->EventSystem(); }
    bool Quit() { return harness.Engine().QuitRequested(); }

    Harness harness;
    MsgBox* box = nullptr;
    SceneObject* target = nullptr;
    Answers* answers = nullptr;
};

TEST_F(MsgBoxTest, TheAppsBoxIsTheTemplateCopyWithItsFacesHidden) {
    EXPECT_EQ(box->GetObject()->name(), "MsgBoxPanel(Clone)");
    ASSERT_TRUE(box->objMsgRoot);
    EXPECT_TRUE(box->objMsgRoot->transform()->IsChildOf(box->GetObject()->transform()));
    EXPECT_FALSE(box->IsActiveMsg());
    EXPECT_FALSE(box->IsFadeOutStarted());
    EXPECT_FALSE(box->IS_WAIT_SERVER());
    EXPECT_EQ(box->objMsgRoot->GetComponent<ui::UIPanel>()->inputLayer(), ui::InputLayer::MessageBox);
}

// What one message type should show. OK sits in the middle (x = 0) when it is alone and moves to x
// = 105 when Cancel is beside it.
struct FaceCase {
    MsgType type;
    bool cancelShown;
    float okX;
    std::string okCaption, cancelCaption;
};

TEST_F(MsgBoxTest, EachTypeSetsItsButtonsAndCaptionsAndSelectKeepsThePreviousOnes) {
    // The order matters: MB_SELECT sets no captions of its own, so its row expects what the
    // MB_RETRY row before it left behind.
    const std::vector<FaceCase> cases{
        {MsgType::MB_OK, false, 0, "OK", ""},
        {MsgType::MB_OK_CANCEL, true, 105, "OK", "Cancel"},
        {MsgType::MB_EXIT, false, 0, "Exit", ""},
        {MsgType::MB_RETRY, true, 105, "Retry", "Exit"},
        {MsgType::MB_SELECT, true, 105, "Retry", "Exit"},  // as the retry box left them
    };
    // Read before any box is shown, to prove that placing the OK button changes its x alone.
    const float okY = box->m_Box.objOkBtn->transform()->localPosition().y;
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        box->ShowMsgBox("Question " + std::to_string(static_cast<int>(c.type)), c.type);
        EXPECT_EQ(box->VisibleFace(), MsgBox::kFaceBox);
        EXPECT_EQ(box->BoxText(), "Question " + std::to_string(static_cast<int>(c.type)));
        EXPECT_EQ(box->m_Box.objCancelBtn->activeSelf(), c.cancelShown);
        EXPECT_EQ(box->m_Box.objOkBtn->transform()->localPosition().x, c.okX);
        EXPECT_EQ(box->m_Box.objOkBtn->transform()->localPosition().y, okY);
        EXPECT_EQ(box->m_Box.labelOkBtnText->text(), c.okCaption);
        // A hidden Cancel button's caption is not compared.
        if (c.cancelShown) {
            EXPECT_EQ(box->m_Box.labelCancelBtnText->text(), c.cancelCaption);
        }
        EXPECT_EQ(MsgBox::_curType, c.type);
    }
}

TEST_F(MsgBoxTest, OkClickedByNameDeliversTheAnswerWithItsValueToTheTarget) {
    // The value travels with the box and comes back as the method's argument when OK is pressed.
    box->ShowMsgBox(eString::ASK_BUY, MsgType::MB_OK_CANCEL, target, "OnAnswer", std::any(42));
    EXPECT_EQ(box->BoxText(), GameString::instance()->GetString(eString::ASK_BUY));
    harness.RunFrame();
    ASSERT_TRUE(harness.Click("btnOk"));
    harness.RunFrame();
    EXPECT_FALSE(box->IsActiveMsg());
    ASSERT_EQ(answers->values.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(answers->values[0]), 42);
    // The slots outlive the box; a box without a method only hides.
    EXPECT_EQ(MsgBox::_functionName, "OnAnswer");
    box->ShowMsgBox("Notice", MsgType::MB_OK);
    ASSERT_TRUE(harness.Click("btnOk"));
    harness.RunFrame();
    EXPECT_FALSE(box->IsActiveMsg());
    EXPECT_EQ(answers->values.size(), 1u);
}

// The same answer, but pressed by a script running inside the engine instead of by the test. At 60
// frames a second the click at 0.1 s falls near frame 6, well within the 20 frames run, and the
// box is already up by then for the script to find its button.
TEST(MsgBoxScriptTest, AScriptClickOnOkDeliversTheAnswer) {
    std::string error;
    auto commands = RunScript::Parse("at 0.1 click btnOk\n", error);
    ASSERT_TRUE(commands) << error;
    Harness harness({.script = *commands});
    Global::instance()->CheckInitSetting();
    Answers* answers = CreateObject("Caller")->AddComponent<Answers>();
    MsgBox::instance()->ShowMsgBox("Ready?", MsgType::MB_OK_CANCEL, answers->GetObject(), "OnAnswer",
                                   std::any(7));
    harness.RunFrames(20);
    ASSERT_EQ(answers->values.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(answers->values[0]), 7);
}

// One button press on one type of box: whether the app is asked to quit, and what the caller's
// method receives.
struct AnswerCase {
    const char* name;
    MsgType type;
    const char* button;
    bool quits;
    // None means the method is not called, Value that it gets what ShowMsgBox was given, and
    // OwnObject that it gets the box's own SceneObject instead.
    enum { None, Value, OwnObject } delivered;
};

TEST(MsgBoxAnswerTest, EachButtonAnswersAsItsTypeSays) {
    // btnClose behaves by type: on MB_OK it calls the method, on MB_OK_CANCEL it just hides the
    // box, and on MB_RETRY it calls the method and quits too. Cancel quits on MB_RETRY but only
    // hides on MB_OK_CANCEL.
    const std::vector<AnswerCase> cases{
        {"retry ok", MsgType::MB_RETRY, "btnOk", false, AnswerCase::Value},
        {"retry cancel", MsgType::MB_RETRY, "btnCancel", true, AnswerCase::None},
        {"exit ok", MsgType::MB_EXIT, "btnOk", true, AnswerCase::None},
        {"ok base", MsgType::MB_OK, "btnClose", false, AnswerCase::OwnObject},
        {"ok-cancel base", MsgType::MB_OK_CANCEL, "btnClose", false, AnswerCase::None},
        {"ok-cancel cancel", MsgType::MB_OK_CANCEL, "btnCancel", false, AnswerCase::None},
        {"retry base", MsgType::MB_RETRY, "btnClose", true, AnswerCase::OwnObject},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, as a quit request from one would otherwise show up in the
        // next.
        Harness harness;
        Global::instance()->CheckInitSetting();
        MsgBox* box = MsgBox::instance();
        Answers* answers = CreateObject("Caller")->AddComponent<Answers>();
        box->ShowMsgBox("Try again?", c.type, answers->GetObject(), "OnAnswer",
                        std::any(std::string("value")));
        ASSERT_TRUE(harness.Click(c.button));
        harness.RunFrame();
        EXPECT_FALSE(box->IsActiveMsg());
        EXPECT_EQ(harness.Engine().QuitRequested(), c.quits);
        if (c.delivered == AnswerCase::None) {
            EXPECT_TRUE(answers->values.empty());
            continue;
        }
        ASSERT_EQ(answers->values.size(), 1u);
        if (c.delivered == AnswerCase::Value) {
            EXPECT_EQ(std::any_cast<std::string>(answers->values[0]), "value");
        } else {
            // The cast names SceneObject* exactly; std::any_cast throws when the stored type
            // differs.
            EXPECT_EQ(std::any_cast<SceneObject*>(answers->values[0]), box->GetObject());
        }
    }
}

TEST_F(MsgBoxTest, WhileTheBoxIsUpATapOutsideItReachesNothingAndTheGateOpensAfter) {
    WorldTaps* world = CreateObject("World")->AddComponent<WorldTaps>();
    ui::Builder ui;
    const auto hud = ui.Panel(nullptr, {.name = "Hud", .depth = 10});
    // 500 above the centre of a canvas 1280 high is y = 640 - 500 = 140 from the top, which is
    // where the taps at (360, 140) land.
    ui.Button(
        hud, {.name = "btnWorld", .pos = {0, 500}, .size = {200, 100}, .onClick = {{world, "OnClickWorld"}}});
    harness.RunFrame();

    // Two boxes in a row: the second finds the EventSystem the first turned off.
    box->ShowMsgBox("First", MsgType::MB_OK, target, "OnAnswer");
    // If the second box took the state it found as the one to restore, the gate would stay shut
    // after the answer.
    box->ShowMsgBox("Second", MsgType::MB_OK_CANCEL, target, "OnAnswer");
    EXPECT_FALSE(EventSystem()->activeSelf());
    harness.TapScreen(360, 140);  // on the hud button, outside the box
    harness.RunFrame();
    harness.TapScreen(40, 1240);  // on the dimmed backdrop over the world
    harness.RunFrame();
    EXPECT_EQ(world->clicks, 0);
    EXPECT_EQ(world->downs, 0);
    // Pressing the button by name is refused too, not just a tap at its place.
    EXPECT_FALSE(harness.Click("btnWorld"));
    EXPECT_TRUE(box->IsActiveMsg());
    EXPECT_TRUE(answers->values.empty());

    ASSERT_TRUE(harness.Click("btnCancel"));
    harness.RunFrame();
    EXPECT_TRUE(EventSystem()->activeSelf());
    // The same tap as before now counts, which shows that the earlier one was held back by the box
    // and did not simply miss.
    harness.TapScreen(360, 140);
    harness.RunFrame();
    EXPECT_EQ(world->clicks, 1);
}

TEST_F(MsgBoxTest, AStatusBarReplacesTheBoxWithoutItsAnswerAndOpensTheGateWhenItHides) {
    box->ShowMsgBox("Buy it?", MsgType::MB_OK_CANCEL, target, "OnAnswer", std::any(1));
    box->ShowStatusBar("Saved.", 1.5f);
    EXPECT_EQ(box->VisibleFace(), MsgBox::kFaceBar);
    EXPECT_FALSE(box->objTab[MsgBox::kFaceBox]->activeSelf());
    EXPECT_EQ(box->StatusText(), "Saved.");
    EXPECT_FALSE(harness.Click("btnOk"));  // the box's buttons went with it
    // 1.5 s is 90 frames. The bar must still be up at 88 and gone at 92, leaving two frames of
    // slack on either side.
    harness.RunFrames(88);
    EXPECT_TRUE(box->IsActiveMsg());
    EXPECT_FALSE(EventSystem()->activeSelf());  // still off: the box turned it off
    harness.RunFrames(4);
    EXPECT_FALSE(box->IsActiveMsg());
    EXPECT_TRUE(EventSystem()->activeSelf());
    // The replaced box had a caller and a value, yet dropping it must not count as an answer.
    EXPECT_TRUE(answers->values.empty());
}

TEST_F(MsgBoxTest, BoxesStayUntilAnsweredUnlessAutoHiddenAndContinuedBarsStay) {
    box->ShowMsgBox("Stays", MsgType::MB_OK, target, "OnAnswer");
    RunSeconds(30);
    EXPECT_TRUE(box->IsBoxVisible());

    // Times out after 2 s, so it is checked at 1.9 s and again at 2.1 s.
    box->ShowMsgBoxAutoHide(eString::TRY_FAIL, MsgType::MB_OK, target, "OnAnswer", {}, 2);
    RunSeconds(1.9f);
    EXPECT_TRUE(box->IsBoxVisible());
    RunSeconds(0.2f);
    EXPECT_FALSE(box->IsActiveMsg());
    EXPECT_TRUE(answers->values.empty());  // hidden by time, not answered

    box->ShowStatusBarContinue(eString::NOT_ENOUGH_GOLD);
    EXPECT_EQ(box->StatusText(), GameString::instance()->GetString(eString::NOT_ENOUGH_GOLD));
    RunSeconds(120);
    EXPECT_EQ(box->VisibleFace(), MsgBox::kFaceBar);
    // A continued bar has no time-out and goes only when it is told to.
    box->HideMsg();
    EXPECT_FALSE(box->IsActiveMsg());
}

// The time-out is 6 s from the first call, and a second call changes the text without extending
// it. The checks fall at 4 + 1.9 = 5.9 s, still waiting, and at 6.1 s, hidden.
TEST_F(MsgBoxTest, WaitingTwiceFourSecondsApartHidesSixSecondsAfterTheFirst) {
    box->Waiting();
    EXPECT_EQ(box->VisibleFace(), MsgBox::kFaceWaiting);
    // Without a text the label is switched off; the call with a text below switches it on again.
    EXPECT_FALSE(box->m_Waiting.labelText->GetObject()->activeSelf());
    EXPECT_TRUE(box->IS_WAIT_SERVER());
    RunSeconds(4);
    box->Waiting("Connecting…");
    EXPECT_TRUE(box->m_Waiting.labelText->GetObject()->activeSelf());
    EXPECT_EQ(box->m_Waiting.labelText->text(), "Connecting…");
    RunSeconds(1.9f);
    EXPECT_TRUE(box->IS_WAIT_SERVER());
    EXPECT_EQ(box->VisibleFace(), MsgBox::kFaceWaiting);
    RunSeconds(0.2f);
    EXPECT_FALSE(box->IsActiveMsg());
    EXPECT_FALSE(box->IS_WAIT_SERVER());

    // The reset dropped the second time-out too: a bar shown now is not hidden at 10 s.
    box->ShowStatusBarContinue(eString::NOT_ENOUGH_GOLD);
    // The second call's own 6 s would end at 4 + 6 = 10 s. This runs to about 11.1 s, past that
    // point, so a time-out left over would have hidden the bar.
    RunSeconds(5);
    EXPECT_EQ(box->VisibleFace(), MsgBox::kFaceBar);
}

TEST_F(MsgBoxTest, TextBackgroundsTakeThePrintedSizePlusTwentyFourByTwelve) {
    // The printed size is cut to whole units before the margin is added, so the comparisons can be
    // exact.
    const auto expected = [](const ui::UILabel& label) {
        const Vec2 printed = label.printedSize();
        return Vec2{std::trunc(printed.x) + 24, std::trunc(printed.y) + 12};
    };
    box->ShowStatusBar("Saved.", 2);
    const Vec2 one = box->m_Bar.sprTextBg->size();
    EXPECT_EQ(one, expected(*box->m_Bar.labelText));
    box->ShowStatusBar("Not enough gold.\nCollect more in the levels.", 2);
    const Vec2 two = box->m_Bar.sprTextBg->size();
    EXPECT_EQ(two, expected(*box->m_Bar.labelText));
    EXPECT_GT(two.x, one.x);
    // Taking off the 12 of margin leaves the text height. Two lines should be twice one line, with
    // 1 allowed for the cut to whole units.
    EXPECT_NEAR(two.y - 12, 2 * (one.y - 12), 1);

    box->Waiting("Please wait");
    EXPECT_EQ(box->m_Waiting.sprTextBg->size(), expected(*box->m_Waiting.labelText));
}

// A third of a second is 20 frames. After 10 the alpha should be near 0.5, with a tolerance of
// 0.06 that allows for one frame (0.05) either way. After 22 the cover is full, and only then may
// its text appear.
TEST_F(MsgBoxTest, TheLoadingCoverFadesInAThirdOfASecondThenShowsItsTextAndFadesOut) {
    const auto alpha = [&] { return box->m_Loading.objRoot->GetComponent<ui::UIPanel>()->alpha(); };
    box->StartRoutine(box->coFadeOut("Loading"));
    EXPECT_TRUE(box->IsFadeOutStarted());
    harness.RunFrames(10);
    EXPECT_NEAR(alpha(), 10.0f / 20.0f, 0.06f);
    EXPECT_FALSE(box->m_Loading.labelText->GetObject()->activeSelf());
    harness.RunFrames(12);
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_TRUE(box->m_Loading.labelText->GetObject()->activeSelf());
    EXPECT_EQ(box->m_Loading.labelText->text(), "Loading");

    // A message asked for under the cover shows on it and takes its taps.
    box->ShowMsgBox("Connection lost", MsgType::MB_OK);
    EXPECT_TRUE(harness.Click("btnOk"));
    harness.RunFrame();
    EXPECT_FALSE(box->IsActiveMsg());

    box->StartRoutine(box->coFadeIn());
    // No frame has run since StartRoutine, so the text has to go in the routine's first step,
    // before the cover starts to thin.
    EXPECT_FALSE(box->m_Loading.labelText->GetObject()->activeSelf());
    harness.RunFrames(10);
    // The flag stays set for the whole way back and clears only when the cover is gone, after the
    // 22 frames run here in all.
    EXPECT_TRUE(box->IsFadeOutStarted());
    EXPECT_LT(alpha(), 0.6f);
    harness.RunFrames(12);
    EXPECT_FALSE(box->IsFadeOutStarted());
}

// Copying the template must point the copy's fields and button targets at its own children. If
// they still led to the source or to the app's box, pressing a button on one box would answer
// another.
TEST_F(MsgBoxTest, ACopysButtonsAnswerTheCopy) {
    SceneObject* copy = Instantiate(Templates::Load("MsgBoxPanel").Get());
    MsgBox* second = copy->GetComponent<MsgBox>();
    ASSERT_NE(second, box);
    ASSERT_TRUE(second->m_Box.objOkBtn);
    EXPECT_TRUE(second->m_Box.objOkBtn->transform()->IsChildOf(copy->transform()));
    EXPECT_EQ(second->m_Box.objOkBtn->GetComponent<ui::UIButton>()->onClick().front().target.Get(), copy);
    // Both up, the copy on top: a tap on Cancel answers the copy alone.
    box->ShowMsgBox("The app's", MsgType::MB_OK_CANCEL);
    second->ShowMsgBox("The copy's", MsgType::MB_OK_CANCEL);
    harness.RunFrame();
    // Cancel lies as far left of the centre (360, 640) as OK lies right of it, and 150 below. A
    // tap by place is used because both boxes have a btnCancel, and the point is that the upper
    // one takes it.
    harness.TapScreen(360 - MsgBox::kOkBesideCancelX, 640 + 150);
    harness.RunFrame();
    EXPECT_FALSE(second->IsActiveMsg());
    EXPECT_TRUE(box->IsActiveMsg());
    // With the copy hidden, the name now reaches the app's box.
    ASSERT_TRUE(harness.Click("btnCancel"));
    harness.RunFrame();
    EXPECT_FALSE(box->IsActiveMsg());
}

// CheckInitSetting is left out on purpose here: instance() must still return a box that can show a
// bar, under a name other than the template copy's.
TEST(MsgBoxBareTest, ABoxReachedBeforeTheSetUpLaysItselfOut) {
    Harness harness;
    MsgBox* box = MsgBox::instance();
    EXPECT_NE(box->GetObject()->name(), "MsgBoxPanel(Clone)");
    box->ShowStatusBar("Early", 1);
    EXPECT_EQ(box->VisibleFace(), MsgBox::kFaceBar);
    EXPECT_EQ(box->StatusText(), "Early");
}

// An OK / Cancel box drawn for real in each language: the text and both captions print at their
// full size inside their controls. Pictures go to $CRUMBALA_UI_SCREENSHOT_DIR when set.
TEST(MsgBoxPictureTest, AnOkCancelBoxIsLegibleInEveryLanguage) {
    for (const char* code : {"en", "ko", "ja", "de", "fr"}) {
        SCOPED_TRACE(code);
        Harness harness({.frameLength = 1.0 / kFramesPerSecond,
                         .language = code,
                         .screenWidth = 720,
                         .screenHeight = 1280,
                         .offscreen = true});
        // Real pixels are needed for the caption check below, so the test stops here if there is
        // no offscreen backend.
        const SdlOffscreenBackend* pixels = harness.Offscreen();
        ASSERT_NE(pixels, nullptr);
        ASSERT_TRUE(harness.Load("Lobby"));
        harness.RunFrame();
        MsgBox* box = MsgBox::instance();
        box->ShowMsgBox(eString::ASK_BUY, MsgType::MB_OK_CANCEL);
        harness.RunFrame();

        ASSERT_TRUE(harness.GetBoot().Render().SaveScreenshot(
            Harness::PicturePath(std::string("msgbox_") + code + ".png")));
        // Captions differ in length by language, so this is run for both boxes: each label must
        // have text, and its printed size must not exceed its control.
        const auto fits = [&] {
            for (const ui::UILabel* label : {box->m_Box.labelMsgText.Get(), box->m_Box.labelOkBtnText.Get(),
                                             box->m_Box.labelCancelBtnText.Get()}) {
                SCOPED_TRACE(label->text());
                EXPECT_FALSE(label->text().empty());
                EXPECT_LE(label->printedSize().x, label->width());
                EXPECT_LE(label->printedSize().y, label->height());
            }
        };
        fits();
        // Each caption left light glyph pixels on its button's colour.
        for (const auto& button : {box->m_Box.objOkBtn, box->m_Box.objCancelBtn}) {
            const Rect r = button->GetComponent<ui::UIWidget>()->canvasRect();
            int light = 0;
            // The scan leaves out 24 units at top and bottom and 20 at the sides, so that a light
            // button edge is not counted as lettering.
            for (float y = r.y + 24; y < r.y + r.height - 24; y += 1) {
                for (float x = r.x + 20; x < r.x + r.width - 20; x += 1) {
                    // The rectangle is in canvas units while ReadPixel wants screen pixels.
                    const Vec2 p = ui::UIRoot::CanvasToScreen({x, y});
                    const auto c = pixels->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
                    // Near-white in all three channels; a button colour bright in just one or two
                    // does not count.
                    light += c.r > 230 && c.g > 230 && c.b > 230 ? 1 : 0;
                }
            }
            EXPECT_GT(light, 150) << button->name();
        }
        box->ShowMsgBox(eString::TRY_FAIL, MsgType::MB_RETRY);  // the other pair of captions
        fits();
    }
}

}  // namespace
