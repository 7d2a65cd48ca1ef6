// The stage tool's game runs keep to a folder of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "stages/GameRuns.h"
#include "support/TempDir.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Without a temporary folder no run is started, and nothing is made or emptied anywhere else
// (the runs' folders would otherwise be named from the file system's root).
TEST(GameRunsTest, WithoutAFolderOfTheirOwnNoRunStarts) {
    const TempDir dir;
    const ScopedEnv tmp("TMPDIR", (dir.Path() / "missing").string());
    GameRuns runs("/bin/true", 1);
    GameRun one;
    one.stage = 1;
    GameRun two;
    two.stage = 2;
    const std::vector<GameResult> results = runs.Play({one, two});
    ASSERT_EQ(results.size(), 2u);
    for (const GameResult& result : results) EXPECT_EQ(result.error, "cannot make a temporary folder");
    EXPECT_EQ(runs.RunsPlayed(), 0);
    EXPECT_FALSE(std::filesystem::exists("/run0"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

}  // namespace
