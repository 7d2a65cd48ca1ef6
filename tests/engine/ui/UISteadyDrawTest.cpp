// Drawing a steady interface allocates nothing: the draw order, the gathered quads and the sliced
// sprites' parts reuse their storage. Allocations are counted by replacing the global operator new
// for this test program (the count is all it adds).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "UIFixture.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// The replacements pair malloc with free themselves; GCC cannot see that through the inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
    const long long before = g_allocations.load();
    for (int f = 0; f < 10; ++f) render->RenderFrame();
    EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
}  // namespace engine::ui
