/*
 * Boots the game headless, loads its stage table and strip files, and then answers questions about
 * stages from memory. Open works in a fixed order (scratch folder, boot, resource root, table,
 * strips), as the later steps lean on what the earlier ones set up. What the two readers log above
 * Info level is caught and kept as warnings instead of being printed. Tiles then joins one stage's
 * row with the strips by number and uses the geometry helpers to find a tap point for each tile.
 */
#include "stages/StageBook.h"

#include <cstdlib>
#include <filesystem>

#include "boot/Boot.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "platform/Resources.h"
#include "play/Tile.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// Even-odd rule: a ray from p towards larger x flips the answer at each edge it crosses. From
// (0.5, 0.5) in the unit square it crosses just the side at x = 1, so the point is inside. The
// first test is false for level edges, which keeps the division from being by zero.
bool Inside(const std::vector<Vec2>& outline, Vec2 p) {
    bool in = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 a = outline[i], b = outline[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Projects p onto each edge and clamps to the edge's ends. For an edge from (0, 0) to (4, 0) and p
// at (5, 3), t is 20 / 16 = 1.25, clamped to 1, so the distance is the one to (4, 0), about 3.16.
// Two equal neighbouring points give t = 0.
float DistanceToEdges(const std::vector<Vec2>& outline, Vec2 p) {
    float best = 1e9f;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 a = outline[j], ab = outline[i] - outline[j];
        const float length2 = ab.x * ab.x + ab.y * ab.y;
        float t = length2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const Vec2 d = p - (a + ab * t);
        best = std::min(best, std::sqrt(d.x * d.x + d.y * d.y));
    }
    return best;
}

// The point of the outline farthest from its edges, on a coarse grid: a tap there hits the tile
// even where the outline is not convex.
Vec2 DeepestPoint(const std::vector<Vec2>& outline) {
    // The outline must not be empty; Tiles passes in outlines of three points or more.
    Vec2 low = outline.front(), high = outline.front();
    for (const Vec2 p : outline) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    // Stays the centre of the bounding box when no grid point falls inside, as can happen with a
    // very thin tile.
    Vec2 best = (low + high) * 0.5f;
    float depth = -1;
    constexpr int kSteps = 16;
    for (int i = 1; i < kSteps; ++i) {
        for (int j = 1; j < kSteps; ++j) {
            const Vec2 p{low.x + (high.x - low.x) * static_cast<float>(i) / kSteps,
                         low.y + (high.y - low.y) * static_cast<float>(j) / kSteps};
            if (!Inside(outline, p)) continue;
            if (const float d = DistanceToEdges(outline, p); d > depth) {
                depth = d;
                best = p;
            }
        }
    }
    return best;
}

}  // namespace

std::unique_ptr<StageBook> StageBook::Open(const std::string& resources, std::string& error) {
    std::unique_ptr<StageBook> book(new StageBook());
    if (!book->m_dataFolder.Made()) {
        error = "cannot make a temporary folder";
        return nullptr;
    }
    const bool quiet = engine::Log::IsQuiet();
    engine::Log::SetQuiet(true);  // the start-up's own lines are not the tool's output
    BootOptions options;
    options.resourceRoot = resources;
    std::error_code ec;
    options.executablePath = fs::read_symlink("/proc/self/exe", ec).string();  // resources lie beside it
    options.dataFolder = book->m_dataFolder.Path();
    options.logFile = false;
    options.seed = 1;
    options.frameLength = 1.0 / 60;
    book->m_boot = Boot::Start(std::move(options), error);
    if (!book->m_boot) {
        // Quiet is a setting of the whole log, so it is put back when the start fails as well.
        engine::Log::SetQuiet(quiet);
        return nullptr;
    }
    book->m_resources = platform::Resources::Root();
    {
        // The capture lasts as long as this block. A table that cannot be read becomes a warning,
        // and Open still returns a book.
        engine::LogCapture log;
        book->m_table = engine::CreateObject("Checked stage table")->AddComponent<TableManager>();
        if (!book->m_table->LoadData("tb_stage", TableManager::eType_Xml::eStage)) {
            book->m_tableWarnings.push_back("cannot read Table/tb_stage.xml in " + book->m_resources);
        }
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level != engine::LogLevel::Info) book->m_tableWarnings.push_back(line.text);
        }
    }
    book->ReadStrips();
    engine::Log::SetQuiet(quiet);
    return book;
}

StageBook::~StageBook() = default;

void StageBook::ReadStrips() {
    const fs::path folder = fs::path(m_resources) / "Strips";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string stem = entry.path().stem().string();
        // "Block_" and two more characters make 8, so Block_07.xml is taken and Block_7.xml is
        // passed over.
        if (entry.path().extension() != ".xml" || stem.size() != 8 || stem.rfind("Block_", 0) != 0) continue;
        const auto text = platform::Resources::LoadText("Strips/" + stem);
        if (!text) continue;
        engine::LogCapture log;
        auto tiles = StripTemplates::ReadTiles(entry.path().string(), *text);
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level != engine::LogLevel::Info) m_stripWarnings.push_back(line.text);
        }
        if (tiles) m_strips[Tile::StripNumberOf(stem)] = std::move(*tiles);
    }
}

std::vector<const tbStage*> StageBook::Stages() const { return m_table->GetTbStages(); }

const tbStage* StageBook::Stage(int level) const { return m_table->GetTbStage(level); }

std::vector<StageTile> StageBook::Tiles(const tbStage& stage) const {
    std::vector<StageTile> tiles;
    for (int place = 0; place < tbStage::MAX_BLOCK && stage.nBlocks[place] != 0; ++place) {
        const auto strip = m_strips.find(stage.nBlocks[place]);
        if (strip == m_strips.end()) continue;
        for (const StripTile& tile : strip->second) {
            if (tile.outline.size() < 3) continue;
            StageTile spot;
            // Strip 12, tile 3 gives 123, the same form as the keys in the material lists.
            spot.key = stage.nBlocks[place] * 10 + tile.no;
            spot.place = place;
            // An outline is measured from its own strip's top, so a tile at place 2 moves down by
            // two strip heights.
            spot.tapPoint = DeepestPoint(tile.outline) - Vec2{0, Tile::kStripHeight * static_cast<float>(place)};
            for (int row = 0; row < kTileMaterialCount; ++row) {
                const auto& keys = stage.nMatTileList[row];
                // A tile may stand in several material lists; one that refuses taps is enough.
                if (std::find(keys.begin(), keys.end(), spot.key) != keys.end() &&
                    kTileMaterials[row].tap == TileTap::Refused) {
                    spot.tappable = false;
                }
            }
            tiles.push_back(spot);
        }
    }
    return tiles;
}
