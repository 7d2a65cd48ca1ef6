#pragma once
// Packaged resources under one root folder: text resources by name ("Table/tb_stage" ->
// <root>/Table/tb_stage.xml), and paths of pictures, sounds and fonts.
#include <optional>
#include <string>

namespace platform {

class Resources {
public:
    /// Explicit root, else $CRUMBALA_RESOURCES, else "resources" beside the executable, else
    /// "../share/crumbala" from the executable's folder (an installed game), else ./resources.
    /// False (with one error line) when none of them is a folder.
    [[nodiscard]] static bool Init(const std::string& explicitRoot, const std::string& executablePath);
    static void SetRoot(const std::string& root);
    static const std::string& Root();

    /// The text of "<name>.xml" (or "<name>.json", "<name>.txt", or the exact name), none when absent.
    static std::optional<std::string> LoadText(const std::string& name);
    /// Absolute path of a resource file, none when it does not exist.
    static std::optional<std::string> PathOf(const std::string& relative);
};

}  // namespace platform
