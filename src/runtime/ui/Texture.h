#pragma once
// A widget that shows a whole picture (a Texture2D), stretched to the
// widget's size; the picture comes from code or from a resources path.
#include <memory>
#include <string>

#include "runtime/ui/Widget.h"

namespace engine {
class Texture2D;
}

namespace ui {

class Texture : public Widget {
public:
    // The picture; for one named by path it is loaded on first use (null when missing).
    [[nodiscard]] std::shared_ptr<engine::Texture2D> mainTexture() const;
    void SetMainTexture(std::shared_ptr<engine::Texture2D> texture);
    // Sized to the picture's pixel size.
    void MakePixelPerfect() override;

    // Fields read from files.
    std::string texturePath_;  // resources path of the picture, or empty

private:
    mutable std::shared_ptr<engine::Texture2D> texture_;
    mutable std::string loadedPath_;
};

}  // namespace ui
