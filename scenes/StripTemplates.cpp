/*
 * Turns strip files into tile objects in two stages: the XML is first read into plain numbers and
 * outlines, then each accepted tile becomes a scene object under one root. Registration only lists
 * the folder and stores a closure per file; the text is loaded and parsed when that template is
 * built. A bad tile costs only itself, with a warning, while text that is not XML gives no strip.
 * Looks and surfaces come from the shared PlayLooks.
 */
#include "scenes/StripTemplates.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

#include "data/tbStage.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "platform/Resources.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"
#include "scenes/PlayLooks.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// "x,y x,y ..." with '.' decimals whatever the locale; none, with the reason, when a pair is bad.
std::optional<std::vector<Vec2>> ParsePoints(const std::string& text, std::string& why) {
    std::vector<Vec2> points;
    std::istringstream in(text);
    std::string pair;
    // Splits on whitespace of every kind, so corners may stand on separate lines. Empty text gives
    // an empty list rather than none; whether an outline is usable is left to Tile::OutlineFault.
    while (in >> pair) {
        const auto comma = pair.find(',');
        Vec2 p;
        const char* begin = pair.data();
        const char* end = pair.data() + pair.size();
        // The comma test comes first so that no pointer is formed from npos. Each number must then
        // use up its whole half: in "1,2,3" the second stops at the next comma, short of the end,
        // and the pair is refused.
        const bool ok = comma != std::string::npos && [&] {
            const auto x = std::from_chars(begin, begin + comma, p.x);
            const auto y = std::from_chars(begin + comma + 1, end, p.y);
            return x.ec == std::errc() && x.ptr == begin + comma && y.ec == std::errc() && y.ptr == end;
        }();
        if (!ok) {
            why = "corner \"" + pair + "\" is not a pair of numbers";
            return std::nullopt;
        }
        points.push_back(p);
    }
    return points;
}

// The tile's number, 0..9, or none with the reason.
std::optional<int> ParseTileNo(const pugi::xml_node& node, std::string& why) {
    const std::string_view text = node.attribute("no").value();
    int no = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), no);
    // A missing attribute reads as empty text and fails here through ec; "7a" parses as 7 but
    // stops before the end. "-1" passes and is caught by the range test below.
    if (ec != std::errc() || end != text.data() + text.size()) {
        why = "tile number \"" + std::string(text) + "\" is not a number";
        return std::nullopt;
    }
    if (no < 0 || no > tbStage::MAX_TILE_NO) {
        why = "tile number " + std::to_string(no) + " is outside 0.." + std::to_string(tbStage::MAX_TILE_NO);
        return std::nullopt;
    }
    return no;
}

// Lines count from 1: in "a\nb", offset 2 has one line break before it and gives 2. The clamp
// keeps a negative or too large offset inside the text.
std::size_t LineOf(const std::string& text, std::ptrdiff_t offset) {
    const auto end =
        text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<std::size_t>(std::count(text.begin(), end, '\n'));
}

}  // namespace

SceneObject* StripTemplates::MakeTile(const std::string& name, int no, std::vector<Vec2> outline, int stripNumber,
                                      Transform* parent) {
    const PlayLooks& looks = PlayLooks::Get();
    SceneObject* tileObject = CreateObject(name, parent);
    tileObject->SetLayer(kLayerTile);
    tileObject->AddComponent<Rigidbody2D>();
    auto* collider = tileObject->AddComponent<PolygonCollider2D>();
    collider->SetPath(0, std::move(outline));
    collider->SetSharedMaterial(looks.tileSurface);
    tileObject->AddComponent<MeshFilter>();
    auto* renderer = tileObject->AddComponent<MeshRenderer>();
    // The remainder repeats the colours once the palette runs out: with six entries, strip 8 takes
    // entry 2.
    renderer->SetMaterial(looks.tilePalette[static_cast<std::size_t>(stripNumber) % looks.tilePalette.size()]);
    auto* outlineRenderer = tileObject->AddComponent<ColliderOutline>();
    outlineRenderer->SetLineWidth(0.04f);
    outlineRenderer->SetColor(looks.tileOutline);
    auto* tile = tileObject->AddComponent<Tile>();
    tile->nTileNo = no;
    tile->recalculateMass = true;
    tile->looks = looks.tileLooks;
    return tileObject;
}

std::optional<std::vector<StripTile>> StripTemplates::ReadTiles(const std::string& source,
                                                                const std::string& xml) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        Log::Error("# strip file is not valid XML : ", source, " : ", parsed.description(), " at line ",
                   LineOf(xml, parsed.offset), ", offset ", parsed.offset);
        return std::nullopt;
    }
    std::vector<StripTile> tiles;
    // Without a Strip root, pugixml yields a null node with no children, so the result is an empty
    // list, not none.
    for (const pugi::xml_node& node : doc.child("Strip").children("Tile")) {
        // Fresh for each tile, as an empty reason is what marks the tile good. The points are
        // parsed only after a good number, so the first fault found is the one logged.
        std::string why;
        const std::optional<int> no = ParseTileNo(node, why);
        std::optional<std::vector<Vec2>> outline =
            no ? ParsePoints(node.attribute("points").value(), why) : std::nullopt;
        if (outline) why = Tile::OutlineFault(*outline);
        if (!why.empty()) {
            Log::Warning("# ", source, " : tile ", node.attribute("no").value(), " (line ",
                         LineOf(xml, node.offset_debug()), ") skipped : ", why);
            continue;
        }
        tiles.push_back({*no, std::move(*outline)});
    }
    return tiles;
}

SceneObject* StripTemplates::Build(const std::string& name, const std::string& xml, std::string source) {
    if (source.empty()) source = "Strips/" + name + ".xml";
    std::optional<std::vector<StripTile>> tiles = ReadTiles(source, xml);
    // Leaves before the root is created, so a failed parse puts nothing in the scene.
    if (!tiles) return nullptr;
    const int stripNumber = Tile::StripNumberOf(name);
    SceneObject* root = CreateObject(name);
    for (StripTile& tile : *tiles) {
        MakeTile("Tile" + std::to_string(tile.no), tile.no, std::move(tile.outline), stripNumber,
                 root->transform());
    }
    return root;
}

std::vector<std::string> StripTemplates::RegisterAll() {
    std::vector<std::string> names;
    const fs::path folder = fs::path(platform::Resources::Root()) / "Strips";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string stem = entry.path().stem().string();
        // Exactly two characters must follow "Block_": "Block_07" is taken, "Block_7" and
        // "Block_007" are not.
        if (entry.path().extension() != ".xml" || stem.size() != 8 || stem.rfind("Block_", 0) != 0) continue;
        names.push_back(stem);
    }
    if (ec) Log::Error("# strip folder missing : ", folder.string());
    // A directory listing has no set order. With two digits each, text order is also number order:
    // Block_02 before Block_10.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The file's path is known from the listing; log lines name it without asking the disk again.
        Templates::Register(name, [name, source = (folder / (name + ".xml")).string()]() -> SceneObject* {
            // Runs at each build, long after the loop has ended, which is why the closure holds
            // its own copies of the name and path.
            const auto text = platform::Resources::LoadText("Strips/" + name);
            if (!text) {
                Log::Error("# strip file missing : ", name);
                return nullptr;
            }
            return Build(name, *text, source);
        });
    }
    return names;
}
