/*
 * Builds asset bundles as byte vectors, opens them through AssetBundle from memory, from a file
 * and on a worker thread, and checks what each way answers. Well-formed bundles come from
 * AssetBundleBuilder; archives with a bad index or damaged content are put together with libzip in
 * RawZip, usually around an index from Index. A bundle that can't be opened gives a null pointer
 * and one logged error, which the tests count with CapturedLog, while the builder throws on bad
 * names. TempFolder holds the files, and WaitForBundle turns an asynchronous load into a blocking
 * one.
 */
#include "runtime/assets/AssetBundleFile.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/CapturedLog.h"

namespace {

using engine::AssetBundle;
using engine::AssetBundleBuilder;
using engine::AssetType;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A sample bundle with one asset of each kind.
std::vector<std::uint8_t> SampleBundle() {
    // The first argument becomes the bundle's name(), the second its mainAsset(). Tests rely on
    // both and on the six assets below.
    AssetBundleBuilder builder("scenes", "Scenes");
    builder.AddAsset("assets/pellorin/modules/garden/scenes/garden.scene", AssetType::Scene, R"({"objects":[]})");
    builder.AddAsset("assets/pellorin/modules/garden/prefabs/Tree.prefab", AssetType::Prefab, R"({"name":"Tree"})");
    builder.AddAsset("assets/pellorin/modules/garden/data/tiles.asset", AssetType::Data, R"({"$type":"Tiles"})");
    // Given as a byte vector because the content holds a zero byte, at which a string literal
    // turned into a view would end.
    builder.AddAsset("assets/pellorin/modules/garden/textures/leaf.png", AssetType::Picture,
                     std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 1, 2});
    builder.AddAsset("assets/pellorin/modules/garden/audio/bird.ogg", AssetType::Audio, "OggS...");
    // Shares the short name "tree" with Tree.prefab. An untyped lookup of "tree" is expected to
    // give the prefab, which comes first both in the order of adding and by full name.
    builder.AddAsset("assets/pellorin/modules/garden/text/tree.json", AssetType::Text, R"({"tree":1})");
    return builder.Build();
}

// A zip written directly, for archives the builder would never make.
std::vector<std::uint8_t> RawZip(const std::vector<std::pair<std::string, std::string>>& entries,
                                 zip_int32_t compression = ZIP_CM_STORE) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's reference to the source. This extra one keeps the buffer
    // alive so that the finished bytes can be read below; zip_source_free releases it.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : entries) {
        // The last argument 0 leaves ownership with the caller, and libzip does not copy the data.
        // It is read when the archive is closed, so entries must live until then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_int64_t at = zip_file_add(archive, name.c_str(), source, 0);
        // Stored entries, the default, appear in the archive byte for byte. BundleWithDamagedEntry
        // depends on that to find its marker text.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(at), compression, 0);
    }
    // The archive is written into target at this point; before it, the source has no content to
    // measure or read.
    zip_close(archive);
    zip_stat_t stat;
    zip_source_stat(target, &stat);
    std::vector<std::uint8_t> out(stat.size);
    zip_source_open(target);
    zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

// Wraps a JSON array of assets in an otherwise valid index, so that a test varies just the list.
// Bundles made with it are named "broken" and have the main asset "Broken".
std::string Index(std::string_view assets) {
    return std::string(R"({"format":1,"name":"broken","mainAsset":"Broken","assets":)") + std::string(assets) + "}";
}

// A folder of its own for one test, removed with its content when the object goes out of scope.
class TempFolder {
public:
    TempFolder() {
        // The process ID keeps test processes running side by side apart, and the clock count
        // separates folders made within one process.
        path_ = fs::temp_directory_path() /
                ("pellorin-bundle-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    [[nodiscard]] std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::string file = (path_ / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the path is returned. Writing to an existing name replaces its
        // content.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Waits at least five seconds before giving up, as each of the 5000 rounds sleeps one millisecond
// or more. A timeout is recorded as a failure. A load that failed is done too, with a null bundle,
// so the tests of damaged files can use this as well.
std::shared_ptr<AssetBundle> WaitForBundle(engine::AssetBundleCreateRequest& request) {
    for (int i = 0; i < 5000 && request.keepWaiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(request.isDone());
    return request.assetBundle();
}

TEST(AssetBundleFile, OpensFromMemoryFileAndWorkerThread) {
    TempFolder folder;
    auto bytes = SampleBundle();
    std::string file = folder.Write("scenes", bytes);
    testing_support::CapturedLog log;

    auto fromMemory = AssetBundle::LoadFromMemory(bytes);
    auto fromFile = AssetBundle::LoadFromFile(file);
    auto request = AssetBundle::LoadFromFileAsync(file);
    auto fromWorker = WaitForBundle(*request);
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);

    for (const auto& bundle : {fromMemory, fromFile, fromWorker}) {
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->name(), "scenes");
        EXPECT_EQ(bundle->mainAsset(), "Scenes");
        EXPECT_EQ(bundle->GetAllAssetNames().size(), 6u);
        // Found by short name and without regard to case: "Garden" matches
        // .../scenes/garden.scene. Scenes are answered here without asking for their type.
        auto scene = bundle->LoadAsset("Garden");
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->type, AssetType::Scene);
        EXPECT_EQ(scene->text(), R"({"objects":[]})");
    }
    // For a bundle from a file the source is the path as it was passed in.
    EXPECT_EQ(fromFile->source(), file);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST(AssetBundleFile, LooksUpByFullOrShortNameIgnoringCase) {
    auto bundle = AssetBundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(bundle);
    struct Case {
        const char* lookup;
        const char* expectedName;  // nullptr: not found
    };
    // A lookup matches either the whole path or the short name, which is the file name without
    // folder and extension. "Leaf" finds textures/leaf.png; "prefabs/tree" is neither form and
    // finds nothing.
    const Case cases[] = {
        {"assets/pellorin/modules/garden/prefabs/Tree.prefab", "assets/pellorin/modules/garden/prefabs/Tree.prefab"},
        {"ASSETS/Pellorin/Modules/Garden/Prefabs/tree.PREFAB", "assets/pellorin/modules/garden/prefabs/Tree.prefab"},
        {"tree", "assets/pellorin/modules/garden/prefabs/Tree.prefab"},
        {"TREE", "assets/pellorin/modules/garden/prefabs/Tree.prefab"},
        {"Leaf", "assets/pellorin/modules/garden/textures/leaf.png"},
        {"tiles", "assets/pellorin/modules/garden/data/tiles.asset"},
        {"tree.prefab", nullptr},  // neither the full name nor the short name
        {"prefabs/tree", nullptr},
        {"", nullptr},
        {"Scenes", nullptr},  // the main-asset name is the bundle's, not an asset's
    };
    for (const auto& c : cases) {
        auto asset = bundle->LoadAsset(c.lookup);
        // Contains and LoadAsset must agree on each lookup, the empty one included.
        EXPECT_EQ(bundle->Contains(c.lookup), c.expectedName != nullptr) << c.lookup;
        if (c.expectedName) {
            ASSERT_TRUE(asset) << c.lookup;
            EXPECT_EQ(asset->name, c.expectedName);
        } else {
            EXPECT_FALSE(asset) << c.lookup;
        }
    }
}

TEST(AssetBundleFile, TypedLoadsAndShortNameClashes) {
    // Three assets answer to "tree": one by its full name, two by their short names.
    AssetBundleBuilder builder("mixed");
    builder.AddAsset("a/tree.png", AssetType::Picture, "png");
    builder.AddAsset("b/tree.prefab", AssetType::Prefab, "{}");
    builder.AddAsset("tree", AssetType::Text, "full name");
    auto bundle = AssetBundle::LoadFromMemory(builder.Build());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset("tree")->text(), "full name") << "a full name wins over short names";
    // The type takes part in the search: the text asset named "tree" is passed over, and the
    // lookup goes on to the short names.
    EXPECT_EQ(bundle->LoadAsset("tree", AssetType::Prefab)->name, "b/tree.prefab");
    EXPECT_EQ(bundle->LoadAsset("tree", AssetType::Picture)->name, "a/tree.png");
    // No asset of that name is a scene, so the answer is empty and not one of another type.
    EXPECT_FALSE(bundle->LoadAsset("tree", AssetType::Scene));
    EXPECT_EQ(bundle->LoadAllAssets().size(), 3u);
    auto pictures = bundle->LoadAllAssets(AssetType::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].text(), "png");
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"a/tree.png", "b/tree.prefab", "tree"}));
}

TEST(AssetBundleFile, UnloadReleasesAssetsAndTellsHandlers) {
    auto bundle = AssetBundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(bundle);
    // Taken before the unload, to show below that its content does not depend on the bundle
    // staying loaded.
    auto kept = bundle->LoadAsset("tree");
    std::vector<bool> calls;
    bundle->onUnload += [&](bool all) { calls.push_back(all); };
    bundle->Unload(true);
    // The handler records its argument on each call. The expected list {true} therefore shows that
    // this call neither reaches handlers nor replaces the first value.
    bundle->Unload(false);
    EXPECT_EQ(calls, std::vector<bool>{true}) << "a second unload does nothing";
    EXPECT_TRUE(bundle->isUnloaded());
    EXPECT_FALSE(bundle->LoadAsset("tree"));
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    EXPECT_EQ(kept->text(), R"({"name":"Tree"})") << "an asset already loaded stays usable";
}

TEST(AssetBundleFile, BuilderOutputIsReproducible) {
    auto first = SampleBundle();
    // Two separate builds must agree byte for byte, so nothing that differs from one build to the
    // next may enter the archive.
    EXPECT_EQ(first, SampleBundle());

    AssetBundleBuilder a("b"), b("b");
    a.AddAsset("x/one.txt", AssetType::Text, "1");
    a.AddAsset("x/two.txt", AssetType::Text, "2");
    b.AddAsset("x/two.txt", AssetType::Text, "2");
    b.AddAsset("x/one.txt", AssetType::Text, "1");
    EXPECT_EQ(a.Build(), b.Build()) << "the order of adding does not matter";
    // A builder can be added to after Build, and the next Build includes the new asset.
    b.AddAsset("x/three.txt", AssetType::Text, "3");
    EXPECT_NE(a.Build(), b.Build());
}

TEST(AssetBundleFile, BuilderRejectsClashingNames) {
    AssetBundleBuilder builder("b");
    builder.AddAsset("Dir/File.txt", AssetType::Text, "1");
    // Names are compared without case, in line with lookups, where these two could not be told
    // apart.
    EXPECT_THROW(builder.AddAsset("dir/file.TXT", AssetType::Text, "2"), std::invalid_argument);
    // The index itself is stored under this name in the archive, so no asset may take it.
    EXPECT_THROW(builder.AddAsset("bundle.json", AssetType::Text, "{}"), std::invalid_argument);
    EXPECT_THROW(builder.AddAsset("", AssetType::Text, "x"), std::invalid_argument);
}

// A bundle whose entry a.txt has one stored byte flipped (its CRC no longer
// matches) next to an intact b.txt; the archive's structure is untouched.
std::vector<std::uint8_t> BundleWithDamagedEntry() {
    // The entries are stored uncompressed, so the text of a.txt can be searched for in the
    // archive's bytes.
    std::vector<std::uint8_t> bytes =
        RawZip({{"bundle.json", Index(R"([{"name":"a.txt","type":"text"},{"name":"b.txt","type":"text"}])")},
                {"a.txt", "MARKER-CONTENT-OF-A"},
                {"b.txt", "content of b"}});
    auto marker = std::search(bytes.begin(), bytes.end(), std::begin("MARKER"), std::end("MARKER") - 1);
    // Position 8 of "MARKER-CONTENT-OF-A" is the O, which flipping 0x20 turns into o. The length
    // stays the same, so the offsets and sizes recorded in the archive still hold.
    EXPECT_NE(marker, bytes.end());
    *(marker + 8) ^= 0x20;
    return bytes;
}

TEST(AssetBundleFile, DamagedBundlesDoNotOpen) {
    auto good = SampleBundle();

    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* cause;  // part of the logged error
    };
    // A zip keeps its directory at the end, so losing the last three bytes makes it as unreadable
    // as losing half. The later cases are readable archives whose index is missing, malformed or
    // at odds with the entries.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"not a zip", Bytes("just some text, no archive here"), "not a readable zip archive"},
        {"truncated", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}, "not a readable zip archive"},
        {"cut at the end", {good.begin(), good.end() - 3}, "not a readable zip archive"},
        {"no index", RawZip({{"a.txt", "a"}}), "\"bundle.json\" is missing"},
        {"index not JSON", RawZip({{"bundle.json", "{assets:"}}), "not valid JSON"},
        {"index without assets", RawZip({{"bundle.json", R"({"format":1,"name":"x"})"}}), "\"assets\" is missing"},
        {"index of another format", RawZip({{"bundle.json", R"({"format":2,"name":"x","assets":[]})"}}), "format 2"},
        {"unknown asset type", RawZip({{"bundle.json", Index(R"([{"name":"a.txt","type":"video"}])")}, {"a.txt", "a"}}),
         "unknown type"},
        {"asset listed twice",
         RawZip({{"bundle.json", Index(R"([{"name":"a.txt","type":"text"},{"name":"A.TXT","type":"text"}])")},
                 {"a.txt", "a"}}),
         "listed twice"},
        {"listed entry missing", RawZip({{"bundle.json", Index(R"([{"name":"a.txt","type":"text"}])")}}),
         "entry \"a.txt\" listed in the index is missing"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        {
            // A fresh log for each load, so the count of one error belongs to that load alone.
            testing_support::CapturedLog log;
            // The second argument stands in for a file path: it is the source that the error
            // message has to name.
            EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes, "downloaded scenes")) << c.label;
            auto errors = log.Errors();
            ASSERT_EQ(errors.size(), 1u) << c.label;
            EXPECT_NE(errors[0].find("downloaded scenes"), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.cause), std::string::npos) << c.label << ": " << errors[0];
        }
        // The same file name is used for each case, and Write replaces the content of the one
        // before.
        std::string file = folder.Write("bundle", c.bytes);
        // Mode 0 loads on this thread, mode 1 through the asynchronous request; both must fail in
        // the same way, with one error.
        for (int mode = 0; mode < 2; ++mode) {
            testing_support::CapturedLog log;
            std::shared_ptr<AssetBundle> bundle;
            if (mode == 0) {
                bundle = AssetBundle::LoadFromFile(file);
            } else {
                auto request = AssetBundle::LoadFromFileAsync(file);
                bundle = WaitForBundle(*request);
            }
            EXPECT_FALSE(bundle) << c.label;
            auto errors = log.Errors();
            ASSERT_EQ(errors.size(), 1u) << c.label;
            EXPECT_NE(errors[0].find(file), std::string::npos) << "names the file: " << errors[0];
        }
    }

    // A file that does not exist is treated like a damaged one: null and one error with the path.
    testing_support::CapturedLog log;
    std::string missing = (folder.path() / "missing").string();
    EXPECT_FALSE(AssetBundle::LoadFromFile(missing));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(missing), std::string::npos);
}

TEST(AssetBundleFile, DamagedEntryFailsItsReadsOnly) {
    TempFolder folder;
    auto bytes = BundleWithDamagedEntry();
    std::string file = folder.Write("broken", bytes);
    // Mode 0 opens from memory, 1 from the file, 2 through the asynchronous request.
    for (int mode = 0; mode < 3; ++mode) {
        testing_support::CapturedLog log;
        std::shared_ptr<AssetBundle> bundle;
        if (mode == 0) {
            bundle = AssetBundle::LoadFromMemory(bytes, "downloaded broken");
        } else if (mode == 1) {
            bundle = AssetBundle::LoadFromFile(file);
        } else {
            auto request = AssetBundle::LoadFromFileAsync(file);
            bundle = WaitForBundle(*request);
        }
        ASSERT_TRUE(bundle) << "mode " << mode << ": the directory and the index are intact";
        EXPECT_TRUE(log.Errors().empty()) << "mode " << mode << ": entry data is not read at open";
        EXPECT_TRUE(bundle->Contains("a")) << "the index still lists the entry";

        // The second attempt shows that a failed read is reported again instead of being
        // remembered silently: the log holds one error after the first attempt and two after the
        // second.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(bundle->LoadAsset("a")) << "mode " << mode << ", attempt " << attempt;
            auto errors = log.Errors();
            ASSERT_EQ(errors.size(), static_cast<std::size_t>(attempt + 1)) << "one error per failed read";
            const std::string& error = errors.back();
            for (const std::string& part : {std::string("broken"), bundle->source(), std::string("\"a.txt\" is damaged")})
                EXPECT_NE(error.find(part), std::string::npos) << part << " in: " << error;
        }
        EXPECT_EQ(bundle->LoadAsset("b", AssetType::Text)->text(), "content of b") << "other entries still read";
        auto all = bundle->LoadAllAssets();
        ASSERT_EQ(all.size(), 1u) << "the damaged entry is left out";
        EXPECT_EQ(all[0].name, "b.txt");
        // Two errors from the attempts above plus one from LoadAllAssets.
        EXPECT_EQ(log.Errors().size(), 3u) << "and logged once for that load";
    }
}

TEST(AssetBundleFile, EntriesReadOnceAndSharedAcrossThreads) {
    AssetBundleBuilder builder("many");
    for (int i = 0; i < 64; ++i)
        builder.AddAsset("dir/item" + std::to_string(i) + ".txt", AssetType::Text, "text " + std::to_string(i));
    TempFolder folder;
    auto request = AssetBundle::LoadFromFileAsync(folder.Write("many", builder.Build()));
    auto bundle = WaitForBundle(*request);
    ASSERT_TRUE(bundle);
    // Starts after opening, so it captures the reads of all threads.
    testing_support::CapturedLog log;

    // Several threads race through the first reads of the same entries.
    std::vector<std::vector<engine::BundleAsset>> seen(4);
    std::vector<std::thread> readers;
    for (auto& out : seen)
        readers.emplace_back([&bundle, &out] {
            // Counts down, so position k in a thread's list holds item 63 - k: the first is "text
            // 63", the last "text 0". A failed load is skipped and shows up below as a list that
            // is too short. Each thread fills its own list, so no lock is needed.
            for (int i = 63; i >= 0; --i)
                if (auto asset = bundle->LoadAsset("item" + std::to_string(i))) out.push_back(*asset);
        });
    // The lists may be read only after the threads have ended; the checks run on this thread.
    for (auto& reader : readers) reader.join();

    for (const auto& out : seen) {
        // Must stop the test if it fails, because the loop uses the same positions in seen[0].
        ASSERT_EQ(out.size(), 64u);
        for (std::size_t k = 0; k < out.size(); ++k) {
            EXPECT_EQ(out[k].text(), "text " + std::to_string(63 - k));
            EXPECT_EQ(out[k].bytes, seen[0][k].bytes) << "one copy of the bytes, whoever read first";
        }
    }
    EXPECT_EQ(bundle->LoadAllAssets().size(), 64u) << "reads still answer once the archive is done with";
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST(AssetBundleFile, ExtraZipEntriesAreIgnored) {
    auto bundle = AssetBundle::LoadFromMemory(RawZip(
        {{"bundle.json", Index(R"([{"name":"a.txt","type":"text"}])")}, {"a.txt", "a"}, {"notes.txt", "n"}},
        ZIP_CM_DEFLATE));
    ASSERT_TRUE(bundle);
    // The index decides what the bundle contains: notes.txt is in the archive but not listed, so
    // it is not an asset. The entries are deflated here, which shows that compressed archives open
    // too.
    EXPECT_EQ(bundle->GetAllAssetNames(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(bundle->mainAsset(), "Broken");
}

TEST(AssetBundleFile, AssetTypesAndShortNamesOfSourceFiles) {
    struct Case {
        const char* file;
        std::optional<AssetType> type;
        const char* shortName;
    };
    // Case does not matter for the extension, and the short name is lowercased. Just the last
    // extension is dropped, so main.lua.bytes becomes main.lua. A leading dot starts no extension:
    // .hidden keeps its whole name and has no type. A file of unknown type still has a short name.
    const Case cases[] = {
        {"lua/Main.lua", AssetType::Text, "main"},
        {"a/b/main.lua.bytes", AssetType::Text, "main.lua"},
        {"notes.TXT", AssetType::Text, "notes"},
        {"levels/Level_1.json", AssetType::Text, "level_1"},
        {"textures/Leaf.PNG", AssetType::Picture, "leaf"},
        {"audio/bird.wav", AssetType::Audio, "bird"},
        {"audio/song.ogg", AssetType::Audio, "song"},
        {"prefabs/UI Root.prefab", AssetType::Prefab, "ui root"},
        {"data/Tiles.asset", AssetType::Data, "tiles"},
        {"scenes/Garden.scene", AssetType::Scene, "garden"},
        {"pictures/photo.jpg", std::nullopt, "photo"},
        {"Makefile", std::nullopt, "makefile"},
        {"dir/.hidden", std::nullopt, ".hidden"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::AssetTypeForFile(c.file), c.type) << c.file;
        EXPECT_EQ(engine::AssetShortName(c.file), c.shortName) << c.file;
    }
    // Each type's text form must read back as the same type.
    for (auto type : {AssetType::Text, AssetType::Picture, AssetType::Audio, AssetType::Prefab, AssetType::Data,
                      AssetType::Scene})
        EXPECT_EQ(engine::AssetTypeFromString(engine::ToString(type)), type);
    // Unlike file extensions, type names are matched with case: the index writes "text".
    EXPECT_FALSE(engine::AssetTypeFromString("Text"));
}

}  // namespace
