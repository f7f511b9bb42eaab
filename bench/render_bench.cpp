// One full 1280 x 720 frame of the software renderer (300 round sprites of
// 64 x 64 stretched to 48..112 pixels, 100 labels printed once and drawn from their
// cached pictures, as the UI walker keeps them) against a plain fill of the
// frame's pixels. BM_RenderFrame reports the frame as its time and the ratio
// frame / fill as the counter "ratio"; BM_PlainFill is the baseline alone.
// With the argument 1 every picture asks to be drawn smoothly: the sprites are
// filtered (bilinear) and the labels, shown at their own size, stay copies.
//
// BM_SnapshotPng writes a rendered 720 x 1280 frame as a PNG file, as the
// launcher's snapshots do (goal: under 30 ms on one core), against writing
// the frame's raw pixels to a file; it reports "png_ms", "raw_ms" and their
// "ratio".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <cmath>
#include <random>
#include <vector>

#include "runtime/render/SoftwareRenderer.h"
#include "runtime/render/TextRaster.h"
#include "runtime/ui/Font.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Quad : render::Drawable {
    engine::Rect rect;
    std::shared_ptr<engine::Texture2D> image;
    engine::Color32 tint{255, 255, 255, 255};
    int order = 0;
    bool smoothed = false;
    [[nodiscard]] int sortingOrder() const override { return order; }
    [[nodiscard]] bool smooth() const override { return smoothed; }
    [[nodiscard]] engine::Rect screenRect() const override { return rect; }
    [[nodiscard]] const engine::Texture2D* picture() const override { return image.get(); }
    [[nodiscard]] engine::Color32 color() const override { return tint; }
};

std::vector<std::shared_ptr<Quad>> Scene(bool smooth) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, kWidth - 64), y(0, kHeight - 64), size(48, 112);
    auto sprite = std::make_shared<engine::Texture2D>(64, 64);
    // A round piece: opaque inside, a soft rim, transparent corners.
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) {
            const float d = std::hypot(static_cast<float>(i) - 31.5f, static_cast<float>(j) - 31.5f);
            const float a = std::clamp(30.0f - d, 0.0f, 1.0f);
            sprite->SetPixel(i, j, {static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(j * 4), 128,
                                    static_cast<std::uint8_t>(a * 255)});
        }
    std::vector<std::shared_ptr<Quad>> quads;
    for (int i = 0; i < 300; ++i) {
        auto q = std::make_shared<Quad>();
        const float s = size(random);
        q->rect = engine::Rect(x(random), y(random), s, s);
        q->image = sprite;
        q->order = i % 5;
        q->smoothed = smooth;
        quads.push_back(q);
    }
    auto font = ui::Font::Default();
    for (int i = 0; font && i < 100; ++i) {
        render::TextBlock block;
        block.rows = {"Level " + std::to_string(i + 1), "Score 12345"};
        block.pixelSize = 24;
        auto q = std::make_shared<Quad>();
        q->image = std::make_shared<engine::Texture2D>();
        render::RasterizeText(*font, block, 160, 64, *q->image);
        // On whole pixels, as the UI places its labels.
        q->rect = engine::Rect(std::round(x(random)), std::round(y(random)), 160, 64);
        q->tint = {255, 240, 200, 255};
        q->order = 10;
        q->smoothed = smooth;
        quads.push_back(q);
    }
    return quads;
}

void BM_PlainFill(benchmark::State& state) {
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), engine::Color32{0, 0, 0, 255});
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_RenderFrame(benchmark::State& state) {
    auto& renderer = render::SoftwareRenderer::Instance();
    renderer.Clear();
    const auto quads = Scene(state.range(0) != 0);
    for (const auto& q : quads) renderer.Register(q);
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    using Clock = std::chrono::steady_clock;
    double renderSeconds = 0, fillSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::fill(pixels.begin(), pixels.end(), engine::Color32{0, 0, 0, 255});
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        renderer.Render(kWidth, kHeight);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        fillSeconds += std::chrono::duration<double>(t1 - t0).count();
        renderSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["ratio"] = fillSeconds > 0 ? renderSeconds / fillSeconds : 0;
    renderer.Clear();
}

}  // namespace

void BM_SnapshotPng(benchmark::State& state) {
    constexpr int kSnapshotWidth = 720;
    constexpr int kSnapshotHeight = 1280;
    auto& renderer = render::SoftwareRenderer::Instance();
    renderer.Clear();
    const auto quads = Scene(false);
    for (const auto& q : quads) renderer.Register(q);
    renderer.Render(kSnapshotWidth, kSnapshotHeight);
    const auto& frame = renderer.frame();
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string pngPath = (folder / ("pellorin-bench-snapshot-" + std::to_string(::getpid()) + ".png")).string();
    const std::string rawPath = (folder / ("pellorin-bench-snapshot-" + std::to_string(::getpid()) + ".raw")).string();
    using Clock = std::chrono::steady_clock;
    double pngSeconds = 0, rawSeconds = 0;
    std::string error;
    std::uintmax_t pngBytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!renderer.SavePNG(pngPath, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        const auto t1 = Clock::now();
        if (std::FILE* out = std::fopen(rawPath.c_str(), "wb")) {
            const std::size_t size = frame.GetPixels().size() * sizeof(engine::Color32);
            const bool whole = std::fwrite(frame.GetPixels().data(), 1, size, out) == size;
            if (std::fclose(out) != 0 || !whole) {
                state.SkipWithError("the raw pixels could not be written");
                break;
            }
        }
        const auto t2 = Clock::now();
        pngSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::error_code ignored;
    pngBytes = std::filesystem::file_size(pngPath, ignored);
    std::filesystem::remove(pngPath, ignored);
    std::filesystem::remove(rawPath, ignored);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["png_ms"] = pngSeconds * 1000 / iterations;
    state.counters["raw_ms"] = rawSeconds * 1000 / iterations;
    state.counters["ratio"] = rawSeconds > 0 ? pngSeconds / rawSeconds : 0;
    state.counters["png_kib"] = static_cast<double>(pngBytes) / 1024;
    renderer.Clear();
}

BENCHMARK(BM_PlainFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotPng)->UseManualTime()->Unit(benchmark::kMillisecond);
