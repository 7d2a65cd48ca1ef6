#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/TileMaterials.h"
#include "data/tbStage.h"
#include "engine/core/Input.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slicing/ObjectPolygons.h"
#include "play/PlayFixture.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"
#include "scenes/PlayLooks.h"

using namespace engine;

namespace {

Tile* TileAt(PlayFixture& play, Vec2 world) {
    for (const Ref<Tile>& t : play.Tiles().GetList()) {
        const auto poly = ObjectPolygons::PolygonFromCollider(*t->GetObject());
        if (poly && ObjectPolygons::ToWorld(*poly, *t->transform()).Contains(world)) return t.Get();
    }
    return nullptr;
}

// Every row of the material table is whole: its letter reads into its own list, the scene has a
// look under its key, and a placed tile of it takes that look, its contact and its tap rule.
TEST(TileMaterialsTest, EveryRowReadsLooksAndTapsAsItSays) {
    std::set<std::string_view> names, looks;
    for (int i = 0; i < kTileMaterialCount; ++i) {
        const TileMaterialRow& row = kTileMaterials[static_cast<std::size_t>(i)];
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(names.insert(row.name).second) << "two rows share a name";
        EXPECT_TRUE(looks.insert(row.look).second) << "two rows share a look";
        EXPECT_EQ(Tile::RowOf(static_cast<Tile::Material>(i)), &row);

        // The letter reads into this row's list and no other.
        tbStage stage;
        const std::string block = std::string("7_") + row.letter + "3";
        ASSERT_TRUE(stage.SplitBlock(block, 0)) << block;
        for (int list = 0; list < kTileMaterialCount; ++list) {
            EXPECT_EQ(stage.nMatTileList[static_cast<std::size_t>(list)],
                      list == i ? std::vector<int>{73} : std::vector<int>{})
                << block << " list " << list;
        }

        // A tile of it on a stage: the look, the contact, then a tap while playing.
        const std::shared_ptr<Material> look = PlayLooks::Get().tileLooks->Look(row);
        ASSERT_NE(look, nullptr) << "no look under \"" << row.look << "\"";
        PlayFixture play;
        play.AddStage(990, std::string("01_") + row.letter + "0");
        ASSERT_TRUE(play.Play(990));
        play.harness.RunFrames(3);  // keys and materials set
        const Vec2 at{-1.875f, -1};  // tile 0 of Block_01's top row, clear of the ball in the middle
        Tile* tile = TileAt(play, at);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->MatNo(), static_cast<Tile::Material>(i));
        EXPECT_EQ(tile->GetObject()->GetComponent<MeshRenderer>()->sharedMaterial(), look);
        EXPECT_EQ(tile->GetObject()->layer(), row.contact == TileContact::Shatters ? kLayerDefault : kLayerTile);
        const auto& surface = tile->GetObject()->GetComponent<PolygonCollider2D>()->sharedMaterial();
        if (row.contact == TileContact::Bounces) {
            EXPECT_EQ(surface, PlayLooks::Get().tileLooks->matTileBounce);
        } else {
            EXPECT_EQ(surface, PlayLooks::Get().tileSurface);
        }

        ASSERT_TRUE(play.RunToPlay());
        Ref<Tile> target(tile);
        Input::QueueTap(play.Stage().CameraMain()->WorldToScreenPoint({at.x, at.y, 0}));
        play.harness.RunFrame();
        EXPECT_EQ(!target, row.tap == TileTap::Explodes) << "a tap on it";
    }
}

// A letter the table has no row for is refused and named, with the letters that do exist.
TEST(TileMaterialsTest, ATokenNamingNoRowIsRefusedWithTheKnownLetters) {
    std::string letters;
    for (const TileMaterialRow& row : kTileMaterials) letters += row.letter;
    EXPECT_EQ(TileMaterialLetters(), letters);
    char unknown = 'A';
    while (letters.find(unknown) != std::string::npos) ++unknown;
    tbStage stage;
    std::string why;
    const std::string block = std::string("3_") + unknown + "4";
    EXPECT_FALSE(stage.SplitBlock(block, 0, &why));
    EXPECT_NE(why.find(std::string("no tile material row has the letter ") + unknown), std::string::npos) << why;
    EXPECT_NE(why.find(letters), std::string::npos) << why;
}

}  // namespace
