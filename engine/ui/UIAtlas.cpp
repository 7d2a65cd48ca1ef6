/*
 * Reads a sprite atlas, a JSON table naming one picture and the rectangles in it, and answers
 * lookups by sprite name. ParseAtlas checks the text and accepts or refuses the table as a whole;
 * Load runs it, loads the picture, then runs it again with the picture's size. A failed Load logs
 * the reason and returns null. One atlas can be installed as the shared one, held in a single slot
 * behind Shared and SetShared.
 */
#include "engine/ui/UIAtlas.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine::ui {
namespace {

// The slot is built on first use, so it does not depend on the start-up order of other globals. It
// holds null until SetShared fills it.
std::shared_ptr<UIAtlas>& SharedAtlas() {
    static std::shared_ptr<UIAtlas> atlas;
    return atlas;
}

bool ReadInt(const nlohmann::json& object, const char* key, int& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
    const auto value = it->get<long long>();
    if (value < 0 || value > 1 << 16) return false;
    out = static_cast<int>(value);
    return true;
}

std::optional<AtlasSprite> ReadSprite(const nlohmann::json& entry, std::string& why) {
    AtlasSprite s;
    if (!entry.is_object() || !ReadInt(entry, "x", s.x) || !ReadInt(entry, "y", s.y) || !ReadInt(entry, "w", s.w) ||
        !ReadInt(entry, "h", s.h)) {
        why = "needs whole non-negative x, y, w, h";
        return std::nullopt;
    }
    if (s.w == 0 || s.h == 0) {
        why = "has no area";
        return std::nullopt;
    }
    const auto border = entry.find("border");
    // The border is optional; without one the sprite keeps the default of AtlasSprite.
    if (border != entry.end()) {
        if (!border->is_array() || border->size() != 4) {
            why = "border is not [left, top, right, bottom]";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& v = (*border)[i];
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1 << 16) {
                why = "border values must be whole and non-negative";
                return std::nullopt;
            }
            s.border[i] = static_cast<int>(v.get<long long>());
        }
        // Opposite borders may meet but not overlap: on a sprite 10 wide, 5 and 5 pass, 6 and 5
        // make 11 and fail.
        if (s.border[0] + s.border[2] > s.w || s.border[1] + s.border[3] > s.h) {
            why = "border is wider than the sprite";
            return std::nullopt;
        }
    }
    return s;
}

}  // namespace

std::optional<AtlasTable> ParseAtlas(const std::string& json, std::string& error, int imageWidth, int imageHeight) {
    // The false turns exceptions off; bad JSON comes back as a discarded value, tested on the next
    // line.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    AtlasTable table;
    const auto image = doc.find("image");
    if (image == doc.end() || !image->is_string() || image->get<std::string>().empty()) {
        error = "no \"image\" name";
        return std::nullopt;
    }
    table.image = image->get<std::string>();
    const auto sprites = doc.find("sprites");
    if (sprites == doc.end() || !sprites->is_object()) {
        error = "no \"sprites\" object";
        return std::nullopt;
    }
    for (const auto& [name, entry] : sprites->items()) {
        std::string why;
        const std::optional<AtlasSprite> sprite = ReadSprite(entry, why);
        if (!sprite) {
            error = "sprite '" + name + "' " + why;
            return std::nullopt;
        }
        // Skipped unless both sizes are above zero, so a table can be checked before its picture
        // is known. The far edge may touch the image's: x 60 and w 4 fit a width of 64, w 5 does
        // not.
        if (imageWidth > 0 && imageHeight > 0 && (sprite->x + sprite->w > imageWidth || sprite->y + sprite->h > imageHeight)) {
            error = "sprite '" + name + "' lies outside the image";
            return std::nullopt;
        }
        table.sprites.emplace(name, *sprite);
    }
    return table;
}

std::shared_ptr<UIAtlas> UIAtlas::Load(const std::string& jsonPath) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        Log::Warning("# ui: no sprite atlas ", jsonPath, "; sprites are drawn in plain colour");
        return nullptr;
    }
    std::stringstream text;
    // An empty file leaves the text empty, which ParseAtlas then refuses as not a JSON object.
    text << in.rdbuf();
    std::string error;
    std::optional<AtlasTable> table = ParseAtlas(text.str(), error);
    if (!table) {
        Log::Error("# ui: sprite atlas ", jsonPath, " is unusable (", error, "); sprites are drawn in plain colour");
        return nullptr;
    }
    // The image name is taken relative to the JSON file's folder, not the working directory.
    const std::string imagePath = (std::filesystem::path(jsonPath).parent_path() / table->image).string();
    std::shared_ptr<Texture> texture = Texture::Load(imagePath);
    if (!texture) {
        Log::Error("# ui: sprite atlas ", jsonPath, " has no readable picture ", imagePath,
                   "; sprites are drawn in plain colour");
        return nullptr;
    }
    // The first pass was needed to learn the picture's name; this one, with the real size, also
    // refuses sprites that reach outside it.
    table = ParseAtlas(text.str(), error, texture->Width(), texture->Height());
    if (!table) {
        Log::Error("# ui: sprite atlas ", jsonPath, " is unusable (", error, "); sprites are drawn in plain colour");
        return nullptr;
    }
    return std::make_shared<UIAtlas>(std::move(*table), std::move(texture));
}

// Returns the slot itself, so a kept reference shows whatever SetShared puts there later; copy the
// pointer to hold on to one atlas.
const std::shared_ptr<UIAtlas>& UIAtlas::Shared() { return SharedAtlas(); }
void UIAtlas::SetShared(std::shared_ptr<UIAtlas> atlas) { SharedAtlas() = std::move(atlas); }

UIAtlas::UIAtlas(AtlasTable table, std::shared_ptr<Texture> texture)
    : m_table(std::move(table)), m_texture(std::move(texture)) {}

// The pointer leads into this atlas's own table, so it must not outlive the atlas. An unknown name
// gives null.
const AtlasSprite* UIAtlas::Find(const std::string& name) const {
    const auto it = m_table.sprites.find(name);
    return it == m_table.sprites.end() ? nullptr : &it->second;
}

}  // namespace engine::ui
