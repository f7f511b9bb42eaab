#pragma once
// The ordered list of sorting layers: drawing order bands that renderers,
// canvases and panels name. A layer's value is its place in the list (a
// higher value is drawn later); the list always starts with "Default".
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class SortingLayer {
public:
    struct Layer {
        int id = 0;          // stable for the life of the list
        std::string name;
        int value = 0;       // its index in the list
    };

    // Every layer, in drawing order.
    [[nodiscard]] static std::vector<Layer> layers();
    // The value of a named layer; 0 (the first layer's) for unknown or empty names.
    [[nodiscard]] static int GetLayerValueFromName(std::string_view name);
    // The layer at a value (index); the last layer when past the end, the first below 0.
    [[nodiscard]] static const Layer& AtValue(int value);
    [[nodiscard]] static bool Exists(std::string_view name);
    [[nodiscard]] static int NameToID(std::string_view name);  // 0 when unknown
    // Replaces the list after "Default" with these names (duplicates dropped).
    static void SetLayers(const std::vector<std::string>& namesAfterDefault);
    // Appends a layer; false when the name exists or is empty.
    static bool Add(std::string name);
    // Back to "Default" alone.
    static void Reset();
};

}  // namespace ui
