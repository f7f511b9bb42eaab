/*
 * Checks the download plan that Compare draws up from the server's and the device's bundle lists.
 * The plan tests build their lists in memory with Entry and Context, then pass the code half first
 * and the asset half second, each as server list, device list and update flag. The plan comes back
 * as ordered download keys, their sizes, the expected entries and the refusals. A key is the
 * half's folder plus the entry's path, such as "lua/garden_lua" or "ab/ui". Contexts go in by
 * address, so they have to be locals that outlive the call.
 */
#include "resources/BundleListComparison.h"

#include <gtest/gtest.h>

#include "support/CapturedLog.h"

namespace {

using namespace AssetBundles;

// One name serves as asset name, bundle name and path; a test that needs them to differ overwrites
// the field afterwards.
AssetBundleInfo Entry(const std::string& name, int version, const std::string& check, std::int64_t size) {
    return AssetBundleInfo(name, name, true, version, check, name, size);
}

AssetBundleContext Context(std::vector<AssetBundleInfo> entries) {
    AssetBundleContext context;
    context.assetBundleInfoList = std::move(entries);
    return context;
}

TEST(BundleListComparison, SafePaths) {
    struct Case {
        const char* path;
        bool safe;
    };
    // Two dots are refused only as a whole segment: "..bundle" and "a..b/c" pass, while "a/.."
    // fails although it climbs no higher than its start. Empty segments fail as well, as in "a//b"
    // and "a/".
    const Case cases[] = {
        {"scenes", true},         {"sub/dir/bundle.v2", true}, {"..bundle", true},   {"a..b/c", true},
        {"", false},              {"/etc/passwd", false},      {"..", false},        {"../outside", false},
        {"a/../../b", false},     {"a/..", false},             {"a\\b", false},      {"a//b", false},
        {"a/", false},            {"/", false},                {"a/./b", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeBundlePath(c.path), c.safe) << c.path;
    // The length is given because a view made from the literal alone would stop at the NUL and
    // test just "a".
    EXPECT_FALSE(IsSafeBundlePath(std::string_view("a\0b", 3)));
}

TEST(BundleListComparison, FirstInstallFetchesEverythingCodeFirst) {
    auto code = Context({Entry("garden_lua", 1, "c1", 10)});
    auto assets = Context({Entry("ab", 1, "m", 5), Entry("scenes", 2, "s", 100), Entry("ui", 1, "u", 7)});
    auto plan = BundleListComparison::Compare({&code, nullptr, true}, {&assets, nullptr, true});
    EXPECT_EQ(plan.updateList, (std::vector<std::string>{"lua/garden_lua", "ab/ab", "ab/scenes", "ab/ui"}));
    EXPECT_EQ(plan.needUpdateSize, 122);
    EXPECT_EQ(plan.updateSizeDict.at("ab/scenes"), 100);
    EXPECT_EQ(plan.expected.at("ab/scenes").checkCode, "s");
    EXPECT_TRUE(plan.rejected.empty());
}

TEST(BundleListComparison, OnlyNewOrChangedBundlesOfUpdatedHalves) {
    auto deviceCode = Context({Entry("garden_lua", 1, "c1", 10)});
    auto serverCode = Context({Entry("garden_lua", 2, "c2", 11)});
    auto deviceAssets = Context({Entry("ab", 1, "m", 5), Entry("scenes", 1, "s", 100), Entry("ui", 1, "u", 7),
                                 Entry("old", 1, "o", 3)});
    // "scenes" agrees in version and check code and drops out, "ab" differs by version, and "new"
    // has no device entry. In the plan "ab/new" follows "ab/ui": the server list's order is kept,
    // not an alphabetical one.
    auto serverAssets = Context({Entry("ab", 2, "m2", 6), Entry("scenes", 1, "s", 100),
                                 Entry("ui", 1, "u-changed", 7), Entry("new", 1, "n", 9)});

    auto plan = BundleListComparison::Compare({&serverCode, &deviceCode, true}, {&serverAssets, &deviceAssets, true});
    // Same version but another check code counts as changed; "old" exists only on the device and stays unlisted.
    EXPECT_EQ(plan.updateList, (std::vector<std::string>{"lua/garden_lua", "ab/ab", "ab/ui", "ab/new"}));
    // The sizes are the server's: garden_lua counts 11, not the 10 of the device's entry.
    EXPECT_EQ(plan.needUpdateSize, 11 + 6 + 7 + 9);

    auto assetsOnly =
        BundleListComparison::Compare({&serverCode, &deviceCode, false}, {&serverAssets, &deviceAssets, true});
    EXPECT_EQ(assetsOnly.updateList, (std::vector<std::string>{"ab/ab", "ab/ui", "ab/new"}));

    auto nothing = BundleListComparison::Compare({&serverCode, &deviceCode, false}, {&serverAssets, &deviceAssets, false});
    EXPECT_TRUE(nothing.updateList.empty());
    EXPECT_EQ(nothing.needUpdateSize, 0);
}

TEST(BundleListComparison, UnsafePathsAndNegativeSizesAreRefused) {
    auto code = Context({Entry("garden_lua", 1, "c", 10)});
    auto assets = Context({Entry("ab", 1, "m", 5), Entry("ui", 1, "u", 7), Entry("evil", 1, "e", 1)});
    assets.assetBundleInfoList[2].path = "../../escape";
    assets.assetBundleInfoList[1].byteSize = -1;
    // A refused entry also counts when the device already has that version: the list is installed whole.
    auto device = Context({Entry("evil", 1, "e", 1)});
    device.assetBundleInfoList[0].path = "../../escape";

    auto plan = BundleListComparison::Compare({&code, nullptr, true}, {&assets, &device, true});
    // Stops here on a wrong count, since the next lines index the list. Refusals follow list
    // order, so "ui" at index 1 comes before "evil" at index 2.
    ASSERT_EQ(plan.rejected.size(), 2u);
    EXPECT_NE(plan.rejected[0].find("negative size -1"), std::string::npos) << plan.rejected[0];
    EXPECT_NE(plan.rejected[1].find("../../escape"), std::string::npos) << plan.rejected[1];
    EXPECT_EQ(plan.updateList, (std::vector<std::string>{"lua/garden_lua", "ab/ab"}));
}

TEST(BundleListComparison, RepeatedKeyKeepsTheFirstEntry) {
    testing_support::CapturedLog log;
    auto code = Context({});
    auto first = Entry("ui", 1, "first", 7);
    auto second = Entry("ui2", 1, "second", 9);
    // The key comes from the path, so the bundle named "ui2" also claims "ab/ui".
    second.path = "ui";
    auto assets = Context({first, second});
    auto plan = BundleListComparison::Compare({&code, nullptr, true}, {&assets, nullptr, true});
    EXPECT_EQ(plan.updateList, std::vector<std::string>{"ab/ui"});
    EXPECT_EQ(plan.expected.at("ab/ui").checkCode, "first");
    EXPECT_EQ(plan.needUpdateSize, 7);
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{
                                  "[WARNING] Download key ab/ui is listed twice (bundle ui2); the first entry is used."});
}

}  // namespace
