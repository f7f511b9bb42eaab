#include "framework/commands/CheckResUpdateCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

#include <fmt/format.h>

#include "framework/DialogArgs.h"
#include "framework/ModuleRecords.h"
#include "framework/Notifications.h"
#include "framework/UITool.h"
#include "framework/commands/CommandSupport.h"
#include "resources/LuaHelper.h"
#include "resources/ResourceManager.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Routine.h"

namespace Pellorin {
namespace {

using AssetBundles::ResourceManager;

// What the ten hooks of one module share: the body of the run that made the
// manager, and the sizes of the download under way.
struct UpdateHooks {
    ModuleResSrvInfo body;
    std::weak_ptr<ResourceManager> rm;
    std::int64_t needDownloadSize = 0;
    std::int64_t downloadingSize = 0;
    int failedRuns = 0;  // runs that failed since the last one that ended well
    bool openedWarning = false;  // the network warning on screen is this update's (it goes once a run ends well)

    [[nodiscard]] std::string name() const { return body.moduleInfo.NameOrEmpty(); }
    void Info(const std::string& text) const {
        if (StartUpInfoLogsEnabled()) engine::Debug::Log(text);
    }
    // A line that each retry of a failing update repeats: written once, then counted.
    void RepeatedInfo(const std::string& kind, const std::string& text) const {
        if (!StartUpInfoLogsEnabled()) return;
        if (auto manager = rm.lock()) manager->failureLog().Report(engine::LogType::Log, kind, text);
        else engine::Debug::Log(text);
    }
    void Validate() const {
        if (auto manager = rm.lock())
            manager->Validation(body.baseUrl.value_or(std::string()), name(),
                                CheckResUpdateCommand::kFilterWaitingUpdateSize, CheckResUpdateCommand::kProgressCount);
    }
};

// The updater reads a device folder named by its plain path; a file:// address
// of one is handed over as that path (the updater's stamp query would
// otherwise become part of each file name).
std::optional<std::string> UpdateBase(std::optional<std::string> baseUrl) {
    if (!baseUrl || baseUrl->size() < 7) return baseUrl;
    std::string scheme = baseUrl->substr(0, 7);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "file://") return baseUrl->substr(7);
    return baseUrl;
}

void Send(const char* name, std::any body) {
    if (auto facade = AppFacade()) facade->SendNotification(name, std::move(body));
}

// A fatal error is raised from inside the failing run; the next run starts
// from a later frame, after a pause, so a server that keeps failing is not
// asked again at once and without end.
engine::Routine RestartAfterPause(std::shared_ptr<UpdateHooks> hooks, float seconds) {
    co_await engine::NextFrame{};
    co_await engine::WaitForSecondsRealtime(seconds);
    hooks->Validate();
}

void BindHooks(const std::shared_ptr<ResourceManager>& rm, const std::shared_ptr<UpdateHooks>& hooks) {
    rm->OnStart += [hooks] {
        hooks->RepeatedInfo("OnStart", fmt::format("[INFO] OnStart, Module: {0}.", hooks->name()));
    };
    rm->OnFatalError += [hooks] {
        hooks->RepeatedInfo("OnFatalError", fmt::format("[INFO] OnFatalError, Module: {0}.", hooks->name()));
        ++hooks->failedRuns;
        // The player waits on this update: say why nothing moves.
        if (hooks->failedRuns == 1) {
            hooks->openedWarning = true;
            UITool::Open("UpdateAppMediator", UpdateAppArgs::NetworkWarning());
        }
        if (auto manager = hooks->rm.lock())
            manager->StartCoroutine(RestartAfterPause(hooks, CheckResUpdateCommand::RestartPause(hooks->failedRuns)));
    };
    rm->OnDownloadStart += [hooks](std::int64_t size) {
        hooks->needDownloadSize = size;
        if (auto manager = hooks->rm.lock()) manager->DownloadStartFeedbackResult(true);
        hooks->Info(fmt::format("[INFO] OnDownloadStart, Module: {0}, NeedUpdateSize: {1}.", hooks->name(), size));
    };
    rm->OnDownloadStartFeedbackResult += [hooks](bool result) {
        hooks->Info(fmt::format("[INFO] OnDownloadStartFeedbackResult, Module: {0}, DownloadStartFeedbackResult: {1}.",
                                hooks->name(), result ? "True" : "False"));
    };
    rm->OnDownloading += [hooks](std::int64_t size) {
        hooks->downloadingSize = size;
        // Nothing announced to download (or an announcement not seen) counts as no progress, never a division by 0.
        float progress = 0.0f;
        if (hooks->needDownloadSize > 0)
            progress = std::clamp(static_cast<float>(size) / static_cast<float>(hooks->needDownloadSize), 0.0f, 1.0f);
        Send(Notifications::LoadingStageProgress,
             ModuleResLoadingStageInfo(hooks->body.moduleInfo, LoadingStage::Downloading, progress,
                                       hooks->needDownloadSize));
    };
    rm->OnDownloadSupend += [hooks] {
        if (auto manager = hooks->rm.lock()) manager->SupendToRecovery();
        hooks->Info(fmt::format("[INFO] OnDownloadSupend, Module: {0}.", hooks->name()));
    };
    rm->OnDownloadRecovery +=
        [hooks] { hooks->Info(fmt::format("[INFO] OnDownloadRecovery, Module: {0}.", hooks->name())); };
    rm->OnDownloadAbort += [hooks] { hooks->Info(fmt::format("[INFO] OnDownloadAbort, Module: {0}.", hooks->name())); };
    rm->OnDownloadFinish +=
        [hooks] { hooks->Info(fmt::format("[INFO] OnDownloadFinish, Module: {0}.", hooks->name())); };
    rm->OnEnd += [hooks] {
        hooks->failedRuns = 0;
        if (hooks->openedWarning) {
            hooks->openedWarning = false;
            UITool::Close("UpdateAppMediator");
        }
        hooks->Info(fmt::format("[INFO] OnEnd, Module: {0}.", hooks->name()));
        Send(Notifications::LoadScene,
             ModuleResLoadingStageInfo(hooks->body.moduleInfo, LoadingStage::Downloading, 1.0f,
                                       hooks->needDownloadSize));
    };
}

}  // namespace

float CheckResUpdateCommand::RestartPause(int failedRuns) {
    float pause = kRestartPauseSeconds;
    for (int i = 1; i < failedRuns && pause < kMaxRestartPauseSeconds; ++i) pause *= 2;
    return std::min(pause, kMaxRestartPauseSeconds);
}

void CheckResUpdateCommand::Execute(mvc::INotification& notification) {
    std::optional<ModuleResSrvInfo> body;
    if (const auto* info = notification.BodyAs<ModuleResSrvInfo>()) {
        body = *info;
    } else if (auto table = BodyAsFlatTable(notification.Body(), {"baseUrl", "id", "name"})) {
        auto read = ReadCheckResUpdateTable(*table);
        if (read)
            body = std::move(read.value);
        else
            engine::Debug::LogError("[ERROR] CheckResUpdateCommand: " + read.error);
    }
    // A module without a name has no folder and no manager to update.
    if (!body || !body->moduleInfo.name || body->moduleInfo.name->empty()) {
        LogBodyTypeError("CheckResUpdateCommand");
        return;
    }
    const std::string name = *body->moduleInfo.name;
    if (!IsModuleName(name)) {
        engine::Debug::LogError("[ERROR] CheckResUpdateCommand: \"" + name +
                                "\" is no module name (letters, digits, '_' and '-' only)");
        return;
    }
    const auto line = StoredLineSettings();

    // An install cut short is finished before the installed test, unless an
    // update of the module runs (this request then only warns, below).
    (void)AssetBundles::ResourceManager::RecoverInterruptedInstall(name);
    if (line && name == line->launchModuleName && !AssetBundles::ResourceManager::CheckFirstPackage(name)) {
        body->baseUrl = engine::Application::streamingAssetsPath();
        if (StartUpInfoLogsEnabled())
            engine::Debug::Log("<color=green>Use streaming assets. " + name + ", " + *body->baseUrl + ".</color>");
    }

    body->baseUrl = UpdateBase(body->baseUrl);

    Send(Notifications::LoadingStageProgress,
         ModuleResLoadingStageInfo(body->moduleInfo, LoadingStage::UpdateCheck, 0.0f, 0));

    auto rm = Kestrune::LuaHelper::GetResourceManager(name);
    if (!rm) {
        rm = Kestrune::LuaHelper::AddResourceManager(name);
        if (!rm) return;  // no Managers: logged by LuaHelper
        rm->baseUrl = line ? line->resUrl : std::string();
        auto hooks = std::make_shared<UpdateHooks>();
        hooks->body = *body;
        hooks->rm = rm;
        BindHooks(rm, hooks);
    }
    rm->Validation(body->baseUrl.value_or(std::string()), name, kFilterWaitingUpdateSize, kProgressCount);
}

}  // namespace Pellorin
