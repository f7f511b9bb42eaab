#pragma once
// Keeps one module's content on the device in step with the resource server.
// One Validation call starts one update run, a routine on this component:
// server version file → changed server contexts → list comparison on the
// thread pool → download question → at most `progressCount` downloads at a
// time, verified and staged by thread-pool writers → config files → install
// of the whole set at once → manifest load → end, raising its ten events on
// the way. The module commands bind those events; the bundle loader that
// derives from this class uses the name tables and the manifest a run leaves.
//
// What is on the device is always one consistent copy: bundles are written
// only when their size and check code match the server's list, into a
// staging folder, and moved into place together with the config files once
// every bundle of the run is there. A run that cannot finish its set (a
// refused server path, a failed write, an abort by the host) installs
// nothing and leaves the previous copy as it was. An install cut short after
// its first move is finished before the next run does anything else; until
// then runs fail (OnFatalError, never OnEnd), so the module never starts on a
// mix of two releases. Every run also holds the lists against the bundles on
// the device: a missing or damaged one is fetched again, one already in place
// (or staged by a run cut short) is not.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resources/AssetBundleRecords.h"
#include "resources/BundleDownloader.h"
#include "resources/BundleListComparison.h"
#include "resources/UpdateStaging.h"
#include "runtime/assets/AssetBundleFile.h"
#include "runtime/assets/AssetBundleManifest.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/RepeatedLog.h"
#include "runtime/engine/Routine.h"
#include "runtime/web/WebRequest.h"

namespace AssetBundles {

class AssetBundleValidationOperation : public engine::Behaviour {
public:
    AssetBundleValidationOperation();
    ~AssetBundleValidationOperation() override;

    // --- the ten events (raised on the main thread, from the run's routine)
    engine::Event<void()> OnStart;
    // The run failed for good (no server version, or a server context it needs is missing).
    // Raised after busy is cleared, so a handler may start a new run at once.
    engine::Event<void()> OnFatalError;
    // Before downloading, with the total byte size to download.
    engine::Event<void(std::int64_t)> OnDownloadStart;
    // The download answer, just before downloading starts or is refused.
    engine::Event<void(bool)> OnDownloadStartFeedbackResult;
    // Bytes downloaded so far, about every 0.02 s while downloading.
    engine::Event<void(std::int64_t)> OnDownloading;
    // Never raised by this component (hosts and scripts raise them).
    engine::Event<void()> OnDownloadSupend;
    engine::Event<void()> OnDownloadRecovery;
    engine::Event<void()> OnDownloadAbort;
    // The downloaded set and its config files are installed.
    engine::Event<void()> OnDownloadFinish;
    engine::Event<void()> OnEnd;

    // Installed test: the module's version file, asset context and code context all
    // exist on the device and no install of it was cut short. Changes nothing; any
    // error answers false.
    [[nodiscard]] static bool CheckFirstPackage(const std::string& gameName);
    // Finishes an install of the module that was cut short (UpdateStaging::Recover),
    // unless an update of the module is under way, which must not be disturbed
    // (then Nothing). Runs start with it; a host may call it before its
    // installed test.
    static Recovery RecoverInterruptedInstall(const std::string& gameName);

    // Starts an update run from `baseSeverPath` (the server base; a device folder
    // such as the streaming assets works too). While a run is busy it only warns.
    void Validation(const std::string& baseSeverPath, const std::string& gameName, std::int64_t filterWaitingUpdateSize,
                    int progressCount);

    [[nodiscard]] bool IsFirstDownload() const { return m_IsFirstDownload; }
    // Recomputes the first-download flag (not installed) and answers it.
    bool CheckIsFirstDownload();
    [[nodiscard]] const std::string& GetGameName() const { return m_GameName; }
    // The latest run ended normally.
    [[nodiscard]] bool IsDone() const { return m_IsDone; }
    // A run or a manual set-up is under way.
    [[nodiscard]] bool IsValidating() const { return m_VersionValidation; }
    [[nodiscard]] bool IsWaitingDownloadStart() const { return m_IsWaitingDownloadStart; }
    // Sum of the sizes the latest run had to download.
    [[nodiscard]] std::int64_t GetNeedUpdateSize() const { return m_NeedUpdateSize; }

    // The host's answer to the download question.
    void DownloadStartFeedbackResult(bool result);
    // Opens the question: waiting, answer yes.
    void DownloadStartToWaiting();
    // Lets the run install what it downloads again.
    void SupendToRecovery();
    // Keeps the run from installing what it downloads.
    void SupendToAbort();
    void DownloadingToSupend();

    // Prepares the loader from the device copy without a server: name tables
    // and manifest. A routine; does nothing (and never calls back) while busy.
    engine::Routine ManualSetEnvironment(std::string gameName, engine::Delegate<void()> onCompleted);

    // Clears the state of a run and marks the component busy.
    void Reset();
    // Loads the manifest at once from the device file.
    void Initialize();
    // Loads the manifest from the device file as a routine.
    engine::Routine InitializeCoroutine();

    // Name-table lookups; empty text (0) when absent.
    [[nodiscard]] std::string GetMainAssetBundleName(const std::string& assetName) const;
    [[nodiscard]] std::string GetAssetName(const std::string& assetBundleName) const;
    [[nodiscard]] std::string GetAssetPath(const std::string& assetBundleName) const;
    [[nodiscard]] std::int64_t GetAssetBundleByteSize(const std::string& assetBundleName) const;
    // The code bundle's name ("LuaOut" main asset); logs an error and answers empty when absent.
    [[nodiscard]] std::string GetCodeAssetBundleName() const;

    [[nodiscard]] static std::string GetDownloadUrl(const std::string& serverBasePath, const std::string& relativePath);
    [[nodiscard]] static std::string GetDownloadCachePath(const std::string& gameName, const std::string& relativePath);

    // Repair download of a device bundle that does not open (sent at once); null
    // when the bundle is not in the asset list or its path is unsafe.
    [[nodiscard]] std::shared_ptr<web::WebRequest> GetErrorAssetBundleRepairWWW(const std::string& assetBundleName);
    // Writes the repair's bytes to ab/<bundle name> when they match the bundle's
    // size and check code (refused and logged otherwise), then disposes the request.
    void WriteErrorAssetBundleRepairBytes(const std::shared_ptr<web::WebRequest>& www,
                                          const std::string& assetBundleName);
    // Writes the bytes as the whole file (through a temporary file), creating its folder.
    static void WriteErrorAssetBundleRepairBytesByThread(const std::vector<std::uint8_t>& bytes,
                                                         const std::string& cacheFileFullName);
    // Whether downloaded bytes are those of the bundle the entry describes; `error` says why not.
    [[nodiscard]] static bool CheckDownloadedBundle(const AssetBundleInfo& info, const std::vector<std::uint8_t>& bytes,
                                                    std::string& error);

    // Downloads that receive nothing for this long are given up and retried (config files: the run fails).
    void SetRequestIdleTimeout(std::chrono::milliseconds timeout) { downloadSettings_.idleTimeout = timeout; }
    // Back-off of a failed bundle download: the first wait, doubled per failure up to the longest.
    void SetRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    // Failures that repeat from run to run (a server that stays away): each
    // kind is written once and counted, and the counts are written when a run
    // ends well or the game quits. The module commands log their retries here too.
    [[nodiscard]] engine::RepeatedLog& failureLog() { return failureLog_; }

protected:
    void OnApplicationQuit() override { failureLog_.Flush(); }
    // The destruction hook; nothing to do here, the loader overrides it.
    void OnDestroy() override {}
    // Disabling ends the run's routine; the run is given up so a later one can start.
    void OnDisable() override;

    // --- state, in the order of the run (the loader reads the tables and paths)
    bool m_IsFirstDownload = false;
    bool m_IsWaitingDownloadStart = false;
    bool m_WaitingDownloadStartFeedbackResult = true;  // kept from run to run
    bool m_IsDownloadError = false;
    bool m_VersionValidation = false;  // busy
    bool m_IsDone = false;
    std::string m_BaseServerDownloadingURL;
    std::string m_BaseClientDownloadingURL;
    std::string m_BaseClientSyncLoadPath;
    std::string m_GameName;
    std::vector<std::string> m_UpdateList;
    std::map<std::string, std::int64_t> m_UpdateSizeDict;
    std::int64_t m_FilterWaitingUpdateSize = 0;
    std::int64_t m_NeedUpdateSize = 0;
    std::shared_ptr<AssetBundleVersion> m_ServerVersion, m_ClientVersion;
    std::shared_ptr<AssetBundleContext> m_ServerCodeContext, m_ClientCodeContext;
    std::shared_ptr<AssetBundleContext> m_ServerAssetContext, m_ClientAssetContext;
    std::shared_ptr<engine::AssetBundleManifest> m_AssetABManifest;
    std::shared_ptr<engine::AssetBundle> m_AssetABManifestAssetBundle;
    std::map<std::string, std::string> CodeMainAssetDic;
    std::map<std::string, std::string> AssetMainAssetDic;
    std::map<std::string, AssetBundleInfo> AssetBundleInfoDic;
    int m_MaxUpdateProgressCount = 8;
    std::atomic<bool> m_FillUpdateListComplete{false};

private:
    // The result of the list comparison, handed from its worker (the flag says it is there).
    struct Comparison {
        std::atomic<bool> done{false};
        BundleUpdatePlan plan;
        std::vector<std::string> repaired;  // installed bundles found missing or damaged
        std::size_t inPlace = 0;            // bundles of the plan already on the device
    };
    // Bundles taken over from the staging of a run cut short, found on a worker.
    struct Adoption {
        std::atomic<bool> done{false};
        std::vector<std::string> keys;
    };
    // The install of a staged set, run on a worker.
    struct Install {
        std::atomic<bool> done{false};
        std::string error;  // empty when installed
    };

    engine::Routine Run(std::string serverBasePath, std::string gameName);
    template <typename T>
    engine::Routine DownloadConfig(std::string configFileServerPath, std::shared_ptr<T>& record);
    // Ends the run for good: busy cleared first, then OnFatalError.
    engine::Routine FatalError(int startFrame);
    // Name tables from the device copy, for a run that installed nothing.
    void TablesFromDevice();
    void ManifestFromBundle(std::shared_ptr<engine::AssetBundle> bundle);
    // Drops what a run left unfinished (its downloads); its staged bundles stay for the next run.
    void AbandonRun();

    BundleDownloader::Settings downloadSettings_;
    engine::RepeatedLog failureLog_;
    std::unique_ptr<BundleDownloader> downloader_;
    std::shared_ptr<UpdateStaging> staging_;
    std::shared_ptr<Comparison> comparison_;
    std::shared_ptr<Install> install_;
    engine::RoutineHandle run_;
    bool runStarted_ = false;
    bool recoveryBlocked_ = false;  // the run found an install cut short that it could not finish
};

}  // namespace AssetBundles
