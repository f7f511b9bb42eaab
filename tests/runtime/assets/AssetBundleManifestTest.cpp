/*
 * Checks the list of bundles and their dependencies, both as built in memory and after a trip
 * through bundle bytes. ExpectSampleAnswers holds the answers for the graph of SampleManifest, and
 * both routes must pass it, so anything lost or reordered in the stored form shows up. Text that
 * is no valid manifest gives an empty result and one error naming its source, whereas the
 * constructor throws.
 */
#include "runtime/assets/AssetBundleManifest.h"

#include <gtest/gtest.h>

#include "runtime/assets/AssetBundleFile.h"
#include "support/CapturedLog.h"

namespace {

using engine::AssetBundle;
using engine::AssetBundleManifest;
using Names = std::vector<std::string>;

//   scenes -> ui, common     ui -> common, fonts     common -> textures
//   loop_a <-> loop_b        textures, fonts: none
AssetBundleManifest SampleManifest() {
    // Bundles may name dependencies that come later in the list, as "scenes" does with "ui", so
    // names can be checked only once the whole list is known.
    return AssetBundleManifest({
        {"scenes", {"ui", "common"}},
        {"ui", {"common", "fonts"}},
        {"common", {"textures"}},
        {"textures", {}},
        {"fonts", {}},
        {"loop_a", {"loop_b"}},
        {"loop_b", {"loop_a", "textures"}},
    });
}

void ExpectSampleAnswers(const AssetBundleManifest& manifest) {
    // The answer keeps the order in which the bundles were given; it is not sorted.
    EXPECT_EQ(manifest.GetAllAssetBundles(), (Names{"scenes", "ui", "common", "textures", "fonts", "loop_a", "loop_b"}));
    EXPECT_EQ(manifest.GetDirectDependencies("scenes"), (Names{"ui", "common"}));
    // Nearest first: the direct ones, ui and common, then what these add. From ui comes fonts, as
    // common is already there, and from common comes textures. Going depth first would put
    // textures before fonts.
    EXPECT_EQ(manifest.GetAllDependencies("scenes"), (Names{"ui", "common", "fonts", "textures"}));
    EXPECT_EQ(manifest.GetAllDependencies("ui"), (Names{"common", "fonts", "textures"}));
    EXPECT_EQ(manifest.GetAllDependencies("textures"), Names{});
    // From loop_b the walk meets loop_a, where it started, and leaves it out; textures is what
    // remains to add.
    EXPECT_EQ(manifest.GetAllDependencies("loop_a"), (Names{"loop_b", "textures"})) << "a cycle ends, without itself";
    // An unknown bundle has no dependencies and is not an error.
    EXPECT_EQ(manifest.GetAllDependencies("unknown"), Names{});
    EXPECT_EQ(manifest.GetDirectDependencies("unknown"), Names{});
}

TEST(AssetBundleManifest, DependenciesAreTransitiveNearestFirst) {
    auto manifest = SampleManifest();
    ExpectSampleAnswers(manifest);
    EXPECT_EQ(manifest.GetAllDependencies("scenes"), manifest.GetAllDependencies("scenes")) << "stable";
}

TEST(AssetBundleManifest, TravelsInTheManifestBundle) {
    auto bytes = SampleManifest().ToBundleBytes("ab");
    // Two separate builds of the same manifest must give the same bytes.
    EXPECT_EQ(bytes, SampleManifest().ToBundleBytes("ab"));
    auto bundle = AssetBundle::LoadFromMemory(bytes);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "ab");
    EXPECT_EQ(bundle->mainAsset(), "AssetBundleManifest");
    // The manifest is an asset whose name equals the bundle's main asset, stored with the type
    // Data. The last test below shows that this type is required.
    auto asset = bundle->LoadAsset("AssetBundleManifest");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->type, engine::AssetType::Data);

    testing_support::CapturedLog log;
    auto manifest = AssetBundleManifest::FromBundle(*bundle);
    ASSERT_TRUE(manifest);
    ExpectSampleAnswers(*manifest);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST(AssetBundleManifest, BrokenManifestsAreRefused) {
    struct Case {
        const char* label;
        const char* text;
    };
    // Each text breaks one rule, from the JSON syntax down to a single dependency entry.
    const Case cases[] = {
        {"not JSON", "{bundles"},
        {"no type", R"({"bundles":[]})"},
        {"another type", R"({"$type":"Pellorin.Tiles","bundles":[]})"},
        {"no bundle list", R"({"$type":"AssetBundleManifest"})"},
        {"unnamed bundle", R"({"$type":"AssetBundleManifest","bundles":[{"dependencies":[]}]})"},
        {"repeated bundle", R"({"$type":"AssetBundleManifest","bundles":[{"name":"a"},{"name":"a"}]})"},
        {"unknown dependency", R"({"$type":"AssetBundleManifest","bundles":[{"name":"a","dependencies":["b"]}]})"},
        {"dependency not a name", R"({"$type":"AssetBundleManifest","bundles":[{"name":"a","dependencies":[1]}]})"},
    };
    for (const auto& c : cases) {
        testing_support::CapturedLog log;
        // The second argument is the source, which the logged error must contain.
        EXPECT_FALSE(AssetBundleManifest::FromJson(c.text, "/data/garden/ab/ab")) << c.label;
        auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u) << c.label;
        EXPECT_NE(errors[0].find("/data/garden/ab/ab"), std::string::npos) << errors[0];
    }
    // An empty list is a valid manifest, in contrast to the missing list above.
    auto empty = AssetBundleManifest::FromJson(R"({"$type":"AssetBundleManifest","bundles":[]})", "x");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->GetAllAssetBundles().empty());

    using Bundles = std::vector<AssetBundleManifest::BundleDependencies>;
    // The same mistake as "unknown dependency" above, but made in code: it throws instead of being
    // logged.
    EXPECT_THROW(AssetBundleManifest(Bundles{{"a", {"missing"}}}), std::invalid_argument);
}

TEST(AssetBundleManifest, BundleWithoutManifestObject) {
    engine::AssetBundleBuilder builder("ab", "AssetBundleManifest");
    // The name and the text are right, so the stored type Text is the one reason for the refusal.
    builder.AddAsset("AssetBundleManifest", engine::AssetType::Text, R"({"$type":"AssetBundleManifest","bundles":[]})");
    auto bundle = AssetBundle::LoadFromMemory(builder.Build(), "/data/garden/ab/ab");
    ASSERT_TRUE(bundle);
    testing_support::CapturedLog log;
    EXPECT_FALSE(AssetBundleManifest::FromBundle(*bundle)) << "the object must be a data asset";
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("/data/garden/ab/ab"), std::string::npos);
}

}  // namespace
