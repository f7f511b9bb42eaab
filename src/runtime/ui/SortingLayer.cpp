/*
 * Holds one shared list of named layers and answers lookups by name or index. The list is never
 * empty, names in it are unique, and a layer's value equals its index, because layers are only
 * appended or the whole list is replaced.
 */
#include "runtime/ui/SortingLayer.h"

namespace ui {

namespace {

struct List {
    std::vector<SortingLayer::Layer> layers{{0, "Default", 0}};
    int nextId = 1;
};

List& list() {
    static List l;
    return l;
}

}  // namespace

std::vector<SortingLayer::Layer> SortingLayer::layers() { return list().layers; }

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    for (const auto& l : list().layers)
        if (l.name == name) return l.value;
    return 0;
}

// The reference points into the shared list, so copy the layer if it must outlive a call to Add,
// SetLayers or Reset.
const SortingLayer::Layer& SortingLayer::AtValue(int value) {
    const auto& layers = list().layers;
    if (value < 0) return layers.front();
    if (value >= static_cast<int>(layers.size())) return layers.back();
    return layers[static_cast<std::size_t>(value)];
}

bool SortingLayer::Exists(std::string_view name) {
    for (const auto& l : list().layers)
        if (l.name == name) return true;
    return false;
}

int SortingLayer::NameToID(std::string_view name) {
    for (const auto& l : list().layers)
        if (l.name == name) return l.id;
    // Default also has id 0, so only Exists tells an unknown name from it.
    return 0;
}

void SortingLayer::SetLayers(const std::vector<std::string>& namesAfterDefault) {
    Reset();
    for (const auto& name : namesAfterDefault) Add(name);
}

bool SortingLayer::Add(std::string name) {
    if (name.empty() || Exists(name)) return false;
    auto& l = list();
    // The size before the push is the new layer's index: the first one added gets value 1.
    l.layers.push_back({l.nextId++, std::move(name), static_cast<int>(l.layers.size())});
    return true;
}

void SortingLayer::Reset() { list() = List{}; }

}  // namespace ui
