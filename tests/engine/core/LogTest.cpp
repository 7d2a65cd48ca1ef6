/*
 * Points the log at one path three times, with a line for each run, and checks that SetFile first
 * moves the file already there to ".1", so two runs are kept.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

// Gives an empty string when the file cannot be opened.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogTest, AFileSinkKeepsTheRunBeforeAsDotOne) {
    TempDir dir;
    const std::string path = (dir.Path() / "crumbala.log").string();
    for (const char* run : {"run one", "run two", "run three"}) {
        ASSERT_TRUE(engine::Log::SetFile(path));
        engine::Log::Info(run);
    }
    ASSERT_TRUE(engine::Log::SetFile(""));
    EXPECT_EQ(Read(path), "run three\n");
    EXPECT_EQ(Read(path + ".1"), "run two\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
}

}  // namespace
