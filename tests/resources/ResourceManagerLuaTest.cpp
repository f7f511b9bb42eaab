// The resource manager seen from Lua: loads with and without self tables,
// callbacks on success only, scenes, the cache and bundle lookups, batches,
// remote resources and the errors of bad arguments.
#include "resources/ResourceManagerLua.h"

#include <gtest/gtest.h>

#include "resources/LoaderFixture.h"
#include "resources/LuaHostTypes.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/lua/LuaState.h"
#include "support/LuaStackGuard.h"

namespace loader_test {
namespace {

// Runs the packed fixture's manager from Lua chunks and reads the results back through globals,
// which the callbacks in those chunks set.
class ResourceManagerLuaTest : public PackedLoaderTest {
protected:
    void SetUp() override {
        PackedLoaderTest::SetUp();
        Kestrune::RegisterHostLuaTypes(lua);
        AssetBundles::RegisterResourceManagerLua(lua);
        // Handed over as the ResourceManager type registered above, not as the fixture's own
        // derived type. Both pointers refer to the same manager, so the tests can check in C++
        // what a chunk did.
        lua.SetGlobal("rm", std::static_pointer_cast<AssetBundles::ResourceManager>(rm_));
    }
    // A chunk that fails is reported with its code and the logged errors, where the Lua message
    // can be found.
    void Run(const std::string& code) {
        testing_support::LuaStackGuard guard(lua.L(), code);
        EXPECT_TRUE(lua.DoString(code)) << code << "\n" << ::testing::PrintToString(log.Errors());
    }
    // An expression that cannot be evaluated to a boolean counts as false, so WaitFor simply keeps
    // polling while a global is not there yet.
    bool True(const std::string& expression) { return lua.Eval<bool>("return " + expression).value_or(false); }
    std::string Text(const std::string& expression) {
        return lua.Eval<std::string>("return tostring(" + expression + ")").value_or("<error>");
    }
    bool WaitFor(const std::string& expression) {
        return RunUntilReal([&] { return True(expression); });
    }

    // A member of the derived class, so it is destroyed before the members of the base fixture,
    // the manager among them.
    lua::LuaState lua;
};

TEST_F(ResourceManagerLuaTest, LoadsAnswerOnSuccessOnlyWithTheSelfTableFirst) {
    // Three forms in one chunk: a callback with its self table last, which arrives as the first
    // argument; a false before the callback, which keeps the package held after the load; and a
    // missing asset, whose callback must stay silent.
    Run(R"(
        owner = { answers = {} }
        function owner.OnPanel(self, panel) self.answers[#self.answers + 1] = "panel " .. panel.name end
        rm:LoadAsset("UI", "Panel", owner.OnPanel, owner)
        rm:LoadAsset("UI", "Button", false, function(text) button = text.text end)
        rm:LoadAsset("UI", "Missing", function() missingCalled = true end)
    )");
    ASSERT_TRUE(WaitFor("#owner.answers == 1 and button ~= nil"));
    // A few more frames give a wrongly made call for the missing asset the time to show.
    RunFrames(3);
    EXPECT_EQ(Text("owner.answers[1]"), "panel Panel");
    EXPECT_EQ(Text("button"), "ui button");
    EXPECT_FALSE(True("missingCalled"));
    // In Lua the failure is seen in the log alone, while the C++ form of the same load answers
    // null.
    EXPECT_EQ(ErrorsWith("[ERROR] prefab == null, This asset name UI -> Missing"), 1);
    // Cached now, and the package is still held for the object loaded without release.
    EXPECT_TRUE(True("rm:GetAssetObject('UI', 'Panel').name == 'Panel'"));
    EXPECT_TRUE(True("rm:GetAssetObject('Button').text == 'ui button'"));
    EXPECT_TRUE(True("rm:GetAssetObject('UI', 'Nothing') == nil"));
    // The lookup returns two values, the bundle and a failure, and both are kept.
    Run("loaded, failure = rm:GetLoadedAssetBundle('ui')");
    // The one reference comes from the Button load with false. The Panel load gave its own back
    // when it was done.
    EXPECT_TRUE(True("loaded.m_ReferencedCount == 1 and failure == nil"));
    Run("rm:UnloadAssetBundle('UI')");
    // Releasing that one reference closes the bundle, so the lookup that follows finds nothing.
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 0);
    EXPECT_TRUE(True("rm:GetLoadedAssetBundle('ui') == nil"));
}

TEST_F(ResourceManagerLuaTest, AllAssetsOfATypeAndBadTypeNames) {
    Run(R"(rm:LoadAllAssets("UI", "TextAsset", function(list) texts = list end))");
    ASSERT_TRUE(WaitFor("texts ~= nil"));
    // The list is filtered by type: the package also holds the Panel prefab, but a single
    // TextAsset.
    EXPECT_TRUE(True("#texts == 1 and texts[1].text == 'ui button'"));
    // The function is fetched with a dot, so rm has to be passed as its first argument. pcall
    // turns the raised error into false and a message that the test can read.
    Run(R"(ok, message = pcall(rm.LoadAllAssets, rm, "UI", "Banana", function() end))");
    EXPECT_FALSE(True("ok"));
    EXPECT_NE(Text("message").find("unknown asset type \"Banana\""), std::string::npos) << Text("message");
    // An object load form with a wrong argument kind is refused before anything starts.
    Run(R"(ok = pcall(rm.LoadAsset, rm, 42, {}, 7))");
    EXPECT_FALSE(True("ok"));
    // The refused calls have left no operation behind that would hold a package or answer later.
    EXPECT_EQ(rm_->GetProgressiveOperationCount(), 0);
}

TEST_F(ResourceManagerLuaTest, SceneCallbackHearsOnlyTheCompletion) {
    // The callback appends to a list, so an extra progress report would show as a second entry.
    Run(R"(
        calls = {}
        rm:LoadScene("Scenes", "Garden", false, function(done, progress) calls[#calls + 1] = tostring(done) .. " " .. progress end)
        rm:LoadScene("Scenes", "Missing", false, function() missingCalled = true end)
    )");
    ASSERT_TRUE(WaitFor("#calls == 1"));
    // Further frames, so that a late report or a call from the missing scene would be noticed.
    RunFrames(5);
    EXPECT_TRUE(True("#calls == 1"));
    EXPECT_EQ(Text("calls[1]"), "true 1");
    EXPECT_FALSE(True("missingCalled"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Garden");
    // The load that succeeded and the one that failed have both given the package back.
    EXPECT_EQ(rm_->GetReferencedCount("scenes"), 0);
}

TEST_F(ResourceManagerLuaTest, BatchReportsMixedProgressStepsAndTheEndWithSelf) {
    // The batch lists its assets before they are requested, so that the two loads below are
    // counted towards it. The host table goes in last and comes back as self in the three
    // callbacks.
    Run(R"(
        host = { steps = {}, progress = {} }
        rm:InitializeBatchLoadSetUp({ UI = { "Panel", "Button" } },
            function(self, p) self.progress[#self.progress + 1] = p end,
            function(self, main, embedded, object) self.steps[#self.steps + 1] = main .. "/" .. embedded end,
            function(self) self.ended = true end,
            0.5, 0.5, host)
        rm:LoadAsset("UI", "Panel", function() end)
        rm:LoadAsset("UI", "Button", function() end)
    )");
    ASSERT_TRUE(WaitFor("host.ended == true"));
    EXPECT_TRUE(True("#host.steps == 2"));
    // The intermediate values depend on timing, so the number of reports is left open and only the
    // last is fixed.
    EXPECT_TRUE(True("host.progress[#host.progress] == 1"));
    // The batch ends by itself with its last asset. Its setup is cleared, while the loaded objects
    // remain in the cache.
    EXPECT_FALSE(rm_->IsBatchLoadingSetted());
    EXPECT_TRUE(rm_->GetAssetObject("UI", "Panel"));
    EXPECT_TRUE(rm_->GetAssetObject("UI", "Button"));
}

TEST_F(ResourceManagerLuaTest, RemoteTextWithSelfAndProgress) {
    server_.Serve("/garden/notes/hello.txt", "hello from the server");
    lua.SetGlobal("base", server_.url());
    // Two attempts a millisecond apart, so that the missing file fails for good without a long
    // wait.
    rm_->remoteResources().SetRetryPolicy(2, std::chrono::milliseconds(1));
    Run(R"(
        reader = { progress = 0 }
        rm:SetResourceRemoteBaseUrl(base)
        rm:LoadTextAssetResource("notes/hello.txt",
            function(self, buffer) self.text = buffer.text end,
            function(self, p) self.progress = p end, reader)
        rm:LoadTextAssetResource("notes/missing.txt", function(buffer) missing = buffer == nil end)
    )");
    // A failed remote load does call back, with nil, unlike an asset load from Lua. The callback
    // stores a comparison, so the global becomes true or false, and nil still means no answer yet.
    ASSERT_TRUE(WaitFor("reader.text ~= nil and missing ~= nil"));
    EXPECT_EQ(Text("reader.text"), "hello from the server");
    EXPECT_TRUE(True("reader.progress == 1"));
    EXPECT_TRUE(True("missing"));
    EXPECT_TRUE(True("rm:GetResourceObject('notes/hello.txt').text == 'hello from the server'"));
    EXPECT_TRUE(True("rm:GetLoadingResourceCount() == 0"));
    // Waits for the device copy to be written, so that no worker is still writing into the test's
    // folder after the test has ended.
    EXPECT_TRUE(RunUntilReal([&] { return rm_->remoteResources().GetPendingWriteCount() == 0; }));
}

}  // namespace
}  // namespace loader_test
