// The program itself, run as a player runs it: bad arguments, the demo without a display, the log
// of the run before, and replays with a seed.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/Program.h"
#include "support/TempDir.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs crumbala with these arguments and the data folder given; no display unless `display`.
ProgramRun Crumbala(const TempDir& data, std::vector<std::string> args, bool display = false) {
    return RunProgram(CRUMBALA_PROGRAM, data, std::move(args), display);
}

// Everything but the log lines ("> ...") the program writes on stderr.
std::vector<std::string> ErrorLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(">", 0) != 0 && line.rfind("warning:", 0) != 0) lines.push_back(line);
    }
    return lines;
}

TEST(CommandLineTest, BadArgumentsSayWhatIsWrongInOneLineAndExitTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases{
        {{"--scene", "Nowhere"}, "the scenes are Game, Lobby, Quest, Start"},
        {{"--stage", "99999"}, "no stage 99999 in the stage table (levels 1-40, weekly 200-206)"},
        {{"--stage", "-1"}, "no stage -1 in the stage table (levels 1-40, weekly 200-206)"},
        {{"--scene", "Game", "--stage", "0"}, "no stage 0 in the stage table"},
        {{"--stage", "one"}, "--stage takes a stage number (not 'one')"},
        {{"--frames", "ten"}, "--frames takes a whole number of frames, 0 or more (not 'ten')"},
        {{"--frames", "-5"}, "--frames takes a whole number of frames, 0 or more (not '-5')"},
        {{"--frames", "99999999999999999999"}, "--frames takes a whole number"},
        {{"--lang", "xx"}, "--lang 'xx' is not one of en, ko, ja, de, fr"},
        {{"--scene", "Lobby", "--stage", "3"}, "--stage is played with --scene Game or Quest, not Lobby"},
        {{"--fixed-dt", "0"}, "--fixed-dt takes seconds, more than 0 and at most 1"},
        {{"--seed", "-3"}, "--seed takes a whole number from 0 to 4294967295"},
        {{"--jump"}, "--jump"},
    };
    for (const Case& c : cases) {
        TempDir data;
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.args[0] != "--frames") args.insert(args.end(), {"--frames", "1"});
        const ProgramRun run = Crumbala(data, args);
        const std::string shown = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(run.status, 2) << shown;
        const std::vector<std::string> lines = ErrorLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << shown << ":\n" << run.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_LT(lines[0].size(), 120u) << lines[0];
    }
}

TEST(CommandLineTest, GoodArgumentsRunAndAStageAlonePlaysIt) {
    TempDir data;
    const std::string report = (data.Path() / "report.json").string();
    const ProgramRun run = Crumbala(data, {"--headless", "--frames", "5", "--stage", "203", "--lang", "ko", "--report", report});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(ReadFile(report));
    EXPECT_EQ(json["scene"], "Game");
    EXPECT_EQ(json["stage"], 203);
    EXPECT_EQ(json["frames"], 5);
}

TEST(CommandLineTest, WithoutADisplayItSaysWhereToPlayAndPlaysTheDemoToItsResult) {
    TempDir data;
    const ProgramRun run = Crumbala(data, {"--seed", "1"});  // a seed is no reason to leave the demo out
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("xvfb-run -a scripts/run.sh"), std::string::npos);
    EXPECT_NE(run.out.find("Demo: stage 1 won"), std::string::npos) << run.out;
    const std::filesystem::path picture = data.Path() / "demo-stage1.png";
    EXPECT_NE(run.out.find("Picture of the result: " + picture.string()), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(picture).substr(1, 3), "PNG");
}

TEST(CommandLineTest, TheRunBeforeKeepsItsLogAndEveryRunLogsItsSeed) {
    TempDir data;
    ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "1", "--seed", "11"}).status, 0);
    ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "2", "--seed", "22"}).status, 0);
    const std::string before = ReadFile(data.Path() / "crumbala.log.1");
    const std::string last = ReadFile(data.Path() / "crumbala.log");
    EXPECT_NE(before.find("> Seed : 11"), std::string::npos) << before;
    EXPECT_NE(before.find("after 1 frames"), std::string::npos);
    EXPECT_NE(last.find("> Seed : 22"), std::string::npos) << last;
    EXPECT_EQ(last.find("> Seed : 11"), std::string::npos);
}

TEST(CommandLineTest, ASeedAndAScriptReplayARunExactly) {
    TempDir data;
    const std::string script = data.Write("taps.txt", "at 1.0 tap 0.625 -1\nat 1.0 tap 0.625 -3\nat 2.5 tap -1.875 -1\n");
    std::vector<nlohmann::json> reports;
    for (int run = 0; run < 2; ++run) {
        const std::string report = (data.Path() / ("report" + std::to_string(run) + ".json")).string();
        ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "300", "--scene", "Game", "--stage", "1", "--seed", "5",
                                  "--script", script, "--report", report})
                      .status,
                  0);
        reports.push_back(nlohmann::json::parse(ReadFile(report)));
    }
    EXPECT_EQ(reports[0]["seed"], 5);
    ASSERT_FALSE(reports[0]["balls"].empty());
    EXPECT_EQ(reports[0], reports[1]);  // to the last bit of every ball position
}

TEST(CommandLineTest, ARunWithoutASeedReportsTheOneItChose) {
    TempDir data;
    const std::string report = (data.Path() / "report.json").string();
    ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "1", "--report", report}).status, 0);
    const auto json = nlohmann::json::parse(ReadFile(report));
    ASSERT_TRUE(json["seed"].is_number_unsigned());
    EXPECT_NE(ReadFile(data.Path() / "crumbala.log").find("> Seed : " + std::to_string(json["seed"].get<unsigned>())),
              std::string::npos);
}

}  // namespace

// Nobody sees a headless frame: without --screenshot nothing is drawn, with it only the saved frame.
TEST(CommandLineTest, AHeadlessRunDrawsOnlyTheFramesItSaves) {
    TempDir data;
    const ProgramRun quiet = Crumbala(data, {"--headless", "--frames", "30", "--scene", "Game", "--stage", "30"});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_NE(quiet.err.find("> Frames drawn : 0"), std::string::npos) << quiet.err;
    const std::string picture = (data.Path() / "shot.png").string();
    const ProgramRun saved = Crumbala(
        data, {"--headless", "--frames", "30", "--scene", "Game", "--stage", "30", "--screenshot", picture});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.err.find("> Frames drawn : 1\n"), std::string::npos) << saved.err;
    EXPECT_EQ(ReadFile(picture).substr(1, 3), "PNG");
}
