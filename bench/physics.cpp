// One frame of a play field's physics: four strips of ten tiles resting on the shelf with two
// balls on top and a hundred debris pieces falling away (or none). Timed through the engine (frame
// loop, transform sync, contact delivery, debris integrated outside Box2D) and as the same world
// stepped by Box2D alone, where debris are dynamic bodies whose fixtures collide with nothing.
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/PlayLayers.h"

using namespace engine;

namespace {

// Frames per freshly built field: the stack is still settling and the debris still falling.
constexpr int kEpisodeFrames = 50;
// Both worlds advance by this step, so an episode of 50 frames is one simulated second in each.
constexpr float kStep = 0.02f;

// The one description both worlds are built from, so they hold the same pieces. Outline points are
// relative to position, and radius counts only when the outline is empty.
struct Shape {
    Vec2 position;
    std::vector<Vec2> outline;  // empty: a circle
    float radius = 0;
    int layer;
    bool dynamic;
};

// Corners run counter-clockwise around the origin: Box(5, 0.5f) goes from (-2.5, -0.25) to (2.5,
// 0.25).
std::vector<Vec2> Box(float width, float height) {
    const float w = width / 2, h = height / 2;
    return {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
}

std::vector<Shape> PlayField(int debris) {
    DefinePlayFieldLayers();  // the game's matrix decides which shapes meet, in both worlds
    std::vector<Shape> shapes;
    // The shelf's top is at -16.25 + 0.25 = -16, the lower end of the last strip.
    shapes.push_back({{0, -16.25f}, Box(5, 0.5f), 0, kLayerSupport, false});
    // The walls' inner faces are at x = -2.5 and 2.5. The tiles reach 1.25 + 1.225 = 2.475, which
    // leaves 0.025 on either side.
    for (float x : {-2.75f, 2.75f}) shapes.push_back({{x, -8}, Box(0.5f, 20), 0, kLayerDefault, false});
    // Strip k spans y in [-4(k+1), -4k]: five rows of two tiles each.
    for (int strip = 0; strip < 4; ++strip) {
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 2; ++column) {
                // Strip 0 has its lowest row at -4 + 0.4 = -3.6 and its highest at -0.4. Rows are
                // 0.8 apart but tiles 0.78 high, so the stack starts with gaps of 0.02 and has to
                // settle.
                const float y = -4.0f * (strip + 1) + 0.4f + 0.8f * row;
                shapes.push_back({{-1.25f + 2.5f * column, y}, Box(2.45f, 0.78f), 0, kLayerTile, true});
            }
        }
    }
    // The balls start with their undersides at 0.05, just above the top tiles at -0.01.
    for (float x : {-0.8f, 0.8f}) shapes.push_back({{x, 0.5f}, {}, 0.45f, kLayerBall, true});
    for (int i = 0; i < debris; ++i) {
        // Ten pieces to a row, the integer division picking the row: piece 57 is in column 7 of
        // row 5, at x = 0.88, y = 3.5.
        const Vec2 at{-2.2f + 0.44f * static_cast<float>(i % 10), 1.5f + 0.4f * static_cast<float>(i / 10)};
        shapes.push_back({at, {{-0.15f, -0.1f}, {0.15f, -0.12f}, {0.05f, 0.14f}}, 0, kLayerDebris, true});
    }
    return shapes;
}

std::unique_ptr<Engine> BuildEngineField(int debris) {
    auto engine = std::make_unique<Engine>(EngineConfig{.fixedFrameLength = kStep});
    // CreateObject below is given no engine, so the engine has to exist, with physics installed,
    // before the first piece is made.
    Physics::Install(*engine);
    for (const Shape& s : PlayField(debris)) {
        SceneObject* object = CreateObject("piece");
        object->SetLayer(s.layer);
        object->transform()->SetPosition({s.position.x, s.position.y, 0});
        if (s.outline.empty()) {
            object->AddComponent<CircleCollider2D>()->SetRadius(s.radius);
        } else {
            object->AddComponent<PolygonCollider2D>()->SetPath(0, s.outline);
        }
        // The shelf and walls get a collider but no body; the raw world makes them static bodies.
        if (s.dynamic) object->AddComponent<Rigidbody2D>();
    }
    // The first frame is spent here, outside the per-frame timings. BuildRawField takes one step
    // for the same reason, so both worlds start equally far along.
    engine->RunFrame();
    return engine;
}

std::unique_ptr<b2World> BuildRawField(int debris) {
    auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    for (const Shape& s : PlayField(debris)) {
        b2BodyDef def;
        def.type = s.dynamic ? b2_dynamicBody : b2_staticBody;
        def.position.Set(s.position.x, s.position.y);
        b2Body* body = world->CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1;
        fixture.friction = 0.4f;
        // Box2D's category is 16 bits wide, so the layer is folded into 0 to 15; layers 16 apart
        // would share a bit.
        fixture.filter.categoryBits = static_cast<uint16>(1u << (s.layer & 15));
        fixture.filter.maskBits = 0;
        // These are the layers PlayField uses; a new one must be added here or nothing will
        // collide with it. PlayField has already set the matrix by the time it is read.
        for (int other : {kLayerDefault, kLayerTile, kLayerDebris, kLayerBall, kLayerSupport}) {
            if (Physics::LayersCollide(s.layer, other))
                fixture.filter.maskBits |= static_cast<uint16>(1u << (other & 15));
        }
        // Both shapes are declared outside the branches because the fixture definition keeps only
        // a pointer, which must stay valid until CreateFixture clones the shape.
        b2CircleShape circle;
        b2PolygonShape polygon;
        if (s.outline.empty()) {
            circle.m_radius = s.radius;
            fixture.shape = &circle;
        } else {
            std::vector<b2Vec2> points;
            for (const Vec2& p : s.outline) points.emplace_back(p.x, p.y);
            polygon.Set(points.data(), static_cast<int32>(points.size()));
            fixture.shape = &polygon;
        }
        body->CreateFixture(&fixture);
    }
    world->Step(kStep, Physics::kVelocityIterations, Physics::kPositionIterations);
    return world;
}

void BM_EngineFrameWithPhysics(benchmark::State& state) {
    Log::SetQuiet(true);
    const int debris = static_cast<int>(state.range(0));
    std::unique_ptr<Engine> engine;
    bench::AllocationMeter meter;
    int frame = 0;
    for (auto _ : state) {
        // True on frames 0, 50, 100 and so on, so the first pass builds the field before anything
        // uses the pointer.
        if (frame++ % kEpisodeFrames == 0) {
            state.PauseTiming();
            // The old engine goes first; assignment alone would build the new one while the old
            // was still alive.
            engine.reset();
            engine = BuildEngineField(debris);
            state.ResumeTiming();
        }
        meter.Start();
        engine->RunFrame();
        meter.Stop();
    }
    meter.Report(state, state.iterations());
}
BENCHMARK(BM_EngineFrameWithPhysics)->ArgName("debris")->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_RawBox2DStep(benchmark::State& state) {
    const int debris = static_cast<int>(state.range(0));
    std::unique_ptr<b2World> world;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % kEpisodeFrames == 0) {
            state.PauseTiming();
            // Raw worlds share no state, so the old one may live until the assignment frees it,
            // still with the timer paused.
            world = BuildRawField(debris);
            state.ResumeTiming();
        }
        world->Step(kStep, Physics::kVelocityIterations, Physics::kPositionIterations);
    }
}
BENCHMARK(BM_RawBox2DStep)->ArgName("debris")->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

// Both worlds side by side over the same episodes, for the cost of the engine around Box2D.
void BM_EngineOverRaw(benchmark::State& state) {
    Log::SetQuiet(true);
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, rawSeconds = 0;
    std::int64_t frames = 0;
    const int debris = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Building both worlds falls within the benchmark's own time column; only the counters
        // below are limited to the frames.
        std::unique_ptr<Engine> engine = BuildEngineField(debris);
        std::unique_ptr<b2World> raw = BuildRawField(debris);
        for (int i = 0; i < kEpisodeFrames; ++i) {
            const auto t0 = Clock::now();
            engine->RunFrame();
            // This reading ends the engine's share and starts Box2D's.
            const auto t1 = Clock::now();
            raw->Step(kStep, Physics::kVelocityIterations, Physics::kPositionIterations);
            const auto t2 = Clock::now();
            engineSeconds += std::chrono::duration<double>(t1 - t0).count();
            rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
        frames += kEpisodeFrames;
    }
    const double n = static_cast<double>(frames);
    // Mean microseconds per frame: 0.1 s over 2000 frames gives 50.
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
}
// The count is fixed at 40 episodes, which makes 2000 frames per world for each debris setting.
BENCHMARK(BM_EngineOverRaw)->ArgName("debris")->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
