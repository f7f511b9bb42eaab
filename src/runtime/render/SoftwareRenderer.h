#pragma once
// The software 2D renderer: draws the registered drawables, and those its
// sources hand it every frame (the UI scene walker), into one RGBA frame of
// the screen size, back to front with alpha blending, and reads rectangles
// of the last frame back for screen captures and snapshots.
//
//   render::SoftwareRenderer::Instance().Register(sprite);
//   render::SoftwareRenderer::Instance().Render();
//   auto png = render::SoftwareRenderer::Instance().frame().EncodeToPNG();
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/assets/Texture2D.h"
#include "runtime/render/Drawable.h"

namespace engine {
class Player;
}

namespace render {

// Where one frame column (or row) reads its picture along that axis: the two
// neighbouring picture pixels and the weight of the second. A nearest read
// has the weight 0 and both pixels the same.
struct PictureTap {
    int i0 = 0, i1 = 0;
    float f = 0;
};

class SoftwareRenderer {
public:
    // Adds the drawables of one frame to `out`; called at every frame.
    using Source = std::function<void(std::vector<std::shared_ptr<Drawable>>& out)>;

    [[nodiscard]] static SoftwareRenderer& Instance();

    // Drawables are held weakly: one that is gone is dropped at the next frame.
    void Register(const std::shared_ptr<Drawable>& drawable);
    void Unregister(const std::shared_ptr<Drawable>& drawable);
    // Answers an id for RemoveSource.
    int AddSource(Source source);
    bool RemoveSource(int id);
    // Runs before every frame is drawn, ahead of the sources: for components
    // that bring what they show up to date only when something draws.
    // Answers an id for RemoveFrameStartHook.
    int AddFrameStartHook(std::function<void()> hook);
    bool RemoveFrameStartHook(int id);
    // Drops drawables, sources and the last frame.
    void Clear();

    // The colour the frame starts from.
    void SetBackground(engine::Color32 color) { background_ = color; }

    // Draws a frame of engine::Application's screen size (or the given size).
    void Render();
    void Render(int width, int height);
    [[nodiscard]] const engine::Texture2D& frame() const { return frame_; }
    // Frames drawn since the start (or the last Clear).
    [[nodiscard]] int frameCount() const { return frames_; }
    // engine::Time::frameCount() when the last frame was drawn; -1 before the first.
    [[nodiscard]] int lastRenderedGameFrame() const { return lastGameFrame_; }
    // Renders in the player's render phase of every frame; answers the hook id (Player::RemoveHook).
    int AttachTo(engine::Player& player);

    // Copies the rectangle of the last frame (screen pixels, origin bottom
    // left, fractions cut off) into `picture` at (0, 0). Parts outside the
    // frame read as transparent black. False before the first frame.
    bool ReadPixels(float x, float y, float width, float height, engine::Texture2D& picture) const;
    // Writes the last frame as a PNG file durably (see engine/DurableFile.h);
    // false with the reason in `error` (no frame yet, or the write failed).
    bool SavePNG(const std::string& path, std::string& error) const;

private:
    void Draw(const Drawable& drawable);

    std::vector<std::weak_ptr<Drawable>> drawables_;
    std::vector<std::pair<int, Source>> sources_;
    std::vector<std::pair<int, std::function<void()>>> frameStartHooks_;
    int nextSourceId_ = 1;
    std::vector<engine::Color32> pixels_;  // the frame being drawn, bottom row first
    // Reads of the drawable being drawn, kept between draws so drawing allocates nothing.
    std::vector<PictureTap> columns_, rows_;
    std::vector<int> nearest_;
    engine::Texture2D frame_;
    engine::Color32 background_{0, 0, 0, 255};
    int frames_ = 0;
    int lastGameFrame_ = -1;
};

}  // namespace render
