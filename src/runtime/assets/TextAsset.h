#pragma once
// A named text or binary asset: Lua sources, JSON records, level files and
// downloaded texts. It keeps the bytes exactly as they were read; `text` is
// those bytes read as UTF-8.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextAsset {
public:
    TextAsset() = default;
    TextAsset(std::string assetName, std::vector<std::uint8_t> bytes);
    TextAsset(std::string assetName, std::string_view text);

    std::string name;

    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // The bytes as UTF-8 text, without a leading byte-order mark.
    [[nodiscard]] std::string text() const;

private:
    std::vector<std::uint8_t> bytes_;
};

// The bytes as UTF-8 text, without a leading byte-order mark (shared with the
// web layer, whose text answers read the same way).
[[nodiscard]] std::string TextFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace engine
