/*
 * Strips the markup through FormattedText, then turns the count of remaining characters into
 * seconds.
 */
#include "runtime/dialogue/BarkDuration.h"

#include <algorithm>
#include <vector>

#include "runtime/dialogue/FormattedText.h"

namespace dialogue {

float GetBarkDuration(std::string_view text) {
    static const std::vector<EmphasisSetting> noSettings;
    const std::string plain = FormattedText::Parse(text, noSettings).text;
    std::size_t characters = 0;
    // In UTF-8 "é" is 0xC3 0xA9; the second byte masks to 0x80 and is skipped.
    for (unsigned char c : plain)
        if ((c & 0xC0) != 0x80) ++characters;  // count lead bytes only
    return std::max(kMinimumBarkSeconds, static_cast<float>(characters) / kBarkCharactersPerSecond);
}

}  // namespace dialogue
