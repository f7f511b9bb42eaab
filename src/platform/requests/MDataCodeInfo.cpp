/*
 * Reads and writes the three-field record text by way of MDataRecordText. ReadText is the shared
 * parser: the Parse functions here call it without a hook, while a derived record can pass onData
 * to check or decode the data value.
 */
#include "platform/requests/MDataCodeInfo.h"

#include "platform/requests/MDataRecordText.h"

namespace GameCenterSDK {

std::optional<std::string> MDataCodeInfo::GatValue(std::string_view content, std::string_view key) {
    return MDataRecordText::GatValue(content, key);
}

std::string MDataCodeInfo::toString() const {
    return MDataRecordText::Piece("code", _code) + ";" + MDataRecordText::Piece("msg", _msg) + ";" +
           MDataRecordText::Piece("data", _data);
}

// Fields are written as their pieces are met, so a repeated key keeps its last value and a refusal
// leaves the earlier fields filled. From "code={0};msg" code becomes "0", msg becomes missing and
// data keeps its initial "".
bool MDataCodeInfo::ReadText(std::optional<std::string_view> rawResult, bool (*onData)(MDataCodeInfo&)) {
    return MDataRecordText::ForEachKeyedPiece(rawResult, {"code", "msg", "data"},
                                              [this, onData](std::size_t key, std::optional<std::string> value) {
                                                  switch (key) {
                                                      case 0: _code = std::move(value); return true;
                                                      case 1: _msg = std::move(value); return true;
                                                      default:
                                                          // Stored before the hook runs, because the hook
                                                          // reads the value from the record.
                                                          _data = std::move(value);
                                                          return onData == nullptr || onData(*this);
                                                  }
                                              });
}

MDataShareInfo MDataShareInfo::Parse(std::optional<std::string_view> rawResult) {
    MDataShareInfo record;
    // Without a hook no piece can be refused, so the result needs no check.
    record.ReadText(rawResult);
    return record;
}

MDataTapTapInfo MDataTapTapInfo::Parse(std::optional<std::string_view> rawResult) {
    MDataTapTapInfo record;
    record.ReadText(rawResult);
    return record;
}

}  // namespace GameCenterSDK
