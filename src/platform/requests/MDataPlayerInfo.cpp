/*
 * Converts the player record between its text form and its fields. Parse lets MDataRecordText
 * split the text and call back with a key index, which follows the order of the key list given
 * there; toString writes the same keys in the same order.
 */
#include "platform/requests/MDataPlayerInfo.h"

#include <fmt/format.h>

#include "platform/requests/MDataRecordText.h"
#include "platform/util/NumberText.h"

namespace GameCenterSDK {

std::optional<MDataPlayerInfo> MDataPlayerInfo::Parse(std::optional<std::string_view> rawResult) {
    MDataPlayerInfo record;
    const bool ok = MDataRecordText::ForEachKeyedPiece(
        rawResult, {"unionid", "nickname", "sex", "headimgurl"},
        [&record](std::size_t key, std::optional<std::string> value) {
            // The case numbers are positions in the key list above, so both must change together.
            switch (key) {
                case 0: record.unionid = std::move(value); break;
                case 1: record.nickname = std::move(value); break;
                case 2: {
                    // "sex=1" has no braces, so its value is missing and counts as 0; "sex={}" has
                    // an empty value and goes on to the number test.
                    if (!value) {
                        record.sex = 0;
                        break;
                    }
                    auto number = TryParseInt32(*value);
                    if (!number) return false;
                    record.sex = *number;
                    break;
                }
                case 3: record.headimgurl = std::move(value); break;
            }
            return true;
        });
    // One refused sex value discards the texts already read too.
    if (!ok) return std::nullopt;
    return record;
}

std::optional<std::string> MDataPlayerInfo::GatValue(std::string_view content, std::string_view key) {
    return MDataRecordText::GatValue(content, key);
}

std::string MDataPlayerInfo::toString() const {
    // Doubled braces are fmt escapes for literal ones: sex 1 is written as "sex={1}".
    return fmt::format("{};{};sex={{{}}};{}", MDataRecordText::Piece("unionid", unionid),
                       MDataRecordText::Piece("nickname", nickname), sex,
                       MDataRecordText::Piece("headimgurl", headimgurl));
}

}  // namespace GameCenterSDK
