// The boards service answers --version with the build's version and starts nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/Version.h"
#include "support/Program.h"

namespace {

TEST(BoardsVersionTest, VersionPrintsOneLineAndServesNothing) {
    // No Redis and no free port are needed: --version returns before either is looked at.
    const ProgramRun run = RunProgramWith(CRUMBALA_BOARDS_PROGRAM, {"--version", "--redis", "127.0.0.1:1"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("crumbala-boards ") + platform::kVersion + "\n");
}

TEST(BoardsVersionTest, HelpSaysHowItStopsAndItsExitStatus) {
    const ProgramRun run = RunProgramWith(CRUMBALA_BOARDS_PROGRAM, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("SIGTERM"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Exit status"), std::string::npos) << run.out;
}

}  // namespace
