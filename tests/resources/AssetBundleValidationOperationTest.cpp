// Update runs of a module packed by pellorin-pack, served by a real loopback
// HTTP server (or read from a folder, as the streaming assets are). After
// every run the device holds one consistent copy: each bundle its config
// files list is there with the listed size and check code.
#include "resources/AssetBundleValidationOperation.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "resources/AssetBundleUtility.h"
#include "resources/UpdateStaging.h"
#include "runtime/engine/GameObject.h"
#include "runtime/web/WebTransfers.h"
#include "support/EngineTest.h"
#include "support/HttpServer.h"
#include "support/Packer.h"

namespace {

namespace fs = std::filesystem;
using namespace AssetBundles;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// 1 MiB, given to Validation as the size above which it asks before downloading. The module packed
// here stays below it, so runs that pass this value get their yes or no without an open question.
constexpr std::int64_t kQuestionSize = 1048576;

// Opens in binary mode so a bundle's bytes come back unchanged and can be compared with a later
// read. A file that cannot be opened gives an empty string instead of an error.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, then replaces the file's whole content. Tests use it for
// module sources and also to damage installed or staged bundles, so it must truncate and not
// append.
void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Opens the protected state the bundle loader reads.
class Probe : public AssetBundleValidationOperation {
public:
    using AssetBundleValidationOperation::AssetBundleInfoDic;
    using AssetBundleValidationOperation::m_AssetABManifest;
    using AssetBundleValidationOperation::m_BaseClientSyncLoadPath;
};

// What the events of one run said.
struct Events {
    std::vector<std::string> order;  // event names, OnDownloading once per run of reports
    // The byte counts as they were reported, none merged, so tests can check that they start at 0,
    // do not go down and end at the announced size.
    std::vector<std::int64_t> downloading;
    // -1 stands for "the event did not come", which keeps that apart from an announced size of 0.
    std::int64_t downloadStart = -1;
    // Holds the answers the operation settled by itself as well as those a handler gave. One run
    // is expected to add one entry.
    std::vector<bool> answers;
    // fatal and ends are counters because RunToEnd detects the end of a run by a change in either
    // of them, and a handler that retries can raise fatal several times.
    int fatal = 0;
    int ends = 0;
};

// Gives each test its own content folder, packed server tree, streaming assets and HTTP server.
// MakeOperation wires an operation's events into events_, Update starts a run and steps frames
// until it ends or fails, and DeviceProblems, DeviceVersion and BundleRequests then tell what the
// run left on the device and what it fetched.
class AssetBundleValidationOperationTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // As the launcher's frame loop: each frame starts with the web layer's completions.
        player().AddHook(engine::PlayerHook::FrameStart, [] { web::PollCompleted(); });
        // The order matters: the packer reads the sources written here, and the server then serves
        // the packer's output. Later Pack calls do not serve the folder again, so tests rely on
        // the server answering from the tree as it is at that time.
        WriteModule();
        Pack();
        server_.ServeFolder(serverTree(), "/");
    }

    fs::path content() const { return tempDir() / "content"; }
    fs::path serverTree() const { return tempDir() / "server"; }
    fs::path streamingAssets() const { return tempDir() / "streaming"; }
    // The module's folder on the device, with config, lua, ab and the staging folder below it. The
    // last argument is false for the device here and in the Read calls below; reads of the packed
    // server tree pass true.
    fs::path deviceRoot() const { return Utility::GetAssetLocation(engine::Application::persistentDataPath(), "Garden", false); }
    // Begins with a slash and has none at its end, so it can be put between server_.url() and
    // paths such as "/ab/scenes".
    std::string serverRootPath() const { return "/garden/pe2026/android"; }

    // Writes the first release. It also serves as the way back: writing it again after
    // ChangeTwoBundles restores the old Main.lua and scene, as the fault test does for each of its
    // cases. scenes and ui both depend on common, which the manifest checks rely on.
    void WriteModule() {
        const fs::path garden = content() / "Garden";
        WriteText(garden / "module.json", R"({
  "bundles": [
    {"name": "scenes", "mainAsset": "Scenes", "files": ["scenes/"], "dependencies": ["common"]},
    {"name": "ui", "mainAsset": "UI", "files": ["ui/Panel.prefab"], "dependencies": ["common"]},
    {"name": "common", "files": ["prefabs/", "data/Tiles.asset"]}
  ]
})");
        WriteText(garden / "lua" / "Main.lua", "function Main(id, name, bytes) end\n");
        WriteText(garden / "lua" / "Garden" / "UI" / "Panel.lua", "return {}\n");
        WriteText(garden / "scenes" / "Garden.scene", R"({"objects":[{"name":"Camera"}]})");
        WriteText(garden / "ui" / "Panel.prefab", R"({"name":"Panel"})");
        WriteText(garden / "prefabs" / "Tree.prefab", R"({"name":"Tree"})");
        WriteText(garden / "data" / "Tiles.asset", R"({"$type":"Pellorin.Garden.Tiles","size":3})");
    }

    // A new release that changes the code bundle and the scenes bundle.
    void ChangeTwoBundles() {
        const fs::path garden = content() / "Garden";
        // Main.lua goes into the code bundle and Garden.scene into the scenes bundle, so one
        // change falls in the lua list and one in the ab list. The tests expect exactly two
        // fetches from this; changing another source here would break their counts.
        WriteText(garden / "lua" / "Main.lua", "function Main(id, name, bytes) print(name) end\n");
        WriteText(garden / "scenes" / "Garden.scene", R"({"objects":[{"name":"Camera"},{"name":"Sun"}]})");
        Pack();
    }

    // Packs the current content into the server tree and the streaming assets in one go, so after
    // it both hold the same release.
    void Pack() {
        const auto result = testing_support::RunPellorinPack({"--content", content().string(), "--out",
                                                              serverTree().string(), "--streaming-assets",
                                                              streamingAssets().string(), "--launch-module", "Garden"},
                                                             tempDir() / "pack.log");
        // A failed assertion leaves Pack but not its caller, so the test goes on with the old
        // tree. The packer's output is added to the message for that case.
        ASSERT_TRUE(result) << result.output;
    }

    // Builds an operation whose events are recorded in events_. That record belongs to the
    // fixture, so two operations made in one test write into the same one and the test has to
    // clear it between their runs. Handlers a test adds itself come after the recording ones.
    std::shared_ptr<Probe> MakeOperation() {
        auto object = engine::GameObject::Create("ResourceManager(Garden)");
        auto op = object->AddComponent<Probe>();
        op->SetRequestIdleTimeout(5s);  // longer than the system's retry of a dropped connection
        // Short waits between attempts, so tests that provoke failures see the retries well within
        // the 20 s limit of a run.
        op->SetRetryDelays(10ms, 50ms);
        op->OnStart += [this] { events_.order.push_back("OnStart"); };
        op->OnFatalError += [this] {
            events_.order.push_back("OnFatalError");
            ++events_.fatal;
        };
        op->OnDownloadStart += [this](std::int64_t size) {
            events_.order.push_back("OnDownloadStart");
            events_.downloadStart = size;
        };
        op->OnDownloadStartFeedbackResult += [this](bool answer) {
            events_.order.push_back("OnDownloadStartFeedbackResult");
            events_.answers.push_back(answer);
        };
        op->OnDownloading += [this](std::int64_t bytes) {
            // Merges neighbouring reports into one name. Reports of 0, 300 and 900 bytes add a
            // single "OnDownloading" to order but three numbers to downloading, which lets tests
            // compare order exactly although the number of reports depends on the network.
            if (events_.order.empty() || events_.order.back() != "OnDownloading") events_.order.push_back("OnDownloading");
            events_.downloading.push_back(bytes);
        };
        op->OnDownloadFinish += [this] { events_.order.push_back("OnDownloadFinish"); };
        op->OnEnd += [this] {
            events_.order.push_back("OnEnd");
            ++events_.ends;
        };
        return op;
    }

    // Steps frames, with a little real time for the network and the workers,
    // until `done` holds; false after `limit`.
    bool RunUntilReal(const std::function<bool()>& done, const std::function<void()>& eachFrame = {},
                      std::chrono::milliseconds limit = 20s) {
        // Measured on the steady clock, so a change of the system time cannot shorten or stretch
        // the wait. Since done() is tested before the deadline, a condition that already holds
        // succeeds without stepping a frame.
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            // Each pass steps one frame of a sixtieth of a second but sleeps only 1 ms, so frame
            // time and real time run apart: server delays and the deadline follow the real clock.
            // eachFrame comes after the step and therefore sees the events that step raised.
            player().Step(1.0f / 60.0f);
            if (eachFrame) eachFrame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Until the run ended or failed.
    bool RunToEnd(const std::function<void()>& eachFrame = {}, std::chrono::milliseconds limit = 20s) {
        // Compares with the counts at entry and not with zero, so it also works when events_ was
        // not cleared. The other side of this is that the run must still be going when RunToEnd is
        // entered: an end reported before that would be waited for until the limit.
        const int fatal = events_.fatal;
        const int ends = events_.ends;
        return RunUntilReal([&] { return events_.fatal != fatal || events_.ends != ends; }, eachFrame, limit);
    }

    // Clears the record before Validation, because OnStart may come from within that call. True
    // means that the run is over, whether by OnEnd or by OnFatalError, so callers look at events_
    // to tell which. base is either the server's URL or a local folder.
    bool Update(Probe& op, const std::string& base, const std::function<void()>& eachFrame = {}) {
        events_ = {};
        op.Validation(base, "Garden", kQuestionSize, 8);
        return RunToEnd(eachFrame);
    }

    // Empty when the device holds one consistent copy (or nothing at all); else
    // what is wrong. During a run its staging folder may exist beside the copy.
    std::string DeviceProblems(bool runOver = true) const {
        // Collects every mismatch it finds into one text, so a failed comparison with "" prints
        // them together.
        std::string problems;
        const std::string base = engine::Application::persistentDataPath();
        if (runOver && fs::exists(deviceRoot() / UpdateStaging::FolderName)) problems += "staging left behind; ";
        // Reading configs that are absent may log. This capture takes those messages, so that
        // tests which count log.Errors() afterwards see those of the run.
        testing_support::CapturedLog quiet;
        auto version = AssetBundleVersion::Read(base, "Garden", false);
        auto code = AssetBundleContext::Read(AssetBundleCategory::GameCode, base, "Garden", false);
        auto assets = AssetBundleContext::Read(AssetBundleCategory::GameAsset, base, "Garden", false);
        // No config file at all is a valid state, the device before its first install, provided no
        // bundle folder exists either. One or two of the three being readable is reported below as
        // incomplete, since a finished install has them all.
        if (!version && !code && !assets) {
            if (fs::exists(deviceRoot() / "lua") || fs::exists(deviceRoot() / "ab")) problems += "bundles without configs; ";
            return problems;
        }
        if (!version || !code || !assets) return problems + "config files incomplete; ";
        // Checks from the list to the disk: each entry needs a file of its size and check code
        // below the given folder. A file that no entry names is not reported. The check code is
        // compared exactly here, while the operation accepts either letter case.
        auto check = [&](const AssetBundleContext& context, const char* folder) {
            for (const auto& info : context.assetBundleInfoList) {
                const fs::path file = deviceRoot() / folder / info.path;
                if (!fs::is_regular_file(file)) {
                    problems += file.string() + " missing; ";
                    continue;
                }
                auto bytes = Utility::ReadAllBytes(file.string());
                if (static_cast<std::int64_t>(bytes.size()) != info.byteSize ||
                    Utility::ComputeCheckCode(bytes) != info.checkCode)
                    problems += file.string() + " differs from its entry; ";
            }
        };
        check(*code, "lua");
        check(*assets, "ab");
        return problems;
    }

    // The version record as text: the device's, or the server tree's.
    std::string DeviceVersion() const {
        // Takes the messages of a failed read, as in DeviceProblems. A device without a readable
        // version record gives "none", which no test mistakes for a release.
        testing_support::CapturedLog quiet;
        auto version = AssetBundleVersion::Read(engine::Application::persistentDataPath(), "Garden", false);
        return version ? version->ToString() : "none";
    }
    // Uses the record without testing it for null, so Pack must have succeeded before.
    std::string ServerVersion() const {
        return AssetBundleVersion::Read(serverTree().string(), "Garden", true)->ToString();
    }

    // Adds up the requests for the code bundle, the manifest bundle ab and the three bundles of
    // module.json. Config files are left out. The counts run on through the whole test, so after a
    // first install tests take the difference of two calls.
    int BundleRequests() const {
        int count = 0;
        for (const char* path : {"/lua/garden_lua", "/ab/ab", "/ab/scenes", "/ab/ui", "/ab/common"})
            count += server_.RequestCount(serverRootPath() + path);
        return count;
    }

    // Brings the device to the server's current release and returns that version, for a later
    // check that a failed update left it in place. It uses EXPECT because the ASSERT macros need a
    // function that returns void. Its five bundle requests are already in the counts afterwards.
    std::string FirstInstall(Probe& op) {
        EXPECT_TRUE(Update(op, server_.url()));
        EXPECT_EQ(DeviceProblems(), "");
        EXPECT_EQ(DeviceVersion(), ServerVersion());
        return DeviceVersion();
    }

    // Files staged so far by runs of the module.
    // Bundles staged in full: a file still being written is a temporary beside its name.
    int StagedFiles() const {
        // Passing an error code makes a missing staging folder count as 0 files instead of
        // throwing, so this can be polled before the run has created it. Config files staged for
        // the install are counted too, not just bundles; the journal is not.
        int count = 0;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(deviceRoot() / UpdateStaging::FolderName, error))
            if (entry.is_regular_file() && entry.path().filename() != UpdateStaging::JournalName &&
                entry.path().filename().string().find(".tmp-") == std::string::npos)
                ++count;
        return count;
    }

    // The rename function is static and would outlive the test that set it, making renames fail in
    // later tests. An empty function takes the replacement away.
    void TearDown() override { UpdateStaging::SetRenameFunction({}); }

    testing_support::HttpServer server_;
    // Written by the handlers from MakeOperation through the fixture pointer and read by RunToEnd
    // and the tests.
    Events events_;
};

TEST_F(AssetBundleValidationOperationTest, FirstInstallFetchesEverythingAndLoadsTheManifest) {
    auto op = MakeOperation();
    ASSERT_FALSE(AssetBundleValidationOperation::CheckFirstPackage("Garden"));
    ASSERT_TRUE(Update(*op, server_.url()));

    // The answer event comes although no handler answered: below the threshold the operation
    // settles the question itself with yes.
    EXPECT_EQ(events_.order, (std::vector<std::string>{"OnStart", "OnDownloadStart", "OnDownloadStartFeedbackResult",
                                                       "OnDownloading", "OnDownloadFinish", "OnEnd"}));
    auto assets = AssetBundleContext::Read(AssetBundleCategory::GameAsset, serverTree().string(), "Garden", true);
    auto code = AssetBundleContext::Read(AssetBundleCategory::GameCode, serverTree().string(), "Garden", true);
    // The announced size covers the bundles of both lists. The config files are fetched as well
    // but are not part of it.
    std::int64_t total = 0;
    for (const auto* context : {assets.get(), code.get()})
        for (const auto& info : context->assetBundleInfoList) total += info.byteSize;
    EXPECT_EQ(events_.downloadStart, total);
    EXPECT_EQ(events_.answers, std::vector<bool>{true});
    EXPECT_EQ(events_.downloading.front(), 0);
    EXPECT_EQ(events_.downloading.back(), total);
    // is_sorted accepts equal neighbours, so a report may repeat a value but must not fall back.
    EXPECT_TRUE(std::is_sorted(events_.downloading.begin(), events_.downloading.end()));
    // One request each for garden_lua, the manifest ab, scenes, ui and common.
    EXPECT_EQ(BundleRequests(), 5);

    EXPECT_TRUE(op->IsFirstDownload());
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->IsValidating());
    EXPECT_TRUE(AssetBundleValidationOperation::CheckFirstPackage("Garden"));
    EXPECT_EQ(DeviceProblems(), "");
    EXPECT_EQ(DeviceVersion(), ServerVersion());
    // The device config files hold the server's records in the envelope, without twins.
    EXPECT_EQ(*AssetBundleContext::Read(AssetBundleCategory::GameAsset, engine::Application::persistentDataPath(),
                                        "Garden", false)
                   ->GetDictBundleNameToBundleInfo()
                   .find("ui"),
              *assets->GetDictBundleNameToBundleInfo().find("ui"));
    EXPECT_FALSE(fs::exists(deviceRoot() / "config" / "versioncode.json"));

    // ASSERT, because the next line goes through the pointer and would crash on null.
    ASSERT_TRUE(op->m_AssetABManifest);
    EXPECT_EQ(op->m_AssetABManifest->GetAllDependencies("scenes"), std::vector<std::string>{"common"});
    EXPECT_EQ(op->m_BaseClientSyncLoadPath, deviceRoot().string());
    // These lookups use the names from module.json: main asset "Scenes" leads to bundle "scenes".
    // An unknown name gives an empty string.
    EXPECT_EQ(op->GetMainAssetBundleName("Scenes"), "scenes");
    EXPECT_EQ(op->GetCodeAssetBundleName(), "garden_lua");
    EXPECT_EQ(op->GetAssetPath("ui"), "ui");
    EXPECT_EQ(op->GetAssetBundleByteSize("ui"), assets->Find("ui")->byteSize);
    EXPECT_EQ(op->GetAssetName("nothing"), "");
    // The message after << is evaluated only when the check fails, so Errors()[0] is not reached
    // with an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST_F(AssetBundleValidationOperationTest, UpdateFetchesOnlyTheTwoChangedBundles) {
    auto op = MakeOperation();
    const std::string before = FirstInstall(*op);
    ChangeTwoBundles();
    // The first install has already requested each bundle once, so the counts are taken here and
    // compared by difference.
    const int requestsBefore = BundleRequests();
    const int scenesBefore = server_.RequestCount(serverRootPath() + "/ab/scenes");
    const int luaBefore = server_.RequestCount(serverRootPath() + "/lua/garden_lua");

    ASSERT_TRUE(Update(*op, server_.url()));
    // Two requests in total, and one more for each of the two changed bundles below: together this
    // proves that ui, common and the manifest were not fetched again.
    EXPECT_EQ(BundleRequests() - requestsBefore, 2);
    EXPECT_EQ(server_.RequestCount(serverRootPath() + "/ab/scenes"), scenesBefore + 1);
    EXPECT_EQ(server_.RequestCount(serverRootPath() + "/lua/garden_lua"), luaBefore + 1);
    EXPECT_FALSE(op->IsFirstDownload());
    EXPECT_EQ(events_.order.back(), "OnEnd");
    EXPECT_NE(std::find(events_.order.begin(), events_.order.end(), "OnDownloadFinish"), events_.order.end());
    EXPECT_EQ(DeviceProblems(), "");
    // Guards the test itself: if both releases had the same version, the next check would hold
    // even without an update.
    EXPECT_NE(DeviceVersion(), before);
    EXPECT_EQ(DeviceVersion(), ServerVersion());
    // Opens the installed bundle with the engine's own loader. The object "Sun" exists only in the
    // new scene, so finding it shows that the new bytes are in place and can be loaded.
    auto bundle = engine::AssetBundle::LoadFromFile((deviceRoot() / "ab" / "scenes").string());
    ASSERT_TRUE(bundle);
    EXPECT_NE(bundle->LoadAsset("Garden")->text().find("Sun"), std::string::npos);
}

TEST_F(AssetBundleValidationOperationTest, NothingToDoWritesNothingAndStillLoadsTheManifest) {
    auto op = MakeOperation();
    FirstInstall(*op);
    const auto written = fs::last_write_time(deviceRoot() / "config" / "versioncode");
    const int requestsBefore = BundleRequests();
    const int contextsBefore = server_.RequestCount(serverRootPath() + "/config/assetcontext");
    // Dropped on purpose, so that finding a manifest after the run proves this run loaded it and
    // not the install before.
    op->m_AssetABManifest.reset();

    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(events_.order, (std::vector<std::string>{"OnStart", "OnEnd"}));
    EXPECT_EQ(BundleRequests(), requestsBefore);
    // With equal versions the asset list is not even requested; the version record alone decides.
    EXPECT_EQ(server_.RequestCount(serverRootPath() + "/config/assetcontext"), contextsBefore);
    EXPECT_EQ(fs::last_write_time(deviceRoot() / "config" / "versioncode"), written);
    EXPECT_TRUE(op->m_AssetABManifest);
    EXPECT_TRUE(op->IsDone());

    // A new asset stamp without a changed bundle: the list is fetched and compared, nothing else.
    auto version = AssetBundleVersion::Read(serverTree().string(), "Garden", true);
    // Changes the asset stamp only in the copy read into memory. The packed tree stays as it is,
    // and the changed record is served in its place.
    version->assetVersion.UpgradeVersionCode();
    server_.Serve(serverRootPath() + "/config/versioncode", Utility::Base64Encode(Utility::SerializedDataToBson(*version)));
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(events_.order, (std::vector<std::string>{"OnStart", "OnEnd"}));
    EXPECT_EQ(server_.RequestCount(serverRootPath() + "/config/assetcontext"), contextsBefore + 1);
    EXPECT_EQ(BundleRequests(), requestsBefore);
    // The device keeps its old record although the server's stamp differs, since no bundle changed
    // and nothing was installed.
    EXPECT_EQ(fs::last_write_time(deviceRoot() / "config" / "versioncode"), written);
    // Takes the served record away, so the next run gets the packed one again, which equals the
    // device's.
    server_.Remove(serverRootPath() + "/config/versioncode");

    // With the device code list gone, the code half is compared again; its bundle is in place, so only the
    // list is written.
    fs::remove(deviceRoot() / "config" / "codecontext");
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(BundleRequests(), requestsBefore);
    // Still one more than at the start: the missing code list made the operation compare the code
    // half and left the asset half alone.
    EXPECT_EQ(server_.RequestCount(serverRootPath() + "/config/assetcontext"), contextsBefore + 1);
    EXPECT_EQ(DeviceProblems(), "");
    EXPECT_TRUE(fs::exists(deviceRoot() / "config" / "codecontext"));
}

// Checks the border of the question. With a need of 1000 bytes, a threshold of 1000 does not ask
// and one of 999 does. Both cases end in a refusal, so the device must stay empty and no bundle
// may be requested.
TEST_F(AssetBundleValidationOperationTest, DownloadQuestion) {
    struct Case {
        const char* label;
        std::int64_t threshold;  // relative to the size to download
        bool asks;
    };
    const Case cases[] = {{"need equal to the threshold", 0, false}, {"one byte more", -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts as a first install, so the size measured below is that of the whole
        // module.
        fs::remove_all(deviceRoot());
        auto op = MakeOperation();
        bool waitingInHandler = false;
        // The host answers no from its handler.
        op->OnDownloadStart += [&](std::int64_t) {
            // Tells whether a question is really open at this moment. The handler says no in both
            // cases, so the events alone would look the same.
            waitingInHandler = op->IsWaitingDownloadStart();
            op->DownloadStartFeedbackResult(false);
        };
        // Learns the size from an operation that has been told no beforehand: it still announces
        // its size in OnDownloadStart but fetches nothing. Its events go into the same record,
        // which is why events_ is cleared before and after it.
        const std::int64_t need = [&] {
            auto probe = MakeOperation();
            probe->DownloadStartFeedbackResult(false);  // measure without downloading
            events_ = {};
            probe->Validation(server_.url(), "Garden", kQuestionSize, 8);
            EXPECT_TRUE(RunToEnd());
            return events_.downloadStart;
        }();
        ASSERT_GT(need, 0);
        const int requestsBefore = BundleRequests();
        events_ = {};
        // The first case adds 0 and so sets the threshold to exactly the need; the second adds -1
        // and puts it one byte below.
        op->Validation(server_.url(), "Garden", need + c.threshold, 8);
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(waitingInHandler, c.asks);
        EXPECT_EQ(events_.order, (std::vector<std::string>{"OnStart", "OnDownloadStart",
                                                           "OnDownloadStartFeedbackResult", "OnEnd"}));
        EXPECT_EQ(events_.answers, std::vector<bool>{false});
        EXPECT_EQ(BundleRequests(), requestsBefore);
        EXPECT_FALSE(fs::exists(deviceRoot() / "config"));
        EXPECT_FALSE(op->m_AssetABManifest);  // no manifest load after a no
        EXPECT_EQ(DeviceProblems(), "");
    }
}

TEST_F(AssetBundleValidationOperationTest, ARefusalIsKeptUntilAQuestionIsAnsweredYes) {
    auto op = MakeOperation();
    // Puts the operation into the waiting state and answers no before there is a run, which is how
    // a refusal from earlier is set up.
    op->DownloadStartToWaiting();
    op->DownloadStartFeedbackResult(false);
    // Below the threshold no question is asked, so the earlier no still holds.
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(events_.answers, std::vector<bool>{false});
    EXPECT_EQ(BundleRequests(), 0);

    // From here on an open question gets a yes, which replaces the refusal kept so far.
    op->OnDownloadStart += [&](std::int64_t) { op->DownloadStartFeedbackResult(true); };
    events_ = {};
    op->Validation(server_.url(), "Garden", 0, 8);  // asks, and the handler says yes
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(events_.answers, std::vector<bool>{true});
    EXPECT_EQ(DeviceVersion(), ServerVersion());
}

// Faults of the server during an update from the installed release to the next.
TEST_F(AssetBundleValidationOperationTest, ServerFaultsLeaveTheOldOrTheNewCopy) {
    struct Case {
        const char* label;
        // Puts the fault on the server for the path it is given. FailNext covers one request,
        // while the other faults stay until ClearFaults.
        std::function<void(testing_support::HttpServer&, const std::string&)> fault;
        bool fatal;  // else the run heals once the fault is cleared after the first failure
        // Text the log must contain once the fault has struck. The test waits for it before it
        // looks at the device.
        const char* logged;
    };
    const std::string scenes = serverRootPath() + "/ab/scenes";
    const Case cases[] = {
        {"500 then success", [](auto& s, auto& p) { s.FailNext(p, 500, 1); }, false, "500"},
        {"truncated body", [](auto& s, auto& p) { s.Truncate(p, 20); }, false, "Will auto try download again"},
        {"wrong digest", [](auto& s, auto& p) { s.Corrupt(p); }, false, "does not match"},
        {"slow answer", [](auto& s, auto& p) { s.Delay(p, 2000); }, false, "Request timeout"},
    };
    // One operation goes through all cases, so the test also covers runs that follow a healed
    // fault.
    auto op = MakeOperation();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Undoes the previous case on both sides: an empty device, and the first release on the
        // server again.
        fs::remove_all(deviceRoot());
        WriteModule();
        Pack();
        const std::string old = FirstInstall(*op);
        ChangeTwoBundles();
        // Some texts could already be there from the case before, which would make the check below
        // fire before this case's fault has struck.
        log.Clear();
        // The slow answer takes 2 s, so a limit of 300 ms turns it into a timeout. The other cases
        // keep 5 s, so that it is their own fault that shows.
        op->SetRequestIdleTimeout(std::string(c.label) == "slow answer" ? 300ms : 5s);
        // Set after the first install, which must succeed, so that it hits only the update.
        c.fault(server_, scenes);
        bool sawOld = false;
        ASSERT_TRUE(Update(*op, server_.url(), [&] {
            // Acts once, on the first frame after the failure was logged. Lifting the fault there
            // lets a following attempt of the same run succeed.
            if (sawOld || !log.HasContaining(c.logged)) return;
            // While the bundle keeps failing, the device still has the old release.
            EXPECT_EQ(DeviceProblems(false), "");
            EXPECT_EQ(DeviceVersion(), old);
            sawOld = true;
            server_.ClearFaults(scenes);
        }));
        server_.ClearFaults(scenes);
        // Without this a fault that did not strike would go unnoticed, because the run would
        // simply succeed.
        EXPECT_TRUE(sawOld);
        // A bundle that fails is tried again within the run; it does not raise OnFatalError.
        EXPECT_EQ(events_.fatal, 0);
        EXPECT_EQ(DeviceProblems(), "");
        EXPECT_EQ(DeviceVersion(), ServerVersion());
    }
}

TEST_F(AssetBundleValidationOperationTest, MissingVersionFileIsFatalAndChangesNothing) {
    auto op = MakeOperation();
    const std::string old = FirstInstall(*op);
    ChangeTwoBundles();
    const std::string versionPath = serverRootPath() + "/config/versioncode";
    // Fails the one request for the version record. Unlike a bundle it is not tried again within
    // the run, so the run ends at once with OnFatalError and without OnEnd.
    server_.FailNext(versionPath, 404, 1);
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(events_.order, (std::vector<std::string>{"OnStart", "OnFatalError"}));
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(op->IsValidating());
    EXPECT_EQ(DeviceVersion(), old);
    EXPECT_EQ(DeviceProblems(), "");
    ASSERT_EQ(log.Errors().size(), 1u);
    // rfind with position 0 equals 0 only if the message begins with this text. The value after
    // "?timestamp=" changes from run to run and is left out.
    EXPECT_EQ(log.Errors()[0].rfind("[ERROR] HTTP/1.1 404 Not Found\n" + server_.url() + versionPath + "?timestamp=", 0), 0u)
        << log.Errors()[0];
}

TEST_F(AssetBundleValidationOperationTest, AFatalErrorHandlerMayRetryAtOnce) {
    auto op = MakeOperation();
    // The first run and the first two retries fail and the third retry succeeds: three fatal
    // errors and one end.
    server_.FailNext(serverRootPath() + "/config/versioncode", 500, 3);
    // As the module commands do: a new run straight from the handler.
    op->OnFatalError += [&] { op->Validation(server_.url(), "Garden", kQuestionSize, 8); };
    events_ = {};
    op->Validation(server_.url(), "Garden", kQuestionSize, 8);
    // Waits for ends itself, since RunToEnd would return at the first fatal error.
    EXPECT_TRUE(RunUntilReal([&] { return events_.ends > 0; }));
    EXPECT_EQ(events_.fatal, 3);
    EXPECT_EQ(events_.ends, 1);
    EXPECT_EQ(DeviceVersion(), ServerVersion());
}

TEST_F(AssetBundleValidationOperationTest, AServerPathLeavingTheModuleFolderIsRefused) {
    auto op = MakeOperation();
    const std::string old = FirstInstall(*op);
    ChangeTwoBundles();
    // The server's asset list sends one bundle outside the module's folder.
    auto assets = AssetBundleContext::Read(AssetBundleCategory::GameAsset, serverTree().string(), "Garden", true);
    for (auto& info : assets->assetBundleInfoList)
        if (info.assetBundleName == "ui") info.path = "../../../escaped";
    // Packs the changed list the way the server's config files are packed. What is served here
    // takes precedence over the file in the folder.
    auto json = Utility::SerializedDataToBson(*assets);
    server_.Serve(serverRootPath() + "/config/assetcontext", Utility::Base64Encode(json));
    const int requestsBefore = BundleRequests();

    ASSERT_TRUE(Update(*op, server_.url()));
    // The list is refused before any size is announced, so there is no download event, and the run
    // closes with OnEnd because the old copy can still be used.
    EXPECT_EQ(events_.order, (std::vector<std::string>{"OnStart", "OnEnd"}));
    EXPECT_EQ(BundleRequests(), requestsBefore);
    EXPECT_EQ(DeviceVersion(), old);
    EXPECT_EQ(DeviceProblems(), "");
    // Walks the whole temporary folder and not just the module's, since the point is that nothing
    // was written beside it.
    for (const auto& entry : fs::recursive_directory_iterator(tempDir()))
        EXPECT_EQ(entry.path().filename().string().find("escaped"), std::string::npos) << entry.path();
    auto errors = log.Errors();
    // Exactly two errors, the reason for the refusal and then the result. The size is asserted
    // first because both are indexed below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "[ERROR] Update of Garden refused: bundle ui has the unsafe path \"../../../escaped\" in the ab list.");
    EXPECT_EQ(errors[1], "[ERROR] The update of Garden was not installed; the device keeps its previous copy.");
    // The loader's tables describe the copy that is on the device.
    EXPECT_EQ(op->GetAssetPath("ui"), "ui");
}

TEST_F(AssetBundleValidationOperationTest, AnAbortedRunInstallsNothing) {
    auto op = MakeOperation();
    const std::string old = FirstInstall(*op);
    ChangeTwoBundles();
    // Aborts from within the handler, at the point where the size is known and no bundle has been
    // installed.
    op->OnDownloadStart += [&](std::int64_t) { op->SupendToAbort(); };
    ASSERT_TRUE(Update(*op, server_.url()));
    // An aborted run still raises OnEnd. The absence of OnDownloadFinish is what tells it from a
    // completed download.
    EXPECT_EQ(std::find(events_.order.begin(), events_.order.end(), "OnDownloadFinish"), events_.order.end());
    EXPECT_EQ(events_.order.back(), "OnEnd");
    EXPECT_EQ(DeviceVersion(), old);
    EXPECT_EQ(DeviceProblems(), "");
}

TEST_F(AssetBundleValidationOperationTest, ADiskThatCannotTakeTheBundlesKeepsTheOldCopy) {
    auto op = MakeOperation();
    const std::string old = FirstInstall(*op);
    ChangeTwoBundles();
    // Once the run is under way, a plain file where the staging folder goes makes every bundle write fail.
    op->OnDownloadStart += [&](std::int64_t) { WriteText(deviceRoot() / UpdateStaging::FolderName, "in the way"); };
    ASSERT_TRUE(Update(*op, server_.url()));
    // A failed write is not fatal: the old copy is whole, so the run closes with OnEnd and the
    // module can start from it.
    EXPECT_EQ(events_.fatal, 0);
    EXPECT_EQ(events_.order.back(), "OnEnd");
    EXPECT_EQ(std::find(events_.order.begin(), events_.order.end(), "OnDownloadFinish"), events_.order.end());
    // The blocking file has the staging folder's name, and DeviceProblems would report it as
    // staging left behind.
    fs::remove(deviceRoot() / UpdateStaging::FolderName);
    EXPECT_EQ(DeviceVersion(), old);
    EXPECT_EQ(DeviceProblems(), "");
    EXPECT_TRUE(log.HasContaining("[ERROR] Write file to local disk error ! assetName: "));
    EXPECT_TRUE(log.Has(engine::LogType::Error,
                        "[ERROR] The update of Garden was not installed; the device keeps its previous copy."));
}

TEST_F(AssetBundleValidationOperationTest, FirstInstallFromTheStreamingAssetsFolder) {
    auto op = MakeOperation();
    // A folder path in place of a URL. The events are the same as for a download, but the server
    // gets no bundle request.
    ASSERT_TRUE(Update(*op, streamingAssets().string()));
    EXPECT_EQ(events_.order, (std::vector<std::string>{"OnStart", "OnDownloadStart", "OnDownloadStartFeedbackResult",
                                                       "OnDownloading", "OnDownloadFinish", "OnEnd"}));
    EXPECT_EQ(BundleRequests(), 0);
    EXPECT_EQ(DeviceProblems(), "");
    EXPECT_EQ(DeviceVersion(), ServerVersion());
    EXPECT_TRUE(op->m_AssetABManifest);

    // The next release then comes from the server.
    ChangeTwoBundles();
    // The same operation changes its source between runs. Two requests show that the bundles
    // installed from the folder are recognised when compared with the server's lists.
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(BundleRequests(), 2);
    EXPECT_EQ(DeviceVersion(), ServerVersion());
    EXPECT_EQ(DeviceProblems(), "");
}

TEST_F(AssetBundleValidationOperationTest, ValidationWhileBusyOnlyWarns) {
    auto op = MakeOperation();
    events_ = {};
    op->Validation(server_.url(), "Garden", kQuestionSize, 8);
    EXPECT_TRUE(op->IsValidating());
    // Names another module so that the check on GetGameName can tell whether the second call
    // changed the running one.
    op->Validation(server_.url(), "Other", kQuestionSize, 8);
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"[WARNING] Version validation ing !!!"});
    EXPECT_EQ(op->GetGameName(), "Garden");
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(events_.ends, 1);
    EXPECT_EQ(DeviceVersion(), ServerVersion());
}

TEST_F(AssetBundleValidationOperationTest, DisablingTheComponentGivesTheRunUp) {
    auto op = MakeOperation();
    // Longer than the 1 s limit below, so the run cannot finish by itself before the component is
    // disabled.
    server_.Delay(serverRootPath() + "/ab/scenes", 3000);
    events_ = {};
    op->Validation(server_.url(), "Garden", kQuestionSize, 8);
    ASSERT_TRUE(RunToEnd([&] {
        // The first report is the 0 at the start, so a second one means that the download is under
        // way.
        if (events_.downloading.size() > 1) op->SetEnabled(false);
    }, 1s) == false);  // the run never ends: it was given up
    EXPECT_FALSE(op->IsValidating());
    // A writer that was busy may still leave staging behind; the next run clears it.
    EXPECT_EQ(DeviceProblems(false), "");
    // What had been fetched by then went into staging, so the device still counts as not
    // installed.
    EXPECT_EQ(DeviceVersion(), "none");
    server_.ClearFaults(serverRootPath() + "/ab/scenes");
    // Needed before the next run, as the operation works through the component's coroutines.
    op->SetEnabled(true);
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(DeviceVersion(), ServerVersion());
    EXPECT_EQ(DeviceProblems(), "");
}

TEST_F(AssetBundleValidationOperationTest, ManualSetEnvironmentPreparesTheLoaderFromTheDevice) {
    {
        // The installer lives in a scope of its own, so the second operation starts with empty
        // tables and has to fill them from the device.
        auto installer = MakeOperation();
        FirstInstall(*installer);
    }
    auto op = MakeOperation();
    int completed = 0;
    // Runs without a server. The callback is the only sign of the end, since events_ gets nothing
    // here that the test waits for.
    op->StartCoroutine(op->ManualSetEnvironment("Garden", [&] { ++completed; }));
    EXPECT_TRUE(RunUntilReal([&] { return completed > 0; }));
    EXPECT_FALSE(op->IsValidating());
    EXPECT_TRUE(op->m_AssetABManifest);
    EXPECT_EQ(op->GetMainAssetBundleName("UI"), "ui");
    EXPECT_EQ(op->GetGameName(), "Garden");

    // A module without a device copy: one error, not busy, and the caller still hears back.
    log.Clear();
    // No module of this name was installed. The counter goes on from 1, so the wait below is for a
    // second callback.
    op->StartCoroutine(op->ManualSetEnvironment("Match3", [&] { ++completed; }));
    EXPECT_TRUE(RunUntilReal([&] { return completed > 1; }));
    EXPECT_FALSE(op->IsValidating());
    EXPECT_TRUE(log.HasContaining("[ERROR] Match3 has no readable asset context on the device"));
}

TEST_F(AssetBundleValidationOperationTest, RepairBytesAreWrittenOnlyWhenTheyMatchTheBundle) {
    auto op = MakeOperation();
    FirstInstall(*op);
    const fs::path ui = deviceRoot() / "ab" / "ui";
    const std::string good = ReadText(ui);
    // Gives the file content that differs from both the good bytes and the corrupted answer, so
    // either one being written would be noticed.
    WriteText(ui, "damaged");

    server_.Corrupt(serverRootPath() + "/ab/ui");
    auto bad = op->GetErrorAssetBundleRepairWWW("ui");
    ASSERT_TRUE(bad);
    ASSERT_TRUE(bad->Wait(10s));
    // Compares the fetched bytes with the bundle's entry and writes nothing if they differ, so the
    // file keeps the content it had.
    op->WriteErrorAssetBundleRepairBytes(bad, "ui");
    EXPECT_EQ(ReadText(ui), "damaged");
    EXPECT_TRUE(log.HasContaining("[ERROR] Repair error! ui: check code"));

    server_.ClearFaults(serverRootPath() + "/ab/ui");
    auto repair = op->GetErrorAssetBundleRepairWWW("ui");
    ASSERT_TRUE(repair->Wait(10s));
    op->WriteErrorAssetBundleRepairBytes(repair, "ui");
    EXPECT_EQ(ReadText(ui), good);
    EXPECT_TRUE(repair->data().empty());  // disposed
    // A name that is not in the lists gives a null transfer, which callers have to test before
    // waiting on it.
    EXPECT_FALSE(op->GetErrorAssetBundleRepairWWW("unknown"));
}

TEST_F(AssetBundleValidationOperationTest, CheckFirstPackageDuringARunLeavesItAlone) {
    auto op = MakeOperation();
    // Holds the run open for 1.5 s while the other bundles get staged, which gives the test time
    // to step in.
    server_.Delay(serverRootPath() + "/ab/scenes", 1500);
    events_ = {};
    op->Validation(server_.url(), "Garden", kQuestionSize, 8);
    bool asked = false;
    ASSERT_TRUE(RunToEnd([&] {
        // Waits until there are staged files that could be lost, then steps in once.
        if (asked || StagedFiles() < 2) return;
        asked = true;
        // What a second request of the launch module and a script do while the first run downloads.
        EXPECT_FALSE(AssetBundleValidationOperation::CheckFirstPackage("Garden"));
        // The operation is busy, so this does not start a second run or disturb the first.
        op->Validation(server_.url(), "Garden", kQuestionSize, 8);
        // A recovery asked for meanwhile waits for the run, even with an unreadable journal in the staging.
        const fs::path journal = deviceRoot() / UpdateStaging::FolderName / UpdateStaging::JournalName;
        // JSON cut off in the middle. A recovery that did not wait for the run would have to deal
        // with it.
        WriteText(journal, "{\"folder\": ");
        EXPECT_EQ(AssetBundleValidationOperation::RecoverInterruptedInstall("Garden"), Recovery::Nothing);
        EXPECT_TRUE(fs::exists(journal));
        // Taken away again so that it does not get in the way of the install this run still has to
        // do.
        fs::remove(journal);
        // The files staged before are still there after all three calls.
        EXPECT_GE(StagedFiles(), 2);
    }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(events_.order.back(), "OnEnd");
    EXPECT_NE(std::find(events_.order.begin(), events_.order.end(), "OnDownloadFinish"), events_.order.end());
    EXPECT_EQ(DeviceVersion(), ServerVersion());
    EXPECT_EQ(DeviceProblems(), "");
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

// Every rename onto the scenes bundle fails with EIO (a failing disk) until `failing` is cleared.
void FailScenesRenames(const std::shared_ptr<std::atomic<bool>>& failing) {
    // Captures the shared pointer by value, so the flag lives as long as the installed function
    // does. It is atomic because the test changes it while a rename may be running on another
    // thread. errno is set as a real failed rename would set it.
    UpdateStaging::SetRenameFunction([failing](const char* from, const char* to) {
        if (failing->load() && std::string_view(to).ends_with("/ab/scenes")) {
            errno = EIO;
            return -1;
        }
        return std::rename(from, to);
    });
}

TEST_F(AssetBundleValidationOperationTest, AnInstallWhoseRenameKeepsFailingIsNeverStartedAndFinishedLater) {
    auto op = MakeOperation();
    const std::string old = FirstInstall(*op);
    ChangeTwoBundles();
    // Shared with the rename function, so the test can repair the disk later without installing
    // another one.
    auto failing = std::make_shared<std::atomic<bool>>(true);
    FailScenesRenames(failing);

    // The new code bundle moves, the scenes bundle does not: the run ends without OnEnd, so nothing starts on
    // the mix, and the files the install needs stay.
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(events_.order.back(), "OnFatalError");
    EXPECT_EQ(events_.ends, 0);
    EXPECT_FALSE(AssetBundleValidationOperation::CheckFirstPackage("Garden"));
    EXPECT_EQ(DeviceVersion(), old);
    EXPECT_TRUE(log.HasContaining("did not finish; the module is not started until it is"));
    // Kept to show below that the stopped runs neither remove nor add a staged file.
    const int staged = StagedFiles();
    EXPECT_GE(staged, 2);  // the scenes bundle and the config files

    // While the disk keeps failing, every run stops at the unfinished install and fetches nothing.
    const int requests = BundleRequests();
    // The staged install has to be finished first. As that fails again, the run gets no further
    // than OnStart and OnFatalError.
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(events_.order, (std::vector<std::string>{"OnStart", "OnFatalError"}));
    EXPECT_EQ(BundleRequests(), requests);
    EXPECT_EQ(StagedFiles(), staged);

    // Once the disk works, the next run finishes the install and has nothing left to fetch.
    failing->store(false);
    log.Clear();
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(events_.order.back(), "OnEnd");
    EXPECT_TRUE(log.HasContaining("[WARNING] Finished the interrupted update of"));
    // Still the count from before the failed attempts: the staged files were enough to finish the
    // install.
    EXPECT_EQ(BundleRequests(), requests);
    EXPECT_TRUE(AssetBundleValidationOperation::CheckFirstPackage("Garden"));
    EXPECT_EQ(DeviceVersion(), ServerVersion());
    EXPECT_EQ(DeviceProblems(), "");
}

TEST_F(AssetBundleValidationOperationTest, AnInstallWhoseStagedFilesWereLostFetchesWhatIsMissing) {
    auto op = MakeOperation();
    FirstInstall(*op);
    ChangeTwoBundles();
    auto failing = std::make_shared<std::atomic<bool>>(true);
    FailScenesRenames(failing);
    ASSERT_TRUE(Update(*op, server_.url()));
    ASSERT_EQ(events_.order.back(), "OnFatalError");
    failing->store(false);
    // The staged files are lost (a clean-up from outside); the journal remains.
    for (const auto& entry : fs::directory_iterator(deviceRoot() / UpdateStaging::FolderName))
        if (entry.is_directory()) fs::remove_all(entry.path());

    // Taken after the failed install, so the difference below covers the repairing run alone.
    const int requests = BundleRequests();
    const int scenes = server_.RequestCount(serverRootPath() + "/ab/scenes");
    log.Clear();
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(events_.order.back(), "OnEnd");
    // The four files are those that had not been moved yet. lua/garden_lua is not among them
    // because its rename had succeeded, so it is in place and is not fetched again.
    EXPECT_TRUE(log.HasContaining("cannot be finished: 4 of its files are neither staged nor in place (ab/scenes, "
                                  "config/codecontext, config/assetcontext, config/versioncode)"));
    // Only the bundle that is not in place is fetched; the new code bundle already is.
    EXPECT_EQ(BundleRequests() - requests, 1);
    EXPECT_EQ(server_.RequestCount(serverRootPath() + "/ab/scenes"), scenes + 1);
    EXPECT_EQ(DeviceVersion(), ServerVersion());
    EXPECT_EQ(DeviceProblems(), "");
}

TEST_F(AssetBundleValidationOperationTest, ADamagedInstalledBundleIsFetchedAgain) {
    struct Case {
        const char* label;
        const char* file;  // below the module root
        std::function<void(const fs::path&)> damage;
    };
    // Three ways to fail the comparison with the list: a wrong size, wrong content and a missing
    // file. The server's release stays the same, so the damage has to be found on the device and
    // not through the version.
    const Case cases[] = {
        {"code bundle truncated", "lua/garden_lua", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"manifest overwritten", "ab/ab", [](const fs::path& f) { WriteText(f, "not a bundle"); }},
        {"scenes bundle deleted", "ab/scenes", [](const fs::path& f) { fs::remove(f); }},
    };
    auto op = MakeOperation();
    FirstInstall(*op);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.damage(deviceRoot() / c.file);
        // Taken anew in each case, as the operation, the server and their counts are shared by all
        // three.
        const int requests = BundleRequests();
        const int requestsOfFile = server_.RequestCount(serverRootPath() + "/" + c.file);
        log.Clear();
        ASSERT_TRUE(Update(*op, server_.url()));
        EXPECT_EQ(events_.order.back(), "OnEnd");
        // One request, and by the next check it is for the damaged file; the four whole bundles
        // stay as they are.
        EXPECT_EQ(BundleRequests() - requests, 1);
        EXPECT_EQ(server_.RequestCount(serverRootPath() + "/" + c.file), requestsOfFile + 1);
        EXPECT_TRUE(log.HasContaining(std::string("[WARNING] Installed bundle ") + c.file));
        EXPECT_EQ(DeviceProblems(), "");
        EXPECT_TRUE(op->m_AssetABManifest);
        EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
    }
}

TEST_F(AssetBundleValidationOperationTest, BundlesStagedByARunCutShortAreReused) {
    auto op = MakeOperation();
    // Keeps scenes out of staging, so exactly garden_lua, ab, ui and common can get there before
    // the run is cut short.
    server_.Delay(serverRootPath() + "/ab/scenes", 3000);
    events_ = {};
    op->Validation(server_.url(), "Garden", kQuestionSize, 8);
    // The run ends once the four other bundles are staged (a quit, a crash).
    ASSERT_TRUE(RunUntilReal([&] { return StagedFiles() == 4; }));
    op->SetEnabled(false);
    server_.ClearFaults(serverRootPath() + "/ab/scenes");
    // One staged bundle was damaged meanwhile: it is fetched again, the other three are not.
    for (const auto& entry : fs::recursive_directory_iterator(deviceRoot() / UpdateStaging::FolderName))
        if (entry.path().filename() == "ui") WriteText(entry.path(), "damaged");
    // Asked while staging holds finished bundles. The call must leave them there, or the next run
    // would have nothing to reuse.
    ASSERT_FALSE(AssetBundleValidationOperation::CheckFirstPackage("Garden"));

    op->SetEnabled(true);
    const int requests = BundleRequests();
    const int ui = server_.RequestCount(serverRootPath() + "/ab/ui");
    ASSERT_TRUE(Update(*op, server_.url()));
    // scenes, which did not arrive, and ui, which no longer matches its entry. The other three
    // staged bundles are taken over as they are.
    EXPECT_EQ(BundleRequests() - requests, 2);
    EXPECT_EQ(server_.RequestCount(serverRootPath() + "/ab/ui"), ui + 1);
    EXPECT_EQ(events_.downloading.back(), events_.downloadStart);  // reused bytes count as done
    EXPECT_EQ(DeviceVersion(), ServerVersion());
    EXPECT_EQ(DeviceProblems(), "");
}

TEST_F(AssetBundleValidationOperationTest, CheckCodesInEitherLetterCaseMatch) {
    // A server that writes its check codes in capitals.
    for (auto category : {AssetBundleCategory::GameAsset, AssetBundleCategory::GameCode}) {
        auto context = AssetBundleContext::Read(category, serverTree().string(), "Garden", true);
        for (auto& info : context->assetBundleInfoList)
            for (char& c : info.checkCode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Each list is served under its own config name in place of the packed file. The version
        // record is left as it was.
        const char* file = category == AssetBundleCategory::GameAsset ? "assetcontext" : "codecontext";
        server_.Serve(serverRootPath() + "/config/" + file, Utility::Base64Encode(Utility::SerializedDataToBson(*context)));
    }
    auto op = MakeOperation();
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(BundleRequests(), 5);
    EXPECT_EQ(events_.order.back(), "OnEnd");
    EXPECT_TRUE(AssetBundleValidationOperation::CheckFirstPackage("Garden"));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];

    // The second run compares the installed bundles with the lists again. If letter case counted,
    // they would look damaged and the count would rise above 5.
    ASSERT_TRUE(Update(*op, server_.url()));
    EXPECT_EQ(BundleRequests(), 5);
}

}  // namespace
