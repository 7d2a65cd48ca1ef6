#pragma once
// What the stage editor works on: the strips of one stage as their files hold them, which corner is
// selected, and the steps that can be undone. No scene objects: the editor's view is rebuilt from
// it, and it outlives the scene loads of a try.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "scenes/StripTemplates.h"

struct DraftStrip {
    std::string name;  // "Block_05"
    /// Strip-local outlines, as StripTemplates reads them.
    std::vector<StripTile> tiles;
    /// The file as read or last saved: a save keeps everything but the outlines.
    std::string fileText;
    /// Edited since it was read or last saved.
    bool changed = false;
};

class StageDraft {
public:
    struct Selection {
        int strip = 0;   // place in the stage, top first
        int tile = 0;    // index in the strip's tiles
        int corner = 0;  // index in the tile's outline
        bool operator==(const Selection&) const = default;
    };
    /// How many steps Undo can take back.
    static constexpr std::size_t kUndoDepth = 32;

    /// The stage's strips read from the resources with the game's strip reader; none with `error`
    /// when the stage or one of its strip files is missing.
    static std::optional<StageDraft> Load(int stage, std::string& error);
    /// A draft of given strips (tests, and Load itself).
    static StageDraft FromStrips(int stage, std::vector<DraftStrip> strips);

    int Stage() const { return m_stage; }
    const std::vector<DraftStrip>& Strips() const { return m_strips; }
    const Selection& Selected() const { return m_selected; }
    const StripTile& SelectedTile() const;
    engine::Vec2 SelectedCorner() const;
    /// The last edit's refusal or a note for the status line; empty after a plain step.
    const std::string& Message() const { return m_message; }
    bool CanUndo() const { return !m_undo.empty(); }
    bool AnyChanged() const;

    // Selection: never changes an outline, so never an undo step.
    void SelectCorner(int step);
    /// The next tile (step 1) or the previous one, across strips; its corner nearest to the old one.
    void SelectTile(int step);
    /// A given tile and corner; false when there is none.
    bool Select(const Selection& selection);
    /// The corner of the selected tile within `radius` of a strip-local point, nearest first.
    std::optional<int> CornerNear(engine::Vec2 local, float radius) const;
    /// The tile of a strip that holds a strip-local point.
    std::optional<int> TileAt(int strip, engine::Vec2 local) const;

    // Edits: each is one undo step; one that would make the tile unplayable is refused with the
    // reason in Message() and changes nothing.
    bool MoveCorner(engine::Vec2 delta);
    /// The selected corner to a strip-local point (a drag). `newStep` false folds it into the last
    /// step, so one drag undoes at once.
    bool PlaceCorner(engine::Vec2 local, bool newStep);
    /// A corner halfway along the edge after the selected one, which it then selects.
    bool InsertCorner();
    bool DeleteCorner();
    /// Back one step: the outline and the selection as they were before it.
    bool Undo();

    /// The strip's file now holds the draft (its new text).
    void MarkSaved(int strip, std::string fileText);

private:
    struct Step {
        Selection where;  // the edited tile and the selection before the edit
        std::vector<engine::Vec2> outline;
        bool stripChanged = false;
    };
    bool Apply(std::vector<engine::Vec2> outline, int selectCorner, bool newStep);
    std::vector<engine::Vec2>& SelectedOutline();

    int m_stage = 0;
    std::vector<DraftStrip> m_strips;
    Selection m_selected;
    std::vector<Step> m_undo;
    std::string m_message;
};
