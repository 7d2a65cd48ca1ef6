#pragma once
// A fresh folder under the system temp folder, removed with everything in it when it goes.
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }
    /// Writes a file below the folder (parents created) and returns its path.
    std::string Write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path m_path;
};
