#pragma once
// The device's local date and time as the platform layer reads it (the age
// test of the identity check, cache-defeating URL suffixes, capture file
// names). Tests replace the source to pin "now".
#include <functional>

namespace GameCenterSDK {

struct MLocalDateTime {
    int year = 1970;
    int month = 1;  // 1 .. 12
    int day = 1;    // 1 .. 31
    int hour = 0;   // 0 .. 23
    int minute = 0;
    int second = 0;
};

class MLocalClock {
public:
    [[nodiscard]] static MLocalDateTime Now();
    // Replaces the device clock until Reset (tests).
    static void SetSource(std::function<MLocalDateTime()> source);
    static void Reset();
};

}  // namespace GameCenterSDK
