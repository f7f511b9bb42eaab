// Presenting a full 720 x 1280 frame in the window (draw plus present) against
// drawing it alone, in the same run: BM_DrawAndPresent reports the counters
// "ratio" (draw+present / draw, goal at most 1.2) and "frame_share" (draw+present
// as a share of a 1/60 s frame on one core, goal under 0.25). The screen is a
// match-3 board's worth: a background, 9 x 9 cells and their pieces, a top
// bar; one piece moves each frame, so every frame differs and is really shown.
// Without a display SDL's offscreen video driver is used.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/device/GameWindow.h"
#include "runtime/render/SoftwareRenderer.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// The benchmark changes rect directly between frames; the overrides hand out the current field
// values, so the next Render can pick up the move without a new registration. Images are shared,
// so many quads can point at one texture.
struct Quad : render::Drawable {
    engine::Rect rect;
    std::shared_ptr<engine::Texture2D> image;
    engine::Color32 tint{255, 255, 255, 255};
    int order = 0;
    [[nodiscard]] int sortingOrder() const override { return order; }
    [[nodiscard]] engine::Rect screenRect() const override { return rect; }
    [[nodiscard]] const engine::Texture2D* picture() const override { return image.get(); }
    [[nodiscard]] engine::Color32 color() const override { return tint; }
};

// Fills a size x size texture with a colour gradient whose bytes wrap past 255, so i = 86 gives
// 258, stored as 2. With round set, only pixels nearer the centre than size / 2 - 2 are opaque:
// for size 64 that radius is 30, so (32, 32) gets alpha 255 and the corner (0, 0), about 45 away,
// gets 0.
std::shared_ptr<engine::Texture2D> Picture(int size, bool round) {
    auto picture = std::make_shared<engine::Texture2D>(size, size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const float d = std::hypot(i - size / 2.0f, j - size / 2.0f);
            const auto alpha = static_cast<std::uint8_t>(!round || d < size / 2.0f - 2 ? 255 : 0);
            picture->SetPixel(i, j, {static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(j * 3), 160, alpha});
        }
    return picture;
}

// Builds 164 quads: the background, 81 pairs of cell and piece, and the bar. The push order
// matters, because the benchmark picks its moving piece by index: 0 is the background, 1 the first
// cell, 2 the first piece.
std::vector<std::shared_ptr<Quad>> Match3Screen() {
    std::vector<std::shared_ptr<Quad>> quads;
    auto add = [&](engine::Rect rect, std::shared_ptr<engine::Texture2D> image, int order, engine::Color32 tint) {
        auto quad = std::make_shared<Quad>();
        quad->rect = rect;
        quad->image = std::move(image);
        quad->order = order;
        quad->tint = tint;
        quads.push_back(quad);
    };
    add(engine::Rect(0, 0, kWidth, kHeight), Picture(256, false), 0, {255, 255, 255, 255});
    const auto cell = Picture(76, false), piece = Picture(64, true);
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column) {
            // Nine columns of 76 starting at 18 end at 702, leaving 18 on the right as well. A
            // piece of 64 inset by 6 sits centred in its cell, since 6 + 64 + 6 = 76.
            const float x = 18 + column * 76.0f, y = 260 + row * 76.0f;
            add(engine::Rect(x, y, 76, 76), cell, 1, {90, 90, 140, 200});
            // The largest tint is 80 + 20 * 8 = 240, so the casts to a byte lose nothing.
            add(engine::Rect(x + 6, y + 6, 64, 64), piece, 2,
                {static_cast<std::uint8_t>(80 + 20 * column), static_cast<std::uint8_t>(80 + 20 * row), 200, 255});
        }
    add(engine::Rect(0, 1130, kWidth, 150), Picture(128, false), 3, {255, 255, 255, 230});
    return quads;
}

void BM_DrawAndPresent(benchmark::State& state) {
    // This has to come before Open, because SDL chooses its video driver when the video subsystem
    // starts. The last argument overwrites a driver already set in the environment.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    auto window = device::GameWindow::Open(
        {.screenWidth = kWidth, .screenHeight = kHeight, .windowWidth = kWidth, .windowHeight = kHeight}, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& renderer = render::SoftwareRenderer::Instance();
    renderer.Clear();
    const auto quads = Match3Screen();
    for (const auto& quad : quads) renderer.Register(quad);
    // Row 0, column 0's piece, which starts at (24, 266).
    auto& moving = *quads[2];
    using Clock = std::chrono::steady_clock;
    double drawSeconds = 0, presentSeconds = 0;
    int frame = 0;
    for (auto _ : state) {
        // x runs from 24 to 63 and jumps back to 24 on frame 40. Moving the quad happens before
        // t0, so it is not timed.
        moving.rect = engine::Rect(24 + static_cast<float>(frame++ % 40), 266, 64, 64);
        const auto t0 = Clock::now();
        renderer.Render(kWidth, kHeight);
        const auto t1 = Clock::now();
        window->Present(renderer.frame());
        // Event handling falls between t1 and t2 and so counts as part of the present time.
        window->PollEvents();
        const auto t2 = Clock::now();
        drawSeconds += std::chrono::duration<double>(t1 - t0).count();
        presentSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double frames = static_cast<double>(state.iterations());
    // With 4 ms of drawing and 0.6 ms of presenting this gives 4.6 / 4 = 1.15.
    state.counters["ratio"] = drawSeconds > 0 ? (drawSeconds + presentSeconds) / drawSeconds : 0;
    // Seconds per frame times 60 is the share of a 1/60 s frame: 4.6 ms gives 0.276.
    state.counters["frame_share"] = frames > 0 ? (drawSeconds + presentSeconds) / frames * 60.0 : 0;
    state.counters["draw_ms"] = frames > 0 ? drawSeconds / frames * 1000 : 0;
    state.counters["present_ms"] = frames > 0 ? presentSeconds / frames * 1000 : 0;
    state.counters["shown"] = window->presentedFrames();
    renderer.Clear();
}

}  // namespace

// Manual time makes the library use the values passed to SetIterationTime, so each pass of the
// loop must set one.
BENCHMARK(BM_DrawAndPresent)->UseManualTime()->Unit(benchmark::kMicrosecond);
