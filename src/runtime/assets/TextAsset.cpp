/*
 * Keeps an asset's bytes as given and drops a UTF-8 byte-order mark only when the text is read.
 */
#include "runtime/assets/TextAsset.h"

namespace engine {

TextAsset::TextAsset(std::string assetName, std::vector<std::uint8_t> bytes)
    : name(std::move(assetName)), bytes_(std::move(bytes)) {}

TextAsset::TextAsset(std::string assetName, std::string_view text)
    : name(std::move(assetName)), bytes_(text.begin(), text.end()) {}

std::string TextAsset::text() const { return TextFromBytes(bytes_); }

std::string TextFromBytes(std::span<const std::uint8_t> bytes) {
    std::size_t skip = 0;
    // The size test runs first, so data shorter than three bytes is never indexed past its end.
    if (bytes.size() >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf) skip = 3;
    return std::string(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip);
}

}  // namespace engine
