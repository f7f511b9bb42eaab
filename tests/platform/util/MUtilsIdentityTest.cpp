/*
 * Tests the check of 18-character identity numbers and the adult test on birth dates, both of
 * which compare a date with today. The fixture fixes the local clock at 15 March 2024, so the rows
 * for "18 today" and "18 tomorrow" stay true whenever the tests run. It also captures the log,
 * which one test searches for personal data and another for the expected error.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/util/MLocalClock.h"
#include "platform/util/MUtils.h"
#include "support/CapturedLog.h"

using GameCenterSDK::MLocalClock;
using GameCenterSDK::MLocalDateTime;
using GameCenterSDK::MUtils;

namespace {

// Every check runs on 15 March 2024.
class IdentityCheck : public ::testing::Test {
protected:
    void SetUp() override {
        MLocalClock::SetSource([] { return MLocalDateTime{2024, 3, 15, 10, 0, 0}; });
    }
    // The clock source is process-wide; without the reset, later tests would still live on the
    // fixed day.
    void TearDown() override { MLocalClock::Reset(); }
    testing_support::CapturedLog log_;
};

// One row of the table; the last field is printed when the row fails, so a failure says which rule
// was broken.
struct IdCase {
    const char* number;
    bool accepted;
    const char* why;
};

// The last character is a check over the first 17. For 110105199003071239 the weighted sum is 190,
// 190 mod 11 is 3, and 3 stands for "9". The "18 tomorrow" row has a matching check digit too (152
// mod 11 is 9, which stands for "3"), so its date alone gets it refused. A new row for one rule
// should likewise satisfy the others.
TEST_F(IdentityCheck, AcceptsOnlyWellFormedAdultNumbers) {
    const IdCase cases[] = {
        {"110105199003071239", true, "valid, born 1990"},
        {"440301198501010014", true, "valid, other region"},
        {"11010519900307101x", true, "check character x"},
        {"11010519900307101X", true, "check character X"},
        {"110105200603151238", true, "turns 18 today"},
        {"110105200603161233", false, "turns 18 tomorrow"},
        {"110105202406011235", false, "born less than a year ago"},
        {"110105203001011231", false, "born in the future"},
        {"11010519900307123", false, "17 characters"},
        {"1101051990030712390", false, "19 characters"},
        {"010105199003071239", false, "first digit 0"},
        {"100105199003071237", false, "region 10 not listed"},
        {"990105199003071232", false, "region 99 not listed"},
        {"110105199002301231", false, "30 February"},
        {"110105199003071238", false, "wrong check digit"},
        {"11010519900307101y", false, "check character not a digit or x"},
        {"1101051990030712a9", false, "letter in the first 17"},
        {" 10105199003071239", false, "leading blank"},
        {"", false, "empty"},
    };
    for (const auto& c : cases) EXPECT_EQ(MUtils::CheckIDCardNumberFormat(std::string(c.number)), c.accepted) << c.why;
    EXPECT_FALSE(MUtils::CheckIDCardNumberFormat(std::nullopt));
}

TEST_F(IdentityCheck, NeverLogsTheNumberBirthDateOrAge) {
    (void)MUtils::CheckIDCardNumberFormat(std::string("110105199003071239"));
    (void)MUtils::CheckIDCardNumberFormat(std::string("110105202406011235"));
    (void)MUtils::CalculateAge("2006-02-30");
    // Lines of every level are searched, not just errors. The years are those of the three inputs.
    // The search minds case, so the permitted message about a "birth date" does not match
    // "BirthDay".
    for (const auto& line : log_.Lines()) {
        EXPECT_EQ(line.message.find("1990"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("2024"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("2006"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("Age"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("BirthDay"), std::string::npos) << line.message;
    }
}

// The result is a flag and not a number of years: 0 means 18 or older, 1 means younger.
TEST_F(IdentityCheck, CalculateAgeTellsAdultsFromMinors) {
    EXPECT_EQ(MUtils::CalculateAge("2006-03-15"), 0);  // 18 today
    EXPECT_EQ(MUtils::CalculateAge("2006-03-16"), 1);  // 18 tomorrow
    EXPECT_EQ(MUtils::CalculateAge("2006-04-01"), 1);  // later month
    EXPECT_EQ(MUtils::CalculateAge("1900-01-01"), 0);
    EXPECT_EQ(MUtils::CalculateAge("2000-02-29"), 0);  // leap day is a real date
}

TEST_F(IdentityCheck, UnreadableBirthDateCountsAsNotAdult) {
    // Apart from the empty text, these carry years that would make an adult, so the answer 1 can
    // only come from the text being refused as a date.
    for (const char* bad : {"2006-02-30", "1999-02-29", "0000-01-01", "1990-13-01", "1990/01/01", "19900101", ""})
        EXPECT_EQ(MUtils::CalculateAge(bad), 1) << bad;
    EXPECT_TRUE(log_.Has(engine::LogType::Error, "[PellorinSDK] Msg:birth date is not a valid yyyy-MM-dd date"));
}

}  // namespace
