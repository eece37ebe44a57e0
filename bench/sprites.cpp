// Frame cost of 2,000 textured sprites in the compatibility context, against
// the floor of a frame that only clears and swaps. Needs a display (Xvfb).
// The two benchmarks run in one process, so their CPU times compare directly.
#include "engine/graphics/image.h"
#include "engine/graphics/material.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSprites = 2000;

bool openWindow()
{
    static const bool ok = [] {
        Screen::setSize(480, 272);
        return Window::createOnce();
    }();
    return ok;
}

// The floor: a frame that clears and swaps and draws nothing.
void BM_ClearAndSwap(benchmark::State& state)
{
    if (!openWindow()) {
        state.SkipWithError("no window (run under a display)");
        return;
    }
    for (auto _ : state) {
        Window::beginFrame(Screen::window());
        Window::swapBuffers();
    }
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMicrosecond);

// Each sprite is re-placed and drawn every frame, as the game draws its pictures.
void BM_TexturedSprites(benchmark::State& state)
{
    if (!openWindow()) {
        state.SkipWithError("no window (run under a display)");
        return;
    }
    Image image;
    image.create(32, 32);
    image.fill(0xFF3080C0);
    Texture texture;
    texture.setImage(&image);
    Material material;
    material.setTexture(&texture);
    auto sprites = std::make_unique<Sprite[]>(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        Sprite& s = sprites[i];
        s.makeQuad();
        s.setMaterial(&material);
        s.setLayer(float(i % 11));
        s.setScreenSize(0.05f, 0.05f, false);
    }
    for (auto _ : state) {
        Window::beginFrame(Screen::window());
        for (int i = 0; i < kSprites; ++i) {
            sprites[i].setScreenPosition(float(i % 50) * 0.035f, float(i / 50) * 0.024f, true);
            sprites[i].draw();
        }
        Window::swapBuffers();
    }
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_TexturedSprites)->Unit(benchmark::kMicrosecond);

} // namespace
