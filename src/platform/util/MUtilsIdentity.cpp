// The resident-identity check of the real-name dialog: an 18-character number
// of 17 digits and a check character (digit or x), a listed region code, a
// birth date "yyyyMMdd" at characters 7 to 14, the ISO 7064 MOD 11-2 check
// character, and a holder of 18 or older today. Nothing personal is logged:
// neither the number, nor the birth date, nor the age.
#include <array>
#include <exception>
#include <string>

#include "platform/util/MLocalClock.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/Debug.h"

namespace GameCenterSDK {
namespace {

constexpr std::string_view kRegionCodes =
    "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x71x81x82x91";
constexpr std::array<int, 17> kWeights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr std::string_view kCheckCharacters = "10x98765432";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

struct Date {
    int year, month, day;
};

// "yyyy-MM-dd" with a year from 1 to 9999 and a real day of that month.
std::optional<Date> ReadDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!IsDigit(text[i])) return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const Date date{number(0, 4), number(5, 2), number(8, 2)};
    if (date.year < 1 || date.month < 1 || date.month > 12) return std::nullopt;
    if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) return std::nullopt;
    return date;
}

bool InRegionList(std::string_view region) {
    for (std::size_t at = 0; at + 2 <= kRegionCodes.size(); at += 3)
        if (kRegionCodes.substr(at, 2) == region) return true;
    return false;
}

}  // namespace

int MUtils::CalculateAge(std::string_view birthDay) {
    const std::optional<Date> birth = ReadDate(birthDay);
    if (!birth) {
        engine::Debug::LogError("[PellorinSDK] Msg:birth date is not a valid yyyy-MM-dd date");
        return 1;
    }
    const MLocalDateTime now = MLocalClock::Now();
    int age = now.year - birth->year;
    if (now.month < birth->month || (now.month == birth->month && now.day < birth->day)) --age;
    return age > 17 ? 0 : 1;
}

bool MUtils::CheckIDCardNumberFormat(std::optional<std::string_view> idCardNumber) {
    if (!idCardNumber || idCardNumber->size() != 18) return false;
    const std::string_view number = *idCardNumber;
    try {
        if (number[0] == '0') return false;
        for (std::size_t i = 0; i < 17; ++i)
            if (!IsDigit(number[i])) return false;
        const char last = number[17];
        if (!IsDigit(last) && last != 'x' && last != 'X') return false;
        if (!InRegionList(number.substr(0, 2))) return false;

        std::string birthDay;
        birthDay.append(number.substr(6, 4)).append("-").append(number.substr(10, 2)).append("-").append(
            number.substr(12, 2));
        if (!ReadDate(birthDay)) return false;

        int sum = 0;
        for (std::size_t i = 0; i < 17; ++i) sum += (number[i] - '0') * kWeights[i];
        const char expected = kCheckCharacters[static_cast<std::size_t>(sum % 11)];
        const char given = last == 'X' ? 'x' : last;
        if (expected != given) return false;

        return CalculateAge(birthDay) != 1;
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[PellorinSDK]CheckIDCardNumberFormat 身份证校验失败 Error:") + error.what());
        return false;
    }
}

}  // namespace GameCenterSDK
