#pragma once
// Per-renderer overrides of the drawing material's properties, by property
// id: a renderer given a block draws with those values instead of the
// shared material's. The colour "_Color" multiplies what the renderer draws
// (its alpha fades it), which is all the software renderer reads.
//
//   render::MaterialPropertyBlock block;
//   renderer->GetPropertyBlock(block);
//   block.SetColor(render::PropertyToID("_Color"), engine::Color(1, 1, 1, 0.5f));
//   renderer->SetPropertyBlock(block);
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/engine/Color.h"

namespace render {

// The id of a property name: the same for a name for the whole run. The
// names are interned in a table that only grows (ids handed out stay valid).
[[nodiscard]] int PropertyToID(std::string_view name);

// The id of "_Color", the colour every renderer multiplies its picture by.
[[nodiscard]] int ColorPropertyID();

class MaterialPropertyBlock {
public:
    void SetColor(int id, const engine::Color& color);
    void SetColor(std::string_view name, const engine::Color& color) { SetColor(PropertyToID(name), color); }
    // False (and `out` unchanged) when the block has no colour of that id.
    bool TryGetColor(int id, engine::Color& out) const;
    // The colour of that id, or `fallback` when it has none.
    [[nodiscard]] engine::Color GetColor(int id, const engine::Color& fallback = engine::Color::white()) const;
    [[nodiscard]] bool isEmpty() const { return colors_.empty(); }
    void Clear() { colors_.clear(); }

private:
    std::vector<std::pair<int, engine::Color>> colors_;
};

}  // namespace render
