// Taps reach the top-most control and stop there; the world sees only taps the UI left alone.
#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace engine::ui {
namespace {

// Drives taps and presses through the UI and checks who received them. A test builds controls,
// queues pointer input at canvas coordinates, runs a frame so the input is seen, then reads two
// counters: the receiver, which click and change entries call, and the world probe, which polls
// the pointer as game code would. Input that the UI takes must leave the probe at zero. The counts
// add up over a whole test, so later checks also cover the earlier taps.
class UIInputTest : public UIFixture {
protected:
    // The base fixture is fully built before this body runs, so the engine and the UI already
    // exist when the two objects are made.
    UIInputTest() {
        world = CreateObject("World")->AddComponent<WorldProbe>();
        receiver = CreateObject("Receiver")->AddComponent<Receiver>();
    }
    WorldProbe* world = nullptr;
    Receiver* receiver = nullptr;
};

TEST_F(UIInputTest, ATapOnAButtonIsConsumedAndOneBesideItReachesTheWorld) {
    const auto panel = build.Panel(nullptr, {.name = "Hud"});
    const auto button = build.Button(panel, {.name = "btnPause", .pos = {300, 580}, .size = {100, 100},
                                             .onClick = {{receiver, "OnClickOk"}}});
    // The canvas is 720 x 1280 around its centre and the screen half that size, so (300, 580)
    // becomes screen x (300 + 360) / 2 = 330 and y (640 - 580) / 2 = 30.
    TapCanvas({300, 580});
    engine.RunFrame();
    EXPECT_EQ(receiver->oks, 1);
    EXPECT_EQ(world->downs, 0);
    EXPECT_EQ(world->ups, 0);
    // Held over frames the press stays the UI's until it is released.
    Input::QueuePointer(PointerAction::Down, UIRoot::CanvasToScreen({300, 580}));
    // The first frame takes the press; the other two show that holding it neither leaks to the
    // world nor lets go of the button.
    engine.RunFrames(3);
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_TRUE(button->pressed());
    Input::QueuePointer(PointerAction::Up, UIRoot::CanvasToScreen({300, 580}));
    engine.RunFrame();
    // Press, hold and release together add one click, from 1 to 2.
    EXPECT_EQ(receiver->oks, 2);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(world->downs + world->ups, 0);

    TapCanvas({0, 0});  // nothing of the UI there
    engine.RunFrame();
    EXPECT_EQ(world->downs, 1);
    EXPECT_EQ(world->ups, 1);
    EXPECT_EQ(receiver->oks, 2);
}

TEST_F(UIInputTest, AReleaseAwayFromTheButtonOrADisabledButtonDoesNotClick) {
    const auto button = build.Button(nullptr, {.name = "btn", .size = {100, 100}, .onClick = {{receiver, "OnClickOk"}}});
    Input::QueuePointer(PointerAction::Down, UIRoot::CanvasToScreen({0, 0}));
    engine.RunFrame();
    // The press began on the button, but (300, 300) lies outside its 100 x 100 area, so the
    // release must not count as a click.
    Input::QueuePointer(PointerAction::Up, UIRoot::CanvasToScreen({300, 300}));
    engine.RunFrame();
    EXPECT_EQ(receiver->oks, 0);
    const UISprite* look = button->GetComponent<UISprite>();
    const Color normal = look->color();
    button->SetInteractable(false);
    // The disabled look is the normal colour multiplied by the disabled colour; the normal one is
    // saved beforehand because the sprite's own colour changes.
    EXPECT_FLOAT_EQ(look->color().r, normal.r * button->disabledColor().r);
    TapCanvas({0, 0});
    engine.RunFrame();
    EXPECT_EQ(receiver->oks, 0);
    button->SetInteractable(true);
    // Enabling brings back the original colour, so switching a button off and on does not leave it
    // darker.
    EXPECT_EQ(look->color(), normal);
    EXPECT_EQ(world->downs, 0);  // a disabled button still covers what lies below
}

TEST_F(UIInputTest, TheTopMostControlTakesTheTap) {
    const auto low = build.Panel(nullptr, {.name = "Low", .depth = 1});
    const auto high = build.Panel(nullptr, {.name = "High", .depth = 2});
    Receiver* other = CreateObject("Other")->AddComponent<Receiver>();
    // Made first but in the higher panel; the lower panel's button has the higher widget depth.
    build.Button(high, {.name = "top", .size = {200, 200}, .depth = 0, .onClick = {{receiver, "OnClickOk"}}});
    build.Button(low, {.name = "under", .size = {200, 200}, .depth = 50, .onClick = {{other, "OnClickOk"}}});
    TapCanvas({0, 0});
    engine.RunFrame();
    EXPECT_EQ(receiver->oks, 1);
    EXPECT_EQ(other->oks, 0);
    // Switching off the panel also takes its button out of the way, and the same tap now falls
    // through to the lower one.
    high->GetObject()->SetActive(false);
    TapCanvas({0, 0});
    engine.RunFrame();
    EXPECT_EQ(other->oks, 1);
}

TEST_F(UIInputTest, AResizedWindowKeepsTapsOnTheLetterboxedCanvas) {
    build.Button(nullptr, {.name = "btnCorner", .pos = {300, 580}, .size = {100, 100},
                           .onClick = {{receiver, "OnClickOk"}}});
    // The height sets the scale: 800 * 720 / 1280 = 450 wide, which leaves bars of (1200 - 450) /
    // 2 = 375 on both sides.
    backend->SetSize(1200, 800);  // landscape: the canvas is 450 x 800 in the middle
    engine.RunFrame();
    const Vec2 corner = UIRoot::CanvasToScreen({300, 580});
    // Canvas x 300 is 660 from the left edge and y 580 is 60 from the top, which gives the screen
    // point (787.5, 37.5).
    EXPECT_NEAR(corner.x, 375 + 450 * (660.0f / 720), 0.01f);
    EXPECT_NEAR(corner.y, 800 * (60.0f / 1280), 0.01f);
    Input::QueueTap(corner);
    engine.RunFrame();
    EXPECT_EQ(receiver->oks, 1);
    // Screen x 100 is less than 375, so this tap misses the canvas and goes to the world.
    Input::QueueTap({100, 400});  // in the bar beside the canvas
    engine.RunFrame();
    EXPECT_EQ(receiver->oks, 1);
    EXPECT_EQ(world->downs, 1);
}

TEST_F(UIInputTest, WhileTheEventSystemIsInactiveOnlyTheMessageBoxLayerTakesTaps) {
    const auto hud = build.Panel(nullptr, {.name = "Hud"});
    build.Button(hud, {.name = "btnHud", .pos = {-200, 0}, .size = {100, 100}, .onClick = {{receiver, "OnClickOk"}}});
    const auto box = build.Panel(nullptr, {.name = "MsgBoxPanel", .depth = 50, .inputLayer = InputLayer::MessageBox});
    Receiver* boxReceiver = CreateObject("Box")->AddComponent<Receiver>();
    build.Button(box, {.name = "btnOk", .pos = {200, 0}, .size = {100, 100}, .onClick = {{boxReceiver, "OnClickOk"}}});

    // The object is looked up while it is still active, since a search by name does not find
    // inactive ones.
    SceneObject* gate = FindObject("EventSystem");
    ASSERT_NE(gate, nullptr);
    gate->SetActive(false);
    TapCanvas({-200, 0});
    engine.RunFrame();
    TapCanvas({200, 0});
    engine.RunFrame();
    EXPECT_EQ(receiver->oks, 0);
    EXPECT_EQ(boxReceiver->oks, 1);
    EXPECT_EQ(world->downs, 0);  // the shut-off button still covers the world
    TapCanvas({0, -500});
    engine.RunFrame();
    EXPECT_EQ(world->downs, 1);  // where no control is, the world still plays

    gate->SetActive(true);
    TapCanvas({-200, 0});
    engine.RunFrame();
    // The count is 1, not 2: the tap made while the gate was off was dropped, not kept for later.
    EXPECT_EQ(receiver->oks, 1);
}

TEST_F(UIInputTest, ClickByNamePressesTheActiveButtonThroughATap) {
    const auto a = build.Button(nullptr, {.name = "btnOk", .pos = {-100, 0}, .onClick = {{receiver, "OnClickOk"}}});
    // The call reports success at once; the click itself is checked after a frame has run, as with
    // a tap by hand.
    EXPECT_TRUE(ui->ClickButton("btnOk"));
    engine.RunFrame();
    EXPECT_EQ(receiver->oks, 1);
    EXPECT_EQ(world->downs, 0);
    const LogCapture log;
    ui->EventSystem()->SetActive(false);
    EXPECT_FALSE(ui->ClickButton("btnOk"));
    EXPECT_TRUE(log.Contains("btnOk is shut off with the EventSystem"));
    ui->EventSystem()->SetActive(true);  // an inactive object is not found by name: the system keeps it
    // The cover has no click of its own, but as a raycast target above the button it would take
    // the tap, so the call is refused.
    const auto cover = build.Sprite(nullptr, {.name = "cover", .pos = {-100, 0}, .depth = 5, .raycastTarget = true});
    EXPECT_FALSE(ui->ClickButton("btnOk"));
    EXPECT_TRUE(log.Contains("btnOk is covered"));
    cover->GetObject()->SetActive(false);
    a->GetObject()->SetActive(false);
    EXPECT_FALSE(ui->ClickButton("btnOk"));
    EXPECT_FALSE(ui->ClickButton("btnNone"));
    EXPECT_TRUE(log.Contains("no active button btnNone"));
    engine.RunFrame();
    // None of the four refused calls leaves a click behind for a later frame.
    EXPECT_EQ(receiver->oks, 1);
}

TEST_F(UIInputTest, ClickListsOfACopiedPanelCallTheCopy) {
    // A template box: its own component answers its buttons.
    SceneObject* box = CreateObject("MsgBoxPanel");
    box->AddComponent<UIPanel>();
    Receiver* own = box->AddComponent<Receiver>();
    build.Label(box, {.name = "lblText", .pos = {0, 60}, .text = "Question?"});
    // This entry targets a component and the next one the box object itself; copying must redirect
    // both kinds to the copy.
    build.Button(box, {.name = "btnOk", .pos = {-150, -180}, .size = {260, 96},
                       .onClick = {{Ref<Receiver>(own), "OnClickOk"}}});
    // The argument is a std::string because any_cast throws unless the stored type matches
    // exactly.
    build.Button(box, {.name = "btnCancel", .pos = {150, -180}, .size = {260, 96},
                       .onClick = {{box, "OnValue", std::string("cancel")}}});
    // With the template off, only the copy can take taps at the positions they share.
    box->SetActive(false);

    SceneObject* copy = Instantiate(box);
    copy->SetActive(true);
    Receiver* copied = copy->GetComponent<Receiver>();
    TapCanvas({-150, -180});
    engine.RunFrame();
    TapCanvas({150, -180});
    engine.RunFrame();
    EXPECT_EQ(copied->oks, 1);
    EXPECT_EQ(copied->values, 1);
    EXPECT_EQ(std::any_cast<std::string>(copied->last), "cancel");
    EXPECT_EQ(own->oks + own->values, 0);
}

// A click entry that names no handler of its target says so, once per button and name; other
// senders of messages keep "no handler" silent.
TEST_F(UIInputTest, AClickNamingNoHandlerIsLoggedOncePerButtonAndName) {
    SceneObject* nowhere = nullptr;  // the entry goes to the button's own object
    // Each row gives the expected warnings in order and the good calls after two taps. In the last
    // row OnClickOk runs on both taps, giving 2, while each wrong name is reported on the first
    // tap only, giving two lines.
    const struct {
        const char* name;
        ClickList onClick;
        std::vector<std::string> lines;
        int oks;
    } rows[] = {
        {"a handler of the target", {{receiver, "OnClickOk"}}, {}, 2},
        {"a misspelt name", {{receiver, "OnClickOK"}}, {"click handler not found: OnClickOK on Receiver"}, 0},
        {"the button's own object", {{nowhere, "OnClickFoo"}}, {"click handler not found: OnClickFoo on btnFoo"}, 0},
        {"one right, two wrong",
         {{receiver, "OnClickOk"}, {receiver, "OnClickFoo"}, {receiver, "OnClickBar"}},
         {"click handler not found: OnClickFoo on Receiver", "click handler not found: OnClickBar on Receiver"},
         2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one receiver, so its count starts again for each.
        receiver->oks = 0;
        const auto button = build.Button(nullptr, {.name = "btnFoo", .size = {100, 100}, .onClick = row.onClick});
        const LogCapture log;
        for (int click = 0; click < 2; ++click) {
            TapCanvas({0, 0});
            engine.RunFrame();
        }
        std::vector<std::string> lines;
        for (const LogLine& line : log.Lines()) {
            if (line.text.starts_with("click handler not found")) {
                EXPECT_EQ(line.level, LogLevel::Warning);
                lines.push_back(line.text);
            }
        }
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(receiver->oks, row.oks);
        // The frame after Destroy lets the old button go before the next row puts another at the
        // same place.
        Destroy(button->GetObject());
        engine.RunFrame();
    }
    // Each button owns its report; a plain message to nowhere stays silent.
    const LogCapture log;
    // Both buttons have the same name, target and wrong handler, so two warnings show that reports
    // are kept per button and not per text.
    for (const Vec2 at : {Vec2{-150, 0}, Vec2{150, 0}}) {
        build.Button(nullptr, {.name = "btnFoo", .pos = at, .size = {100, 100}, .onClick = {{receiver, "OnClickFoo"}}});
        TapCanvas(at);
        engine.RunFrame();
    }
    SendMessage(receiver->GetObject(), "OnClickFoo");
    EXPECT_EQ(log.Count("click handler not found: OnClickFoo on Receiver"), 2);
    // The total is still 2, so the direct message added no line of any kind.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(UIInputTest, TogglesSwitchAndAGroupKeepsOneOn) {
    Receiver* r = receiver;
    const auto a = build.Toggle(nullptr, {.name = "a", .pos = {-100, 0}, .value = true, .group = 1});
    const auto b = build.Toggle(nullptr, {.name = "b", .pos = {100, 0}, .group = 1, .onChange = {{r, "OnValue"}}});
    const auto solo = build.Toggle(nullptr, {.name = "solo", .pos = {0, 300}});
    TapCanvas({100, 0});
    engine.RunFrame();
    EXPECT_TRUE(b->value());
    EXPECT_FALSE(a->value());
    // The checkmark stays in place and shows the state through its alpha, 1 for on and 0 for off.
    EXPECT_EQ(b->checkmark()->alpha(), 1);
    EXPECT_EQ(a->checkmark()->alpha(), 0);
    EXPECT_EQ(std::any_cast<bool>(r->last), true);
    TapCanvas({100, 0});  // on in its group: stays on
    engine.RunFrame();
    EXPECT_TRUE(b->value());
    // This toggle has no group, so a second tap can switch it off again, unlike the one above.
    TapCanvas({0, 300});
    engine.RunFrame();
    EXPECT_TRUE(solo->value());
    TapCanvas({0, 300});
    engine.RunFrame();
    EXPECT_FALSE(solo->value());
}

TEST_F(UIInputTest, APopupListOpensChoosesAndClosesOnATapOutside) {
    const auto list = build.PopupList(nullptr, {.name = "popLanguage", .pos = {0, 300}, .size = {240, 60},
                                                .items = {"English", "한국어", "日本語"}, .value = "English",
                                                .onChange = {{receiver, "OnValue"}}});
    EXPECT_EQ(list->GetComponentInChildren<UILabel>()->text(), "English");
    TapCanvas({0, 300});
    engine.RunFrame();
    ASSERT_TRUE(list->isOpen());
    // Rows hang below the box, each one box height of 60 tall: the first at y 240, the second at y
    // 180.
    TapCanvas({0, 300 - 2 * 60});  // the second row
    engine.RunFrame();
    engine.RunFrame();  // the list goes at the end of the frame
    EXPECT_FALSE(list->isOpen());
    EXPECT_EQ(list->value(), "한국어");
    EXPECT_EQ(list->GetComponentInChildren<UILabel>()->text(), "한국어");
    EXPECT_EQ(std::any_cast<std::string>(receiver->last), "한국어");
    // The open list is an object of its own, named after the control, and it must be gone once a
    // choice is made.
    EXPECT_EQ(FindObject("popLanguage List"), nullptr);

    TapCanvas({0, 300});
    engine.RunFrame();
    TapCanvas({-300, -500});  // outside the list: closes, changes nothing, reaches no world
    engine.RunFrame();
    EXPECT_FALSE(list->isOpen());
    EXPECT_EQ(list->value(), "한국어");
    // Still 1 from the earlier choice: closing without choosing sends no change.
    EXPECT_EQ(receiver->values, 1);
    EXPECT_EQ(world->downs, 0);
}

}  // namespace
}  // namespace engine::ui
