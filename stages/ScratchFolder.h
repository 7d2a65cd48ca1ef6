#pragma once
// A folder of the tool's own under the system's temporary folder, made under a name no other
// process holds and removed with everything in it when it goes.
#include <string>

class ScratchFolder {
public:
    /// "crumbala-stages-<what>-XXXXXX"; empty Path() when no folder could be made.
    explicit ScratchFolder(const std::string& what);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    bool Made() const { return !m_path.empty(); }

private:
    std::string m_path;
};
