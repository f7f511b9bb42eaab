#include "runtime/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine/Application.h"
#include "runtime/engine/Player.h"

namespace render {
namespace {

std::uint8_t Mul(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

engine::Color32 Blend(engine::Color32 dst, engine::Color32 src) {
    if (src.a == 255) return src;
    if (src.a == 0) return dst;
    const int a = src.a;
    auto mix = [a](int s, int d) { return static_cast<std::uint8_t>((s * a + d * (255 - a) + 127) / 255); };
    const int outA = a + (dst.a * (255 - a) + 127) / 255;
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), static_cast<std::uint8_t>(outA)};
}

}  // namespace

SoftwareRenderer& SoftwareRenderer::Instance() {
    static SoftwareRenderer renderer;
    return renderer;
}

void SoftwareRenderer::Register(const std::shared_ptr<Drawable>& drawable) {
    if (!drawable) return;
    for (const auto& held : drawables_)
        if (held.lock() == drawable) return;
    drawables_.push_back(drawable);
}

void SoftwareRenderer::Unregister(const std::shared_ptr<Drawable>& drawable) {
    std::erase_if(drawables_, [&](const std::weak_ptr<Drawable>& held) {
        const auto alive = held.lock();
        return !alive || alive == drawable;
    });
}

void SoftwareRenderer::Clear() {
    drawables_.clear();
    frame_ = engine::Texture2D();
    frames_ = 0;
}

int SoftwareRenderer::AttachTo(engine::Player& player) {
    return player.AddHook(engine::PlayerHook::Render, [this] { Render(); });
}

void SoftwareRenderer::Render() { Render(engine::Application::screenWidth(), engine::Application::screenHeight()); }

void SoftwareRenderer::Render(int width, int height) {
    if (frame_.width() != width || frame_.height() != height) frame_.Resize(std::max(0, width), std::max(0, height));
    std::vector<engine::Color32> fill(static_cast<std::size_t>(frame_.width()) * frame_.height(), background_);
    frame_.SetPixels(fill);

    std::erase_if(drawables_, [](const std::weak_ptr<Drawable>& held) { return held.expired(); });
    std::vector<std::shared_ptr<Drawable>> order;
    order.reserve(drawables_.size());
    for (const auto& held : drawables_)
        if (auto d = held.lock(); d && d->visible()) order.push_back(std::move(d));
    // Stable: equal keys keep the order of registration.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a->sortingLayer() != b->sortingLayer()) return a->sortingLayer() < b->sortingLayer();
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->depth() > b->depth();
    });
    for (const auto& d : order) Draw(*d);
    ++frames_;
}

void SoftwareRenderer::Draw(const Drawable& drawable) {
    const engine::Rect rect = drawable.screenRect();
    if (rect.width <= 0 || rect.height <= 0) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.xMin())));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.yMin())));
    const int x1 = std::min(frame_.width(), static_cast<int>(std::ceil(rect.xMax())));
    const int y1 = std::min(frame_.height(), static_cast<int>(std::ceil(rect.yMax())));
    const engine::Texture2D* picture = drawable.picture();
    const bool hasPicture = picture && picture->width() > 0 && picture->height() > 0;
    const engine::Color32 tint = drawable.color();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Pixel centres decide coverage, so abutting rectangles do not overlap.
            const float cx = static_cast<float>(x) + 0.5f;
            const float cy = static_cast<float>(y) + 0.5f;
            if (cx < rect.xMin() || cx >= rect.xMax() || cy < rect.yMin() || cy >= rect.yMax()) continue;
            engine::Color32 src = tint;
            if (hasPicture) {
                const int u = static_cast<int>((cx - rect.xMin()) / rect.width * static_cast<float>(picture->width()));
                const int v = static_cast<int>((cy - rect.yMin()) / rect.height * static_cast<float>(picture->height()));
                const engine::Color32 p = picture->GetPixel(u, v);
                src = {Mul(p.r, tint.r), Mul(p.g, tint.g), Mul(p.b, tint.b), Mul(p.a, tint.a)};
            }
            frame_.SetPixel(x, y, Blend(frame_.GetPixel(x, y), src));
        }
    }
}

bool SoftwareRenderer::ReadPixels(float x, float y, float width, float height, engine::Texture2D& picture) const {
    if (frames_ == 0) return false;
    const int left = static_cast<int>(std::floor(x));
    const int bottom = static_cast<int>(std::floor(y));
    const int w = std::min(picture.width(), static_cast<int>(width));
    const int h = std::min(picture.height(), static_cast<int>(height));
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int fx = left + i;
            const int fy = bottom + j;
            const bool inside = fx >= 0 && fy >= 0 && fx < frame_.width() && fy < frame_.height();
            picture.SetPixel(i, j, inside ? frame_.GetPixel(fx, fy) : engine::Color32{});
        }
    }
    return true;
}

}  // namespace render
