/*
 * Converts flat tables to module records and back, with one data-driven test for all five table
 * shapes. A received table is read into its record, the record is turned into the table it would
 * send, and that table is compared with the expected one, so defaults, rounding and dropped fields
 * show in a single comparison. Rejected tables are checked through their error text. A second test
 * looks at the record fields directly, where a null text and an empty one can be told apart.
 */
#include "framework/ModuleRecords.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Pellorin;

namespace {

// Reads a received table of the shape into its record and makes the table
// that record sends back, so one expected table shows every field.
FlatTableRead<FlatTable> ReadAndRemake(std::string_view shape, const FlatTable& table) {
    // Joins a reader's result with the matching maker: a failed read passes its error on with no
    // value, and a successful one is made into a table with an empty error.
    auto remake = [](const auto& read, auto make) -> FlatTableRead<FlatTable> {
        if (!read) return {std::nullopt, read.error};
        return {make(*read.value), {}};
    };
    if (shape == "CheckResUpdate") return remake(ReadCheckResUpdateTable(table), MakeCheckResUpdateTable);
    if (shape == "LoadingStageProgress")
        return remake(ReadLoadingStageProgressTable(table), MakeLoadingStageProgressTable);
    if (shape == "LoadingProgress") return remake(ReadLoadingProgressTable(table), MakeLoadingProgressTable);
    if (shape == "StartLuaModule") return remake(ReadStartLuaModuleTable(table), MakeStartLuaModuleTable);
    // This reader returns the record itself and not a result with an error, so the shape has no
    // rejected case in the table below.
    if (shape == "ExitModule") return {MakeExitModuleTable(ReadExitModuleTable(table)), {}};
    // A misspelled shape in the case table fails here by name, before the empty result is compared
    // with anything.
    ADD_FAILURE() << "unknown shape " << shape;
    return {};
}

}  // namespace

TEST(ModuleRecordTables, ReadAndMakeEveryShape) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* shape;
        FlatTable received;
        // Differs from the received table wherever reading changes something, for example an id of
        // 1.5 that comes back as 2.
        std::optional<FlatTable> sent;  // nullopt: the table is rejected
        const char* error = "";
    };
    // Whole-number fields are rounded, so stage 3.5 becomes 4 and updateBytes 1.5 becomes 2.
    // Progress goes through a float: 0.45 returns as 0.45F, a slightly different double, while 0.5
    // is exact in both. Range limits follow the field's type, so stage 256 and -1 miss the
    // unsigned byte and id 3e9 is above 2147483647. A number written as text is rejected, not
    // parsed.
    const Case cases[] = {
        {"CheckResUpdate",
         {{"baseUrl", "http://127.0.0.1/res"}, {"id", 4}, {"name", "Match3"}},
         FlatTable{{"baseUrl", "http://127.0.0.1/res"}, {"id", 4}, {"name", "Match3"}}},
        // Missing base address and a rounded id; non-texts count as null and are left out.
        {"CheckResUpdate", {{"id", 1.5}, {"name", "Garden"}}, FlatTable{{"id", 2}, {"name", "Garden"}}},
        {"CheckResUpdate", {{"baseUrl", 5}, {"id", 1}, {"name", true}}, FlatTable{{"id", 1}}},
        {"CheckResUpdate", {}, FlatTable{{"id", 0}}},
        {"CheckResUpdate", {{"id", "1"}}, std::nullopt, "id holds a string (\"1\"), expected a number"},

        // Without "updateBytes" the record has 0.
        {"LoadingStageProgress",
         {{"id", 1}, {"name", "Garden"}, {"stage", 2}, {"progress", 0.5}},
         FlatTable{{"id", 1}, {"name", "Garden"}, {"stage", 2}, {"progress", 0.5}, {"updateBytes", 0}}},
        {"LoadingStageProgress",
         {{"id", 4}, {"name", "Match3"}, {"stage", 3.5}, {"progress", 0.45}, {"updateBytes", 104857600}},
         FlatTable{{"id", 4}, {"name", "Match3"}, {"stage", 4}, {"progress", 0.45F}, {"updateBytes", 104857600}}},
        {"LoadingStageProgress", {{"stage", 256}}, std::nullopt, "stage is 256, which does not fit an unsigned byte"},
        {"LoadingStageProgress", {{"stage", -1}}, std::nullopt, "stage is -1, which does not fit an unsigned byte"},
        {"LoadingStageProgress", {{"progress", 1e40}}, std::nullopt, "progress is 1e+40, which does not fit a float"},
        {"LoadingStageProgress", {{"updateBytes", nan}}, std::nullopt, "updateBytes is nan"},
        {"LoadingStageProgress", {{"id", 3e9}}, std::nullopt, "id is 3000000000, which does not fit a 32-bit integer"},

        {"ExitModule", {{"name", "Match3"}, {"portrait", true}}, FlatTable{{"name", "Match3"}, {"portrait", true}}},
        {"ExitModule", {{"name", "Match3"}}, FlatTable{{"name", "Match3"}}},
        // Lua truth: 0 is true; a name that is no text is the empty text.
        {"ExitModule", {{"portrait", 0}}, FlatTable{{"name", ""}, {"portrait", true}}},
        {"ExitModule", {{"name", 3}, {"portrait", false}}, FlatTable{{"name", ""}, {"portrait", false}}},

        {"LoadingProgress",
         {{"id", 1}, {"name", "Garden"}, {"progress", 0.45}},
         FlatTable{{"id", 1}, {"name", "Garden"}, {"progress", 0.45F}}},
        {"LoadingProgress", {{"progress", true}}, std::nullopt, "progress holds a boolean (true), expected a number"},

        {"StartLuaModule",
         {{"id", 4}, {"name", "Match3"}, {"updateBytes", 1.5}},
         FlatTable{{"id", 4}, {"name", "Match3"}, {"updateBytes", 2}}},
    };
    for (const auto& c : cases) {
        // The loop variable has to be a reference into the array, since the difference of the two
        // addresses gives the case number.
        SCOPED_TRACE(std::string(c.shape) + " case " + std::to_string(&c - cases));
        auto result = ReadAndRemake(c.shape, c.received);
        if (c.sent) {
            // Stops the test on a failed read, because the next line dereferences the value.
            ASSERT_TRUE(result) << result.error;
            EXPECT_EQ(*result.value, *c.sent);
        } else {
            ASSERT_FALSE(result);
            // The message must name the shape as well as the problem, so that a log line tells
            // which table was bad.
            EXPECT_NE(result.error.find(c.shape), std::string::npos) << result.error;
            EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        }
    }
}

// The last check passes a record with stage 2 and progress 1.0, yet expects just "id" and
// "updateBytes": the start table carries neither stage nor progress.
TEST(ModuleRecordTables, RecordsCarryTheConvertedFields) {
    // Progress arrives as the integer 1 and has to come out as the float 1.0F. "updateBytes" is
    // absent and becomes 0.
    auto stage = ReadLoadingStageProgressTable({{"id", 1}, {"name", "Garden"}, {"stage", 1}, {"progress", 1}});
    ASSERT_TRUE(stage);
    EXPECT_EQ(*stage.value, ModuleResLoadingStageInfo(ModuleInfo(1, "Garden"), 1, 1.0F, 0));

    auto server = ReadCheckResUpdateTable({{"id", 4}});
    ASSERT_TRUE(server);
    // Absent texts stay nullopt in the record, which lets the maker leave the key out. NameOrEmpty
    // is the view for callers that need a plain text.
    EXPECT_EQ(server.value->baseUrl, std::nullopt);
    EXPECT_EQ(server.value->moduleInfo.name, std::nullopt);
    EXPECT_EQ(server.value->moduleInfo.NameOrEmpty(), "");
    EXPECT_EQ(server.value->moduleInfo.id, 4);

    // A native record with a null name sends a table without "name".
    EXPECT_EQ(MakeStartLuaModuleTable(ModuleResLoadingStageInfo(ModuleInfo(2, std::nullopt), 2, 1.0F, 7)),
              (FlatTable{{"id", 2}, {"updateBytes", 7}}));
}
