#pragma once
// A text drawn in the world outside the UI toolkit (a 3D text mesh): the
// component that Kestrune.Utility.SetTextMeshText writes. Scene and prefab
// files name it "Kestrune.TextMesh".
#include <string>

#include "runtime/ui/Renderer.h"

namespace Kestrune {

class TextMesh : public ui::Renderer {
public:
    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Fields read from files.
    std::string text_;
    int fontSize_ = 0;
    float characterSize_ = 1.0f;
};

// Makes "Kestrune.TextMesh" known to scene and prefab files; safe to call more than once.
void RegisterTextMeshType();

}  // namespace Kestrune
