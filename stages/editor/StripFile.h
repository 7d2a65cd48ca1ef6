#pragma once
// Writing a strip file back: the text as it was read, with each tile's points replaced by the
// edited outline, so the name, title, comments and layout of the file stay as they were.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "scenes/StripTemplates.h"

class StripFile {
public:
    /// "x,y x,y ..." with at most four decimals, as the content script writes them.
    static std::string PointsText(const std::vector<engine::Vec2>& outline);
    /// The text with the points of every <Tile no="N"> that `tiles` holds replaced; other tiles
    /// keep theirs. None with `error` when a tile of `tiles` has no element in the text.
    static std::optional<std::string> WithOutlines(const std::string& xml, const std::vector<StripTile>& tiles,
                                                   std::string& error);
    /// Writes a temporary file beside `path` and renames it into place, so a failed save leaves
    /// the old file whole. False with `error` (one line naming the path).
    static bool WriteReplacing(const std::string& path, const std::string& text, std::string& error);
};
