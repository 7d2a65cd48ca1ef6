// The stage tool as a designer runs it: the real program on a resource folder whose stage table
// the test writes, and the game it starts to judge the stages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stages/Prove.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// crumbala-stages with these arguments; its standard output and exit status.
ToolRun Stages(const TempDir& folder, const std::string& args) {
    const fs::path out = folder.Path() / "tool-out.txt";
    const std::string command = std::string(CRUMBALA_STAGES_PROGRAM) + " " + args + " > " + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out)};
}

// The packaged resources, file by file, with a stage table of the test's own.
std::string ResourcesWithTable(const TempDir& folder, const std::string& rows) {
    const fs::path root = folder.Path() / "resources";
    const fs::path packaged = Harness::PackagedResources();
    fs::create_directories(root / "Table");
    for (const auto& entry : fs::directory_iterator(packaged)) {
        if (entry.path().filename() != "Table") fs::create_symlink(entry.path(), root / entry.path().filename());
    }
    for (const char* table : {"tb_char.xml", "tb_gamestring.xml"}) fs::create_symlink(packaged / "Table" / table, root / "Table" / table);
    std::ofstream(root / "Table" / "tb_stage.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Table>\n" << rows << "</Table>\n";
    return root.string();
}

std::string Row(int level, const std::string& blocks, const std::string& rest = "") {
    return "  <Object nLevel=\"" + std::to_string(level) + "\" nStageId=\"" + std::to_string(1000 + level) + "\" " + blocks +
           " " + (rest.empty() ? "nPosX=\"50\" nWidth=\"100\" nBallId1=\"11\" fBallSize1=\"1.0\" nBallId2=\"0\" fBallSize2=\"0\"" : rest) +
           " fBallGap=\"1.4\" fWind=\"0\" nRankNo=\"1\"/>\n";
}

std::string Blocks(const std::string& b1, const std::string& b2 = "", const std::string& b3 = "") {
    return "szBlock1=\"" + b1 + "\" szBlock2=\"" + b2 + "\" szBlock3=\"" + b3 + "\" szBlock4=\"\"";
}

bool HasLine(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(start, 0) == 0) return true;
    }
    return false;
}

// One stage row per kind of problem; each is named on a line of its own, the good row on none.
TEST(StageToolTest, ValidateNamesEachKindOfProblemOnItsOwnLine) {
    TempDir folder;
    const std::string rows =
        Row(1, Blocks("01")) +                                  // good
        Row(2, Blocks("01", "77")) +                            // no such strip
        Row(3, Blocks("01_G9")) +                               // Block_01 has tiles 0 to 7
        Row(4, Blocks("01"), "nPosX=\"100\" nWidth=\"100\" nBallId1=\"11\" fBallSize1=\"1.0\" nBallId2=\"0\" fBallSize2=\"0\"") +
        Row(5, Blocks("01"), "nPosX=\"50\" nWidth=\"30\" nBallId1=\"11\" fBallSize1=\"1.5\" nBallId2=\"0\" fBallSize2=\"0\"") +
        Row(7, Blocks("01_G1_G2", "03"), "nPosX=\"50\" nWidth=\"100\" nBallId1=\"13\" fBallSize1=\"1.0\" nBallId2=\"22\" fBallSize2=\"1.0\"") +
        Row(8, Blocks("01", "", "03")) +                        // a strip after an empty place
        Row(9, Blocks("01_X3"));                                // no material has the letter X; the reader stops here
    const std::string resources = ResourcesWithTable(folder, rows);
    const ToolRun run = Stages(folder, "validate --resources " + resources);
    EXPECT_EQ(run.status, 1) << run.out;
    struct Case {
        const char* line;
    };
    for (const Case c : {Case{"stage 2: szBlock2 names strip 77, which has no file Strips/Block_77.xml"},
                         Case{"stage 3: Glass key 19 names tile 9 of strip 1"}, Case{"stage 4: the goal (nPosX 100"},
                         Case{"stage 5: ball 1 (1.4"},
                         Case{"stage 7: ball 1 drops before the race starts"},
                         Case{"stage 8: szBlock3 names strip 3 after an empty place"}}) {
        EXPECT_TRUE(HasLine(run.out, c.line)) << c.line << "\n" << run.out;
    }
    EXPECT_NE(run.out.find("szBlock1=\"01_X3\""), std::string::npos) << "the reader's own line about the last row\n" << run.out;
    EXPECT_FALSE(HasLine(run.out, "stage 1:")) << run.out;

    // A stage let off for its moving balls is listed apart and no longer fails the check; one let
    // off that lies still is a problem of its own, so the list cannot go stale.
    const ToolRun allowed = Stages(folder, "validate --resources " + resources + " --allow-moving 7,1");
    EXPECT_TRUE(HasLine(allowed.out, "allowed: stage 7: ball 1 drops")) << allowed.out;
    EXPECT_TRUE(HasLine(allowed.out, "stage 1: its balls lie still now; take it off --allow-moving")) << allowed.out;
}

TEST(StageToolTest, ValidatePassesAGoodTableWithASummary) {
    TempDir folder;
    const std::string resources = ResourcesWithTable(folder, Row(1, Blocks("01")) + Row(2, Blocks("02", "01_B3")));
    const ToolRun run = Stages(folder, "validate --resources " + resources);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(HasLine(run.out, "validate: 2 stages over 15 strips, no problems")) << run.out;
}

TEST(StageToolTest, BadArgumentsExitTwoWithALine) {
    TempDir folder;
    struct Case {
        const char* args;
        const char* says;
    };
    for (const Case c : {Case{"validate --allow-moving 12,x", "--allow-moving takes stage numbers"},
                         Case{"prove --stage 999 --budget 1", "prove: the stage table has no stage 999"},
                         Case{"prove --budget -1", "--budget"}, Case{"frobnicate", "subcommand"},
                         Case{"validate --resources /nonexistent/folder", "validate: no resource folder"}}) {
        const ToolRun run = Stages(folder, c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
    }
}

// A plan that wins on every trial seed beats a shorter one that wins on some: a proof should not
// hang on one seed's cuts. Among equally sturdy wins the shorter, then the better scored, leads.
TEST(StageToolTest, TheSturdierWinLeadsThenTheShorterThenTheBetterScored) {
    struct Case {
        TrialTally a, b;
        bool aAhead;
    };
    for (const Case& c : {Case{{3, 9, 80}, {2, 4, 99}, true}, Case{{1, 2, 99}, {2, 12, 50}, false},
                          Case{{3, 5, 70}, {3, 6, 99}, true}, Case{{3, 5, 70}, {3, 5, 71}, false},
                          Case{{2, 5, 70}, {2, 5, 70}, false}}) {
        EXPECT_EQ(Prover::Ahead(c.a, c.b), c.aAhead)
            << c.a.won << "/" << c.a.taps << "/" << c.a.meanScore << " vs " << c.b.won << "/" << c.b.taps << "/" << c.b.meanScore;
    }
}

// The search wins stage 1 in a small budget, and the proof it writes wins when the game itself
// replays it on the seed its header names.
TEST(StageToolTest, ProveWinsStageOneAndItsProofReplays) {
    TempDir folder;
    const ToolRun run = Stages(folder, "prove --stage 1 --budget 60 --jobs 4 --out " + folder.Str());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("stage 1: "), std::string::npos);
    EXPECT_NE(run.out.find(" of 10 seeds"), std::string::npos);
    const std::string proof = Slurp(folder.Path() / "stage_1.txt");
    ASSERT_TRUE(HasLine(proof, "# seed 1")) << proof;
    ASSERT_TRUE(HasLine(proof, "at 0.80 tap ")) << proof;

    const std::string report = (folder.Path() / "report.json").string();
    const std::string replay = std::string(CRUMBALA_PROGRAM) + " --headless --stage 1 --seed 1 --data-dir " + folder.Str() +
                               " --frames 100000 --script " + (folder.Path() / "stage_1.txt").string() + " --report " + report +
                               " > /dev/null 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0);
    EXPECT_NE(Slurp(report).find("\"outcome\": \"win\""), std::string::npos) << Slurp(report);
}

}  // namespace
