/*
 * Reads and writes three settings records as JSON. Reading has two levels of failure: text that is
 * no JSON object gives no record and an error for the caller, while a single field of the wrong
 * type keeps its default and adds an error line. Absent fields keep their defaults silently. One
 * record hides its value in such messages, and the last test loads a record through the engine's
 * resource system and compares it with the file on disk.
 */
#include "framework/Settings.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "support/CapturedLog.h"

using namespace Pellorin;

// Absence is normal for a settings text, so it leaves neither a field error nor a log line.
TEST(LineSettings, FieldsMissingFromTheTextKeepTheirDefaults) {
    testing_support::CapturedLog log;
    auto read = LineSettings::FromJson(R"({"resUrl": "http://127.0.0.1/res", "launchModuleID": 1, "launchModuleName": "Garden"})");
    ASSERT_TRUE(read) << read.error;
    const LineSettings& s = *read.value;
    EXPECT_EQ(s.resUrl, "http://127.0.0.1/res");
    EXPECT_EQ(s.launchModuleID, 1);
    EXPECT_EQ(s.launchModuleName, "Garden");
    EXPECT_EQ(s.version, "1.0.0");
    EXPECT_EQ(s.versionCode, 100);
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.log, 0);
    EXPECT_EQ(s.enableNppa, 0);
    EXPECT_EQ(s.abUrl, "");
    EXPECT_EQ(s.shareUrl, "");
    EXPECT_EQ(s.downloadUrl, "");
    EXPECT_TRUE(read.fieldErrors.empty());
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

// Numbers and texts are not converted into each other: 2 is no version text and "101" is no
// number. 4294967296 is 2 to the power 32 and does not fit 32 bits. The unknown "futureKey" is
// passed over without a message.
TEST(LineSettings, WrongTypedFieldsKeepDefaultsWithAnErrorLineEach) {
    testing_support::CapturedLog log;
    auto read = LineSettings::FromJson(
        R"({"version": 2, "versionCode": "101", "log": 1.5, "language": 4294967296, "enableNppa": 1.0,
            "resUrl": null, "shareUrl": "http://127.0.0.1/share", "futureKey": [1, 2]})");
    ASSERT_TRUE(read) << read.error;
    const LineSettings& s = *read.value;
    EXPECT_EQ(s.version, "1.0.0");
    EXPECT_EQ(s.versionCode, 100);
    EXPECT_EQ(s.log, 0);
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.enableNppa, 1);  // a whole number written with a fraction is still a whole number
    EXPECT_EQ(s.resUrl, "");     // null keeps the default without complaint
    EXPECT_EQ(s.shareUrl, "http://127.0.0.1/share");
    // The language line comes before the log line although the text has them the other way round,
    // so messages do not follow the order of the text.
    const std::vector<std::string> expected = {
        "[ERROR] LineSettings: field \"version\" holds an integer (2), expected a text; keeping \"1.0.0\".",
        "[ERROR] LineSettings: field \"versionCode\" holds a text (\"101\"), expected a 32-bit integer; keeping 100.",
        "[ERROR] LineSettings: field \"language\" holds an integer (4294967296), expected a 32-bit integer; keeping 1.",
        "[ERROR] LineSettings: field \"log\" holds a number (1.5), expected a 32-bit integer; keeping 0.",
    };
    EXPECT_EQ(read.fieldErrors, expected);
    // The same lines go to the caller and to the log, in the same order.
    EXPECT_EQ(log.Errors(), expected);
}

TEST(LineSettings, TextThatIsNoJsonObjectIsAFailedAttempt) {
    testing_support::CapturedLog log;
    // The samples are an empty text, a cut-off object, a web server's error page and a complete
    // object with extra characters behind it. The last must not pass as an empty object.
    for (const char* text : {"", "{\"resUrl\": ", "<html>502 Bad Gateway</html>", "{} trailing"}) {
        SCOPED_TRACE(text);
        auto read = LineSettings::FromJson(text);
        EXPECT_FALSE(read);
        EXPECT_NE(read.error.find("LineSettings: the text is not valid JSON"), std::string::npos) << read.error;
    }
    // A valid JSON text of the wrong kind gets its own message, which names the type found.
    auto array = LineSettings::FromJson("[1, 2]");
    EXPECT_FALSE(array);
    EXPECT_EQ(array.error, "LineSettings: the JSON text holds an array, expected an object");
    EXPECT_FALSE(log.HasErrorsOrExceptions());  // the caller reports the failed attempt
}

// Values are set away from their defaults before the round trip, because a field dropped by the
// writer or the reader would otherwise come back equal by its default.
TEST(Settings, EachRecordSurvivesItsOwnJson) {
    LineSettings line;
    line.version = "1.0.1";
    line.versionCode = 101;
    line.resUrl = "file:///srv/res";
    line.log = 2;
    line.launchModuleID = 1;
    line.launchModuleName = "Garden";
    line.enableNppa = 1;
    auto lineBack = LineSettings::FromJson(line.ToJson());
    ASSERT_TRUE(lineBack) << lineBack.error;
    EXPECT_EQ(*lineBack.value, line);
    // Field order on disk is the declaration order.
    EXPECT_EQ(line.ToJsonObject().begin().key(), "version");
    EXPECT_EQ((--line.ToJsonObject().end()).key(), "enableNppa");

    // The initializers are positional, so reordering the fields of the record would change what
    // this line sets.
    LocalSettings local{"1.2.0", 120, "18031", "http://127.0.0.1:8080", "line.json", "app-key"};
    auto localBack = LocalSettings::FromJson(local.ToJson());
    ASSERT_TRUE(localBack) << localBack.error;
    EXPECT_EQ(*localBack.value, local);

    StorageSettings storage{"0123456789abcdef0123456789abcdef"};
    auto storageBack = StorageSettings::FromJson(storage.ToJson());
    ASSERT_TRUE(storageBack) << storageBack.error;
    EXPECT_EQ(*storageBack.value, storage);
}

TEST(LocalSettings, DefaultsAndPartialAsset) {
    // Leaves out both version fields, which the expected record holds at "1.0.0" and 100. The line
    // is a text here, not a number.
    auto read = LocalSettings::FromJson(R"({"line": "180", "lineUrl": "http://127.0.0.1", "lineFile": "l.json"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read.value, (LocalSettings{"1.0.0", 100, "180", "http://127.0.0.1", "l.json", ""}));
}

TEST(StorageSettings, AWrongTypedKeyIsReportedWithoutItsValue) {
    testing_support::CapturedLog log;
    // The number is above the signed 64-bit limit of about 9.22e18 but fits an unsigned one, so
    // the parser still classes it as an integer and not as a fraction.
    auto read = StorageSettings::FromJson(R"({"secretKey": 12345678901234567890})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value->secretKey, "");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0],
              "[ERROR] StorageSettings: field \"secretKey\" holds an integer (hidden), expected a text; keeping its "
              "default.");
    // Looks for the first ten digits anywhere in the log, so a shortened copy of the value would
    // be found as well.
    EXPECT_FALSE(log.HasContaining("1234567890"));
}

// Parts of the game that run without the framework's start (a level scene on its
// own) still read the settings asset as the asset it is.
TEST(LocalSettings, LoadsTheShippedAssetWithoutTheGameRegistered) {
    engine::Application::SetResourcesPath((std::filesystem::path(testing_support::ContentDir()) / "resources").string());
    // Takes the type's registration away, so the load has to succeed without it.
    engine::ComponentRegistry::Unregister("Pellorin.LocalSettings");
    // Releases assets that are no longer in use, so that a record loaded earlier does not answer
    // in place of a fresh read.
    engine::Resources::UnloadUnusedAssets();
    testing_support::CapturedLog log;
    std::string error;
    auto settings = LocalSettings::LoadFromResources(&error);
    ASSERT_NE(settings, nullptr) << error;
    // The file is parsed separately and supplies the expected values, so editing the shipped
    // settings does not break the test. A missing "line" or "version" makes at() throw and fails
    // it.
    std::ifstream file(std::filesystem::path(testing_support::ContentDir()) / "resources" / "LocalSettings.asset.json");
    const auto shipped = nlohmann::json::parse(file);
    EXPECT_EQ(settings->line, shipped.at("line").get<std::string>());
    EXPECT_EQ(settings->version, shipped.at("version").get<std::string>());
    // Comparing with an empty list, not just its size, prints the logged errors when the check
    // fails.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    engine::Resources::UnloadUnusedAssets();
}
