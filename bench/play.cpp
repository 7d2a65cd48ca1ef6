// The play field's hot paths on a real stage from the packaged table: one tile explosion (pieces
// with meshes and colliders, then debris), and a whole frame of a four-strip stage with debris
// falling, beside the same world stepped by Box2D alone.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <filesystem>

#include "app/CommonManager.h"
#include "app/Global.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "play/GameScene.h"
#include "play/GameSettings.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"
#include "play/TileManager.h"
#include "scenes/Scenes.h"

using namespace engine;

namespace {

constexpr int kStage = 30;  // four strips, two balls
constexpr int kEpisodeFrames = 50;

class Field {
public:
    Field() {
        Log::SetQuiet(true);
        const auto data = std::filesystem::temp_directory_path() / "crumbala-bench";
        (void)platform::Resources::Init("", "");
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
    }

    /// Builds the stage again and lets its tiles register and take their materials.
    void Rebuild() {
        GameScene::instance()->ResetRace();
        m_engine.RunFrames(3);
    }

    /// A tile's middle in the world (tile outlines are laid out in their strip's coordinates).
    static Vec2 Centre(const Tile& tile) { return tile.GetPolygonToSlice()->Bounds().Center(); }

    /// The first tile that a tap would explode.
    Tile* Tappable() const {
        for (const Ref<Tile>& tile : TileManager::instance()->GetList()) {
            if (tile && tile->GetObject()->layer() == kLayerTile && tile->CompareTag("Untagged")) return tile.Get();
        }
        return nullptr;
    }

    /// Explodes tiles as taps would, leaving their pieces to fall as debris.
    void Explode(int count) {
        for (int i = 0; i < count; ++i) {
            Tile* tile = Tappable();
            if (!tile) return;
            const Vec2 at = Centre(*tile);
            if (auto pieces = tile->Explore(at)) {
                TileManager::instance()->StartRoutine(TileManager::instance()->coDebris(std::move(*pieces), at));
            }
            m_engine.RunFrame();
        }
        m_engine.RunFrame();
    }

    Engine& Frames() { return m_engine; }

private:
    Engine m_engine{EngineConfig{.fixedFrameLength = 0.02}};
};

void BM_TileExplosion(benchmark::State& state) {
    Field field;
    std::size_t pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.Rebuild();
        Tile* tile = field.Tappable();
        const Vec2 at = Field::Centre(*tile) + Vec2{0.1f, 0.05f};
        state.ResumeTiming();
        auto made = tile->Explore(at);
        TileManager::instance()->StartRoutine(TileManager::instance()->coDebris(*made, at));
        field.Frames().RunFrame();  // pieces: meshes, registration
        field.Frames().RunFrame();  // pieces become debris
        pieces += made->size();
    }
    state.counters["pieces"] = benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TileExplosion)->Unit(benchmark::kMicrosecond);

// The same two frames without an explosion, to take off the explosion's figure.
void BM_TwoQuietFrames(benchmark::State& state) {
    Field field;
    for (auto _ : state) {
        state.PauseTiming();
        field.Rebuild();
        state.ResumeTiming();
        field.Frames().RunFrame();
        field.Frames().RunFrame();
    }
}
BENCHMARK(BM_TwoQuietFrames)->Unit(benchmark::kMicrosecond);

template <class StepFn>
void RunStageFrames(benchmark::State& state, StepFn&& step) {
    Field field;
    int frame = kEpisodeFrames;
    for (auto _ : state) {
        if (frame++ == kEpisodeFrames) {
            state.PauseTiming();
            field.Rebuild();
            GameScene::instance()->StopAllRoutines();  // keep the balls resting: the same field each episode
            field.Explode(6);
            frame = 0;
            state.ResumeTiming();
        }
        step(field);
    }
}

void BM_StageFrame(benchmark::State& state) {
    RunStageFrames(state, [](Field& field) { field.Frames().RunFrame(); });
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

void BM_StageFrameRawBox2D(benchmark::State& state) {
    RunStageFrames(state, [](Field&) {
        PhysicsWorld::Of(SceneManager::ActiveScene())
            .Native()
            .Step(0.02f, Physics::kVelocityIterations, Physics::kPositionIterations);
    });
}
BENCHMARK(BM_StageFrameRawBox2D)->Unit(benchmark::kMicrosecond);

}  // namespace
