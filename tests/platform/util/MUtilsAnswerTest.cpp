#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "platform/util/MUtils.h"
#include "platform/util/NumberText.h"

using GameCenterSDK::MUtils;

namespace {

struct AnswerCase {
    const char* text;
    const char* code;
    const char* msg;
    const char* info;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.text)); }

class AnswerGrammar : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerGrammar, SplitsIntoCodeMessageAndInfo) {
    const AnswerCase& c = GetParam();
    auto parsed = MUtils::StringToDictionary(std::string(c.text));
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed["code"], c.code);
    EXPECT_EQ(parsed["msg"], c.msg);
    EXPECT_EQ(parsed["info"], c.info);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AnswerGrammar,
    ::testing::Values(
        AnswerCase{"code=12&msg=ok&info=unionid={u1};nickname={n}", "12", "ok", "unionid={u1};nickname={n}"},
        AnswerCase{"code=17&msg=ok", "17", "ok", ""},
        // greedy groups: the message runs to the last "&info=", the code to the last "&msg=" before it
        AnswerCase{"code=45&msg=a&info=b&info=c", "45", "a&info=b", "c"},
        AnswerCase{"code=12&msg=a&msg=b&info=c", "12&msg=a", "b", "c"},
        AnswerCase{"code=17&msg=a&msg=b", "17&msg=a", "b", ""},
        AnswerCase{"code=51&msg=", "51", "", ""},
        AnswerCase{"code=&msg=&info=", "", "", ""},
        // text before "code=" and after the matched line is ignored
        AnswerCase{"xx code=45&msg=m", "45", "m", ""},
        AnswerCase{"code=52&msg=first line\nsecond line", "52", "first line", ""},
        // a "&msg=" after the last "&info=" cannot serve: the code ends at the earlier one
        AnswerCase{"code=1&msg=a&info=b&msg=c", "1", "a", "b&msg=c"},
        // the parts cannot span lines; a later line may hold the match
        AnswerCase{"code=12&msg=a\nb&info=c", "", "", ""},
        AnswerCase{"noise\ncode=46&msg=x&info=y", "46", "x", "y"},
        AnswerCase{"code=12 msg=ok", "", "", ""},
        AnswerCase{"", "", "", ""},
        // only a line feed ends a part; a carriage return is text
        AnswerCase{"code=51&msg=a\rb", "51", "a\rb", ""}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) {
        // The case's place, then its text with what a test name cannot hold as "_".
        std::string name = "Case" + std::to_string(info.index);
        if (*info.param.text) name += "_";
        for (const char* c = info.param.text; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(AnswerGrammar, AbsentTextGivesEmptyMap) { EXPECT_TRUE(MUtils::StringToDictionary(std::nullopt).empty()); }

TEST(NumberText, ReadsDecimalIntegersWithSignAndWhiteSpace) {
    using GameCenterSDK::TryParseInt32;
    EXPECT_EQ(TryParseInt32("12"), 12);
    EXPECT_EQ(TryParseInt32(" \t-7 \n"), -7);
    EXPECT_EQ(TryParseInt32("+0"), 0);
    EXPECT_EQ(TryParseInt32("2147483647"), 2147483647);
    EXPECT_EQ(TryParseInt32("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"", " ", "+", "12&msg=a", "2147483648", "-2147483649", "1 2", "0x10", "１２", "1.0"})
        EXPECT_FALSE(TryParseInt32(bad).has_value()) << bad;
    EXPECT_EQ(GameCenterSDK::TryParseInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_FALSE(GameCenterSDK::TryParseInt64("9223372036854775808").has_value());
}

}  // namespace
