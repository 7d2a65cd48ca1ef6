// The game says which version it is the same way everywhere: --version, the log's first line of
// a run and the run report.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "platform/Version.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string here, and the caller's own check then
    // fails.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(VersionTest, TheVersionIsThreeNumbers) {
    // regex_match has to cover the whole string, so "1.2" or "1.2.3-beta" would not pass.
    EXPECT_TRUE(std::regex_match(platform::kVersion, std::regex(R"(\d+\.\d+\.\d+)"))) << platform::kVersion;
}

TEST(VersionTest, VersionPrintsOneLineAndExitsWithoutARun) {
    TempDir data;
    const ProgramRun run = RunProgram(CRUMBALA_PROGRAM, data, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("crumbala ") + platform::kVersion + "\n");
    // A real run writes its log into this folder, so a missing log shows that the program left
    // before starting one.
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "crumbala.log"));
}

TEST(VersionTest, HelpNamesVersionAndWhereResourcesAreFound) {
    const ProgramRun run = RunProgramWith(CRUMBALA_PROGRAM, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("../share/crumbala"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Exit status"), std::string::npos) << run.out;
}

TEST(VersionTest, TheLogStartsWithTheVersionAndTheReportCarriesIt) {
    TempDir data;
    const std::string report = (data.Path() / "report.json").string();
    // The run must succeed before the test goes on, since both files read below are its output.
    ASSERT_EQ(RunProgram(CRUMBALA_PROGRAM, data, {"--headless", "--frames", "1", "--report", report}).status, 0);
    std::istringstream log(ReadFile(data.Path() / "crumbala.log"));
    std::string first;
    std::getline(log, first);
    EXPECT_NE(first.find(std::string("> Crumbala ") + platform::kVersion), std::string::npos) << first;
    // A report that is no valid JSON makes parse throw, which fails the test; a report without the
    // key gives null, which is unequal to the version.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(report))["version"], platform::kVersion);
}

}  // namespace
