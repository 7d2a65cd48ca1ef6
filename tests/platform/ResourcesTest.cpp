// Where the resource root is found: beside the program in a build folder, under the prefix of an
// installed program, and never the installed copy when the program has its own beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Resources.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// $CRUMBALA_RESOURCES comes before the program's folder; each case here runs without it.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* env = std::getenv("CRUMBALA_RESOURCES")) m_saved = env;
        ::unsetenv("CRUMBALA_RESOURCES");
        m_root = platform::Resources::Root();
    }
    void TearDown() override {
        if (!m_saved.empty()) ::setenv("CRUMBALA_RESOURCES", m_saved.c_str(), 1);
        platform::Resources::SetRoot(m_root);
    }
    std::string m_saved, m_root;
};

TEST_F(ResourcesTest, AnInstalledProgramFindsItsResourcesUnderItsPrefix) {
    TempDir prefix;
    prefix.Write("bin/crumbala", "");
    prefix.Write("share/crumbala/Table/tb_stage.xml", "<stages/>");
    ASSERT_TRUE(platform::Resources::Init("", (prefix.Path() / "bin/crumbala").string()));
    EXPECT_EQ(fs::path(platform::Resources::Root()), fs::canonical(prefix.Path() / "share/crumbala"));
    EXPECT_EQ(platform::Resources::LoadText("Table/tb_stage"), "<stages/>");
}

TEST_F(ResourcesTest, TheFolderBesideTheProgramComesBeforeTheInstalledOne) {
    TempDir prefix;
    prefix.Write("bin/crumbala", "");
    prefix.Write("bin/resources/settings.json", "{}");
    prefix.Write("share/crumbala/settings.json", "{}");
    ASSERT_TRUE(platform::Resources::Init("", (prefix.Path() / "bin/crumbala").string()));
    EXPECT_EQ(fs::path(platform::Resources::Root()), fs::canonical(prefix.Path() / "bin/resources"));
}

TEST_F(ResourcesTest, AProgramWithNoResourcesAnywhereIsRefused) {
    TempDir prefix;
    prefix.Write("bin/crumbala", "");
    prefix.Write("share/other/settings.json", "{}");
    // ./resources is the last place looked: the test runs from the source folder, which has one.
    const fs::path here = fs::current_path();
    fs::current_path(prefix.Path());
    const bool found = platform::Resources::Init("", (prefix.Path() / "bin/crumbala").string());
    fs::current_path(here);
    EXPECT_FALSE(found);
}

}  // namespace
