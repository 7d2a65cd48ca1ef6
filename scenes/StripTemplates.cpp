#include "scenes/StripTemplates.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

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
#include "play/StageManager.h"
#include "play/Tile.h"
#include "scenes/PlayLooks.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// "x,y x,y ..." with '.' decimals whatever the locale; any bad pair spoils the outline.
std::vector<Vec2> ParsePoints(const std::string& text) {
    std::vector<Vec2> points;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        const auto comma = pair.find(',');
        if (comma == std::string::npos) return {};
        Vec2 p;
        const char* begin = pair.data();
        const char* end = pair.data() + pair.size();
        const auto x = std::from_chars(begin, begin + comma, p.x);
        const auto y = std::from_chars(begin + comma + 1, end, p.y);
        if (x.ec != std::errc() || x.ptr != begin + comma || y.ec != std::errc() || y.ptr != end) return {};
        points.push_back(p);
    }
    return points;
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
    renderer->SetMaterial(looks.tilePalette[static_cast<std::size_t>(stripNumber) % looks.tilePalette.size()]);
    auto* outlineRenderer = tileObject->AddComponent<ColliderOutline>();
    outlineRenderer->SetLineWidth(0.04f);
    outlineRenderer->SetColor(looks.tileOutline);
    auto* tile = tileObject->AddComponent<Tile>();
    tile->nTileNo = no;
    tile->recalculateMass = true;
    return tileObject;
}

SceneObject* StripTemplates::Build(const std::string& name, const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) {
        Log::Error("# strip file is not valid XML : ", name);
        return nullptr;
    }
    const int stripNumber = StageManager::StripNumberOf(name);
    SceneObject* root = CreateObject(name);
    for (const pugi::xml_node& node : doc.child("Strip").children("Tile")) {
        const int no = node.attribute("no").as_int(-1);
        std::vector<Vec2> outline = ParsePoints(node.attribute("points").value());
        if (no < 0 || no > 9 || outline.size() < 3) {
            Log::Warning("# strip ", name, ": tile skipped (number ", no, ", ", outline.size(), " points)");
            continue;
        }
        MakeTile("Tile" + std::to_string(no), no, std::move(outline), stripNumber, root->transform());
    }
    return root;
}

std::vector<std::string> StripTemplates::RegisterAll() {
    std::vector<std::string> names;
    const fs::path folder = fs::path(platform::Resources::Root()) / "Strips";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".xml" || stem.size() != 8 || stem.rfind("Block_", 0) != 0) continue;
        names.push_back(stem);
    }
    if (ec) Log::Error("# strip folder missing : ", folder.string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        Templates::Register(name, [name]() -> SceneObject* {
            const auto text = platform::Resources::LoadText("Strips/" + name);
            if (!text) {
                Log::Error("# strip file missing : ", name);
                return nullptr;
            }
            return Build(name, *text);
        });
    }
    return names;
}
