/*
 * Turns date text into whole seconds since 0001-01-01 and back, with the chrono calendar doing the
 * day arithmetic. Parse tries the ISO, general and RFC 1123 readers in that order; they walk the
 * text with a Cursor, fill a Fields record and leave calendar ranges to FromCivil. A text with a
 * zone passes through UTC seconds and FromUnixUtc to become device-local time, while one without a
 * zone is taken as it stands. The count stays at zero or above, which the division in CivilOf
 * relies on.
 */
#include "match3/DateTimeText.h"

#include <chrono>
#include <cctype>
#include <ctime>

#include <fmt/format.h>

namespace Corvela {

namespace {

using namespace std::chrono;

constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 0001-01-01 to 1970-01-01.
std::int64_t EpochOffsetDays() {
    // sys_days counts from 1970-01-01, so the first day of year 1 is -719162 there and the
    // negation gives 719162. The static local works this out once.
    static const std::int64_t days = -sys_days(year{1} / January / 1).time_since_epoch().count();
    return days;
}

// Integer division drops the time of day, then the offset moves the day count to the 1970 base of
// sys_days. Division truncates towards zero, so a negative count would land on the wrong day;
// FromCivil and AddSeconds keep negatives out.
year_month_day CivilOf(std::int64_t seconds) {
    return year_month_day{sys_days(days(seconds / kSecondsPerDay - EpochOffsetDays()))};
}

// A small left-to-right reader over the date text.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    [[nodiscard]] bool AtEnd() const { return pos_ >= text_.size(); }
    [[nodiscard]] char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    bool Accept(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    bool AcceptWord(std::string_view word) {  // case-insensitive
        if (text_.size() - pos_ < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text_[pos_ + i])) !=
                std::tolower(static_cast<unsigned char>(word[i])))
                return false;
        pos_ += word.size();
        return true;
    }
    void SkipSpaces() {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek()))) ++pos_;
    }
    // Between minDigits and maxDigits decimal digits.
    bool Number(int minDigits, int maxDigits, int& value) {
        // Digits read before a failure stay consumed, so a caller gives up on false instead of
        // trying another form at the same cursor.
        int count = 0;
        value = 0;
        while (count < maxDigits && std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (Peek() - '0');
            ++pos_;
            ++count;
        }
        return count >= minDigits;
    }
    void SkipDigits() {
        while (std::isdigit(static_cast<unsigned char>(Peek()))) ++pos_;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool zoned = false;
    int zoneOffsetSeconds = 0;  // east of UTC
};

// "hh:mm[:ss[.fff]]"
bool ReadClock(Cursor& in, Fields& f) {
    if (!in.Number(1, 2, f.hour) || !in.Accept(':') || !in.Number(2, 2, f.minute)) return false;
    if (in.Accept(':')) {
        if (!in.Number(2, 2, f.second)) return false;
        if (in.Accept('.') || in.Accept(',')) {
            int ignored = 0;
            // Nine digits still fit in an int, and SkipDigits passes longer fractions. The
            // fraction is dropped, not rounded: 13:55:04.999 gives second 4.
            if (!in.Number(1, 9, ignored)) return false;
            in.SkipDigits();
        }
    }
    return true;
}

// "Z", "UTC", "GMT", "+hh:mm", "+hhmm", "-hh"
bool ReadZone(Cursor& in, Fields& f) {
    if (in.AcceptWord("Z") || in.AcceptWord("UTC") || in.AcceptWord("GMT")) {
        f.zoned = true;
        f.zoneOffsetSeconds = 0;
        return true;
    }
    int sign = 0;
    if (in.Accept('+')) sign = 1;
    else if (in.Accept('-')) sign = -1;
    else return true;  // no zone
    int hours = 0, minutes = 0;
    if (!in.Number(2, 2, hours)) return false;
    in.Accept(':');
    // Minutes are optional: "-08" leaves them at 0, while "+0530" reads 30 and gives 5 * 3600 + 30
    // * 60 = 19800 seconds.
    if (std::isdigit(static_cast<unsigned char>(in.Peek())) && !in.Number(2, 2, minutes)) return false;
    if (hours > 14 || minutes > 59) return false;
    f.zoned = true;
    f.zoneOffsetSeconds = sign * (hours * 3600 + minutes * 60);
    return true;
}

bool ParseIso(std::string_view text, Fields& f) {
    Cursor in(text);
    if (!in.Number(4, 4, f.year) || !in.Accept('-') || !in.Number(1, 2, f.month) || !in.Accept('-') ||
        !in.Number(1, 2, f.day))
        return false;
    if (in.AtEnd()) return true;
    if (!in.Accept('T') && !in.Accept(' ')) return false;
    in.SkipSpaces();
    if (!ReadClock(in, f)) return false;
    in.SkipSpaces();
    return ReadZone(in, f) && in.AtEnd();
}

// "M/d/yyyy[ h:mm[:ss][ AM|PM]]", the general form of the earlier builds.
bool ParseGeneral(std::string_view text, Fields& f) {
    Cursor in(text);
    if (!in.Number(1, 2, f.month) || !in.Accept('/') || !in.Number(1, 2, f.day) || !in.Accept('/') ||
        !in.Number(4, 4, f.year))
        return false;
    in.SkipSpaces();
    if (in.AtEnd()) return true;
    if (!ReadClock(in, f)) return false;
    in.SkipSpaces();
    bool pm = false;
    if (in.AcceptWord("PM")) pm = true;
    else if (!in.AcceptWord("AM")) return in.AtEnd();
    if (f.hour < 1 || f.hour > 12) return false;
    // Twelve counts as zero before the half day is added: 12 AM gives 0, 12 PM gives 12 and 1 PM
    // gives 13. Without a marker the function has already returned and the hour stays a 24-hour
    // value.
    f.hour = f.hour % 12 + (pm ? 12 : 0);
    in.SkipSpaces();
    return in.AtEnd();
}

// "Sat, 26 Dec 2026 13:55:04 GMT" (the weekday is optional and not checked).
bool ParseRfc1123(std::string_view text, Fields& f) {
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    Cursor in(text);
    if (std::isalpha(static_cast<unsigned char>(in.Peek()))) {
        while (std::isalpha(static_cast<unsigned char>(in.Peek()))) in.Accept(in.Peek());
        if (!in.Accept(',')) return false;
        in.SkipSpaces();
    }
    if (!in.Number(1, 2, f.day)) return false;
    in.SkipSpaces();
    f.month = 0;
    for (int i = 0; i < 12 && f.month == 0; ++i)
        if (in.AcceptWord(kMonths[i])) f.month = i + 1;
    if (f.month == 0) return false;
    in.SkipSpaces();
    if (!in.Number(4, 4, f.year)) return false;
    in.SkipSpaces();
    if (!ReadClock(in, f)) return false;
    in.SkipSpaces();
    return ReadZone(in, f) && in.AtEnd();
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<DateTime> DateTime::FromCivil(int yearValue, int monthValue, int dayValue, int hour, int minute,
                                            int second) {
    if (yearValue < 1 || yearValue > 9999) return std::nullopt;
    const year_month_day date{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                              day{static_cast<unsigned>(dayValue)}};
    // date.ok() knows month lengths and leap years, so February 30 fails here. The int values are
    // tested too, because a negative one has already been cast to unsigned.
    if (monthValue < 1 || dayValue < 1 || !date.ok()) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    // 1970-01-01 gives 0 + 719162 days, or 62135596800 seconds; 0001-01-01 gives zero, the value
    // IsZero looks for.
    const std::int64_t daysSinceStart = sys_days(date).time_since_epoch().count() + EpochOffsetDays();
    return DateTime(daysSinceStart * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

DateTime DateTime::FromUnixUtc(std::int64_t unixSeconds) {
    const std::time_t moment = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&moment, &local)) return DateTime();
    // tm counts years from 1900 and months from 0. A leap second may show as 60, which FromCivil
    // would refuse, so it is held at 59.
    return FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     std::min(local.tm_sec, 59))
        .value_or(DateTime());
}

DateTime DateTime::Now() {
    return FromUnixUtc(static_cast<std::int64_t>(std::time(nullptr)));
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
    const std::int64_t result = seconds_ + seconds;
    // Held at the zero date, so going back too far yields "no date" rather than a negative count.
    return DateTime(result < 0 ? 0 : result);
}

int DateTime::Year() const { return static_cast<int>(CivilOf(seconds_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CivilOf(seconds_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilOf(seconds_).day())); }

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", Year(), Month(), Day(), Hour(), Minute(), Second());
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    Fields f;
    // A failed reader leaves partial values behind (ISO puts 12 in the year for "12/26/2026"), so
    // the comma expressions clear the fields before the next try.
    if (!ParseIso(text, f) && !(f = Fields{}, ParseGeneral(text, f)) && !(f = Fields{}, ParseRfc1123(text, f)))
        return std::nullopt;
    auto civil = FromCivil(f.year, f.month, f.day, f.hour, f.minute, f.second);
    if (!civil || !f.zoned) return civil;
    // A moment with a zone: to UTC, then to the device's local time, as the
    // untimed dates of this game are local ones.
    const std::int64_t unixSeconds =
        civil->seconds_ - EpochOffsetDays() * kSecondsPerDay - static_cast<std::int64_t>(f.zoneOffsetSeconds);
    // For 1970-01-01T02:00+02:00 the count 62135604000 less the epoch offset leaves 7200, and less
    // the zone's 7200 leaves 0.
    return FromUnixUtc(unixSeconds);
}

bool DateTime::IsNoDate(std::string_view text) {
    if (Trim(text).empty()) return true;
    // Text that cannot be parsed is not "no date": it gives false.
    auto parsed = Parse(text);
    return parsed && parsed->IsZero();
}

}  // namespace Corvela
