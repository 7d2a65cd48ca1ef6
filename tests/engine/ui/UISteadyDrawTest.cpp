// Drawing a steady interface allocates nothing: the draw order, the gathered quads and the sliced
// sprites' parts reuse their storage. Allocations are counted by the benchmarks' allocator hook,
// linked into this program.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "bench/support/AllocCounter.h"

namespace engine::ui {
namespace {

using UISteadyDrawTest = UIFixture;

TEST_F(UISteadyDrawTest, ASteadyInterfaceDrawsWithoutAllocating) {
    Builder build;
    const auto outer = build.Panel(nullptr, {.name = "Outer", .depth = 2});
    const auto inner = build.Panel(outer, {.name = "Inner", .depth = 5});
    build.Sprite(outer, {.name = "framed", .size = {400, 200}, .sprite = "frame"});
    build.Sprite(inner, {.name = "half", .pos = {0, -400}, .size = {400, 100}, .sprite = "blue",
                         .type = SpriteType::Filled, .fill = 0.5f});
    build.Label(inner, {.name = "lbl", .pos = {0, 200}, .size = {300, 80}, .text = "Level 30", .fontSize = 40});
    build.Button(outer, {.name = "btnOk", .pos = {0, -200}, .size = {260, 96}, .caption = "OK", .fontSize = 40});
    for (int f = 0; f < 3; ++f) render->RenderFrame();  // storage grows to its size once
    ASSERT_GT(render->LastFrameStats().triangles, 20);
    const long long before = bench::ThreadAllocations().count;
    for (int f = 0; f < 10; ++f) render->RenderFrame();
    EXPECT_EQ(bench::ThreadAllocations().count - before, 0);
}

}  // namespace
}  // namespace engine::ui
