/*
 * Loads the strips of one stage and edits the corner outlines of their tiles in memory. A
 * selection of strip, tile and corner names what the corner edits work on. Moves, drags, inserts
 * and deletes copy the selected outline, alter the copy and pass it to Apply, which checks it and
 * only then records an undo step and writes it back. The selection is used as an index without a
 * check, so a draft needs a strip with a tile that has corners before it is edited.
 */
#include "stages/editor/StageDraft.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/TableManager.h"
#include "data/tbStage.h"
#include "engine/poly/Polygon.h"
#include "platform/Resources.h"
#include "play/Tile.h"

using engine::Vec2;

namespace {

std::string StripName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "Block_%02d", number);
    return name;
}

// The C++ remainder keeps the sign of value, so count is added before the second one: Wrap(-1, 4)
// is (-1 + 4) % 4 = 3. A count of 0 gives 0 instead of dividing by zero.
int Wrap(int value, int count) {
    return count <= 0 ? 0 : ((value % count) + count) % count;
}

}  // namespace

// Block numbers are read until the first 0 or MAX_BLOCK places. One missing or empty strip file
// fails the whole load, so a returned draft has at least one strip and no strip without tiles.
std::optional<StageDraft> StageDraft::Load(int stage, std::string& error) {
    const tbStage* row = TableManager::instance()->GetTbStage(stage);
    if (!row) {
        error = "no stage " + std::to_string(stage) + " in the stage table";
        return std::nullopt;
    }
    std::vector<DraftStrip> strips;
    for (int place = 0; place < tbStage::MAX_BLOCK && row->nBlocks[place] != 0; ++place) {
        DraftStrip strip;
        strip.name = StripName(row->nBlocks[place]);
        const std::string resource = "Strips/" + strip.name;
        const auto text = platform::Resources::LoadText(resource);
        auto tiles = text ? StripTemplates::ReadTiles(resource + ".xml", *text) : std::nullopt;
        if (!tiles || tiles->empty()) {
            error = "stage " + std::to_string(stage) + ": " + resource + ".xml " +
                    (text ? "holds no tile the game can use" : "is missing");
            return std::nullopt;
        }
        strip.tiles = std::move(*tiles);
        strip.fileText = *text;
        strips.push_back(std::move(strip));
    }
    if (strips.empty()) {
        error = "stage " + std::to_string(stage) + " names no strip";
        return std::nullopt;
    }
    return FromStrips(stage, std::move(strips));
}

// The selection starts at strip 0, tile 0, corner 0, which the given strips must contain.
StageDraft StageDraft::FromStrips(int stage, std::vector<DraftStrip> strips) {
    StageDraft draft;
    draft.m_stage = stage;
    draft.m_strips = std::move(strips);
    return draft;
}

const StripTile& StageDraft::SelectedTile() const {
    return m_strips[static_cast<std::size_t>(m_selected.strip)].tiles[static_cast<std::size_t>(m_selected.tile)];
}

Vec2 StageDraft::SelectedCorner() const {
    return SelectedTile().outline[static_cast<std::size_t>(m_selected.corner)];
}

std::vector<Vec2>& StageDraft::SelectedOutline() {
    return m_strips[static_cast<std::size_t>(m_selected.strip)]
        .tiles[static_cast<std::size_t>(m_selected.tile)]
        .outline;
}

bool StageDraft::AnyChanged() const {
    return std::any_of(m_strips.begin(), m_strips.end(), [](const DraftStrip& s) { return s.changed; });
}

void StageDraft::SelectCorner(int step) {
    m_message.clear();
    m_selected.corner = Wrap(m_selected.corner + step, static_cast<int>(SelectedTile().outline.size()));
}

void StageDraft::SelectTile(int step) {
    m_message.clear();
    // Read before the selection moves. The distances below are strip-local, so crossing into
    // another strip compares places within the strips, not on the field.
    const Vec2 from = SelectedCorner();
    int strip = m_selected.strip;
    int tile = m_selected.tile + step;
    // Leaving a strip at either end enters the next one at its near end, and strips without tiles
    // are passed over. From tile 0 of the first of three strips, step -1 gives strip Wrap(-1, 3) =
    // 2 and its last tile.
    while (tile < 0 || tile >= static_cast<int>(m_strips[static_cast<std::size_t>(strip)].tiles.size())) {
        strip = Wrap(strip + (tile < 0 ? -1 : 1), static_cast<int>(m_strips.size()));
        tile = tile < 0 ? static_cast<int>(m_strips[static_cast<std::size_t>(strip)].tiles.size()) - 1 : 0;
    }
    m_selected = {strip, tile, 0};
    // The corner nearest the old one, so stepping through tiles keeps the eye in one place.
    const auto& outline = SelectedTile().outline;
    float best = std::numeric_limits<float>::max();
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const float d = (outline[k] - from).Length();
        if (d < best) best = d, m_selected.corner = static_cast<int>(k);
    }
}

// All three indices are checked before anything is written, so a false result leaves selection and
// message as they were.
bool StageDraft::Select(const Selection& selection) {
    if (selection.strip < 0 || selection.strip >= static_cast<int>(m_strips.size())) return false;
    const auto& tiles = m_strips[static_cast<std::size_t>(selection.strip)].tiles;
    if (selection.tile < 0 || selection.tile >= static_cast<int>(tiles.size())) return false;
    const auto& outline = tiles[static_cast<std::size_t>(selection.tile)].outline;
    if (selection.corner < 0 || selection.corner >= static_cast<int>(outline.size())) return false;
    m_message.clear();
    m_selected = selection;
    return true;
}

std::optional<int> StageDraft::CornerNear(Vec2 local, float radius) const {
    std::optional<int> found;
    // Starting at radius with <= accepts a corner exactly that far away; of two equally near
    // corners the later index wins.
    float best = radius;
    const auto& outline = SelectedTile().outline;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const float d = (outline[k] - local).Length();
        if (d <= best) best = d, found = static_cast<int>(k);
    }
    return found;
}

// Where tiles overlap, the lowest index wins. A strip out of range is a plain miss, so callers may
// pass a number worked out from any point.
std::optional<int> StageDraft::TileAt(int strip, Vec2 local) const {
    if (strip < 0 || strip >= static_cast<int>(m_strips.size())) return std::nullopt;
    const auto& tiles = m_strips[static_cast<std::size_t>(strip)].tiles;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        if (engine::Polygon(tiles[k].outline).Contains(local)) return static_cast<int>(k);
    }
    return std::nullopt;
}

// selectCorner must index the new outline. Both checks come before the first write, so a refusal
// changes only m_message.
bool StageDraft::Apply(std::vector<Vec2> outline, int selectCorner, bool newStep) {
    // The reader lets a corner stray a little past the frame; a designer keeps them inside it, where
    // no wall or neighbouring strip overlaps the tile.
    for (const Vec2 p : outline) {
        // The frame runs from y = 0 at the top down to -kStripHeight; 1e-4 allows for float
        // rounding on its edge.
        if (std::fabs(p.x) > Tile::kStripHalfWidth + 1e-4f || p.y > 1e-4f || p.y < -Tile::kStripHeight - 1e-4f) {
            char where[64];
            std::snprintf(where, sizeof where, "%.2f, %.2f", static_cast<double>(p.x), static_cast<double>(p.y));
            m_message = std::string("Refused: ") + where + " lies outside the strip";
            return false;
        }
    }
    if (std::string fault = Tile::OutlineFault(outline); !fault.empty()) {
        m_message = "Refused: " + fault;
        return false;
    }
    DraftStrip& strip = m_strips[static_cast<std::size_t>(m_selected.strip)];
    // Saved before the outline is overwritten. A folded edit skips this, since the last step
    // already holds the outline from before the drag; with no step to fold into, one is made
    // anyway. Step 33 pushes out the oldest.
    if (newStep || m_undo.empty()) {
        m_undo.push_back({m_selected, SelectedOutline(), strip.changed});
        if (m_undo.size() > kUndoDepth) m_undo.erase(m_undo.begin());
    }
    SelectedOutline() = std::move(outline);
    strip.changed = true;
    m_selected.corner = selectCorner;
    m_message.clear();
    return true;
}

bool StageDraft::MoveCorner(Vec2 delta) {
    std::vector<Vec2> outline = SelectedTile().outline;
    outline[static_cast<std::size_t>(m_selected.corner)] += delta;
    return Apply(std::move(outline), m_selected.corner, true);
}

bool StageDraft::PlaceCorner(Vec2 local, bool newStep) {
    std::vector<Vec2> outline = SelectedTile().outline;
    outline[static_cast<std::size_t>(m_selected.corner)] = local;
    return Apply(std::move(outline), m_selected.corner, newStep);
}

bool StageDraft::InsertCorner() {
    std::vector<Vec2> outline = SelectedTile().outline;
    const std::size_t at = static_cast<std::size_t>(m_selected.corner);
    const Vec2 mid = (outline[at] + outline[(at + 1) % outline.size()]) * 0.5f;
    // With corner 3 of 0 to 3 selected, the edge runs from 3 back to 0 and the midpoint goes in at
    // index 4, the end of the list.
    outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(at + 1), mid);
    return Apply(std::move(outline), m_selected.corner + 1, true);
}

bool StageDraft::DeleteCorner() {
    std::vector<Vec2> outline = SelectedTile().outline;
    if (outline.size() <= 3) {
        m_message = "Refused: a tile keeps at least 3 corners";
        return false;
    }
    outline.erase(outline.begin() + m_selected.corner);
    // Selects the corner before the deleted one: deleting corner 0 of 5 leaves 4, and Wrap(-1, 4)
    // picks the last, 3.
    const int corner = Wrap(m_selected.corner - 1, static_cast<int>(outline.size()));
    return Apply(std::move(outline), corner, true);
}

bool StageDraft::Undo() {
    if (m_undo.empty()) {
        m_message = "Nothing to undo";
        return false;
    }
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // Edits replace outlines but never add or remove strips or tiles, so the stored indices still
    // fit.
    DraftStrip& strip = m_strips[static_cast<std::size_t>(step.where.strip)];
    strip.tiles[static_cast<std::size_t>(step.where.tile)].outline = std::move(step.outline);
    strip.changed = step.stripChanged;
    m_selected = step.where;
    m_message = "Undone";
    return true;
}

void StageDraft::MarkSaved(int strip, std::string fileText) {
    m_strips[static_cast<std::size_t>(strip)].changed = false;
    m_strips[static_cast<std::size_t>(strip)].fileText = std::move(fileText);
    // An undo after a save changes the draft again, so the earlier steps of this strip count as changes.
    for (Step& step : m_undo) {
        if (step.where.strip == strip) step.stripChanged = true;
    }
}
