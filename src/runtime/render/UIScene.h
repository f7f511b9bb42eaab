#pragma once
// The scene walker that feeds the UI toolkit into the renderer: every frame
// it takes the active panels in drawing order and, within each, its active
// widgets by depth (sprites from their atlas, textures, labels printed with
// their font), placed on the screen by the camera that shows their layer.
// Widgets outside any panel, or on a layer no camera shows, are not drawn.
//
//   render::AttachUIScene(render::SoftwareRenderer::Instance());
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/render/Drawable.h"

namespace ui {
class Label;
}

namespace render {

class SoftwareRenderer;

class UISceneSource {
public:
    // Adds this frame's UI drawables, back to front, to `out`. They sort by
    // the panel's sorting layer and order (when it uses them) and keep the
    // walk's order among themselves through their depth.
    void Gather(std::vector<std::shared_ptr<Drawable>>& out);

private:
    // A label's printed picture, kept while its text and layout stay the same.
    struct PrintedLabel {
        std::string key;
        std::shared_ptr<engine::Texture2D> picture;
        std::string effectKey;  // the picture's key with the effect's kind and distance
        std::shared_ptr<engine::Texture2D> effect;
        int seen = 0;
    };
    std::shared_ptr<const engine::Texture2D> Print(const ui::Label& label, int width, int height, float pixelsPerUnit);
    // The label's shadow or outline for its printed picture (Print first); null without an effect.
    std::shared_ptr<const engine::Texture2D> PrintEffect(const ui::Label& label, float pixelsPerUnit);

    std::unordered_map<int, PrintedLabel> labels_;
    int pass_ = 0;
};

// Adds a UI scene source to the renderer; answers its id (SoftwareRenderer::RemoveSource).
int AttachUIScene(SoftwareRenderer& renderer);

}  // namespace render
