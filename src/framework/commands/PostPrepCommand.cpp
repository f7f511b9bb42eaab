/*
 * Carries start-up from the loading dialog to the resource check of the launch module. Execute
 * stores the local settings and starts GetLineSettings as a coroutine, which polls the server over
 * later frames and stores the result. Loading then reads both settings back from the Blackboard,
 * so they must be stored before it runs. It ends either in the update dialog or in
 * "CheckResUpdate".
 */
#include "framework/commands/PostPrepCommand.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <exception>
#include <memory>

#include <fmt/format.h>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/DialogArgs.h"
#include "framework/ModuleRecords.h"
#include "framework/Notifications.h"
#include "framework/Settings.h"
#include "framework/UITool.h"
#include "framework/Utility.h"
#include "framework/commands/CommandSupport.h"
#include "platform/bridge/MInterfaceDefault.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/web/WebRequest.h"

namespace Pellorin {
namespace {

constexpr int kLineSettingsTimeoutSeconds = 10;
constexpr float kLineSettingsRetrySeconds = 1.0f;
// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

// The value lives in a function-local static, created on first use, and is returned by reference
// so that the setter can assign through it.
std::string& LogConsoleTemplate() {
    static std::string path;
    return path;
}

// Returns a reference to the pointer itself, which lets the setter replace it. The pointer is not
// owned here, so the object must outlive its use.
GameCenterSDK::MInterfaceDefault*& PlatformOverride() {
    static GameCenterSDK::MInterfaceDefault* platform = nullptr;
    return platform;
}

// The platform interface, or null (logged) when it cannot be made.
GameCenterSDK::MInterfaceDefault* Platform() {
    if (PlatformOverride()) return PlatformOverride();
    try {
        return &GameCenterSDK::MInterfaceDefault::mInstance();
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[PellorinSDK]the platform interface cannot be made: ") + error.what());
        return nullptr;
    }
}

bool IsFileUrl(const std::string& url) {
    if (url.size() < 5) return false;
    std::string scheme = url.substr(0, 5);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "file:";
}

// Why an attempt failed, or empty when it brought a body.
std::string AttemptError(const web::WebRequest& request, bool fileUrl) {
    // An empty string means success to the caller, so a failure without a text of its own gets a
    // fixed one.
    if (request.isNetworkError() || request.isHttpError())
        return request.error().empty() ? "the request failed" : request.error();
    // A file read has no status; a successful read is as good as a 200.
    const long code = request.responseCode();
    if (code != 200 && !(fileUrl && code == 0)) return fmt::format("status {}", code);
    if (!request.error().empty()) return request.error();
    if (request.text().empty()) return "the body is empty";
    return {};
}

void MakeLogConsole() {
    const std::string& path = LogConsoleTemplate();
    if (path.empty()) return;
    auto prefab = engine::Resources::LoadPrefab(path);
    if (!prefab) {
        engine::Debug::LogWarning("[WARN] the log console template \"" + path + "\" is not in the resources folder");
        return;
    }
    // The console is kept across scene loads; otherwise replacing the start scene would destroy
    // it.
    if (auto console = engine::Object::Instantiate(prefab)) engine::Object::DontDestroyOnLoad(console);
}

}  // namespace

void PostPrepCommand::SetLogConsoleTemplate(std::string resourcePath) {
    LogConsoleTemplate() = std::move(resourcePath);
}

void PostPrepCommand::SetPlatformInterfaceForTests(GameCenterSDK::MInterfaceDefault* platform) {
    PlatformOverride() = platform;
}

std::int64_t PostPrepCommand::LocalTicksNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // One tick is 100 ns, so the nanoseconds since 1970 are divided by 100.
    const std::int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    // tm_gmtoff is the offset from UTC in seconds, with 10,000,000 ticks each; UTC+8 adds 28,800
    // s, or 288,000,000,000 ticks.
    return kUnixEpochTicks + unixTicks + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL;
}

std::string PostPrepCommand::LineSettingsUrl(const std::string& lineUrl, const std::string& lineFile,
                                             std::int64_t ticks) {
    if (IsFileUrl(lineUrl)) return fmt::format("{0}/{1}", lineUrl, lineFile);
    return fmt::format("{0}/{1}?t={2}", lineUrl, lineFile, ticks);
}

void PostPrepCommand::Execute(mvc::INotification&) {
    UITool::Open("LoadingMediator");
    // The warning does not stop start-up: the download is still started and keeps retrying until
    // the network answers.
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
        UITool::Open("UpdateAppMediator", UpdateAppArgs::NetworkWarning());

    auto local = engine::Resources::Load<LocalSettings>("LocalSettings");
    if (!local) {
        engine::Debug::LogError(
            "[ERROR] the resources folder has no LocalSettings; without the line server's address start-up stops here");
        return;
    }
    // Stored before the coroutine starts, because Loading looks it up here.
    Blackboard::Set(BBKeys::LocalSettings, local);

    // The address is built once, so all retries carry the same tick value.
    Utility::StartCoroutine(GetLineSettings(LineSettingsUrl(local->lineUrl, local->lineFile, LocalTicksNow())));

    // The result of the platform's initialisation is ignored; the download does not wait for it.
    if (auto* platform = Platform()) (void)platform->InitInterface([](bool) {});
}

// The address is taken by value: the coroutine outlives the caller's temporary string, so a
// reference would dangle after the first suspension.
engine::Routine PostPrepCommand::GetLineSettings(std::string url) {
    const bool fileUrl = IsFileUrl(url);
    for (;;) {
        auto request = web::WebRequest::Get(url);
        request->SetTimeout(kLineSettingsTimeoutSeconds);
        request->SendWebRequest();
        // Waiting by frames keeps the main loop running while the request is open.
        co_await engine::NextFrame{};
        while (!request->isDone()) co_await engine::NextFrame{};

        std::string error = AttemptError(*request, fileUrl);
        if (error.empty()) {
            const std::string text = request->text();
            auto read = LineSettings::FromJson(text);
            if (read) {
                Blackboard::Set(BBKeys::LineSettingsText, text);
                // Both entries are stored before Loading can run, since it takes its line settings
                // from the Blackboard and not as a parameter.
                Blackboard::Set(BBKeys::LineSettings, std::make_shared<LineSettings>(*read.value));
                request->Dispose();
                if (read.value->enableNppa != 0) {
                    if (auto* platform = Platform())
                        platform->CheckAntiIndulged([](bool passed) {
                            // With enableNppa set, Loading runs from this callback and only when
                            // the check passed.
                            if (passed) Loading();
                        });
                } else {
                    Loading();
                }
                co_return;
            }
            // A body that arrived but cannot be parsed joins the same retry path as a failed
            // request.
            error = "the body is no line-settings JSON: " + read.error;
        }
        // Each attempt makes a new request, so the old one is released before the pause.
        request->Dispose();
        engine::Debug::LogWarning(
            fmt::format("[WARN] line settings {0}: {1}; trying again in {2} s", url, error, kLineSettingsRetrySeconds));
        co_await engine::WaitForSeconds(kLineSettingsRetrySeconds);
    }
}

void PostPrepCommand::Loading() {
    auto local = StoredLocalSettings();
    auto line = StoredLineSettings();
    if (!local || !line) {
        engine::Debug::LogError("[ERROR] start-up: the Blackboard has no LocalSettings or LineSettings to load with");
        return;
    }
    if (line->log != 0) MakeLogConsole();

    // Both tests must hold: the version texts differ and the local code is lower. Local code 12
    // against 13 with different texts opens the dialog; a local code of 14 goes on loading.
    if (local->version != line->version && local->versionCode < line->versionCode) {
        UITool::Open("UpdateAppMediator", UpdateAppArgs("更新提示", "检测到新版本!\n请选择您的新版本更新方式。", 1,
                                                        line->shareUrl, line->downloadUrl));
        return;
    }

    ModuleResSrvInfo info;
    info.baseUrl = line->resUrl;
    // Any non-zero log value makes the console above, but only 1 logs this address.
    if (line->log == 1) engine::Debug::Log(fmt::format("[INFO] Game assets url is {0}.", line->resUrl));
    info.moduleInfo = ModuleInfo(line->launchModuleID, line->launchModuleName);
    if (auto facade = AppFacade()) facade->SendNotification(Notifications::CheckResUpdate, info);
}

}  // namespace Pellorin
