#pragma once
// Object layers (0..31) by name, and masks of them for casts and cameras.
// The name table starts with the engine's built-in layers ("Default",
// "TransparentFX", "Ignore Raycast", "Water", "UI") and games name the rest
// with SetLayerName.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }
    [[nodiscard]] constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer & 1); }

    // The layer of a name, or -1 when no layer has that name.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    // The name of a layer, or "" when it has none.
    [[nodiscard]] static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    [[nodiscard]] static int GetMask(std::initializer_list<std::string_view> names);
    // Names a layer (0..31; other numbers are ignored). An empty name clears it.
    static void SetLayerName(int layer, std::string name);
    // Back to the built-in names only.
    static void ResetLayerNames();
};

}  // namespace engine
