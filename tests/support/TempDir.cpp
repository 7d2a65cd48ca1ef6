#include "support/TempDir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

// mkdtemp makes the folder atomically under a name no other process holds: a name made of the
// process id alone is shared by test runs in other process namespaces over the same /tmp, and
// one run would empty the other's folder.
TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "crumbala-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw fs::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
    m_path = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
    const fs::path path = m_path / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}
