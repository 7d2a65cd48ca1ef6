/*
 * Makes the folder with mkdtemp, which writes the final name over the X's in place, and records it
 * only on success, so the destructor removes nothing it did not make.
 */
#include "stages/ScratchFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& what) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);  // TMPDIR naming no folder is an error, not a throw
    if (ec) return;
    std::string pattern = (temp / ("crumbala-stages-" + what + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
}
