/*
 * Script text is turned into timed commands here and played against a running harness. Parse and
 * Load give a list ordered by time, or nothing and an error text; the list reaches the game
 * through a RunScript component or through the harness's script option. Commands then become input
 * as frames pass, so the playback tests step one frame at a time and read Input after each step.
 * The later tests play whole stages from a script, compare two runs with the same seed, and check
 * that world taps outside the camera's view are turned away.
 */
#include <gtest/gtest.h>

#include "boot/RunScript.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "support/Harness.h"

namespace {

TEST(RunScriptTest, ParsesCommandsInTimeOrder) {
    std::string error;
    const auto commands = RunScript::Parse(
        "# a comment\n"
        "at 2 quit\n"
        "at 0.5 tap -1.25 3   # trailing comment\n"
        "\n"
        "at 1 key escape press\n"
        "at 1 tapscreen 360 640\n"
        "at 1.5 click BtnRetry\n",
        error);
    ASSERT_TRUE(commands) << error;
    // Seven lines are parsed, but the comment line and the blank one give no command.
    ASSERT_EQ(commands->size(), 5u);
    EXPECT_EQ((*commands)[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_FLOAT_EQ((*commands)[0].point.x, -1.25f);
    EXPECT_EQ((*commands)[0].line, 3);
    // The key and the tapscreen share time 1, and they keep the order in which they were written.
    EXPECT_EQ((*commands)[1].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ((*commands)[2].kind, ScriptCommand::Kind::TapScreen);
    EXPECT_EQ((*commands)[3].name, "BtnRetry");
    EXPECT_EQ((*commands)[4].kind, ScriptCommand::Kind::Quit);
}

TEST(RunScriptTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The cases are a time that is no number, an unknown command, a bad word on the third line
    // (blank lines count), a missing coordinate, a word too many, and a negative time.
    for (const Case c : {Case{"at 1 quit\nat x tap 1 2\n", "line 2"}, Case{"at 1 jump\n", "line 1: unknown"},
                         Case{"\n\nat 1 key escape sideways\n", "line 3"}, Case{"at 1 tap 1\n", "line 1"},
                         Case{"at 1 quit now\n", "line 1: unexpected"}, Case{"at -1 quit\n", "line 1"}}) {
        std::string error;
        EXPECT_FALSE(RunScript::Parse(c.text, error)) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; the cases give just the beginning of each message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(RunScriptTest, PlaysKeysAndQuitAtTheirTimes) {
    Harness harness(HarnessOptions{.frameLength = 0.1});
    std::string error;
    auto commands = RunScript::Parse("at 0.3 key escape press\nat 0.5 tapscreen 720 1280\nat 0.8 quit\n", error);
    ASSERT_TRUE(commands);
    engine::CreateObject("script")->AddComponent<RunScript>()->SetCommands(*commands);
    bool sawEscape = false, sawTap = false;
    engine::Vec2 tapAt;
    // Twenty frames of 0.1 s make 2 s, well past the quit at 0.8 s, so a quit that never comes
    // ends the loop and fails the last check.
    for (int i = 0; i < 20 && !harness.Engine().QuitRequested(); ++i) {
        harness.RunFrame();
        // A press is reported only in its own frame, so it is collected after every step and not
        // read once at the end.
        sawEscape |= engine::Input::GetKeyDown("escape");
        if (engine::Input::GetPointerDown()) {
            sawTap = true;
            tapAt = engine::Input::PointerPosition();
        }
    }
    EXPECT_TRUE(sawEscape);
    EXPECT_TRUE(sawTap);
    EXPECT_FLOAT_EQ(tapAt.x, 360);  // reference pixels scaled to the 360 x 640 screen
    EXPECT_FLOAT_EQ(tapAt.y, 640);
    EXPECT_TRUE(harness.Engine().QuitRequested());
}

}  // namespace

#include "boot/RunReport.h"
#include "play/GameScene.h"
#include "play/StageManager.h"

namespace {

std::vector<ScriptCommand> Script(const std::string& text) {
    std::string error;
    auto commands = RunScript::Parse(text, error);
    // ASSERT_TRUE cannot stand in a function that returns a value. A bad script is therefore
    // recorded as a failure and an empty list is returned, so the caller can go on.
    EXPECT_TRUE(commands) << error;
    return commands ? *commands : std::vector<ScriptCommand>{};
}

TEST(RunScriptTest, TapsForTheSameMomentComeOnePerFrameInOrder) {
    Harness harness(HarnessOptions{.frameLength = 0.1, .script = Script("at 0.2 tapscreen 100 200\n"
                                                                         "at 0.2 tapscreen 300 400\n"
                                                                         "at 0.2 tapscreen 500 600\n"
                                                                         "at 0.2 quit\n")});
    std::vector<engine::Vec2> taps;
    // The commands are due at 0.2 s, and 12 frames of 0.1 s leave room for three taps in separate
    // frames and the quit after them.
    for (int i = 0; i < 12 && !harness.Engine().QuitRequested(); ++i) {
        harness.RunFrame();
        if (engine::Input::GetPointerDown()) taps.push_back(engine::Input::PointerPosition());
    }
    ASSERT_EQ(taps.size(), 3u);
    for (std::size_t i = 0; i < taps.size(); ++i) {
        // The scripted x values 100, 300 and 500 are halved to 50, 150 and 250, which is 50 + 100
        // * i. The formula checks their order as well as their scale.
        EXPECT_FLOAT_EQ(taps[i].x, 50 + 100 * static_cast<float>(i)) << i;  // 720 reference pixels on 360
    }
    EXPECT_TRUE(harness.Engine().QuitRequested());  // after the taps, not before them
}

// The demo a machine without a display plays: stage 1 through to its result.
std::vector<ScriptCommand> DemoScript() {
    std::string error;
    auto commands = RunScript::Load(Harness::PackagedResources() + "/Demo/stage1.txt", error);
    EXPECT_TRUE(commands) << error;
    return commands ? *commands : std::vector<ScriptCommand>{};
}

TEST(RunScriptTest, TheShippedDemoWinsStageOne) {
    Harness harness(HarnessOptions{.script = DemoScript()});
    ASSERT_TRUE(harness.Load("Game", 1));
    // The limit of 60 * 30 = 1800 ends the wait if the demo no longer brings the stage to a
    // result.
    ASSERT_TRUE(harness.RunUntil([] { return GameScene::existing()->LastOutcome().has_value(); }, 60 * 30));
    EXPECT_EQ(*GameScene::existing()->LastOutcome(), GameScene::Outcome::Win);
}

TEST(RunScriptTest, TheSameSeedAndScriptReplayARunExactly) {
    // Each call boots a harness of its own, so the second run cannot build on the first. The
    // position and the report are returned as values, since the harness ends with the lambda.
    const auto play = [](std::uint32_t seed) {
        Harness harness(HarnessOptions{.seed = seed, .script = DemoScript()});
        EXPECT_TRUE(harness.Load("Game", 1));
        harness.RunFrames(200);  // the tapped blocks in pieces, the ball falling
        const engine::Vec3 ball = StageManager::instance()->BallTransform(0)->position();
        return std::make_pair(ball, RunReport::Compose(200, seed));
    };
    const auto first = play(99), again = play(99);
    // The coordinates are compared exactly, without a tolerance, because a replay has to give the
    // very same numbers.
    EXPECT_EQ(first.first.x, again.first.x);
    EXPECT_EQ(first.first.y, again.first.y);
    EXPECT_EQ(first.second, again.second);
    EXPECT_NE(first.second.find("\"seed\": 99"), std::string::npos);
}

}  // namespace

namespace {

// A player taps only what is on screen: a world tap outside the camera's view at its moment is
// refused with a line naming it and reaches no tile; one inside plays as before.
TEST(RunScriptTest, AWorldTapOutsideTheViewIsRefused) {
    // Stage 4 stacks two strips; at the start the camera shows the upper one and the top of the
    // lower, so the bottom row of the lower strip (y about -7) is off screen.
    Harness harness(HarnessOptions{.script = Script("at 1.0 tap 0.6 -7.2\n"
                                                    "at 1.2 tap 0.6 -1.0\n"
                                                    "at 1.4 tap 40 -1.0\n")});
    engine::LogCapture log;
    ASSERT_TRUE(harness.Load("Game", 4));
    std::vector<engine::Vec2> taps;
    // The 100 frames have to reach past the last command at 1.4 s, or the wide tap would never be
    // tried.
    for (int i = 0; i < 100; ++i) {
        harness.RunFrame();
        if (engine::Input::GetPointerDown()) taps.push_back(engine::Input::PointerPosition());
    }
    EXPECT_EQ(taps.size(), 1u);  // only the tap inside the view
    EXPECT_TRUE(log.Contains("script line 1: tap 0.6 -7.2 is outside the view")) << "refusal of the low tap";
    // The message prints the parsed number, so the "-1.0" of the script appears as "-1".
    EXPECT_TRUE(log.Contains("script line 3: tap 40 -1 is outside the view")) << "refusal of the wide tap";
    EXPECT_FALSE(log.Contains("script line 2:"));
}

}  // namespace
