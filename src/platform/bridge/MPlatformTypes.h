#pragma once
// Value types of the platform interface. A text may be absent (passed to the
// host as a null reference); maps keep the order in which their entries were
// added, which is the order they are handed to the host.
#include <any>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/engine/Delegate.h"

namespace GameCenterSDK {

using MText = std::optional<std::string>;
// Text to text, in insertion order.
using TextMap = std::vector<std::pair<std::string, std::string>>;
// Text to a value of any type; the host takes 32/64-bit integers, floats,
// doubles, texts and flags, other types are left out.
using ValueMap = std::vector<std::pair<std::string, std::any>>;
using BoolCallback = engine::Delegate<void(bool)>;

// The value under `key`, or null.
[[nodiscard]] inline const std::string* FindText(const TextMap& map, std::string_view key) {
    for (const auto& [k, v] : map)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace GameCenterSDK
