#pragma once
// The signed-in player as the host reports it in a sign-in answer:
// "unionid={..};nickname={..};sex={..};headimgurl={..}". The result store
// keeps the last accepted one; the facade hands it to the sign-in caller.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace GameCenterSDK {

class MDataPlayerInfo {
public:
    // The empty record: every text "", sex 0.
    MDataPlayerInfo() = default;

    // Reads a record text. A missing or empty text gives the empty record; a
    // sex value that is not a decimal 32-bit integer (the empty value
    // included) gives no record at all.
    [[nodiscard]] static std::optional<MDataPlayerInfo> Parse(std::optional<std::string_view> rawResult);

    [[nodiscard]] static std::optional<std::string> GatValue(std::string_view content, std::string_view key);

    // A field may be missing after parsing (a piece without "key={...}");
    // it reads and writes like the empty text.
    std::optional<std::string> unionid = std::string();
    std::optional<std::string> nickname = std::string();
    std::int32_t sex = 0;
    std::optional<std::string> headimgurl = std::string();

    [[nodiscard]] const std::optional<std::string>& UnionID() const { return unionid; }
    void SetUnionID(std::optional<std::string> value) { unionid = std::move(value); }
    [[nodiscard]] const std::optional<std::string>& Nickname() const { return nickname; }
    void SetNickname(std::optional<std::string> value) { nickname = std::move(value); }
    [[nodiscard]] std::int32_t Sex() const { return sex; }
    void SetSex(std::int32_t value) { sex = value; }
    [[nodiscard]] const std::optional<std::string>& HeadimgURL() const { return headimgurl; }
    void SetHeadimgURL(std::optional<std::string> value) { headimgurl = std::move(value); }

    // "unionid={..};nickname={..};sex={n};headimgurl={..}"
    [[nodiscard]] std::string toString() const;

    friend bool operator==(const MDataPlayerInfo&, const MDataPlayerInfo&) = default;
};

}  // namespace GameCenterSDK
