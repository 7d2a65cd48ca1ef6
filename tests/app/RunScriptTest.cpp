/*
 * Checks the run script from text to effect: Parse must turn lines into commands sorted by time,
 * or refuse the text with an error that opens with the line number. The last test gives parsed
 * commands to a RunScript component and steps frames until the quit arrives, watching Input for
 * what the script pressed.
 */
#include <gtest/gtest.h>

#include "app/RunScript.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "support/Harness.h"

namespace {

TEST(RunScriptTest, ParsesCommandsInTimeOrder) {
    std::string error;
    // The quit is written first but must come out last, and the two commands at time 1 keep the
    // order they have in the text.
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
    ASSERT_EQ(commands->size(), 5u);
    EXPECT_EQ((*commands)[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_FLOAT_EQ((*commands)[0].point.x, -1.25f);
    EXPECT_EQ((*commands)[0].line, 3);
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
    for (const Case c : {Case{"at 1 quit\nat x tap 1 2\n", "line 2"}, Case{"at 1 jump\n", "line 1: unknown"},
                         Case{"\n\nat 1 key escape sideways\n", "line 3"}, Case{"at 1 tap 1\n", "line 1"},
                         Case{"at 1 quit now\n", "line 1: unexpected"}, Case{"at -1 quit\n", "line 1"}}) {
        std::string error;
        EXPECT_FALSE(RunScript::Parse(c.text, error)) << c.text;
        // rfind from position 0 finds only a match at the very start, so this is a starts-with
        // test.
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
    // Twenty frames of 0.1 s leave ample room for the quit at 0.8 s and still end the loop if it
    // never comes.
    for (int i = 0; i < 20 && !harness.Engine().QuitRequested(); ++i) {
        harness.RunFrame();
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
