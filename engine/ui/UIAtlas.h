#pragma once
// The sprite atlas: one picture and a JSON table of named rectangles in it,
//   {"image": "ui_atlas.png", "sprites": {"<name>": {"x": 0, "y": 0, "w": 64, "h": 64,
//                                                    "border": [left, top, right, bottom]}}}
// in pixels of the picture (border: nine-slice insets, all zero when not sliced). A broken or
// missing atlas is logged naming the file and leaves sprites in plain colour.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {
class Texture;
}

namespace engine::ui {

struct AtlasSprite {
    int x = 0, y = 0, w = 0, h = 0;
    std::array<int, 4> border{};  // left, top, right, bottom
    bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

struct AtlasTable {
    std::string image;
    std::unordered_map<std::string, AtlasSprite> sprites;
};

/// Reads the table; none with `error` saying what is wrong. Sprites that do not fit an image of
/// the given size (when known) are refused too.
std::optional<AtlasTable> ParseAtlas(const std::string& json, std::string& error, int imageWidth = 0,
                                     int imageHeight = 0);

class UIAtlas {
public:
    /// The table and its picture (beside the table); null (logged, naming the file) when either
    /// is missing or broken.
    static std::shared_ptr<UIAtlas> Load(const std::string& jsonPath);
    /// The atlas sprites are looked up in; null draws every sprite in plain colour.
    static const std::shared_ptr<UIAtlas>& Shared();
    static void SetShared(std::shared_ptr<UIAtlas> atlas);

    UIAtlas(AtlasTable table, std::shared_ptr<Texture> texture);
    const AtlasSprite* Find(const std::string& name) const;
    const Texture& texture() const { return *m_texture; }
    const AtlasTable& table() const { return m_table; }

private:
    AtlasTable m_table;
    std::shared_ptr<Texture> m_texture;
};

}  // namespace engine::ui
