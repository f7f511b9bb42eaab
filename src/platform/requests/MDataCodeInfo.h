#pragma once
// The common shape of the share, community and ad-network result records:
// "code={..};msg={..};data={..}". Each kind is its own type so the result
// store cannot mix them up.
#include <optional>
#include <string>
#include <string_view>

namespace GameCenterSDK {

class MDataCodeInfo {
public:
    [[nodiscard]] static std::optional<std::string> GatValue(std::string_view content, std::string_view key);

    // A field may be missing after parsing; it reads and writes like "".
    [[nodiscard]] const std::optional<std::string>& Code() const { return _code; }
    void SetCode(std::optional<std::string> value) { _code = std::move(value); }
    [[nodiscard]] const std::optional<std::string>& Msg() const { return _msg; }
    void SetMsg(std::optional<std::string> value) { _msg = std::move(value); }
    [[nodiscard]] const std::optional<std::string>& Data() const { return _data; }
    void SetData(std::optional<std::string> value) { _data = std::move(value); }

    // "code={..};msg={..};data={..}"
    [[nodiscard]] std::string toString() const;

    friend bool operator==(const MDataCodeInfo&, const MDataCodeInfo&) = default;

protected:
    MDataCodeInfo() = default;
    // Reads code, msg and data from the text; `onData` runs after each data
    // value is stored and may refuse it (the whole parse then fails).
    bool ReadText(std::optional<std::string_view> rawResult, bool (*onData)(MDataCodeInfo&) = nullptr);

    std::optional<std::string> _code = std::string();
    std::optional<std::string> _msg = std::string();
    std::optional<std::string> _data = std::string();
};

// The result of a native share.
class MDataShareInfo : public MDataCodeInfo {
public:
    MDataShareInfo() = default;
    // A missing or empty text gives the empty record; never fails otherwise.
    [[nodiscard]] static MDataShareInfo Parse(std::optional<std::string_view> rawResult);
};

// The result of a community notification fetch.
class MDataTapTapInfo : public MDataCodeInfo {
public:
    MDataTapTapInfo() = default;
    [[nodiscard]] static MDataTapTapInfo Parse(std::optional<std::string_view> rawResult);
};

}  // namespace GameCenterSDK
