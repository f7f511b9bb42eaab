/*
 * Finds what each world picture shows and hands it to the software renderer as quads in screen
 * pixels. On each Gather the pass asks the active renderers for their CurrentFrame, projects the
 * world rectangle through the main camera and leaves out what is off the screen or fully
 * transparent. A SpriteRenderer answers by looking its name up in SpritePictures, falling back to
 * a flat colour made from the name. The folders and the lookups made so far sit in one static
 * cache shared by every caller, so a change to the folders has to drop the lookups too.
 */
#include "runtime/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/render/RendererVisibility.h"
#include "runtime/render/SoftwareRenderer.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Registration.h"

namespace render {
namespace {

struct PictureCache {
    std::vector<std::string> folders{"Sprites"};
    std::unordered_map<std::string, std::shared_ptr<const engine::Texture2D>> found;  // null: looked up, none
};

PictureCache& Cache() {
    static PictureCache cache;
    return cache;
}

struct SpriteQuad final : Drawable {
    int layer = 0;
    int order = 0;
    float rank = 0;
    engine::Rect rect;
    std::shared_ptr<const engine::Texture2D> texture;
    engine::Rect source;
    engine::Color32 tint{255, 255, 255, 255};

    [[nodiscard]] engine::Rect pictureRect() const override { return source; }
    [[nodiscard]] int sortingLayer() const override { return layer; }
    [[nodiscard]] int sortingOrder() const override { return order; }
    [[nodiscard]] float depth() const override { return rank; }
    [[nodiscard]] engine::Rect screenRect() const override { return rect; }
    [[nodiscard]] const engine::Texture2D* picture() const override { return texture.get(); }
    [[nodiscard]] bool smooth() const override { return true; }
    [[nodiscard]] engine::Color32 color() const override { return tint; }
};

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Multiplies two channels as fractions of 255, rounded to nearest: 255 and 128 give 32767 / 255 =
// 128, so full white leaves the other value unchanged.
std::uint8_t Times(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

}  // namespace

void SpritePictures::SetFolders(std::vector<std::string> folders) {
    Cache().folders = std::move(folders);
    // Every kept answer, nulls included, was found with the old folders.
    Cache().found.clear();
}

void SpritePictures::AddFolder(std::string folder) {
    auto& folders = Cache().folders;
    // A folder already listed keeps its place and the kept lookups stay valid.
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return;
    folders.push_back(std::move(folder));
    // Names kept as missing may exist in the new folder. It goes last, so it never overrides a
    // picture an earlier folder has.
    Cache().found.clear();
}

const std::vector<std::string>& SpritePictures::folders() { return Cache().folders; }

std::shared_ptr<const engine::Texture2D> SpritePictures::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& cache = Cache();
    const std::string key(name);
    // A null hit is an answer as well: the name was searched before and has no picture.
    if (auto hit = cache.found.find(key); hit != cache.found.end()) return hit->second;
    std::shared_ptr<const engine::Texture2D> picture;
    // A name that could leave the folder is never looked up (Resources refuses it and logs).
    if (engine::Resources::IsSafePath(key)) {
        for (const auto& folder : cache.folders) {
            // An empty folder entry searches for the bare name, without a leading slash.
            const std::string path = folder.empty() ? key : folder + "/" + key;
            // A texture of zero width counts as not found, and the search goes on with the next
            // folder.
            if (auto texture = engine::Resources::LoadTexture(path); texture && texture->width() > 0) {
                picture = std::move(texture);
                break;
            }
        }
    }
    // Misses are stored too, otherwise a sprite without a picture would try every folder again
    // each frame.
    cache.found.emplace(key, picture);
    return picture;
}

engine::Color32 SpritePictures::FlatColor(std::string_view name) {
    // FNV-1a: the same colour for a name in every run and on every machine.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast keeps bytes from 0x80 up the same whether char is signed or not; without it the
        // colours of non-ASCII names would differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // Hue from the hash, saturation and value high enough to tell kinds apart.
    const float h = static_cast<float>(hash % 360u) / 60.0f;
    // Saturation runs from 0.55 to 0.94 and value from 0.70 to 0.99, taken from higher bits of the
    // hash than the hue's remainder.
    const float s = 0.55f + static_cast<float>((hash >> 9) % 40u) / 100.0f;
    const float v = 0.70f + static_cast<float>((hash >> 17) % 30u) / 100.0f;
    const float c = v * s;
    // The second strongest channel, rising and falling within each pair of sixths: at h = 1.5 it
    // is half of c.
    const float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    // Lifts all three channels so that the strongest equals v.
    const float m = v - c;
    return {Channel(r + m), Channel(g + m), Channel(b + m), 255};
}

void SpritePictures::Forget() { Cache().found.clear(); }

std::shared_ptr<ui::Camera> MainCamera() {
    auto object = engine::GameObject::FindWithTag("MainCamera");
    if (!engine::Alive(object)) return nullptr;
    auto camera = object->GetComponent<ui::Camera>();
    return camera && camera->isActiveAndEnabled() ? camera : nullptr;
}

namespace {

// An axis-aligned rectangle from position and scale alone. fabs keeps a mirrored object valid:
// size 2 by 1 at scale (-3, 1) around (10, 0) covers x 7 to 13 and y -0.5 to 0.5.
engine::Rect QuadBounds(const engine::Transform* t, engine::Vector2 size) {
    const engine::Vector3 scale = t->lossyScale();
    const float halfW = std::fabs(size.x * scale.x) * 0.5f;
    const float halfH = std::fabs(size.y * scale.y) * 0.5f;
    const engine::Vector3 centre = t->position();
    return engine::Rect::MinMaxRect(centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH);
}

}  // namespace

bool SpriteRenderer::GetWorldBounds(engine::Rect& bounds) const {
    if (sprite.empty()) return false;
    bounds = QuadBounds(transform(), size);
    // A zero scale or size gives false although bounds has been written; with an empty name it is
    // left untouched.
    return bounds.width > 0 && bounds.height > 0;
}

bool SpriteRenderer::CurrentFrame(WorldFrame& frame) const {
    if (!GetWorldBounds(frame.world)) return false;
    frame.picture = SpritePictures::Find(sprite);
    if (!frame.picture) frame.flat = SpritePictures::FlatColor(sprite);
    frame.pictureRect = {};
    const engine::Color block = blockColor();
    // Not clamped here, so a product above 1 survives until Channel turns it into bytes.
    frame.tint = {color.r * block.r, color.g * block.g, color.b * block.b, color.a * block.a};
    return true;
}

void SpriteRenderer::OnEnable() { RendererVisibility::EnsureAttached(); }

void SpritePass::Gather(std::vector<std::shared_ptr<Drawable>>& out) {
    auto camera = MainCamera();
    if (!camera) return;
    const float screenW = static_cast<float>(engine::Application::screenWidth());
    const float screenH = static_cast<float>(engine::Application::screenHeight());
    float rank = 0;
    WorldFrame frame;
    for (const auto& renderer : engine::Object::FindObjectsOfType<ui::Renderer>()) {
        if (!engine::Alive(renderer) || !renderer->isActiveAndEnabled()) continue;
        // A cast across to an unrelated base: renderers that are not WorldPictures give null and
        // are skipped.
        const auto* source = dynamic_cast<const WorldPicture*>(renderer.get());
        if (!source || !camera->SeesLayer(renderer->gameObject()->layer())) continue;
        // Starts clean for each renderer, since CurrentFrame sets `flat` only when there is no
        // picture and may return early.
        frame = WorldFrame{};
        if (!source->CurrentFrame(frame)) continue;
        const engine::Rect& w = frame.world;
        // Written as a negation so that NaN sizes are dropped too.
        if (!(w.width > 0) || !(w.height > 0)) continue;
        const engine::Vector3 lo = camera->WorldToScreenPoint({w.xMin(), w.yMin(), 0});
        const engine::Vector3 hi = camera->WorldToScreenPoint({w.xMax(), w.yMax(), 0});
        if (hi.x <= 0 || hi.y <= 0 || lo.x >= screenW || lo.y >= screenH) continue;

        auto quad = std::make_shared<SpriteQuad>();
        // Shifts the layer down by 1048576, so layer 3 becomes -1048573 and stays below the UI's
        // layers.
        quad->layer = renderer->sortingLayerValue() - kWorldBand;
        quad->order = renderer->sortingOrder();
        // Equal layer and order: the one created first is drawn first.
        quad->rank = rank;
        // Falls by one per quad, also for one dropped below as transparent; gaps do no harm
        // because only the order counts.
        rank -= 1;
        quad->rect = engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
        const engine::Color& c = frame.tint;
        const engine::Color32 tint{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
        quad->texture = std::move(frame.picture);
        quad->source = frame.pictureRect;
        if (quad->texture) {
            quad->tint = tint;
        } else {
            const engine::Color32 flat = frame.flat;
            quad->tint = {Times(flat.r, tint.r), Times(flat.g, tint.g), Times(flat.b, tint.b), Times(flat.a, tint.a)};
        }
        // Tested after rounding, so an alpha too small to reach 1 of 255 is dropped as well.
        if (quad->tint.a == 0) continue;
        out.push_back(std::move(quad));
    }
}

int AttachSpritePass(SoftwareRenderer& renderer) {
    // The callback owns the pass and keeps it alive for as long as the renderer holds the
    // callback.
    auto pass = std::make_shared<SpritePass>();
    return renderer.AddSource([pass](std::vector<std::shared_ptr<Drawable>>& out) { pass->Gather(out); });
}

void RegisterSpriteTypes() {
    // The UI types go first because SpriteRenderer names ui::Renderer as its base.
    ui::RegisterTypes();
    engine::ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer")
        .Base<ui::Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("size", &SpriteRenderer::size);
}

}  // namespace render
