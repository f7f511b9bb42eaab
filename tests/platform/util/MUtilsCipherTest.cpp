/*
 * Tests the digests, the DES text cipher and the signed form post of MUtils. The cipher tests go
 * from text to cipher text and back, and also look at how failures are answered and logged. The
 * configured IV is process-wide state, so the test that changes it has to put it back. The post
 * tests talk to a local HTTP server and read the recorded requests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/util/MCipherSettings.h"
#include "platform/util/MUtils.h"
#include "support/CapturedLog.h"
#include "support/HttpServer.h"

using GameCenterSDK::MCipherSettings;
using GameCenterSDK::MUtils;

namespace {

TEST(MUtilsDigests, Md5InBothLetterCases) {
    EXPECT_EQ(MUtils::MD5Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MUtils::CreateMD5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(MUtils::MD5Encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MUtilsCipher, RoundTripWithTheSameKeyText) {
    auto cipher = MUtils::EncryptDES("花园 garden", "abcdef");
    ASSERT_TRUE(cipher.has_value());
    EXPECT_NE(*cipher, "花园 garden");
    EXPECT_EQ(MUtils::DecryptDES(*cipher, "abcdef"), "花园 garden");
    // the key is filled with "z" to eight characters, so these two are one key
    EXPECT_EQ(MUtils::DecryptDES(*cipher, "abcdefzz"), "花园 garden");
    // Characters after the eighth are dropped, so this key is cut to "abcdefzz", the same as the
    // filled-up one.
    EXPECT_EQ(MUtils::DecryptDES(*cipher, "abcdefzzEXTRA"), "花园 garden");
    // DES ignores the lowest bit of each key byte, so a wrong key must differ in more than that
    // bit: "a" is 0x61 and "z" is 0x7A.
    EXPECT_NE(MUtils::DecryptDES(*cipher, "zbcdef"), "花园 garden");
}

TEST(MUtilsCipher, FileCipherUsesTheConfiguredKeyAndIV) {
    auto shipped = MUtils::FileEncrypt("level 12");
    ASSERT_TRUE(shipped.has_value());
    EXPECT_EQ(MUtils::FileDecrypt(*shipped), "level 12");
    EXPECT_EQ(*shipped, *MUtils::EncryptDES("level 12", MCipherSettings::KeyText()));

    MCipherSettings::SetKeysIV({1, 2, 3, 4, 5, 6, 7, 8});
    auto otherIV = MUtils::FileEncrypt("level 12");
    // The reset stands before the assertions because a failed ASSERT leaves the test at once and
    // would hand the changed IV to later tests.
    MCipherSettings::Reset();
    ASSERT_TRUE(otherIV.has_value());
    EXPECT_NE(*otherIV, *shipped);
}

TEST(MUtilsCipher, FailedEncryptionNeverAnswersThePlainText) {
    testing_support::CapturedLog log;
    // eight characters that are 24 bytes in UTF-8: no DES key
    EXPECT_FALSE(MUtils::EncryptDES("secret", "钥匙钥匙钥匙钥匙").has_value());
    ASSERT_EQ(log.Errors().size(), 1u);
    // The one error line may report the failure but must not carry the text that was to be
    // encrypted.
    EXPECT_EQ(log.Errors()[0].find("secret"), std::string::npos);
}

TEST(MUtilsCipher, TextThatDoesNotDecryptComesBackUnchanged) {
    EXPECT_EQ(MUtils::DecryptDES("not base64 !", "abcdef"), "not base64 !");
    EXPECT_EQ(MUtils::DecryptDES("AAAAAAAAAAA=", "abcdef"), "AAAAAAAAAAA=");  // wrong padding after decryption
}

TEST(MUtilsPost, SignedFormIsUrlEncodedAndSignedOverRawValues) {
    testing_support::HttpServer server;
    server.Serve("/pay", "accepted", "text/plain");
    const std::string answer = MUtils::GetPostResult(server.url() + "/pay", {{"a", "1"}, {"b", "2"}}, "key");
    EXPECT_EQ(answer, "accepted");
    auto requests = server.Requests("/pay");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    // The signature is the upper-case MD5 of the values in order with the key behind them, without
    // names or separators: "1", "2" and "key" give "12key".
    EXPECT_EQ(requests[0].body, "a=1&b=2&sign=" + MUtils::CreateMD5Hash("12key"));

    (void)MUtils::GetPostResult(server.url() + "/pay", {{"n&x", "a b=c"}}, "k");
    // The body carries escaped text ("&" as %26, space as +, "=" as %3D), while the digest is
    // taken over the raw value "a b=c" followed by "k".
    EXPECT_EQ(server.Requests("/pay")[1].body, "n%26x=a+b%3Dc&sign=" + MUtils::CreateMD5Hash("a b=ck"));
}

TEST(MUtilsPost, ServerFailureReachesTheCaller) {
    testing_support::HttpServer server;
    server.Serve("/pay", "ok", "text/plain");
    // The injected 500 takes the place of the served "ok", so a normal return here would mean that
    // the status was ignored.
    server.FailNext("/pay", 500);
    EXPECT_THROW((void)MUtils::GetPostResult(server.url() + "/pay", {{"a", "1"}}, "k"), std::runtime_error);
}

}  // namespace
