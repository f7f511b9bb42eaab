#include "resources/AssetBundleValidationOperation.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "framework/Task.h"
#include "resources/AssetBundleConstant.h"
#include "resources/AssetBundleUtility.h"
#include "resources/BundleFileCheck.h"
#include "resources/RequestIdleWatch.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Time.h"

namespace AssetBundles {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string& DeviceBase() { return engine::Application::persistentDataPath(); }

std::string DeviceRoot(const std::string& gameName) { return Utility::GetAssetLocation(DeviceBase(), gameName, false); }

std::string AbFolder() { return Utility::ToLower(AssetBundleConstant::AssetLocation); }

// The config file's name below the module root ("config/versioncode").
std::string ConfigEntry(std::string_view file) {
    return Utility::ToLower(AssetBundleConstant::ConfigLocation) + "/" + Utility::ToLower(file);
}

template <typename T>
std::string EnvelopeText(const T& record) {
    return Utility::Base64Encode(Utility::SerializedDataToBson(record));
}

}  // namespace

// Every component, so a recovery can tell whether an update of its module runs.
// Never destroyed: components held by other statics go after it at exit.
std::mutex& InstancesLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<const AssetBundleValidationOperation*>& Instances() {
    static auto* instances = new std::vector<const AssetBundleValidationOperation*>;
    return *instances;
}

AssetBundleValidationOperation::AssetBundleValidationOperation() {
    std::lock_guard lock(InstancesLock());
    Instances().push_back(this);
}

AssetBundleValidationOperation::~AssetBundleValidationOperation() {
    std::lock_guard lock(InstancesLock());
    std::erase(Instances(), this);
}

// --- installed test and run start ---------------------------------------------------------

bool AssetBundleValidationOperation::CheckFirstPackage(const std::string& gameName) {
    try {
        if (UpdateStaging::JournalPending(DeviceRoot(gameName))) return false;  // a mix of two releases
        std::error_code error;
        const std::string& base = DeviceBase();
        return fs::exists(Utility::GetVersionCodeFileFullPath(base, gameName, false), error) &&
               fs::exists(Utility::GetAssetContextFileFullPath(base, gameName, false), error) &&
               fs::exists(Utility::GetCodeContextFileFullPath(base, gameName, false), error);
    } catch (...) {
        return false;
    }
}

Recovery AssetBundleValidationOperation::RecoverInterruptedInstall(const std::string& gameName) {
    {
        std::lock_guard lock(InstancesLock());
        for (const auto* each : Instances())
            if (each->m_VersionValidation && each->m_GameName == gameName) return Recovery::Nothing;
    }
    return UpdateStaging::Recover(DeviceRoot(gameName));
}

bool AssetBundleValidationOperation::CheckIsFirstDownload() {
    m_IsFirstDownload = !CheckFirstPackage(m_GameName);
    return m_IsFirstDownload;
}

void AssetBundleValidationOperation::Validation(const std::string& baseSeverPath, const std::string& gameName,
                                                std::int64_t filterWaitingUpdateSize, int progressCount) {
    if (m_VersionValidation) {
        engine::Debug::LogWarning("[WARNING] Version validation ing !!!");
        return;
    }
    recoveryBlocked_ = RecoverInterruptedInstall(gameName) == Recovery::Blocked;
    m_VersionValidation = true;
    m_BaseServerDownloadingURL = baseSeverPath;
    m_GameName = gameName;
    m_FilterWaitingUpdateSize = filterWaitingUpdateSize;
    m_MaxUpdateProgressCount = progressCount;
    m_IsFirstDownload = !CheckFirstPackage(gameName);
    runStarted_ = false;
    run_ = StartCoroutine(Run(baseSeverPath, gameName));
    if (!runStarted_) {
        // The engine refused the routine (inactive object); do not stay busy for ever.
        m_VersionValidation = false;
        engine::Debug::LogError(fmt::format("[ERROR] Cannot start the update of {0}: the component is not active.",
                                            gameName));
    }
}

void AssetBundleValidationOperation::Reset() {
    m_IsDone = false;
    m_IsDownloadError = false;
    m_VersionValidation = true;
    AbandonRun();
    m_UpdateList.clear();
    m_UpdateSizeDict.clear();
    CodeMainAssetDic.clear();
    AssetMainAssetDic.clear();
    AssetBundleInfoDic.clear();
    m_NeedUpdateSize = 0;
    m_ServerVersion.reset();
    m_ClientVersion.reset();
    m_ServerCodeContext.reset();
    m_ClientCodeContext.reset();
    m_ServerAssetContext.reset();
    m_ClientAssetContext.reset();
    m_FillUpdateListComplete.store(false, std::memory_order_release);
}

void AssetBundleValidationOperation::AbandonRun() {
    downloader_.reset();
    // The staging stays: its verified bundles are taken over by the next run,
    // and an install under way must finish (taking its files away would leave a mix).
    staging_.reset();
    install_.reset();
    comparison_.reset();
}

void AssetBundleValidationOperation::OnDisable() {
    if (!m_VersionValidation) return;
    AbandonRun();
    m_VersionValidation = false;
    engine::Debug::LogWarning(
        fmt::format("[WARNING] Update of {0} stopped: its component was disabled; nothing was installed.", m_GameName));
}

engine::Routine AssetBundleValidationOperation::FatalError(int startFrame) {
    // Never in the frame the run started in: a handler that starts the next run at
    // once must not recurse through runs that fail before their first wait.
    if (engine::Time::frameCount() == startFrame) co_await engine::NextFrame{};
    m_VersionValidation = false;
    OnFatalError.Invoke();
}

void AssetBundleValidationOperation::TablesFromDevice() {
    CodeMainAssetDic.clear();
    AssetMainAssetDic.clear();
    AssetBundleInfoDic.clear();
    m_ClientCodeContext = AssetBundleContext::Read(AssetBundleCategory::GameCode, DeviceBase(), m_GameName, false);
    m_ClientAssetContext = AssetBundleContext::Read(AssetBundleCategory::GameAsset, DeviceBase(), m_GameName, false);
    if (m_ClientCodeContext) CodeMainAssetDic = m_ClientCodeContext->GetMainAssetDictAsssetNameToBundleName();
    if (m_ClientAssetContext) {
        AssetMainAssetDic = m_ClientAssetContext->GetMainAssetDictAsssetNameToBundleName();
        AssetBundleInfoDic = m_ClientAssetContext->GetDictBundleNameToBundleInfo();
    }
}

// --- the run ---------------------------------------------------------------------------------------

template <typename T>
engine::Routine AssetBundleValidationOperation::DownloadConfig(std::string configFileServerPath,
                                                               std::shared_ptr<T>& record) {
    auto request = web::WebRequest::Get(Utility::MakeUrl(configFileServerPath));
    request->SendWebRequest();
    RequestIdleWatch watch(request, downloadSettings_.idleTimeout);
    co_await watch;
    if (request->result() == web::Result::Success) {
        record = Utility::ReadBsonDataFromBsonByteText<T>(request->text());
    } else {
        record = nullptr;
        // The address without its stamp names the file, so every try of one file counts as one failure.
        const std::string url = request->url();
        failureLog_.Report(engine::LogType::Error, watch.error() + " " + url.substr(0, url.find('?')),
                           fmt::format("[ERROR] {0}\n{1}", watch.error(), url));
    }
    request->Dispose();
}

engine::Routine AssetBundleValidationOperation::Run(std::string serverBasePath, std::string gameName) {
    runStarted_ = true;
    const int startFrame = engine::Time::frameCount();
    Reset();
    OnStart.Invoke();
    if (recoveryBlocked_) {
        // The device holds a mix of two releases until that install is finished: nothing may start from it.
        co_await FatalError(startFrame);
        co_return;
    }

    // Versions, then the contexts the versions say have changed.
    co_await DownloadConfig(Utility::GetVersionCodeFileFullPath(serverBasePath, gameName, true), m_ServerVersion);
    if (!m_ServerVersion) {
        co_await FatalError(startFrame);
        co_return;
    }
    const std::string& deviceBase = DeviceBase();
    m_ClientVersion = AssetBundleVersion::Read(deviceBase, gameName, false);
    bool codeUpdate = false;
    bool assetUpdate = false;
    if (!m_ClientVersion) {
        co_await DownloadConfig(Utility::GetCodeContextFileFullPath(serverBasePath, gameName, true),
                                m_ServerCodeContext);
        co_await DownloadConfig(Utility::GetAssetContextFileFullPath(serverBasePath, gameName, true),
                                m_ServerAssetContext);
        if (!m_ServerCodeContext || !m_ServerAssetContext) {
            co_await FatalError(startFrame);
            co_return;
        }
        CodeMainAssetDic = m_ServerCodeContext->GetMainAssetDictAsssetNameToBundleName();
        AssetMainAssetDic = m_ServerAssetContext->GetMainAssetDictAsssetNameToBundleName();
        AssetBundleInfoDic = m_ServerAssetContext->GetDictBundleNameToBundleInfo();
        codeUpdate = true;
        assetUpdate = true;
    } else {
        m_ClientVersion->UpdateCheck(*m_ServerVersion, codeUpdate, assetUpdate);
        m_ClientCodeContext = AssetBundleContext::Read(AssetBundleCategory::GameCode, deviceBase, gameName, false);
        if (!m_ClientCodeContext) codeUpdate = true;
        m_ClientAssetContext = AssetBundleContext::Read(AssetBundleCategory::GameAsset, deviceBase, gameName, false);
        if (!m_ClientAssetContext) assetUpdate = true;
        if (codeUpdate) {
            co_await DownloadConfig(Utility::GetCodeContextFileFullPath(serverBasePath, gameName, true),
                                    m_ServerCodeContext);
            if (!m_ServerCodeContext) {
                co_await FatalError(startFrame);
                co_return;
            }
            CodeMainAssetDic = m_ServerCodeContext->GetMainAssetDictAsssetNameToBundleName();
        } else {
            CodeMainAssetDic = m_ClientCodeContext->GetMainAssetDictAsssetNameToBundleName();
        }
        if (assetUpdate) {
            co_await DownloadConfig(Utility::GetAssetContextFileFullPath(serverBasePath, gameName, true),
                                    m_ServerAssetContext);
            if (!m_ServerAssetContext) {
                co_await FatalError(startFrame);
                co_return;
            }
            AssetMainAssetDic = m_ServerAssetContext->GetMainAssetDictAsssetNameToBundleName();
            AssetBundleInfoDic = m_ServerAssetContext->GetDictBundleNameToBundleInfo();
        } else {
            AssetMainAssetDic = m_ClientAssetContext->GetMainAssetDictAsssetNameToBundleName();
            AssetBundleInfoDic = m_ClientAssetContext->GetDictBundleNameToBundleInfo();
        }
    }

    // The list comparison, then the plan held against the files really on the
    // device (a missing or damaged installed bundle is fetched again, one
    // already in place is not), off the main thread.
    BundleUpdatePlan plan;
    std::size_t inPlace = 0;  // listed bundles found in place: the config files must follow them
    {
        auto job = std::make_shared<Comparison>();
        comparison_ = job;
        const auto& codeList = codeUpdate ? m_ServerCodeContext : m_ClientCodeContext;
        const auto& assetList = assetUpdate ? m_ServerAssetContext : m_ClientAssetContext;
        Pellorin::Task::Queue([job, serverCode = m_ServerCodeContext, deviceCode = m_ClientCodeContext,
                               serverAsset = m_ServerAssetContext, deviceAsset = m_ClientAssetContext, codeList,
                               assetList, codeUpdate, assetUpdate, root = DeviceRoot(gameName)] {
            try {
                job->plan = BundleListComparison::Compare({serverCode.get(), deviceCode.get(), codeUpdate},
                                                          {serverAsset.get(), deviceAsset.get(), assetUpdate});
                if (job->plan.rejected.empty()) {
                    const std::size_t listed = job->plan.updateList.size();
                    job->repaired = ReconcileWithDevice(job->plan,
                                                        {{codeList.get(), BundleListComparison::CodeFolder},
                                                         {assetList.get(), BundleListComparison::AssetFolder}},
                                                        root);
                    job->inPlace = listed + job->repaired.size() - job->plan.updateList.size();
                }
            } catch (const std::exception& error) {
                job->plan = BundleUpdatePlan{};
                job->plan.rejected.push_back(fmt::format("the list comparison failed: {}", error.what()));
            }
            job->done.store(true, std::memory_order_release);
        });
        while (!job->done.load(std::memory_order_acquire)) co_await engine::WaitForEndOfFrame{};
        plan = std::move(job->plan);
        inPlace = job->inPlace;
        for (const auto& key : job->repaired)
            engine::Debug::LogWarning(fmt::format(
                "[WARNING] Installed bundle {0} of {1} is missing or damaged; it is fetched again.", key, gameName));
        comparison_.reset();
    }
    m_UpdateList = plan.updateList;
    m_UpdateSizeDict = plan.updateSizeDict;
    m_NeedUpdateSize = plan.needUpdateSize;
    m_FillUpdateListComplete.store(true, std::memory_order_release);

    // Downloads.
    const std::string deviceRoot = DeviceRoot(gameName);
    bool downloaded = false;
    bool incomplete = false;  // the run cannot install a whole set
    std::vector<std::string> stagedKeys;
    if (!plan.rejected.empty()) {
        for (const auto& why : plan.rejected)
            engine::Debug::LogError(fmt::format("[ERROR] Update of {0} refused: {1}.", gameName, why));
        incomplete = true;
    } else if (!m_UpdateList.empty()) {
        if (m_NeedUpdateSize > m_FilterWaitingUpdateSize) DownloadStartToWaiting();
        OnDownloadStart.Invoke(m_NeedUpdateSize);
        while (m_IsWaitingDownloadStart) co_await engine::NextFrame{};
        OnDownloadStartFeedbackResult.Invoke(m_WaitingDownloadStartFeedbackResult);
        if (m_WaitingDownloadStartFeedbackResult) {
            OnDownloading.Invoke(0);
            staging_ = std::make_shared<UpdateStaging>(deviceRoot);
            // Bundles a run cut short already verified and staged are taken over, not fetched again.
            auto adoption = std::make_shared<Adoption>();
            Pellorin::Task::Queue([adoption, staging = staging_, expected = plan.expected] {
                adoption->keys = staging->Adopt(expected);
                adoption->done.store(true, std::memory_order_release);
            });
            while (!adoption->done.load(std::memory_order_acquire)) co_await engine::NextFrame{};
            std::int64_t adoptedBytes = 0;
            for (const auto& key : adoption->keys) {
                adoptedBytes += plan.updateSizeDict.at(key);
                plan.updateSizeDict.erase(key);
                plan.expected.erase(key);
                std::erase(plan.updateList, key);
            }
            stagedKeys = adoption->keys;
            auto settings = downloadSettings_;
            settings.maxInFlight = m_MaxUpdateProgressCount;
            const std::string serverRoot = Utility::GetAssetLocation(serverBasePath, gameName, true);
            downloader_ = std::make_unique<BundleDownloader>(
                std::move(plan), [serverRoot](const std::string& key) { return GetDownloadUrl(serverRoot, key); },
                [this](const std::string& bundleName) { return GetAssetName(bundleName); }, staging_, settings);
            downloader_->Start(Clock::now());
            float lastReport = engine::Time::unscaledTime();
            for (;;) {
                downloader_->Tick(Clock::now());
                const bool finished = downloader_->Finished();
                const float now = engine::Time::unscaledTime();
                if (finished || now - lastReport >= 0.02f) {
                    lastReport = now;
                    OnDownloading.Invoke(adoptedBytes + downloader_->CompletedBytes());
                }
                if (finished) break;
                co_await engine::NextFrame{};
            }
            downloaded = true;
            incomplete = downloader_->writeFailed();
            stagedKeys.insert(stagedKeys.end(), downloader_->keys().begin(), downloader_->keys().end());
        }
    } else {
        UpdateStaging::DropLeftovers(deviceRoot);  // nothing to fetch: what a run cut short staged is of no use
    }
    // Every listed bundle is in place but the config files do not say so (they
    // are missing, or an install was cut short): they are installed alone.
    const bool configsOnly = !incomplete && m_UpdateList.empty() && inPlace > 0;
    if (configsOnly) staging_ = std::make_shared<UpdateStaging>(deviceRoot);

    // Install: the staged bundles and the config files move into place together.
    bool installed = false;
    bool cutShort = false;  // the install got past its journal and did not finish
    if (((downloaded && !incomplete && m_WaitingDownloadStartFeedbackResult) || configsOnly) && !m_IsDownloadError) {
        std::vector<std::pair<std::string, std::string>> configs;  // entry, envelope text
        if (codeUpdate) configs.emplace_back(ConfigEntry(AssetBundleConstant::CodeContextFile), EnvelopeText(*m_ServerCodeContext));
        if (assetUpdate)
            configs.emplace_back(ConfigEntry(AssetBundleConstant::AssetContextFile), EnvelopeText(*m_ServerAssetContext));
        // The version file goes last: a device that has it describes the whole set.
        configs.emplace_back(ConfigEntry(AssetBundleConstant::VersionCodeFile), EnvelopeText(*m_ServerVersion));
        auto install = std::make_shared<Install>();
        install_ = install;
        Pellorin::Task::Queue([install, staging = staging_, files = stagedKeys, configs = std::move(configs)]() mutable {
            try {
                for (const auto& [entry, text] : configs) {
                    staging->Stage(entry, text);
                    files.push_back(entry);
                }
                staging->Commit(files);
            } catch (const std::exception& error) {
                install->error = error.what();
            }
            install->done.store(true, std::memory_order_release);
        });
        while (!install->done.load(std::memory_order_acquire)) co_await engine::NextFrame{};
        install_.reset();
        if (install->error.empty()) {
            installed = true;
        } else {
            engine::Debug::LogError(
                fmt::format("[ERROR] Cannot install the update of {0}: {1}", gameName, install->error));
            if (UpdateStaging::JournalPending(deviceRoot)) {
                // Files were moved already: the install is finished now, or the device holds a mix.
                const Recovery recovery = UpdateStaging::Recover(deviceRoot);
                installed = recovery == Recovery::Finished;
                cutShort = !installed;
            } else {
                incomplete = true;
            }
        }
    }
    downloader_.reset();
    if (staging_ && !installed) staging_->Discard();  // keeps the files an unfinished install still needs
    staging_.reset();
    if (cutShort) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] The install of the update of {0} did not finish; the module is not started until it is.",
            gameName));
        co_await FatalError(startFrame);
        co_return;
    }
    if (incomplete)
        engine::Debug::LogError(fmt::format(
            "[ERROR] The update of {0} was not installed; the device keeps its previous copy.", gameName));
    // Tables that describe what is on the device, not a set that never arrived.
    if (!installed && (incomplete || !m_UpdateList.empty())) TablesFromDevice();
    if (installed) OnDownloadFinish.Invoke();

    if (m_WaitingDownloadStartFeedbackResult) co_await InitializeCoroutine();
    m_VersionValidation = false;
    m_IsDone = true;
    failureLog_.Flush();
    OnEnd.Invoke();
}

// --- download question and suspension ------------------------------------------------------------

void AssetBundleValidationOperation::DownloadStartFeedbackResult(bool result) {
    m_IsWaitingDownloadStart = false;
    m_WaitingDownloadStartFeedbackResult = result;
}

void AssetBundleValidationOperation::DownloadStartToWaiting() {
    m_IsWaitingDownloadStart = true;
    m_WaitingDownloadStartFeedbackResult = true;
}

void AssetBundleValidationOperation::SupendToRecovery() { m_IsDownloadError = false; }

void AssetBundleValidationOperation::SupendToAbort() { m_IsDownloadError = true; }

void AssetBundleValidationOperation::DownloadingToSupend() { m_IsDownloadError = true; }

void AssetBundleValidationOperation::SetRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest) {
    downloadSettings_.firstRetryDelay = first;
    downloadSettings_.maxRetryDelay = longest;
}

// --- manual set-up and the manifest ----------------------------------------------------------------

engine::Routine AssetBundleValidationOperation::ManualSetEnvironment(std::string gameName,
                                                                     engine::Delegate<void()> onCompleted) {
    if (m_VersionValidation) co_return;
    m_GameName = gameName;
    const Recovery recovery = RecoverInterruptedInstall(gameName);
    const bool unfinished = recovery == Recovery::Blocked || recovery == Recovery::Incomplete;
    Reset();
    if (!unfinished)
        m_ClientAssetContext = AssetBundleContext::Read(AssetBundleCategory::GameAsset, DeviceBase(), gameName, false);
    if (unfinished) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] {0} is not prepared: an install of it was cut short and is not finished.", gameName));
    } else if (m_ClientAssetContext) {
        AssetMainAssetDic = m_ClientAssetContext->GetMainAssetDictAsssetNameToBundleName();
        AssetBundleInfoDic = m_ClientAssetContext->GetDictBundleNameToBundleInfo();
        co_await InitializeCoroutine();
    } else {
        engine::Debug::LogError(
            fmt::format("[ERROR] {0} has no readable asset context on the device; nothing to prepare.", gameName));
    }
    m_VersionValidation = false;
    if (onCompleted) onCompleted();
}

void AssetBundleValidationOperation::ManifestFromBundle(std::shared_ptr<engine::AssetBundle> bundle) {
    m_AssetABManifestAssetBundle = std::move(bundle);
    m_AssetABManifest = engine::AssetBundleManifest::FromBundle(*m_AssetABManifestAssetBundle);
    m_AssetABManifestAssetBundle->Unload(false);
    m_AssetABManifestAssetBundle.reset();
}

void AssetBundleValidationOperation::Initialize() {
    m_BaseClientSyncLoadPath = DeviceRoot(m_GameName);
    m_BaseClientDownloadingURL = Utility::MakeUrl(m_BaseClientSyncLoadPath);
    if (m_AssetABManifestAssetBundle) {
        m_AssetABManifestAssetBundle->Unload(true);
        m_AssetABManifestAssetBundle.reset();
    }
    auto bundle = engine::AssetBundle::LoadFromFile(m_BaseClientSyncLoadPath + "/" + AbFolder() + "/" + AbFolder());
    if (!bundle) {
        engine::Debug::LogError("[ERROR] Load game asset manifest failure !");
        return;
    }
    ManifestFromBundle(std::move(bundle));
}

engine::Routine AssetBundleValidationOperation::InitializeCoroutine() {
    m_BaseClientSyncLoadPath = DeviceRoot(m_GameName);
    m_BaseClientDownloadingURL = Utility::MakeUrl(m_BaseClientSyncLoadPath);
    if (m_AssetABManifestAssetBundle) {
        m_AssetABManifestAssetBundle->Unload(true);
        m_AssetABManifestAssetBundle.reset();
    }
    const std::string file = m_BaseClientSyncLoadPath + "/" + AbFolder() + "/" + AbFolder();
    auto request = web::WebRequest::Get(Utility::MakeUrl(file));
    request->SendWebRequest();
    co_await request;
    if (request->result() != web::Result::Success) {
        engine::Debug::LogError(fmt::format("[ERROR] {0}", request->error()));
        request->Dispose();
        co_return;
    }
    auto bundle = engine::AssetBundle::LoadFromMemory(request->data(), file);
    request->Dispose();
    if (!bundle) {
        engine::Debug::LogError("[ERROR] Load game asset manifest failure !");
        co_return;
    }
    ManifestFromBundle(std::move(bundle));
}

// --- name tables -------------------------------------------------------------------------------------

std::string AssetBundleValidationOperation::GetMainAssetBundleName(const std::string& assetName) const {
    auto found = AssetMainAssetDic.find(assetName);
    return found == AssetMainAssetDic.end() ? std::string() : found->second;
}

std::string AssetBundleValidationOperation::GetAssetName(const std::string& assetBundleName) const {
    auto found = AssetBundleInfoDic.find(assetBundleName);
    return found == AssetBundleInfoDic.end() ? std::string() : found->second.assetName;
}

std::string AssetBundleValidationOperation::GetAssetPath(const std::string& assetBundleName) const {
    auto found = AssetBundleInfoDic.find(assetBundleName);
    return found == AssetBundleInfoDic.end() ? std::string() : found->second.path;
}

std::int64_t AssetBundleValidationOperation::GetAssetBundleByteSize(const std::string& assetBundleName) const {
    auto found = AssetBundleInfoDic.find(assetBundleName);
    return found == AssetBundleInfoDic.end() ? 0 : found->second.byteSize;
}

std::string AssetBundleValidationOperation::GetCodeAssetBundleName() const {
    auto found = CodeMainAssetDic.find(std::string(AssetBundleConstant::CodeOutLocation));
    if (found == CodeMainAssetDic.end()) {
        engine::Debug::LogError(fmt::format("[ERROR] Don't find {0} code asset bundle name.", m_GameName));
        return {};
    }
    return found->second;
}

std::string AssetBundleValidationOperation::GetDownloadUrl(const std::string& serverBasePath,
                                                           const std::string& relativePath) {
    return Utility::MakeUrl(serverBasePath + "/" + relativePath);
}

std::string AssetBundleValidationOperation::GetDownloadCachePath(const std::string& gameName,
                                                                 const std::string& relativePath) {
    return DeviceRoot(gameName) + "/" + relativePath;
}

// --- repairs of the loader ----------------------------------------------------------------------------

std::shared_ptr<web::WebRequest> AssetBundleValidationOperation::GetErrorAssetBundleRepairWWW(
    const std::string& assetBundleName) {
    auto found = AssetBundleInfoDic.find(assetBundleName);
    if (found == AssetBundleInfoDic.end()) return nullptr;
    if (!IsSafeBundlePath(found->second.path)) {
        engine::Debug::LogError(fmt::format("[ERROR] Repair of {0} refused: unsafe path \"{1}\".", assetBundleName,
                                            found->second.path));
        return nullptr;
    }
    const std::string url = Utility::MakeUrl(Utility::GetAssetLocation(m_BaseServerDownloadingURL, m_GameName, true) +
                                             "/" + AbFolder() + "/" + found->second.path);
    auto request = web::WebRequest::Get(url);
    request->SendWebRequest();
    return request;
}

void AssetBundleValidationOperation::WriteErrorAssetBundleRepairBytes(const std::shared_ptr<web::WebRequest>& www,
                                                                      const std::string& assetBundleName) {
    if (!www) return;
    std::string error;
    auto found = AssetBundleInfoDic.find(assetBundleName);
    if (!IsSafeBundlePath(assetBundleName))
        error = fmt::format("unsafe bundle name \"{}\"", assetBundleName);
    else if (found == AssetBundleInfoDic.end())
        error = fmt::format("{} is not in the asset list", assetBundleName);
    else if (www->result() != web::Result::Success)
        error = www->error();
    else
        (void)CheckDownloadedBundle(found->second, www->data(), error);  // fills `error` when they differ
    if (error.empty()) {
        try {
            WriteErrorAssetBundleRepairBytesByThread(www->data(),
                                                     GetDownloadCachePath(m_GameName, AbFolder() + "/" + assetBundleName));
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }
    if (!error.empty()) engine::Debug::LogError(fmt::format("[ERROR] Repair error! {0}", error));
    www->Dispose();
}

void AssetBundleValidationOperation::WriteErrorAssetBundleRepairBytesByThread(const std::vector<std::uint8_t>& bytes,
                                                                              const std::string& cacheFileFullName) {
    std::error_code error;
    fs::create_directories(fs::path(cacheFileFullName).parent_path(), error);
    if (error) throw std::system_error(error, "cannot create the folder of " + cacheFileFullName);
    Utility::WriteFileAtomically(cacheFileFullName, bytes);
}

bool AssetBundleValidationOperation::CheckDownloadedBundle(const AssetBundleInfo& info,
                                                           const std::vector<std::uint8_t>& bytes, std::string& error) {
    if (static_cast<std::int64_t>(bytes.size()) != info.byteSize) {
        error = fmt::format("{}: received {} bytes, the bundle has {}", info.assetBundleName, bytes.size(), info.byteSize);
        return false;
    }
    const std::string digest = Utility::ComputeCheckCode(bytes);
    if (!SameCheckCode(digest, info.checkCode)) {
        error = fmt::format("{}: check code {} of the received bytes does not match {}", info.assetBundleName, digest,
                            info.checkCode);
        return false;
    }
    error.clear();
    return true;
}

}  // namespace AssetBundles
