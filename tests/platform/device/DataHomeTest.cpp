/*
 * Checks which data folder platform::Device chooses and where it looks for desktop launch entries,
 * both of which follow environment variables. The environment belongs to the whole process, so the
 * tests change it through EnvScope, whose destructor puts back the earlier state. Launch entries
 * are files written into temporary folders that stand for the user's home and a shared folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/device/Device.h"
#include "support/TempDir.h"

using platform::Device;

namespace {

// Sets (or, with nullopt, clears) an environment variable for one scope.
class EnvScope {
public:
    EnvScope(const char* name, const std::optional<std::string>& value) : m_name(name) {
        // The old value is copied before the variable changes, as the pointer from getenv may no
        // longer hold after setenv or unsetenv.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvScope() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    // A copy would restore the variable a second time, at the end of its own life.
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the scope; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(DataHomeTest, TheDataFolderFollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string folder;
    };
    // An empty variable counts as unset: an empty XDG_DATA_HOME falls back to HOME, and an empty
    // HOME gives the same relative folder as none.
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/crumbala"},
        {"", "/home/p", "/home/p/.local/share/crumbala"},
        {std::nullopt, "/home/p", "/home/p/.local/share/crumbala"},
        {std::nullopt, "", ".crumbala"},
        {std::nullopt, std::nullopt, ".crumbala"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const EnvScope xdg("XDG_DATA_HOME", c.xdg);
        const EnvScope home("HOME", c.home);
        EXPECT_EQ(Device::DefaultDataFolder(), c.folder);
    }
}

TEST(DataHomeTest, ALaunchEntryIsFoundInTheUsersDataHomeOrTheSharedFolders) {
    const TempDir user;
    const TempDir shared;
    user.Write(".local/share/applications/com.maker.home.desktop", "[Desktop Entry]\n");
    user.Write("xdg/applications/com.maker.xdg.desktop", "[Desktop Entry]\n");
    shared.Write("applications/com.maker.shared.desktop", "[Desktop Entry]\n");
    const EnvScope home("HOME", user.Str());
    // The first folder on the list does not exist, so the shared entry is found only if the search
    // goes on to the second.
    const EnvScope dirs("XDG_DATA_DIRS", "/nonexistent:" + shared.Str());
    std::string error;
    {
        const EnvScope xdg("XDG_DATA_HOME", std::nullopt);
        EXPECT_TRUE(Device::HasLaunchEntry("com.maker.home", error));
        EXPECT_FALSE(Device::HasLaunchEntry("com.maker.xdg", error));
        EXPECT_TRUE(Device::HasLaunchEntry("com.maker.shared", error));
    }
    {
        const EnvScope xdg("XDG_DATA_HOME", (user.Path() / "xdg").string());
        EXPECT_TRUE(Device::HasLaunchEntry("com.maker.xdg", error));
        EXPECT_FALSE(Device::HasLaunchEntry("com.maker.home", error)) << "$XDG_DATA_HOME replaces ~/.local/share";
        EXPECT_FALSE(Device::HasLaunchEntry("../xdg/applications/com.maker.xdg", error));
    }
    // An entry that is not found is a plain false and leaves no error text.
    EXPECT_TRUE(error.empty()) << error;
}

}  // namespace
