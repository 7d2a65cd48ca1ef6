// The play field's hot paths on a real stage from the packaged table, without drawing: one tile
// explosion (pieces with meshes and colliders, then debris), whole frames of stage 30 with and
// without debris falling, what one more debris piece costs a frame, and the engine's frame beside
// the same world stepped by Box2D alone (debris included as Box2D bodies that collide with nothing).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "services/CommonManager.h"
#include "base/Global.h"
#include "bench/support/AllocCounter.h"
#include "bench/support/BenchResources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "play/GameScene.h"
#include "services/GameSettings.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"
#include "play/TileManager.h"
#include "scenes/Scenes.h"

using namespace engine;

namespace {

constexpr int kStage = 30;  // four strips of ten tiles, two balls
constexpr int kEpisodeFrames = 50;
// Tiles blown apart for the debris-heavy frames: about 280 pieces, still falling after the episode.
constexpr int kManyTiles = 28;
using Clock = std::chrono::steady_clock;

class Field {
public:
    /// Loads the stage; false, with the error on the state, when resources or tiles are missing.
    bool Open(benchmark::State& state) {
        Log::SetQuiet(true);
        if (!bench::RequireResources(state)) return false;
        const auto data = std::filesystem::temp_directory_path() / "crumbala-bench";
        platform::Device::Init(data.string());
        (void)platform::Settings::Load(platform::Resources::Root(), data.string());
        Physics::Install(m_engine);
        DefinePlayFieldLayers();
        RegisterScenes();
        Global::instance()->CheckInitSetting();
        GameSettings::instance()->SetStageNo(kStage);
        CommonManager::instance()->strSceneCur = "Game";
        (void)SceneManager::LoadSceneNow("Game");
        m_engine.RunFrames(3);
        if (Tappable() == nullptr) {
            return bench::Fail(state, "stage " + std::to_string(kStage) +
                                          " has no tiles to tap (resources at " +
                                          platform::Resources::Root() + ")");
        }
        return true;
    }

    /// Builds the stage again and lets its tiles register and take their materials; the balls
    /// stay resting on top, so every episode starts from the same field.
    void Rebuild() {
        GameScene::instance()->ResetRace();
        m_engine.RunFrames(3);
        GameScene::instance()->StopAllRoutines();
    }

    /// A tile's middle in the world (tile outlines are laid out in their strip's coordinates).
    static Vec2 Centre(const Tile& tile) { return tile.GetPolygonToSlice()->Bounds().Center(); }

    /// The first tile that a tap would explode.
    static Tile* Tappable() {
        for (const Ref<Tile>& tile : TileManager::instance()->GetList()) {
            if (tile && tile->GetObject()->layer() == kLayerTile && tile->CompareTag("Untagged"))
                return tile.Get();
        }
        return nullptr;
    }

    /// Explodes tiles in one frame as taps would; their pieces are debris two frames later.
    void Explode(int count) {
        for (int i = 0; i < count; ++i) {
            Tile* tile = Tappable();
            if (!tile) break;
            const Vec2 at = Centre(*tile);
            if (auto pieces = tile->Explore(at)) {
                TileManager::instance()->StartRoutine(
                    TileManager::instance()->coDebris(std::move(*pieces), at));
            }
        }
        m_engine.RunFrames(2);
    }

    static std::vector<Tile*> Debris() {
        std::vector<Tile*> pieces;
        for (const Ref<Tile>& tile : TileManager::instance()->GetList()) {
            if (tile && tile->GetObject()->layer() == kLayerDebris) pieces.push_back(tile.Get());
        }
        return pieces;
    }

    /// Removes every debris piece, leaving the field as the explosions left it otherwise.
    void ClearDebris() {
        for (Tile* piece : Debris()) TileManager::instance()->RemoveTile(piece);
        m_engine.RunFrame();
    }

    Engine& Frames() { return m_engine; }

private:
    Engine m_engine{EngineConfig{.fixedFrameLength = 0.02}};
};

double TimeFrames(Engine& engine, int frames) {
    const auto start = Clock::now();
    engine.RunFrames(frames);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_TileExplosion(benchmark::State& state) {
    Field field;
    if (!field.Open(state)) return;
    std::size_t pieces = 0;
    bench::AllocationMeter meter;
    for (auto _ : state) {
        state.PauseTiming();
        field.Rebuild();
        Tile* tile = Field::Tappable();
        const Vec2 at = Field::Centre(*tile) + Vec2{0.1f, 0.05f};
        state.ResumeTiming();
        meter.Start();
        auto made = tile->Explore(at);
        TileManager::instance()->StartRoutine(TileManager::instance()->coDebris(*made, at));
        field.Frames().RunFrame();  // pieces: meshes, registration
        field.Frames().RunFrame();  // pieces become debris
        meter.Stop();
        pieces += made->size();
    }
    state.counters["pieces"] =
        benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kAvgIterations);
    meter.Report(state, state.iterations() * 2);
}
BENCHMARK(BM_TileExplosion)->Unit(benchmark::kMicrosecond);

// The same two frames without an explosion, to take off the explosion's figure.
void BM_TwoQuietFrames(benchmark::State& state) {
    Field field;
    if (!field.Open(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        field.Rebuild();
        state.ResumeTiming();
        field.Frames().RunFrame();
        field.Frames().RunFrame();
    }
}
BENCHMARK(BM_TwoQuietFrames)->Unit(benchmark::kMicrosecond);

// Frames of the stage with the given number of tiles blown into debris.
void BM_StageFrame(benchmark::State& state) {
    Field field;
    if (!field.Open(state)) return;
    const int tiles = static_cast<int>(state.range(0));
    bench::AllocationMeter meter;
    int frame = kEpisodeFrames;
    std::size_t pieces = 0;
    for (auto _ : state) {
        if (frame++ == kEpisodeFrames) {
            state.PauseTiming();
            field.Rebuild();
            field.Explode(tiles);
            pieces = Field::Debris().size();
            frame = 1;
            state.ResumeTiming();
        }
        meter.Start();
        field.Frames().RunFrame();
        meter.Stop();
    }
    state.counters["debris"] = static_cast<double>(pieces);
    meter.Report(state, state.iterations());
}
BENCHMARK(BM_StageFrame)
    ->ArgName("tiles_exploded")
    ->Arg(0)
    ->Arg(6)
    ->Arg(kManyTiles)
    ->Unit(benchmark::kMicrosecond);

// What one debris piece adds to a frame (physics and game logic): the same field after the same
// explosions, timed with its debris and with the debris taken away.
void BM_DebrisCostPerPiece(benchmark::State& state) {
    Field field;
    if (!field.Open(state)) return;
    double withDebris = 0, without = 0, pieceFrames = 0;
    bench::AllocationMeter meter;
    for (auto _ : state) {
        field.Rebuild();
        field.Explode(kManyTiles);
        const auto pieces = static_cast<double>(Field::Debris().size());
        meter.Start();
        withDebris += TimeFrames(field.Frames(), kEpisodeFrames);
        meter.Stop();
        field.Rebuild();
        field.Explode(kManyTiles);
        field.ClearDebris();
        without += TimeFrames(field.Frames(), kEpisodeFrames);
        pieceFrames += pieces * kEpisodeFrames;
    }
    state.counters["debris"] = pieceFrames / kEpisodeFrames / static_cast<double>(state.iterations());
    state.counters["us_per_piece"] = pieceFrames > 0 ? (withDebris - without) / pieceFrames * 1e6 : 0;
    meter.Report(state, state.iterations() * kEpisodeFrames);
}
BENCHMARK(BM_DebrisCostPerPiece)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- the same world in plain Box2D ----------------------------------------------------------

std::uint16_t Bits(std::uint32_t layers) {
    std::uint16_t bits = 0;
    for (int layer = 0; layer < 32; ++layer) {
        if (layers & (1u << layer)) bits |= static_cast<std::uint16_t>(1u << (layer & 15));
    }
    return bits;
}

// Every body of the engine's world, free-flying debris too, as a plain Box2D program would hold
// it: dynamic bodies whose fixtures' masks leave out what they may not touch.
std::unique_ptr<b2World> CopyToRawWorld(const PhysicsWorld& source) {
    auto world = std::make_unique<b2World>(source.Native().GetGravity());
    for (b2Body* body : source.NativeBodies()) {
        const auto* owner = reinterpret_cast<const Rigidbody2D*>(body->GetUserData().pointer);
        if (!body->IsEnabled() && !(owner && owner->IsFreeFlying())) continue;
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearDamping = body->GetLinearDamping();
        def.angularDamping = body->GetAngularDamping();
        def.gravityScale = body->GetGravityScale();
        def.fixedRotation = body->IsFixedRotation();
        def.awake = body->IsAwake();
        b2Body* copy = world->CreateBody(&def);
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const auto* collider = reinterpret_cast<const Collider2D*>(f->GetUserData().pointer);
            const int layer = collider ? collider->GetObject()->layer() : 0;
            b2FixtureDef fixture;
            fixture.shape = f->GetShape();
            fixture.friction = f->GetFriction();
            fixture.restitution = f->GetRestitution();
            fixture.isSensor = f->IsSensor();
            fixture.filter.categoryBits = static_cast<std::uint16_t>(1u << (layer & 15));
            fixture.filter.maskBits = Bits(Physics::GetLayerCollisionMask(layer));
            copy->CreateFixture(&fixture);
        }
        b2MassData mass;
        body->GetMassData(&mass);
        copy->SetMassData(&mass);
        copy->SetLinearVelocity(body->GetLinearVelocity());
        copy->SetAngularVelocity(body->GetAngularVelocity());
    }
    return world;
}

// The engine's frame against Box2D stepping a copy of the same world, episode by episode.
void BM_StageFrameOverRaw(benchmark::State& state) {
    Field field;
    if (!field.Open(state)) return;
    const int tiles = static_cast<int>(state.range(0));
    double engineSeconds = 0, rawSeconds = 0;
    std::int64_t frames = 0;
    std::size_t pieces = 0;
    for (auto _ : state) {
        field.Rebuild();
        field.Explode(tiles);
        pieces = Field::Debris().size();
        PhysicsWorld& world = PhysicsWorld::Of(SceneManager::ActiveScene());
        if (world.JointCount() != 0) {
            bench::Fail(state, "the copy to plain Box2D does not carry joints");
            return;
        }
        const std::unique_ptr<b2World> raw = CopyToRawWorld(world);
        for (int i = 0; i < kEpisodeFrames; ++i) {
            engineSeconds += TimeFrames(field.Frames(), 1);
            const auto start = Clock::now();
            raw->Step(0.02f, Physics::kVelocityIterations, Physics::kPositionIterations);
            rawSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        frames += kEpisodeFrames;
    }
    const double n = static_cast<double>(frames);
    state.counters["debris"] = static_cast<double>(pieces);
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
}
BENCHMARK(BM_StageFrameOverRaw)
    ->ArgName("tiles_exploded")
    ->Arg(0)
    ->Arg(6)
    ->Arg(kManyTiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
