// The per-frame visibility pass over a board of world sprites: 400 sprite
// renderers (half of them in view) under one camera, against the sprite
// pass gathering the same renderers for drawing in the same run. Goal: the
// visibility pass costs at most the gather (counter "ratio" <= 1), so
// tracking visibility never doubles the world pictures' frame cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/World.h"
#include "runtime/render/RendererVisibility.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/ui/Camera.h"

namespace {

void BM_VisibilityPass(benchmark::State& state) {
    engine::World::Get().Reset();
    engine::Application::SetScreenSize(720, 1280);
    auto camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<ui::Camera>()->orthographicSize_ = 640;
    std::vector<std::shared_ptr<engine::GameObject>> pieces;
    for (int i = 0; i < 400; ++i) {
        auto piece = engine::GameObject::Create("piece");
        piece->transform()->SetPosition(engine::Vector3(static_cast<float>(i % 20) * 72 - 700,
                                                        static_cast<float>(i / 20) * 72 - 700, 0));
        auto sprite = piece->AddComponent<render::SpriteRenderer>();
        sprite->sprite = "item_01";
        sprite->size = {64, 64};
        pieces.push_back(piece);
    }
    render::SpritePass pass;
    std::vector<std::shared_ptr<render::Drawable>> drawn;
    double visibility = 0, gather = 0;
    for (auto _ : state) {
        // Every piece moves by one step so some cross the view's edge each time.
        for (auto& piece : pieces) {
            auto p = piece->transform()->position();
            piece->transform()->SetPosition(engine::Vector3(p.x + 1, p.y, 0));
        }
        const auto t0 = std::chrono::steady_clock::now();
        render::RendererVisibility::Update();
        const auto t1 = std::chrono::steady_clock::now();
        drawn.clear();
        pass.Gather(drawn);
        const auto t2 = std::chrono::steady_clock::now();
        visibility += std::chrono::duration<double>(t1 - t0).count();
        gather += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(drawn.data());
    }
    state.counters["visibility_us"] = visibility / static_cast<double>(state.iterations()) * 1e6;
    state.counters["gather_us"] = gather / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio"] = gather > 0 ? visibility / gather : 0;
    pieces.clear();
    engine::World::Get().Reset();
}

}  // namespace

BENCHMARK(BM_VisibilityPass)->Unit(benchmark::kMicrosecond);
