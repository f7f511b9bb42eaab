#pragma once
// Lines of conversation text carry a few markup tags; the parser removes
// them and answers the plain text with what the tags said:
//
//   [em1]..[/em1] .. [em4]..[/em4]  emphasis with the database's setting 1..4
//   [color=#rrggbb]..[/color]       emphasis in that web colour (also #rrggbbaa)
//   [position=n]                    the response-menu button for this response
//   [pic=n], [picActor=n]           portrait override numbers (1 = the first)
//
// A closing tag that is missing closes at the end of the text; a tag the
// parser does not know, or whose value does not read, stays in the text as
// written. Offsets are byte offsets into the plain text.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dialogue/Database.h"
#include "runtime/engine/Color.h"

namespace dialogue {

struct Emphasis {
    int startIndex = 0;
    int length = 0;
    engine::Color color{1, 1, 1, 1};
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct FormattedText {
    static constexpr int NoAssignedPosition = -1;
    static constexpr int NoPicOverride = 0;

    std::string text;
    std::vector<Emphasis> emphases;  // in the order they open
    int position = NoAssignedPosition;
    int pic = NoPicOverride;
    int picActor = NoPicOverride;

    [[nodiscard]] static FormattedText Parse(std::string_view rawText, const std::vector<EmphasisSetting>& emphasisSettings);
    // The colour of the first emphasis, or `fallback` without emphases.
    [[nodiscard]] engine::Color FirstEmphasisColor(const engine::Color& fallback) const {
        return emphases.empty() ? fallback : emphases.front().color;
    }
};

}  // namespace dialogue
