#pragma once
// Calendar dates and times of the match-3 clocks (the fetched server time, the
// stored exit date), without a time zone, and their text form. Dates are
// written in one invariant form ("2026-12-26T13:55:04") and read back from it
// or from the general forms earlier builds and time services wrote
// ("12/26/2026 1:55:04 PM", "12/26/2026 13:55:04", RFC 1123, ISO 8601 with a
// zone, which is converted to the device's local time).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Corvela {

class DateTime {
public:
    DateTime() = default;  // the zero date, 0001-01-01 00:00:00, which stands for "no date"
    // Null when a field is out of range (month 13, February 30, hour 24, ...).
    [[nodiscard]] static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0,
                                                           int minute = 0, int second = 0);
    // The device's local time now, to the second.
    [[nodiscard]] static DateTime Now();
    // The local time of a moment given in seconds since 1970-01-01 UTC.
    [[nodiscard]] static DateTime FromUnixUtc(std::int64_t unixSeconds);

    [[nodiscard]] bool IsZero() const { return seconds_ == 0; }
    [[nodiscard]] DateTime AddSeconds(std::int64_t seconds) const;
    // Seconds from `from` to this date (negative when this date is earlier).
    [[nodiscard]] std::int64_t SecondsSince(const DateTime& from) const { return seconds_ - from.seconds_; }

    [[nodiscard]] int Year() const;
    [[nodiscard]] int Month() const;
    [[nodiscard]] int Day() const;
    [[nodiscard]] int Hour() const { return static_cast<int>(seconds_ % 86400 / 3600); }
    [[nodiscard]] int Minute() const { return static_cast<int>(seconds_ % 3600 / 60); }
    [[nodiscard]] int Second() const { return static_cast<int>(seconds_ % 60); }

    // The invariant text form, "yyyy-MM-ddTHH:mm:ss".
    [[nodiscard]] std::string ToString() const;
    // Any form named at the top of this header; surrounding white space is
    // ignored. Null for a text that is not a date.
    [[nodiscard]] static std::optional<DateTime> Parse(std::string_view text);
    // True for the empty text and for any text of the zero date (older
    // builds wrote it as "1/1/0001 12:00:00 AM").
    [[nodiscard]] static bool IsNoDate(std::string_view text);

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    explicit DateTime(std::int64_t seconds) : seconds_(seconds) {}
    std::int64_t seconds_ = 0;  // since 0001-01-01 00:00:00
};

}  // namespace Corvela
