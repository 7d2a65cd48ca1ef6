#pragma once
// Where a play test's picture goes: $CRUMBALA_UI_SCREENSHOT_DIR when set, so it can be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline std::string PlayPicturePath(const std::string& name) {
    const char* dir = std::getenv("CRUMBALA_UI_SCREENSHOT_DIR");
    return (dir && *dir ? std::string(dir) + "/" : testing::TempDir()) + name;
}
