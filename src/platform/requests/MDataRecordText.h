#pragma once
// The text form shared by the result records of host answers: pieces of the
// form key={value} joined by ";", with no escaping. A value runs from the
// first "key={" of its piece to the last "}" of the piece, so it may hold
// braces (a JSON object) but no ";".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameCenterSDK {

class MDataRecordText {
public:
    // The value of `key` in one piece, or nullopt when the piece holds no
    // "key={" or no "}" after it.
    [[nodiscard]] static std::optional<std::string> GatValue(std::string_view content, std::string_view key);

    // The pieces of a record text split at every ";" (empty pieces kept).
    [[nodiscard]] static std::vector<std::string_view> Pieces(std::string_view text);

    // Calls `assign(keyIndex, value)` for every piece that starts with one of
    // the keys, testing the keys in order for each piece (a later piece with
    // the same key comes later). Stops and answers false as soon as `assign`
    // answers false. A missing or empty text assigns nothing.
    static bool ForEachKeyedPiece(std::optional<std::string_view> text, const std::vector<std::string_view>& keys,
                                  const std::function<bool(std::size_t, std::optional<std::string>)>& assign);

    // "key={value}" (a missing value is written as nothing).
    [[nodiscard]] static std::string Piece(std::string_view key, const std::optional<std::string>& value);
};

}  // namespace GameCenterSDK
