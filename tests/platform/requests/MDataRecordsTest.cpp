#include <gtest/gtest.h>

#include <string>

#include "platform/requests/MDataCodeInfo.h"
#include "platform/requests/MDataPlayerInfo.h"
#include "platform/requests/MDataUnionInfo.h"

using namespace GameCenterSDK;

namespace {

MDataPlayerInfo Player(const std::string& text) {
    auto parsed = MDataPlayerInfo::Parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(MDataPlayerInfo{});
}

TEST(MDataPlayerInfo, ReadsPiecesInAnyOrder) {
    const auto inOrder = Player("unionid={u1};nickname={Ann};sex={2};headimgurl={http://h/a.png}");
    EXPECT_EQ(inOrder.unionid, "u1");
    EXPECT_EQ(inOrder.nickname, "Ann");
    EXPECT_EQ(inOrder.sex, 2);
    EXPECT_EQ(inOrder.headimgurl, "http://h/a.png");
    EXPECT_EQ(Player("sex={2};headimgurl={http://h/a.png};nickname={Ann};unionid={u1}"), inOrder);
    EXPECT_EQ(Player("unionid={u1};;nickname={Ann};;sex={2};;headimgurl={http://h/a.png}"), inOrder);
}

TEST(MDataPlayerInfo, EdgeCasesOfThePieceGrammar) {
    // the last piece lacks its closing brace: that field is missing, the others are read
    const auto open = Player("unionid={u1};nickname={Ann");
    EXPECT_EQ(open.unionid, "u1");
    EXPECT_FALSE(open.nickname.has_value());
    // no sex piece: 0; a later piece of the same key wins
    const auto twice = Player("nickname={a};nickname={b}");
    EXPECT_EQ(twice.nickname, "b");
    EXPECT_EQ(twice.sex, 0);
    // a value keeps everything up to the last brace of its piece
    EXPECT_EQ(Player("nickname={a}b{c}").nickname, "a}b{c");
    // a piece that starts with a key but has no "key={" sets that field missing
    EXPECT_FALSE(Player("unionid={u};unionidx={v}").unionid.has_value());
    // a piece that starts with no key is ignored
    EXPECT_EQ(Player("x={1};unionid={u}").unionid, "u");
    EXPECT_EQ(Player("sex={ -3 }").sex, -3);
}

TEST(MDataPlayerInfo, BadSexFailsTheWholeParse) {
    for (const char* text : {"sex={}", "sex={x}", "unionid={u};sex={1.5}", "sex={2147483648}"})
        EXPECT_FALSE(MDataPlayerInfo::Parse(std::string(text)).has_value()) << text;
}

TEST(MDataPlayerInfo, EmptyTextAndTextForm) {
    EXPECT_EQ(Player(""), MDataPlayerInfo{});
    EXPECT_EQ(MDataPlayerInfo::Parse(std::nullopt), MDataPlayerInfo{});
    EXPECT_EQ(MDataPlayerInfo{}.toString(), "unionid={};nickname={};sex={0};headimgurl={}");
    const auto record = Player("unionid={u1};nickname={A{b}};sex={1};headimgurl={h}");
    EXPECT_EQ(Player(record.toString()), record);
    // a missing field is written as nothing and comes back empty
    auto missing = Player("nickname={x");
    EXPECT_EQ(missing.toString(), "unionid={};nickname={};sex={0};headimgurl={}");
}

TEST(MDataCodeInfo, ShareAndCommunityRecords) {
    const auto share = MDataShareInfo::Parse(std::string("code={45};msg={ok};data={image5937.png}"));
    EXPECT_EQ(share.Code(), "45");
    EXPECT_EQ(share.Msg(), "ok");
    EXPECT_EQ(share.Data(), "image5937.png");
    EXPECT_EQ(share.toString(), "code={45};msg={ok};data={image5937.png}");
    // "msgid" starts with "msg" but holds no "msg={": the message goes missing
    EXPECT_FALSE(MDataShareInfo::Parse(std::string("msg={a};msgid={x}")).Msg().has_value());
    EXPECT_EQ(MDataTapTapInfo::Parse(std::string("data={12}")).Data(), "12");
    EXPECT_EQ(MDataTapTapInfo::Parse(std::nullopt).toString(), "code={};msg={};data={}");
}

TEST(MDataUnionInfo, DataPartIsReadAsJson) {
    auto parsed = MDataUnionInfo::Parse(std::string(R"(code={51};msg={Show RewardAd OK!};data={{"adType":0,"adAward":5}})"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Code(), "51");
    EXPECT_EQ(parsed->Data(), R"({"adType":0,"adAward":5})");
    ASSERT_TRUE(parsed->mReturnData().has_value());
    EXPECT_EQ(parsed->mReturnData()->adType, 0);
    EXPECT_EQ(parsed->mReturnData()->adAward, 5);
    // the ReturnData is not part of the text form
    EXPECT_EQ(parsed->toString(), R"(code={51};msg={Show RewardAd OK!};data={{"adType":0,"adAward":5}})");

    auto partial = MDataUnionInfo::Parse(std::string(R"(data={{"adType": -1, "other": "x"}})"));
    ASSERT_TRUE(partial && partial->mReturnData());
    EXPECT_EQ(partial->mReturnData()->adType, -1);
    EXPECT_EQ(partial->mReturnData()->adAward, 0);

    auto empty = MDataUnionInfo::Parse(std::string("code={50};data={}"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_FALSE(empty->mReturnData().has_value());

    for (const char* bad : {"data={not json}", R"(data={{"adType":"0"}})", "data={[1,2]}", R"(data={{"adAward":1.5}})"})
        EXPECT_FALSE(MDataUnionInfo::Parse(std::string(bad)).has_value()) << bad;
}

}  // namespace
