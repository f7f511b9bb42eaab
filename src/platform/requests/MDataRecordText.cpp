/*
 * Splits record texts and extracts their values. ForEachKeyedPiece drives a parse: it cuts the
 * text with Pieces, matches each piece by its prefix and hands GatValue's result to the caller's
 * assign.
 */
#include "platform/requests/MDataRecordText.h"

namespace GameCenterSDK {

std::optional<std::string> MDataRecordText::GatValue(std::string_view content, std::string_view key) {
    std::string marker(key);
    marker += "={";
    const std::size_t start = content.find(marker);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t valueStart = start + marker.size();
    // Searching from the end keeps nested braces: data={{"adType":1}} gives {"adType":1}.
    const std::size_t end = content.rfind('}');
    // An end equal to valueStart is valid and gives the empty text, as in "msg={}"; a "}" found
    // only before the value counts as missing.
    if (end == std::string_view::npos || end < valueStart) return std::nullopt;
    return std::string(content.substr(valueStart, end - valueStart));
}

// The views point into the given text, which must outlive them. "a;b;" gives "a", "b" and an empty
// last piece.
std::vector<std::string_view> MDataRecordText::Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t cut = text.find(';', begin);
        if (cut == std::string_view::npos) {
            pieces.push_back(text.substr(begin));
            return pieces;
        }
        pieces.push_back(text.substr(begin, cut - begin));
        begin = cut + 1;
    }
}

bool MDataRecordText::ForEachKeyedPiece(std::optional<std::string_view> text, const std::vector<std::string_view>& keys,
                                        const std::function<bool(std::size_t, std::optional<std::string>)>& assign) {
    if (!text || text->empty()) return true;
    for (std::string_view piece : Pieces(*text)) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            // The prefix alone selects the key, so a piece without "={" still reaches assign, with
            // nullopt, and overwrites that field.
            if (piece.starts_with(keys[k]) && !assign(k, GatValue(piece, keys[k]))) return false;
        }
    }
    return true;
}

std::string MDataRecordText::Piece(std::string_view key, const std::optional<std::string>& value) {
    std::string out(key);
    out += "={";
    if (value) out += *value;
    out += '}';
    return out;
}

}  // namespace GameCenterSDK
