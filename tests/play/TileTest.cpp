/*
 * Checks the life of a play-field tile: building and registration, explosion into pieces, the turn
 * to debris, removal by speed or by a ball, taps, and the reading of strip files. The fixture puts
 * one weightless brick far above the stage, and the tests move it on by calling the tile directly
 * and then stepping frames. Timing matters throughout: a new tile registers on its first frame, an
 * exploded one leaves the list at once but its object goes at the end of the frame, and debris
 * comes a frame after the pieces. Strip files are tested apart from that brick, through the tiles
 * that survive and the log lines that name the refused ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "fixtures/Fixtures.h"
#include "play/PlayLayers.h"
#include "play/PlayFixture.h"
#include "play/Tile.h"
#include "scenes/PlayLooks.h"
#include "scenes/StripTemplates.h"

using namespace engine;

namespace {

// A strip of one free-floating brick in the play scene (gravity off, so it stays put).
class TileTest : public ::testing::Test {
protected:
    // The stage is started before the brick is made, so the brick joins a running scene with a
    // tile manager. The brick is 2 wide and 1 high and spans x -1..1 and y 19.5..20.5 in the
    // world, which the tap points below rely on. Start-up is checked with EXPECT because the
    // ASSERT macros return from the function and cannot be used in a constructor.
    TileTest() {
        play.AddStage(950, "01");
        EXPECT_TRUE(play.Play(950));
        play.harness.RunFrames(3);  // the stage's own key and material pass is over
        strip = CreateObject("Block_42(Clone)");
        strip->transform()->SetPosition({0, 20, 0});
        tileObject = StripTemplates::MakeTile("T", 3, {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}}, 42,
                                              strip->transform());
        tileObject->GetComponent<Rigidbody2D>()->SetGravityScale(0);
        tile = tileObject->GetComponent<Tile>();
        play.harness.RunFrame();  // first frame: mesh, joints, registration
    }

    std::vector<Ref<Tile>> Registered() { return play.Tiles().GetList(); }
    // Compares addresses only and never reads through t, so it can also be asked about a tile that
    // has just been exploded.
    bool IsRegistered(const Tile* t) {
        for (const auto& r : Registered()) {
            if (r.Get() == t) return true;
        }
        return false;
    }

    // Declared first so that the scene exists before the body of the constructor creates objects
    // in it. The three pointers below own nothing: once the tile is exploded and a frame has run,
    // tile and tileObject must not be used, and tests hold a Ref to see whether the object is
    // still there.
    PlayFixture play;
    SceneObject* strip = nullptr;
    SceneObject* tileObject = nullptr;
    Tile* tile = nullptr;
};

TEST_F(TileTest, FirstFrameBuildsMeshAndRegisters) {
    EXPECT_TRUE(IsRegistered(tile));
    ASSERT_NE(tileObject->GetComponent<MeshFilter>()->mesh(), nullptr);
    // Four corners make two triangles of three indices each.
    EXPECT_EQ(tileObject->GetComponent<MeshFilter>()->mesh()->indices.size(), 6u);
    EXPECT_NEAR(tile->polygon.Area(), 2, 1e-5);
    EXPECT_EQ(tile->colliderType, ColliderKind::Polygon);
    EXPECT_EQ(tileObject->GetComponent<ColliderOutline>()->paths().size(), 1u);
    // The number joins the two given to MakeTile: block 42 and tile 3 give 423.
    tile->Setup();
    EXPECT_EQ(tile->nTileNo, 423);
}

TEST_F(TileTest, ExplosionNamesPiecesCountsSlicesAndRemovesTheSource) {
    tile->sliceCounter = 2;
    // Taken before the explosion, because a Ref turns false when its object is destroyed while the
    // raw pointer would dangle.
    Ref<SceneObject> source(tileObject);
    const auto pieces = tile->Explore({0.1f, 20.1f});
    ASSERT_TRUE(pieces);
    ASSERT_GE(pieces->size(), 2u);
    ASSERT_LE(pieces->size(), 10u);
    float area = 0;
    for (std::size_t i = 0; i < pieces->size(); ++i) {
        SceneObject* piece = (*pieces)[i].Get();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->name(), "T (" + std::to_string(i + 1) + ")");
        EXPECT_EQ(piece->transform()->parent(), strip->transform());
        // Pieces carry the source's count plus one, here 2 + 1, so the slicing limit holds across
        // generations of pieces.
        EXPECT_EQ(piece->GetComponent<Tile>()->sliceCounter, 3);
        area += ObjectPolygons::PolygonFromCollider(*piece)->Area();
    }
    // The areas must add up to the 2 x 1 brick, so cutting neither loses nor doubles any surface.
    EXPECT_NEAR(area, 2, 1e-3);
    // The source is off the list as soon as Explore returns, although its object lives until the
    // frame ends; the pieces come onto the list only in the frame that follows.
    EXPECT_FALSE(IsRegistered(tile));
    play.harness.RunFrame();
    EXPECT_FALSE(source);  // gone at the end of the frame
    for (const auto& piece : *pieces) EXPECT_TRUE(IsRegistered(piece->GetComponent<Tile>()));
}

TEST_F(TileTest, PiecesGetMassByAreaWhenAskedTo) {
    auto* body = tileObject->GetComponent<Rigidbody2D>();
    // With mass 8 over an area of 2, the piece of area 0.5 must get 8 * 0.5 / 2 = 2 and the piece
    // of area 1.5 must get 6.
    body->SetMass(8);
    tile->recalculateMass = true;
    ObjectSlice slice;
    const Vec3 p = tileObject->transform()->position();
    // A quarter and three quarters of the brick, in world coordinates.
    const std::vector<Polygon> parts{
        Polygon({{p.x - 1, p.y - 0.5f}, {p.x - 0.5f, p.y - 0.5f}, {p.x - 0.5f, p.y + 0.5f}, {p.x - 1, p.y + 0.5f}}),
        Polygon({{p.x - 0.5f, p.y - 0.5f}, {p.x + 1, p.y - 0.5f}, {p.x + 1, p.y + 0.5f}, {p.x - 0.5f, p.y + 0.5f}})};
    // Called directly rather than through Explore, so the cut is known exactly and the masses can
    // be worked out by hand.
    const auto pieces = tile->PerformResult(parts, slice);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0]->GetComponent<Rigidbody2D>()->mass(), 2, 1e-4);
    EXPECT_NEAR(pieces[1]->GetComponent<Rigidbody2D>()->mass(), 6, 1e-4);
    EXPECT_EQ(slice.pieces.size(), 2u);
}

TEST_F(TileTest, NoPiecesLeavesTheTileAndTheLimitStopsSlicing) {
    // A point off the brick gives a result that is present but empty, and the tile stays. That
    // differs from the limit below, where Explore gives no result at all.
    const auto outside = tile->Explore({5, 5});
    ASSERT_TRUE(outside);
    EXPECT_TRUE(outside->empty());
    EXPECT_TRUE(IsRegistered(tile));
    EXPECT_FALSE(tileObject->IsDestroying());

    tile->slicingLimit = true;
    // The limit is reached at 10: a counter of 10 refuses the explosion, while 9 still allows one
    // more.
    tile->sliceCounter = 10;
    EXPECT_FALSE(tile->Explore({0, 20}));
    EXPECT_FALSE(tileObject->IsDestroying());
    tile->sliceCounter = 9;
    EXPECT_TRUE(tile->Explore({0, 20}));
}

// Exactly the removal speed counts as fast.
TEST_F(TileTest, FastTilesAreRemovedFromTwentyUnitsPerSecond) {
    struct Case {
        float vy;
        bool removed;
    };
    // Both directions are tried on each side of the limit, so the check has to use the size of the
    // speed and not its sign.
    for (const Case c : {Case{19.9f, false}, Case{-19.9f, false}, Case{20, true}, Case{-20, true},
                         Case{20.5f, true}, Case{-20.5f, true}}) {
        // Each case gets a new tile, since a removed one cannot be used again.
        SceneObject* object = StripTemplates::MakeTile("Fast", 1, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}},
                                                       42, strip->transform());
        auto* body = object->GetComponent<Rigidbody2D>();
        body->SetGravityScale(0);
        body->SetVelocity({0, c.vy});
        object->transform()->SetLocalPosition({-4, 0, 0});  // clear of the brick
        Ref<SceneObject> ref(object);
        play.harness.RunFrames(2);
        EXPECT_EQ(!ref, c.removed) << c.vy;
        // Survivors are cleared away so that the next case does not start on top of them.
        if (ref) Destroy(object);
    }
}

TEST_F(TileTest, DebrisFallsAwayOnItsOwnLayerWithTheDebrisLook) {
    const auto pieces = tile->Explore({0.3f, 20});
    ASSERT_TRUE(pieces && !pieces->empty());
    // Gives the pieces their first frame, in which they register, before one of them is changed by
    // hand.
    play.harness.RunFrame();
    SceneObject* piece = (*pieces)[0].Get();
    Tile* pieceTile = piece->GetComponent<Tile>();
    // Changed directly with the manager's own settings, without the routine that a tap starts, so
    // the look can be checked alone.
    pieceTile->ChangeToDebris({0.3f, 20}, play.Tiles().fAddForceAmount, play.Tiles().fDebrisLineWidth);
    EXPECT_EQ(piece->layer(), kLayerDebris);
    EXPECT_EQ(pieceTile->nTileNo, 0);
    EXPECT_FLOAT_EQ(piece->transform()->localPosition().z, -0.1f);
    EXPECT_EQ(piece->GetComponent<MeshRenderer>()->sharedMaterial(), PlayLooks::Get().tileLooks->matDebris);
    const auto* outline = piece->GetComponent<ColliderOutline>();
    EXPECT_FLOAT_EQ(outline->lineWidth(), 0.1f);
    EXPECT_EQ(outline->lineMode(), LineMode::Glow);
    EXPECT_EQ(outline->color(), Color::FromBytes(19, 19, 19, 255));
}

TEST_F(TileTest, GlassShattersOnTheFirstFrameABallOverlapsIt) {
    tile->SetMaterial(Tile::Material::Glass);
    EXPECT_EQ(tileObject->layer(), kLayerDefault);
    Transform* ball = play.Stage().BallTransform(0);
    ball->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    // The ball's centre is 1.5 above the brick's top edge at 20.5. The glass has to survive these
    // frames, which shows that the later loss comes from the ball and not from the material
    // change.
    ball->SetPosition({0.5f, 22, 0});
    play.harness.RunFrames(2);
    ASSERT_FALSE(tileObject->IsDestroying());

    // Captured only from here, so the message must come from the frame in which the ball overlaps.
    LogCapture log;
    // A height of 20.2 lies inside the brick's 19.5..20.5, so the overlap exists from the start of
    // the next frame, and a single frame must be enough.
    ball->SetPosition({0.5f, 20.2f, 0});
    Ref<SceneObject> glass(tileObject);
    play.harness.RunFrame();
    EXPECT_FALSE(glass);
    EXPECT_TRUE(log.Contains("> Glass Destory by Ball"));
}

TEST(TapTest, TapsExplodeOnlyNormalAndBounceTilesWhilePlaying) {
    PlayFixture play;
    play.AddStage(951, "01_S1_G2_B3");
    ASSERT_TRUE(play.Play(951));
    const Camera* camera = play.Stage().CameraMain();
    const auto tapWorld = [&](Vec2 world) { Input::QueueTap(camera->WorldToScreenPoint({world.x, world.y, 0})); };
    // What reached the speakers, as the silent backend of a headless run keeps it.
    auto& audio = dynamic_cast<engine::NullAudioBackend&>(engine::AudioSystem::CurrentBackend());
    // Counts plays since the last ClearPlays, so the log is cleared before each tap. An explosion
    // is heard as one play, and silence means the tap did nothing.
    const auto sounds = [&] { return audio.Plays().size(); };
    // Finds a tile by testing the point against its collider outline in world space; gives null
    // where no listed tile covers the point.
    const auto tileAt = [&](Vec2 world) -> Tile* {
        for (const Ref<Tile>& t : play.Tiles().GetList()) {
            const auto poly = ObjectPolygons::PolygonFromCollider(*t->GetObject());
            if (poly && ObjectPolygons::ToWorld(*poly, *t->transform()).Contains(world)) return t.Get();
        }
        return nullptr;
    };
    play.harness.RunFrames(3);
    // Top row of Block_01: tiles 0..3 from the left, centres at x -1.875, -0.625, 0.625, 1.875.
    const Vec2 normal{-1.875f, -1}, stone{-0.625f, -1}, glass{0.625f, -1}, bounce{1.875f, -1};
    // Makes sure the first tap really lands on a tile, so the silence that follows is due to the
    // game state and not to a miss.
    ASSERT_NE(tileAt(normal), nullptr);

    // Ready: nothing happens.
    audio.ClearPlays();
    tapWorld(normal);
    play.harness.RunFrame();
    EXPECT_EQ(sounds(), 0u);
    ASSERT_TRUE(play.RunToPlay());

    for (const Vec2 p : {stone, glass, Vec2{0, 3}}) {
        audio.ClearPlays();
        tapWorld(p);
        play.harness.RunFrame();
        EXPECT_EQ(sounds(), 0u) << p.x;
    }

    audio.ClearPlays();
    // Looked up before the tap, while the tile is still in the list.
    Ref<Tile> target(tileAt(normal));
    const std::size_t before = play.Tiles().GetList().size();
    tapWorld(normal);
    play.harness.RunFrame();
    // Fatal on failure, because the next lines read the first play and need it to exist.
    ASSERT_EQ(sounds(), 1u);
    EXPECT_EQ(audio.Plays()[0].clip, "Sound/explode");
    EXPECT_FLOAT_EQ(audio.Plays()[0].volume, 0.6f);
    EXPECT_FALSE(target);
    // The pieces register on their first frame, become debris one frame later.
    play.harness.RunFrame();
    int debris = 0;
    for (const Ref<Tile>& t : play.Tiles().GetList()) debris += t->GetObject()->layer() == kLayerDebris;
    EXPECT_GE(debris, 2);
    // The list loses the tapped tile and gains at least two pieces, so it must have grown.
    EXPECT_GT(play.Tiles().GetList().size(), before);

    // A debris piece cannot be tapped; the bounce tile can.
    audio.ClearPlays();
    tapWorld(bounce);
    play.harness.RunFrame();
    EXPECT_EQ(sounds(), 1u);

    // Paused: taps do nothing.
    play.Scene().STATUS = GameScene::GameState::Pause;
    audio.ClearPlays();
    tapWorld({-0.625f, -3});
    play.harness.RunFrame();
    EXPECT_EQ(sounds(), 0u);
}

}  // namespace

namespace {

TEST_F(TileTest, ATileOfSeveralOutlinesSplitsIntoOneTileEachInPlace) {
    SceneObject* twin = StripTemplates::MakeTile("Twin", 5, {{-2, -0.5f}, {-1.5f, -0.5f}, {-1.5f, 0}}, 42,
                                                 strip->transform());
    // The second outline has to be added before the first frame, since that is when the tile is
    // split.
    twin->GetComponent<PolygonCollider2D>()->SetPath(1, {{1.5f, -0.5f}, {2, -0.5f}, {2, 0}});
    twin->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    twin->transform()->SetLocalPosition({0, -2, 0});
    Ref<SceneObject> source(twin);
    play.harness.RunFrame();  // its first frame splits it
    play.harness.RunFrame();
    EXPECT_FALSE(source);
    int found = 0;
    for (const Ref<Tile>& t : play.Tiles().GetList()) {
        // Searching backwards from position 0 can match only at the start of the name, so this
        // keeps just the pieces of the twin and passes over the brick and the stage's tiles.
        if (t->name().rfind("Twin (", 0) != 0) continue;
        ++found;
        const Polygon world = ObjectPolygons::ToWorld(t->polygon, *t->transform());
        const Vec2 centre = world.Bounds().Center();
        EXPECT_NEAR(std::abs(centre.x), 1.75f, 0.05f);  // where the outlines were laid out
        // The strip is at 20, the twin 2 below it, and an outline from -0.5 to 0 is centred at
        // -0.25, giving 17.75. Sideways, 1.5..2 is centred at 1.75, and its mirror at -1.75.
        EXPECT_NEAR(centre.y, 20 - 2 - 0.25f, 0.05f);
        EXPECT_EQ(t->GetComponent<PolygonCollider2D>()->pathCount(), 1);
    }
    EXPECT_EQ(found, 2);
}

}  // namespace

namespace {

// Looks at direct children only; each child with a Tile adds one.
int TilesUnder(SceneObject* strip) {
    int count = 0;
    for (Transform* child : strip->transform()->children()) count += child->GetComponent<Tile>() != nullptr;
    return count;
}

// A strip whose tile the physics cannot hold loads its other tiles, and they play.
TEST(StripFileTest, AnOversizedTileIsSkippedAndTheRestOfTheStripPlays) {
    PlayFixture play;
    play.AddStage(951, "02");
    ASSERT_TRUE(play.Play(951));
    LogCapture log;
    // The path goes in beside the text because the skip message names the file; the log capture
    // must already be running to hold that message.
    SceneObject* strip = StripTemplates::Build("Block_61", FixtureText("Strips/oversized_tile.xml"),
                                               FixturePath("Strips/oversized_tile.xml"));
    ASSERT_NE(strip, nullptr);
    strip->transform()->SetPosition({0, 30, 0});
    play.harness.RunFrames(30);  // bodies made and stepped: today the physics aborts here
    EXPECT_EQ(TilesUnder(strip), 2);
    EXPECT_TRUE(
        log.Contains(FixturePath("Strips/oversized_tile.xml") + " : tile 0 (line 4) skipped : corner"));
    int registered = 0;
    // The manager's list also holds the stage's own tiles, so only those whose parent is this
    // strip are counted.
    for (const Ref<Tile>& t : play.Tiles().GetList())
        registered += t->transform()->parent() == strip->transform();
    EXPECT_EQ(registered, 2);
}

TEST(StripFileTest, EveryTileThePhysicsCannotTakeIsNamedAndSkipped) {
    Harness harness;
    LogCapture log;
    const std::string file = FixturePath("Strips/bad_tiles.xml");
    const auto tiles = StripTemplates::ReadTiles(file, FixtureText("Strips/bad_tiles.xml"));
    ASSERT_TRUE(tiles.has_value());
    // A bad tile costs only itself: the result still has a value, holding just the tiles that
    // passed.
    ASSERT_EQ(tiles->size(), 1u);
    EXPECT_EQ(tiles->front().no, 9);
    // Each pair is a tile's number as written in the file and a part of the reason expected in the
    // log. The numbers are text because one of them, x, is not a number.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"0", "crosses itself"},
        {"x", "is not a number"},
        {"12", "outside 0..9"},
        {"1", "outside the strip frame"},
        {"2", "outside the strip frame"},
        {"3", "below"},
        {"4", "closer than"},
        {"5", "2 corners"},
        {"6", "not a pair of numbers"},
        {"8", "no rotational inertia"},
    };
    for (const auto& [no, why] : refused) {
        SCOPED_TRACE(no);
        bool named = false;
        for (const LogLine& line : log.Lines()) {
            // Number and reason must stand in the same log line. The bracket after the number
            // keeps tile 1 from matching the line for tile 12.
            named = named || (line.text.find(file + " : tile " + no + " (line ") != std::string::npos &&
                              line.text.find(why) != std::string::npos);
        }
        EXPECT_TRUE(named);
    }
    // Text that is not valid XML gives no value at all, unlike a file with bad tiles, which still
    // gives a list.
    EXPECT_FALSE(StripTemplates::ReadTiles("broken.xml", "<Strip><Tile no=\"0\"").has_value());
    EXPECT_TRUE(log.Contains("strip file is not valid XML : broken.xml"));
}

// The checks refuse nothing the game ships.
TEST(StripFileTest, EveryPackagedTileIsAccepted) {
    Harness harness;
    LogCapture log;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Harness::PackagedResources() + "/Strips")) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t declared = 0;
        // Counts opening tags in the raw text, independently of the reader under test, so a tile
        // it dropped shows up as a difference. The space in the search text keeps longer tag names
        // out of the count.
        for (std::size_t at = text.find("<Tile "); at != std::string::npos; at = text.find("<Tile ", at + 1))
            ++declared;
        const auto tiles = StripTemplates::ReadTiles(entry.path().string(), text);
        ASSERT_TRUE(tiles.has_value()) << entry.path();
        EXPECT_EQ(tiles->size(), declared) << entry.path();
        ++files;
    }
    // Keeps the test from passing on an almost empty folder, where the loop would check next to
    // nothing.
    EXPECT_GE(files, 15);
    EXPECT_FALSE(log.Contains("skipped"));
}

}  // namespace

namespace {

// Explodes a tile from inside a frame, as the tap check does, and turns the pieces to debris.
class TestExploder : public ComponentOf<TestExploder, Behaviour> {
public:
    Ref<Tile> target;
    Vec2 tap;
    std::vector<Ref<SceneObject>> pieces;

private:
    // Does nothing until a test sets target, then explodes it in the next frame and hands the
    // pieces to the manager's debris routine. Running inside a frame matters, because the tests
    // count frames from the explosion to the debris.
    void Update() override {
        if (!target) return;
        if (auto made = target->Explore(tap)) {
            pieces = *made;
            TileManager::instance()->StartRoutine(TileManager::instance()->coDebris(*made, tap));
        }
        // Cleared even when Explore gave no result, so one target means one attempt.
        target = {};
    }
};

// The push of the tap's debris: amount / 10 towards the tap, applied at the piece's bounds centre in
// the world, one frame after the explosion. The brick sits 20 units up, so a push at the piece's
// local centre taken as a world point would pass 20 units beside it and spin it.
TEST_F(TileTest, DebrisIsPushedAtItsWorldCentreOneFrameAfterTheExplosion) {
    auto* exploder = CreateObject("Exploder")->AddComponent<TestExploder>();
    exploder->target = Ref<Tile>(tile);
    exploder->tap = {0.3f, 20};
    play.harness.RunFrame();  // the explosion: pieces, not yet debris
    const std::vector<Ref<SceneObject>> pieces = exploder->pieces;
    ASSERT_GE(pieces.size(), 2u);
    for (const auto& piece : pieces) EXPECT_NE(piece->layer(), kLayerDebris);
    play.harness.RunFrame();  // the pieces' first frame, then debris; the push waits for a step
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece->layer(), kLayerDebris);
        // The layer has changed but the velocity is still zero, because a force moves a body only
        // when physics steps.
        EXPECT_EQ(piece->GetComponent<Rigidbody2D>()->velocity(), (Vec2{0, 0}));
    }
    play.harness.RunFrames(2);  // at least one physics step
    // Every piece sits at the brick's origin, level with the tap, so each push points along +x;
    // the pieces touch, so their pushes add up in the momentum they share.
    const float amount = play.Tiles().fAddForceAmount / 10;
    Vec2 momentum{0, 0};
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece->name());
        ASSERT_EQ(piece->layer(), kLayerDebris);
        const auto* body = piece->GetComponent<Rigidbody2D>();
        // Contacts between touching pieces pass momentum from one to another without changing the
        // sum, so the total can be predicted where single velocities cannot.
        momentum = momentum + body->velocity() * body->mass();
        // Pushed near its centre of mass: a turn well below the step's limit (about 4,500 deg/s).
        EXPECT_LT(std::fabs(body->angularVelocity()), 1000.0f);
    }
    // A force acting for one fixed step gives momentum of force times step, whatever the mass.
    // Four pieces, for example, would share 4 * amount * step along x and nothing along y.
    const float expected = static_cast<float>(pieces.size()) * amount * Time::FixedDeltaTime();
    EXPECT_NEAR(momentum.x, expected, 1e-3f * expected);
    EXPECT_NEAR(momentum.y, 0, 1e-3f * expected);
}

}  // namespace
