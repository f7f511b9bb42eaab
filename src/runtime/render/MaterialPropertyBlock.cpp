/*
 * Interns property names as integer ids under a mutex and keeps a block's colours as a list of id
 * and colour pairs. SetColor replaces an existing entry, so an id occurs at most once and a lookup
 * can stop at its first match.
 */
#include "runtime/render/MaterialPropertyBlock.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace render {
namespace {

struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

}  // namespace

int PropertyToID(std::string_view name) {
    auto& names = Names();
    std::lock_guard lock(names.mutex);
    // The size is read before the insertion, so the first name gets 1 and the second 2; a known
    // name keeps its id because try_emplace leaves it alone.
    auto [it, added] = names.ids.try_emplace(std::string(name), static_cast<int>(names.ids.size()) + 1);
    return it->second;
}

int ColorPropertyID() {
    static const int id = PropertyToID("_Color");
    return id;
}

void MaterialPropertyBlock::SetColor(int id, const engine::Color& color) {
    for (auto& [key, value] : colors_) {
        if (key == id) {
            value = color;
            return;
        }
    }
    colors_.emplace_back(id, color);
}

bool MaterialPropertyBlock::TryGetColor(int id, engine::Color& out) const {
    for (const auto& [key, value] : colors_) {
        if (key == id) {
            out = value;
            return true;
        }
    }
    return false;
}

engine::Color MaterialPropertyBlock::GetColor(int id, const engine::Color& fallback) const {
    engine::Color color = fallback;
    TryGetColor(id, color);
    return color;
}

}  // namespace render
