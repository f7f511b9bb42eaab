#pragma once
// World-space pictures: a SpriteRenderer component puts a named picture on a
// quad of `size` world units (times the object's scale) centred on its
// object, tinted by `color` and its property block's "_Color", on a sorting
// layer and order. Other renderers (skeletons) show pictures in the world
// through WorldPicture. The sprite pass (AttachSpritePass) draws every
// active one through the main camera (the ui::Camera on the object tagged
// "MainCamera"); without a main camera nothing is drawn. World pictures sit
// in a band below the UI, as the game camera renders before the UI camera.
//
//   auto sprite = piece->AddComponent<render::SpriteRenderer>();
//   sprite->sprite = "item_03";
//   render::AttachSpritePass(render::SoftwareRenderer::Instance());
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Color.h"
#include "runtime/engine/Vector2.h"
#include "runtime/render/Drawable.h"
#include "runtime/ui/Renderer.h"

namespace ui {
class Camera;
}

namespace render {

class SoftwareRenderer;

// What a renderer shows in the world this frame.
struct WorldFrame {
    std::shared_ptr<const engine::Texture2D> picture;  // null: a flat quad of `flat`
    engine::Rect pictureRect;                           // picture pixels from its bottom left; empty: all of it
    engine::Rect world;                                 // world units in the x-y plane
    engine::Color32 flat{255, 255, 255, 255};
    engine::Color tint = engine::Color::white();        // multiplies the picture (or the flat colour)
};

// A renderer that shows a picture in the world.
class WorldPicture {
public:
    virtual ~WorldPicture() = default;
    // False when it shows nothing now.
    [[nodiscard]] virtual bool CurrentFrame(WorldFrame& frame) const = 0;
};

class SpriteRenderer : public ui::Renderer, public WorldPicture {
public:
    // Fields read from files.
    std::string sprite;                     // picture name; empty draws nothing
    engine::Color color = engine::Color::white();
    engine::Vector2 size{1, 1};             // world units at scale 1

    [[nodiscard]] bool CurrentFrame(WorldFrame& frame) const override;
    [[nodiscard]] bool GetWorldBounds(engine::Rect& bounds) const override;

private:
    void OnEnable() override;
};

// Pictures of sprites by name: the first of the folders (resources paths)
// holding "<folder>/<name>" as a picture; a name without a picture is drawn
// as a flat quad of a colour of its own (FlatColor), so a board without its
// pictures still shows every kind apart.
class SpritePictures {
public:
    // Replaces the folders searched (default: "Sprites"); forgets what was found.
    static void SetFolders(std::vector<std::string> folders);
    static void AddFolder(std::string folder);
    [[nodiscard]] static const std::vector<std::string>& folders();
    // Null when no folder has the picture (the answer is kept until Forget or SetFolders).
    [[nodiscard]] static std::shared_ptr<const engine::Texture2D> Find(std::string_view name);
    // A stable, saturated colour for a name (the same in every run).
    [[nodiscard]] static engine::Color32 FlatColor(std::string_view name);
    static void Forget();
};

// The drawables of the active world pictures of one frame.
class SpritePass {
public:
    void Gather(std::vector<std::shared_ptr<Drawable>>& out);
    // The world sprites' band: their sorting layer value minus this.
    static constexpr int kWorldBand = 1 << 20;
};

// The camera world sprites are drawn through: the active ui::Camera of the
// object tagged "MainCamera", or null.
[[nodiscard]] std::shared_ptr<ui::Camera> MainCamera();

// Adds a sprite pass to the renderer; answers its id (SoftwareRenderer::RemoveSource).
int AttachSpritePass(SoftwareRenderer& renderer);

// Registers "SpriteRenderer" (base "ui.Renderer"; fields sprite, color, size). Safe to call again.
void RegisterSpriteTypes();

}  // namespace render
