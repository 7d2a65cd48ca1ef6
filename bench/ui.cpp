// What the widget toolkit adds to a frame: 200 labels and sprites drawn through the null and the
// offscreen backend (against the same frame without them), and laying out a 40-character label
// with and without the text caches.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/Builder.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"

namespace {

using namespace engine;

constexpr const char* kLabel40 = "Tap the blocks so the ball drops to goal";  // 40 characters

// A scroll of a hundred rows: a sprite and a label each, half of them inside a clipping panel.
void BuildWidgets(int count) {
    ui::Builder build;
    const auto list = build.Panel(nullptr, {.name = "List", .depth = 1, .clipSize = {700, 900}});
    const auto hud = build.Panel(nullptr, {.name = "Hud", .depth = 2});
    for (int i = 0; i < count / 2; ++i) {
        const auto parent = i % 2 == 0 ? list : hud;
        const Vec2 pos{static_cast<float>((i % 4) * 160 - 240), static_cast<float>(560 - (i / 4) * 45)};
        build.Sprite(parent, {.name = "row", .pos = pos, .size = {150, 40}, .color = {0.3f, 0.5f, 0.8f, 1}});
        build.Label(parent, {.name = "lbl", .pos = pos, .depth = 1, .text = "Stage " + std::to_string(i + 1),
                             .fontSize = 24});
    }
}

template <class MakeBackend>
void Frame(benchmark::State& state, MakeBackend make) {
    Log::SetQuiet(true);
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    RenderSystem render(make());
    const ui::UISystem ui(render);
    BuildWidgets(static_cast<int>(state.range(0)));
    engine.RunFrames(2);  // text rendered and cached, as in every frame after the first
    for (auto _ : state) engine.RunFrame();
    state.counters["draws"] = render.LastFrameStats().drawCalls;
}

void BM_UIFrameNull(benchmark::State& state) {
    Frame(state, [] { return std::make_unique<NullBackend>(360, 640); });
}
BENCHMARK(BM_UIFrameNull)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_UIFrameOffscreen(benchmark::State& state) {
    Frame(state, [] { return SdlOffscreenBackend::Create(360, 640); });
}
BENCHMARK(BM_UIFrameOffscreen)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_LabelLayoutCached(benchmark::State& state) {
    Engine engine;
    (void)ui::LayoutText(kLabel40, 32, 300, 0, ui::TextOverflow::ResizeHeight);
    for (auto _ : state) {
        const ui::TextLayout& layout = ui::LayoutText(kLabel40, 32, 300, 0, ui::TextOverflow::ResizeHeight);
        benchmark::DoNotOptimize(ui::RenderText(layout, 16, ui::TextAlignment::Center));
    }
}
BENCHMARK(BM_LabelLayoutCached)->Unit(benchmark::kMicrosecond);

void BM_LabelLayoutUncached(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        const ui::TextLayout layout = ui::LayoutTextUncached(kLabel40, 32, 300, 0, ui::TextOverflow::ResizeHeight);
        benchmark::DoNotOptimize(layout.printedSize);
    }
}
BENCHMARK(BM_LabelLayoutUncached)->Unit(benchmark::kMicrosecond);

void BM_LabelLayoutAndRenderUncached(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        ui::ClearTextCaches();
        const ui::TextLayout& layout = ui::LayoutText(kLabel40, 32, 300, 0, ui::TextOverflow::ResizeHeight);
        benchmark::DoNotOptimize(ui::RenderText(layout, 16, ui::TextAlignment::Center));
    }
}
BENCHMARK(BM_LabelLayoutAndRenderUncached)->Unit(benchmark::kMicrosecond);

}  // namespace
