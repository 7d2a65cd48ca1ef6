#pragma once
// A resource folder's stage table and strips, read by the game's own readers in a headless start
// of the game, so the tool sees a stage exactly as the play field builds it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/tbStage.h"
#include "engine/core/Math.h"
#include "scenes/StripTemplates.h"
#include "stages/ScratchFolder.h"

class Boot;
class TableManager;

/// One tile of a built stage, in world units (strip k lies 4 k units below the top).
struct StageTile {
    int key = 0;            // strip number x 10 + tile number
    int place = 0;          // which strip of the stage, from the top
    engine::Vec2 tapPoint;  // a point well inside the tile
    bool tappable = true;   // a tap explodes it (not glass, not stone)
};

class StageBook {
public:
    /// Starts the game headless on `resources` (empty: beside the program) and reads the table;
    /// null with `error` when it cannot start.
    static std::unique_ptr<StageBook> Open(const std::string& resources, std::string& error);
    ~StageBook();

    std::vector<const tbStage*> Stages() const;
    const tbStage* Stage(int level) const;
    /// Warnings the table's reader logged about its file.
    const std::vector<std::string>& TableWarnings() const { return m_tableWarnings; }
    /// Strip number -> its tiles as the strip file gives them; only the files that exist.
    const std::map<int, std::vector<StripTile>>& Strips() const { return m_strips; }
    /// Warnings the strips' reader logged, with their files.
    const std::vector<std::string>& StripWarnings() const { return m_stripWarnings; }
    /// The tiles of a stage as built, with the materials of its block strings.
    std::vector<StageTile> Tiles(const tbStage& stage) const;
    const std::string& Resources() const { return m_resources; }

private:
    StageBook() = default;
    void ReadStrips();

    // The folder outlives the start-up that writes into it: members go in reverse order.
    ScratchFolder m_dataFolder{"book"};
    std::unique_ptr<Boot> m_boot;
    TableManager* m_table = nullptr;
    std::string m_resources;
    std::vector<std::string> m_tableWarnings;
    std::map<int, std::vector<StripTile>> m_strips;
    std::vector<std::string> m_stripWarnings;
};
