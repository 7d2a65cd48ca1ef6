/*
 * Finds the resource folder once and answers file lookups against it. Init tries candidate folders
 * in order and stores the first that exists in a function-local static, which SetRoot can also
 * replace. PathOf turns a relative name into a path below that root, and LoadText goes through
 * PathOf, so its names obey the same checks.
 */
#include "platform/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {
std::string& RootPath() {
    static std::string root;
    return root;
}

// A program started through $PATH sees only its bare name in argv[0]; the system knows its file.
fs::path ExecutableFile(const std::string& executablePath) {
    // A path with a slash is used as given; a bare "crumbala" is looked up through /proc/self/exe,
    // and stays bare if that link cannot be read.
    if (executablePath.find('/') != std::string::npos) return executablePath;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path(executablePath) : self;
}

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}
}  // namespace

bool Resources::Init(const std::string& explicitRoot, const std::string& executablePath) {
    std::vector<fs::path> candidates;
    // An explicit root is the sole candidate, so a wrong one fails instead of falling back to
    // another folder.
    if (!explicitRoot.empty()) {
        candidates.emplace_back(explicitRoot);
    } else {
        if (const char* env = std::getenv("CRUMBALA_RESOURCES"); env && *env) candidates.emplace_back(env);
        if (!executablePath.empty()) {
            std::error_code ec;
            // For /usr/bin/crumbala the candidates are /usr/bin/resources, then
            // /usr/share/crumbala.
            const fs::path exe = fs::weakly_canonical(ExecutableFile(executablePath), ec);
            candidates.push_back(exe.parent_path() / "resources");
            // An installed game: <prefix>/bin/crumbala reads <prefix>/share/crumbala.
            candidates.push_back(exe.parent_path().parent_path() / "share" / "crumbala");
        }
        candidates.emplace_back("resources");
    }
    for (const fs::path& candidate : candidates) {
        if (IsDir(candidate)) {
            std::error_code ec;
            // Stored in absolute form, so a later change of working directory does not move the
            // root.
            RootPath() = fs::weakly_canonical(candidate, ec).string();
            return true;
        }
    }
    engine::Log::Error("# resource folder not found : ",
                       explicitRoot.empty() ? std::string("resources (beside the program or in ../share/crumbala)")
                                            : explicitRoot);
    return false;
}

void Resources::SetRoot(const std::string& root) { RootPath() = root; }
const std::string& Resources::Root() { return RootPath(); }

std::optional<std::string> Resources::PathOf(const std::string& relative) {
    // Resource names come from our own tables, but never let one step outside the root.
    const fs::path rel(relative);
    if (rel.is_absolute()) return std::nullopt;
    // Compares whole components: "a/../b" is refused, "a..b" is allowed.
    for (const auto& part : rel) {
        if (part == "..") return std::nullopt;
    }
    const fs::path full = fs::path(RootPath()) / rel;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    return full.string();
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    // The order decides when several files share a name: "a.xml" wins over "a.json", and the exact
    // name comes last.
    for (const char* ext : {".xml", ".json", ".txt", ""}) {
        if (const auto path = PathOf(name + ext)) {
            std::ifstream in(*path, std::ios::binary);
            if (!in) return std::nullopt;
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
    }
    return std::nullopt;
}

}  // namespace platform
