// Kestrune.Utility's time, device, memory, picture and post functions from Lua.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "framework/BBKeys.h"
#include "framework/WebImage.h"
#include "resources/UtilityTestHost.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Application.h"
#include "support/HttpServer.h"

namespace {

namespace fs = std::filesystem;

// The application component that the framework runs its routines on.
class AppComponent : public engine::Behaviour {};

// Runs the Lua functions against a real HTTP server, real files and an application object that
// carries the routines.
class UtilityDevice : public utility_test::UtilityTest {
protected:
    UtilityDevice() {
        app_ = engine::GameObject::Create("App")->AddComponent<AppComponent>();
        // Registered before any script runs, and cast to Behaviour so that the blackboard holds
        // the engine's type and not this file's local class.
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppMain, std::static_pointer_cast<engine::Behaviour>(app_));
        Run("U = Kestrune.Utility");
    }
    // Frames that also give the transfer thread real time.
    bool WaitFor(const std::string& luaCondition, int frames = 1500) {
        return RunUntil(
            [&] {
                // A condition that cannot be evaluated yet counts as false, so the wait simply
                // goes on.
                if (Eval<bool>("return " + luaCondition).value_or(false)) return true;
                // With 2 ms for each failed check, the default 1500 frames allow at least 3
                // seconds of real time.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return false;
            },
            frames);
    }
    static std::vector<std::uint8_t> Png(int width, int height) {
        // Tests pass a width that differs from the height, so swapped sides would be noticed.
        engine::Texture2D picture(width, height);
        return picture.EncodeToPNG();
    }

    std::shared_ptr<AppComponent> app_;
};

TEST_F(UtilityDevice, TimeDeviceFactsAndDigests) {
    using namespace std::chrono;
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const auto time = Eval<double>("return U.GetTime()");
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    ASSERT_TRUE(time);
    // The script's time must lie between the two readings around it, which also fixes its unit as
    // milliseconds since the epoch. Such values are far below 2^53, so a double holds them
    // exactly.
    EXPECT_GE(*time, static_cast<double>(before));
    EXPECT_LE(*time, static_cast<double>(after));

    // The well-known MD5 test value for "abc", in lower-case hex.
    EXPECT_EQ(Eval<std::string>("return U.MD5('abc')"), "900150983cd24fb0d6963f7d28e17f72");
    for (auto reach : {engine::NetworkReachability::NotReachable, engine::NetworkReachability::ReachableViaCarrierDataNetwork,
                       engine::NetworkReachability::ReachableViaLocalAreaNetwork}) {
        engine::Application::SetInternetReachability(reach);
        // Scripts receive the plain number of the enum value, so renumbering the enum would break
        // them.
        EXPECT_EQ(Eval<int>("return U.GetNetworkReachability()"), static_cast<int>(reach));
    }
    Run("U.SetQualityLevel(3)");
    EXPECT_EQ(Eval<int>("return U.GetQualityLevel()"), 3);
}

TEST_F(UtilityDevice, MemoryFunctionsRunAndUnloadAssetFreesThePixels) {
    auto picture = std::make_shared<engine::Texture2D>(4, 4);
    picture->name = "Banner";
    // The function returns the same shared picture to Lua, so the effect of UnloadAsset can be
    // checked on the object held here.
    Lua().Module("Test").Function("Picture", [picture] { return picture; });
    Run("U.ClearCache() U.UnloadUnusedAssets() U.ClearMemory() U.UnloadAsset(Test.Picture())");
    // Only the pixel data goes: the size falls to 0, while the object and its name live on.
    EXPECT_EQ(picture->width(), 0);
    EXPECT_TRUE(picture->GetPixels().empty());
    EXPECT_EQ(picture->name, "Banner");
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(UtilityDevice, PicturesFromStreamingAssetsReachTheirCallbackOnce) {
    const fs::path streaming = tempDir() / "streaming";
    fs::create_directories(streaming / "Textures");
    const auto png = Png(3, 2);
    // The icon is read from this path below the streaming assets folder, which is set just after.
    // The temporary stream has closed the file by then.
    std::ofstream(streaming / "Textures/Logo_Icon.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    engine::Application::SetStreamingAssetsPath(streaming.string());
    // The second request passes ctx, which comes back as the first argument of its callback. Its
    // file is missing, so the picture must be nil, but the callback still has to be called.
    Run(R"lua(
        seen = {}
        U.GetAppIconTexture(function(t) seen[#seen + 1] = t.width .. "x" .. t.height end)
        ctx = {}
        U.GetTextureFromStreamingAssets("Textures/Missing.png", function(self, t) seen[#seen + 1] = tostring(self == ctx) .. ":" .. tostring(t) end, ctx)
    )lua");
    ASSERT_TRUE(WaitFor("#seen == 2", 300));
    // Further frames would let a repeated callback add a third entry to seen.
    RunFrames(3);
    // The two answers may come in either order, so they are sorted first; "3x2" goes before
    // "true:nil".
    EXPECT_EQ(Eval<std::string>("table.sort(seen) return table.concat(seen, ' ')"), "3x2 true:nil");
}

TEST_F(UtilityDevice, WebImagesLoadWithProgressAndAreHeldOrForgotten) {
    testing_support::HttpServer server;
    server.Serve("/face.png", Png(5, 4), "image/png");
    const std::string url = server.url() + "/face.png";
    // The address is spliced in between two raw string pieces, so the script sees it as an
    // ordinary quoted string.
    Run(R"lua(
        progress = 0
        U.LoadWebImage(")lua" + url + R"lua(", function(t) loaded = t.width end, function(p) progress = p end)
    )lua");
    ASSERT_TRUE(WaitFor("loaded ~= nil"));
    EXPECT_EQ(Eval<int>("return loaded"), 5);
    EXPECT_EQ(Eval<double>("return progress"), 1.0);
    // Read back from its cache file (written in the background), it is held in memory until unloaded.
    ASSERT_TRUE(RunUntil(
        [&] {
            // The cache file is written in the background, so the test polls for it before asking
            // for the picture again.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Pellorin::WebImage::CheckLocalCache(url);
        },
        1500));
    // The progress callback may be nil. Clearing held first makes sure that the wait below sees
    // this load's answer.
    Run("held = nil U.LoadWebImage('" + url + "', function(t) held = t end, nil)");
    ASSERT_TRUE(WaitFor("held ~= nil"));
    EXPECT_EQ(Eval<bool>("return U.GetWebImage('" + url + "') ~= nil"), true);
    Run("U.UnloadWebImage('" + url + "')");
    EXPECT_EQ(Eval<bool>("return U.GetWebImage('" + url + "') == nil"), true);
}

TEST_F(UtilityDevice, PostSendsTheFormAndAnswersTextOrError) {
    testing_support::HttpServer server;
    server.Serve("/score", "saved", "text/plain");
    const std::string base = server.url();
    // The first post sends a table, which is encoded as a form; the second sends a string, which
    // must arrive unchanged.
    Run(R"lua(
        answers = {}
        function onPost(err, text) answers[#answers + 1] = tostring(err) .. "|" .. tostring(text) end
        U.Post(")lua" + base + R"lua(/score", { level = 3, name = "Ann & co" }, onPost, 5)
        U.Post(")lua" + base + R"lua(/score", "raw=1&x=2", onPost, 5)
    )lua");
    ASSERT_TRUE(WaitFor("#answers == 2"));
    // Both answers are equal, so their order does not matter here.
    EXPECT_EQ(Eval<std::string>("return table.concat(answers, ' ')"), "nil|saved nil|saved");
    const auto requests = server.Requests("/score");
    ASSERT_EQ(requests.size(), 2u);
    // The two posts run side by side, so they may arrive in either order.
    std::map<std::string, testing_support::RecordedRequest> byBody;
    for (const auto& request : requests) byBody[request.body] = request;
    // In "Ann & co" the blanks become + and the & becomes %26; left as it is, the & would start a
    // new field.
    ASSERT_EQ(byBody.count("level=3&name=Ann+%26+co"), 1u);
    ASSERT_EQ(byBody.count("raw=1&x=2"), 1u);
    for (const auto& [body, request] : byBody) {
        EXPECT_EQ(request.method, "POST") << body;
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded") << body;
    }

    // An error status, a time-out and an unreachable server all reach the callback as errors.
    server.FailNext("/score", 500);
    server.Serve("/slow", "late", "text/plain");
    // The answer is held back for 3000 ms, longer than the time-out of 1 given to this post, while
    // the post to /score fails through its status.
    server.Delay("/slow", 3000);
    Run(R"lua(
        answers = {}
        U.Post(")lua" + base + R"lua(/score", "a=1", onPost, 5)
        U.Post(")lua" + base + R"lua(/slow", "a=1", onPost, 1)
        U.Post("http://127.0.0.1:1/none", "a=1", onPost, 2)
    )lua");
    // The doubled frame limit gives at least 6 seconds, enough for the time-outs to run out.
    ASSERT_TRUE(WaitFor("#answers == 3", 3000));
    // Lua arrays start at 1. The three failures can finish in any order, so each answer is tested
    // by the same rule.
    for (int i = 1; i <= 3; ++i) {
        const auto answer = Eval<std::string>("return answers[" + std::to_string(i) + "]");
        ASSERT_TRUE(answer);
        // An answer has the form error|text. It must end in "|nil", as no text came, and must not
        // begin with "nil|", as an error has to be given.
        EXPECT_EQ(answer->substr(answer->size() - 4), "|nil") << *answer;
        EXPECT_NE(answer->substr(0, 4), "nil|") << *answer;
    }
    // Each failed post also leaves exactly one error in the log.
    EXPECT_EQ(log.Errors().size(), 3u);
    server.Delay("/slow", 0);
}

}  // namespace
