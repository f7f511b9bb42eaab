/*
 * Opens a module's asset bundles, counts the references to them and runs the loads of assets and
 * scenes from them. An asynchronous request takes a reference on its bundle, then gets an
 * operation kept in m_ProgressiveOperations; this needs the dependency manifest first. Update
 * moves file loads, then repairs of bundles that did not open, then the operations. Coroutines
 * wait for an operation, give the reference back if asked and call the callback. The synchronous
 * forms share the same tables and finish a pending file load themselves. BundleStateChanged goes
 * with changes that waiting operations must see.
 */
#include "resources/AssetBundleManager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/Task.h"
#include "resources/AssetBundleConstant.h"
#include "resources/AssetBundleUtility.h"
#include "runtime/engine/Debug.h"

namespace AssetBundles {

namespace {

using engine::Debug;
using Clock = std::chrono::steady_clock;

// The folder is the lower-cased AssetLocation, so "AB" gives "ab". It is built on the first call
// and kept.
const std::string& AbFolder() {
    static const std::string folder = Utility::ToLower(AssetBundleConstant::AssetLocation);
    return folder;
}

constexpr const char* kNoManifestInit = "Please initialize AssetBundleManifest by calling AssetBundleManager.Initialize()";

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

AssetBundleManager::AssetBundleManager() = default;
AssetBundleManager::~AssetBundleManager() = default;

// --- bundles --------------------------------------------------------------------------------------

std::string AssetBundleManager::GetAssetBundleFilePath(const std::string& assetBundleName) const {
    // The file path comes from the asset list, so a name that is not listed throws
    // std::invalid_argument. StartOperation, LoadAssetDependencies and OpenSync catch it; a new
    // caller has to reckon with it too. With the base path "base" and the listed path "x/y" the
    // result is "base/ab/x/y".
    auto found = AssetBundleInfoDic.find(assetBundleName);
    if (found == AssetBundleInfoDic.end())
        throw std::invalid_argument(
            fmt::format("asset bundle {} is not in the asset list of module {}", assetBundleName, m_GameName));
    return m_BaseClientSyncLoadPath + "/" + AbFolder() + "/" + found->second.path;
}

// Takes one reference on the bundle for the caller. With the flag set only the bundle itself is
// opened, since its dependencies cannot be looked up in a manifest that is yet to be loaded.
void AssetBundleManager::LoadAssetBundle(const std::string& assetBundleName, bool isLoadingAssetBundleManifest) {
    if (isLoadingAssetBundleManifest) {
        LoadAssetBundleInternal(assetBundleName, true);
        return;
    }
    if (!m_AssetABManifest) {
        Debug::LogError("[ERROR] Please initialize AssetBundleManifest, m_AssetABManifest == null !");
        return;
    }
    // The bundle goes first: an unknown name throws here, before dependencies are taken that
    // nobody would give back.
    LoadAssetBundleInternal(assetBundleName, false);
    // Taken once per bundle and held while it is open. A bundle opened as
    // another's dependency holds none of its own yet, so asking for it directly
    // takes them now: a live bundle's dependencies never close under it.
    LoadAssetDependencies(assetBundleName);
}

// Resolves a main asset name to its bundle. An unknown name, or a missing manifest where one is
// needed, is logged and takes no reference.
void AssetBundleManager::LoadMainAssetBundle(const std::string& assetName, bool isLoadingAssetBundleManifest) {
    const std::string bundle = GetMainAssetBundleName(assetName);
    if (bundle.empty()) {
        Debug::LogError(fmt::format("[ERROR] {0} is not a main asset !", assetName));
        return;
    }
    if (!m_AssetABManifest && !isLoadingAssetBundleManifest) {
        Debug::LogError("[ERROR] Please initialize AssetBundleManifest by calling AssetBundleManager.Initialize()");
        return;
    }
    LoadAssetBundle(bundle, isLoadingAssetBundleManifest);
}

// Takes a reference and makes sure a load is under way. The result is true if the bundle was
// already open, loading, queued or in error, and false if this call started or queued it. While a
// bundle is not open its first request is implied and only the later ones are counted in
// m_DownloadingWWWReferencedCounts: three requests leave 2 there, and EnterOpened opens the bundle
// with 3.
bool AssetBundleManager::LoadAssetBundleInternal(const std::string& assetBundleName, bool) {
    auto open = m_LoadedAssetBundles.find(assetBundleName);
    if (open != m_LoadedAssetBundles.end()) {
        ++open->second.m_ReferencedCount;
        return true;
    }
    // A bundle in error counts as pending too, because a successful repair enters it through
    // EnterOpened, where the references collected meanwhile are added.
    if (m_DownloadingWWWs.contains(assetBundleName) || m_WaitingDownloadAssetBundles.contains(assetBundleName) ||
        m_DownloadingErrors.contains(assetBundleName)) {
        ++m_DownloadingWWWReferencedCounts[assetBundleName];
        return true;
    }
    // The path is looked up before a table changes, so a throw leaves no half-made entry behind.
    const std::string path = GetAssetBundleFilePath(assetBundleName);
    // With a limit of 4 and 4 loads running, a fifth bundle is queued and started by Update when a
    // slot is free.
    if (static_cast<int>(m_DownloadingWWWs.size()) < m_MaxDownloadingWWWCount) {
        StartFileLoad(assetBundleName, path);
    } else {
        // The queue keeps the order of the requests and the map answers whether a name is queued.
        // A name must be in both or in neither.
        m_WaitingAssetBundles.push_back({assetBundleName, path});
        m_WaitingDownloadAssetBundles[assetBundleName] = path;
    }
    return false;
}

void AssetBundleManager::StartFileLoad(const std::string& assetBundleName, const std::string& path) {
    m_DownloadingWWWs[assetBundleName] = engine::AssetBundle::LoadFromFileAsync(path);
}

// Takes one reference on each dependency the manifest names and records the names, so that
// UnloadAssetDependencies gives back just these. A dependency missing from the asset list is
// logged and left out of the record. Because of the early return below, ten requests for one
// bundle still hold each dependency once.
void AssetBundleManager::LoadAssetDependencies(const std::string& assetBundleName) {
    if (!m_AssetABManifest) {
        Debug::LogError(kNoManifestInit);
        return;
    }
    if (m_Dependencies.contains(assetBundleName)) return;  // it holds them already
    std::vector<std::string> taken;
    for (const auto& dependency : m_AssetABManifest->GetAllDependencies(assetBundleName)) {
        try {
            LoadAssetBundleInternal(dependency, false);
            taken.push_back(dependency);
        } catch (const std::invalid_argument& error) {
            Debug::LogError(fmt::format("[ERROR] Dependency of {0}: {1}", assetBundleName, error.what()));
        }
    }
    if (!taken.empty()) {
        // GetLoadedAssetBundle reads this record to decide whether the bundle can be used, so a
        // new record counts as a state change.
        m_Dependencies[assetBundleName] = std::move(taken);
        BundleStateChanged();
    }
}

// Answers the bundle only when it and its recorded dependencies are open. On null the error text
// tells two cases apart: a text means the load cannot go on as things stand, an empty one means
// keep waiting. Operations pass their own error string here, so clearing it first also drops an
// error that a repair has since removed.
const AssetBundleManager::LoadedAssetBundle* AssetBundleManager::GetLoadedAssetBundle(
    const std::string& assetBundleName, std::string& error) const {
    error.clear();
    // A recorded error is shown if there is no repair record, if the repair is impossible or if an
    // attempt has failed. A new attempt does not reset lastAttemptFailed, so after the first
    // failure the error stays visible until a repair succeeds.
    auto visibleError = [this](const std::string& name) -> const std::string* {
        auto recorded = m_DownloadingErrors.find(name);
        if (recorded == m_DownloadingErrors.end()) return nullptr;
        // While a repair is under way and has not failed yet, loads wait for it.
        auto repair = m_ErrorRepairWWWs.find(name);
        if (repair != m_ErrorRepairWWWs.end() && repair->second.possible && !repair->second.lastAttemptFailed)
            return nullptr;
        return &recorded->second;
    };
    if (const std::string* own = visibleError(assetBundleName)) {
        error = *own;
        return nullptr;
    }
    auto open = m_LoadedAssetBundles.find(assetBundleName);
    if (open == m_LoadedAssetBundles.end()) return nullptr;
    auto dependencies = m_Dependencies.find(assetBundleName);
    if (dependencies != m_Dependencies.end()) {
        for (const auto& dependency : dependencies->second) {
            if (m_LoadedAssetBundles.contains(dependency)) continue;
            // A dependency that cannot open keeps its user from ever finishing: say why.
            if (const std::string* failed = visibleError(dependency)) error = *failed;
            return nullptr;
        }
    }
    return &open->second;
}

const AssetBundleManager::LoadedAssetBundle* AssetBundleManager::GetLoadedAssetBundle(
    const std::string& assetBundleName) const {
    // This form serves callers that only ask whether the bundle can be used; the reason why not is
    // dropped.
    std::string ignored;
    return GetLoadedAssetBundle(assetBundleName, ignored);
}

// Gives back one reference, the counterpart of the one a load request for this main asset took.
void AssetBundleManager::UnloadAssetMainAssetBundle(const std::string& assetName) {
    const std::string bundle = GetMainAssetBundleName(assetName);
    if (bundle.empty()) {
        Debug::LogError(fmt::format("[ERROR] {0} is not a main asset !", assetName));
        return;
    }
    // The dependencies go back when the bundle's last reference does (UnloadAssetBundleInternal).
    UnloadAssetBundleInternal(bundle);
}

// Closes the bundle with its last reference: a count of 2 drops to 1 and the bundle stays open,
// the next call closes it. Nothing happens while the bundle or one of its recorded dependencies is
// not open. The name is read again after the erase, so it must not refer to the key of the erased
// entry.
void AssetBundleManager::UnloadAssetBundleInternal(const std::string& assetBundleName) {
    if (!GetLoadedAssetBundle(assetBundleName)) return;
    auto open = m_LoadedAssetBundles.find(assetBundleName);
    if (--open->second.m_ReferencedCount > 0) return;
    // With false, objects already loaded from the bundle are left alone; the coroutines hand such
    // an object to their callback after this call.
    open->second.m_AssetBundle->Unload(false);
    m_LoadedAssetBundles.erase(open);
    BundleStateChanged();
    // The entry is gone before the dependencies are released, so a chain that leads back to this
    // name finds nothing open and stops.
    UnloadAssetDependencies(assetBundleName);
}

void AssetBundleManager::UnloadAssetDependencies(const std::string& assetBundleName) {
    auto found = m_Dependencies.find(assetBundleName);
    if (found == m_Dependencies.end()) return;
    // The list is moved out and its entry erased before the loop, because releasing a dependency
    // can lead back into this method for that dependency's own record and change the map.
    std::vector<std::string> dependencies = std::move(found->second);
    m_Dependencies.erase(found);
    BundleStateChanged();
    for (const auto& dependency : dependencies) UnloadAssetBundleInternal(dependency);
}

// Closes the open bundles whatever their counts say. Dependencies need no release of their own
// here: the open ones sit in the same table and are closed by the same loop, so only the records
// are dropped.
void AssetBundleManager::ForceUnloadAllLoadedAssetBundles(bool unloadAllLoadedObjects) {
    for (auto& [name, loaded] : m_LoadedAssetBundles) {
        loaded.m_AssetBundle->Unload(unloadAllLoadedObjects);
        m_Dependencies.erase(name);
    }
    m_LoadedAssetBundles.clear();
    BundleStateChanged();
}

std::vector<std::string> AssetBundleManager::GetAssetBundleAllDependencies(const std::string& assetBundleName) const {
    // Without the manifest the answer is an empty list, which looks the same as a bundle with no
    // dependencies. A caller that has to tell them apart must check the manifest itself.
    if (!m_AssetABManifest) return {};
    return m_AssetABManifest->GetAllDependencies(assetBundleName);
}

// Gives the dependencies by asset name, not by bundle name. Unlike the load forms, which log and
// go on, this throws when the name has no bundle.
std::vector<std::string> AssetBundleManager::GetAssetAllDependencies(const std::string& assetName) const {
    const std::string bundle = GetMainAssetBundleName(assetName);
    if (bundle.empty()) throw std::invalid_argument(fmt::format("{} is not a main asset of {}", assetName, m_GameName));
    std::vector<std::string> names;
    for (const auto& dependency : GetAssetBundleAllDependencies(bundle)) names.push_back(GetAssetName(dependency));
    return names;
}

// The synchronous twin of LoadAssetDependencies: the dependencies are open when it returns. One
// that does not open is left out of the record, because OpenSync took no reference on it.
void AssetBundleManager::LoadAssetDependenciesSync(const std::string& assetName) {
    if (!m_AssetABManifest) {
        Debug::LogError(kNoManifestInit);
        return;
    }
    const std::string bundle = GetMainAssetBundleName(assetName);
    if (bundle.empty() || m_Dependencies.contains(bundle)) return;
    std::vector<std::string> taken;
    for (const auto& dependency : m_AssetABManifest->GetAllDependencies(bundle))
        if (OpenSync(dependency)) taken.push_back(dependency);
    if (!taken.empty()) {
        m_Dependencies[bundle] = std::move(taken);
        BundleStateChanged();
    }
}

// Returns the open bundle with one reference added for the caller, or null with none added. A
// closed bundle is opened before the call returns, past the limit and the queue that asynchronous
// loads obey.
const AssetBundleManager::LoadedAssetBundle* AssetBundleManager::OpenSync(const std::string& assetBundleName) {
    auto open = m_LoadedAssetBundles.find(assetBundleName);
    if (open != m_LoadedAssetBundles.end()) {
        ++open->second.m_ReferencedCount;
        return &open->second;
    }
    // A bundle in error is left to its repair; the file is not tried again here.
    if (m_DownloadingErrors.contains(assetBundleName)) return nullptr;
    std::string path;
    try {
        path = GetAssetBundleFilePath(assetBundleName);
    } catch (const std::invalid_argument& error) {
        Debug::LogError(fmt::format("[ERROR] {0}", error.what()));
        return nullptr;
    }
    // A load under way or queued is finished here, so the bundle opens once.
    std::shared_ptr<engine::AssetBundle> bundle;
    bool pending = false;
    if (auto loading = m_DownloadingWWWs.find(assetBundleName); loading != m_DownloadingWWWs.end()) {
        // Wait returns when the load has ended, and only then can its bundle, or null, be read.
        // The entry is erased at once so that the poll does not enter the same bundle a second
        // time.
        loading->second->Wait();
        bundle = loading->second->assetBundle();
        m_DownloadingWWWs.erase(loading);
        pending = true;
    } else if (m_WaitingDownloadAssetBundles.erase(assetBundleName) > 0) {
        // The map entry is already gone; the queue entry has to follow, or Update would load the
        // file again.
        std::erase_if(m_WaitingAssetBundles,
                      [&](const WaitingAssetBundle& waiting) { return waiting.m_AssetBundleName == assetBundleName; });
        bundle = engine::AssetBundle::LoadFromFile(path);
        pending = true;
    } else {
        bundle = engine::AssetBundle::LoadFromFile(path);
    }
    if (!bundle) {
        // Pending means that someone else asked for this load and has to learn of the failure.
        // Without such a request no error is recorded, so a later request tries the file afresh.
        if (pending) {
            // Those waiting for the load see it fail as the poll would have shown it.
            m_DownloadingErrors[assetBundleName] = fmt::format("{0} is not a valid asset bundle.", assetBundleName);
            BundleStateChanged();
            StartRepair(assetBundleName, m_ErrorRepairWWWs[assetBundleName]);
        }
        return nullptr;
    }
    // EnterOpened adds up the references of the earlier requests, and the one for this caller
    // comes on top. If three requests were waiting, the bundle is entered with 3 and leaves here
    // with 4.
    if (pending) {
        EnterOpened(assetBundleName, std::move(bundle));
        auto& entered = m_LoadedAssetBundles.at(assetBundleName);
        ++entered.m_ReferencedCount;
        return &entered;
    }
    // Nobody else had asked for the bundle, so the caller's reference is the only one.
    auto [entered, _] = m_LoadedAssetBundles.emplace(assetBundleName, LoadedAssetBundle{std::move(bundle), 1});
    BundleStateChanged();
    return &entered->second;
}

// Puts a bundle that was pending in the table, whether it comes from the poll, from OpenSync or
// from a repair. It starts with one reference for the request that began the load, plus the extra
// ones counted since.
void AssetBundleManager::EnterOpened(const std::string& assetBundleName, std::shared_ptr<engine::AssetBundle> bundle) {
    int count = 1;
    if (auto extra = m_DownloadingWWWReferencedCounts.find(assetBundleName);
        extra != m_DownloadingWWWReferencedCounts.end()) {
        count += extra->second;
        // The extra count is used up here; left in place, it would be added again the next time
        // this bundle is closed and loaded.
        m_DownloadingWWWReferencedCounts.erase(extra);
    }
    auto open = m_LoadedAssetBundles.find(assetBundleName);
    if (open != m_LoadedAssetBundles.end()) {
        // Opened meanwhile by a synchronous load: keep that handle, add the references.
        open->second.m_ReferencedCount += count;
        bundle->Unload(false);
    } else {
        m_LoadedAssetBundles.emplace(assetBundleName, LoadedAssetBundle{std::move(bundle), count});
    }
    // The name stays in this list after the bundle closes, until the batch is reset, so batch
    // progress does not fall when a finished bundle is unloaded.
    m_LoadedAssetBunldeNameList.push_back(assetBundleName);
    BundleStateChanged();
}

// 0 means not open. A bundle still loading answers 0 as well, even with several references waiting
// for it.
int AssetBundleManager::GetReferencedCount(const std::string& assetBundleName) const {
    auto open = m_LoadedAssetBundles.find(assetBundleName);
    return open == m_LoadedAssetBundles.end() ? 0 : open->second.m_ReferencedCount;
}

// True only while the file load runs. A queued bundle answers through IsWaiting, and one under
// repair through IsInError.
bool AssetBundleManager::IsDownloading(const std::string& assetBundleName) const {
    return m_DownloadingWWWs.contains(assetBundleName);
}

bool AssetBundleManager::IsWaiting(const std::string& assetBundleName) const {
    return m_WaitingDownloadAssetBundles.contains(assetBundleName);
}

bool AssetBundleManager::IsInError(const std::string& assetBundleName) const {
    return m_DownloadingErrors.contains(assetBundleName);
}

// The longest delay is raised to the first if it is given smaller: 5 s and 2 s make both 5 s.
// Otherwise the doubling in PollRepairs could cut a later wait below the first.
void AssetBundleManager::SetRepairRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest) {
    repairFirstDelay_ = first;
    repairLongestDelay_ = std::max(first, longest);
}

// --- the per-frame poll ---------------------------------------------------------------------------

void AssetBundleManager::Update() {
    // While this flag is set nothing moves: the queue, running loads, repairs and operations stand
    // still. Requests made meanwhile are still entered and go on once it is cleared.
    if (m_VersionValidation) return;

    // The queue is served before the finished loads are collected, so a slot that frees up below
    // is filled from it on the next frame at the earliest.
    while (static_cast<int>(m_DownloadingWWWs.size()) < m_MaxDownloadingWWWCount && !m_WaitingAssetBundles.empty()) {
        WaitingAssetBundle next = std::move(m_WaitingAssetBundles.front());
        m_WaitingAssetBundles.pop_front();
        m_WaitingDownloadAssetBundles.erase(next.m_AssetBundleName);
        StartFileLoad(next.m_AssetBundleName, next.m_AssetBundleUrl);
    }

    keysToRemove.clear();
    keysToError.clear();

    // The loop runs over copied names and looks each one up again, because the progress callback
    // may open or request bundles and so change m_DownloadingWWWs.
    loadingScratch_.clear();
    for (const auto& [name, request] : m_DownloadingWWWs) loadingScratch_.push_back(name);
    for (const auto& name : loadingScratch_) {
        CallBatchLoadingProgressAction();
        auto found = m_DownloadingWWWs.find(name);
        if (found == m_DownloadingWWWs.end() || !found->second->isDone()) continue;
        if (auto bundle = found->second->assetBundle()) {
            EnterOpened(name, std::move(bundle));
        } else {
            // The error is recorded at once, so requests from now on count as waiting for a
            // repair; the repair itself starts after the loop.
            m_DownloadingErrors[name] = fmt::format("{0} is not a valid asset bundle.", name);
            BundleStateChanged();
            keysToError.push_back(name);
            Debug::LogError(fmt::format(
                "[ERROR] Local loading sucess but asset bunlde is null! asset name: {0}, asset bundle name: {1}, "
                "asset path: {2}.",
                GetAssetName(name), name, GetAssetPath(name)));
        }
        // A load that gave no bundle leaves its slot too: the repair is tracked on its own.
        keysToRemove.push_back(name);
    }
    for (const auto& name : keysToRemove) m_DownloadingWWWs.erase(name);

    // The index operator makes the repair record on the first failure. PollRepairs just below
    // already finds it in this frame.
    for (const auto& name : keysToError) StartRepair(name, m_ErrorRepairWWWs[name]);
    if (!m_ErrorRepairWWWs.empty()) PollRepairs();

    // Operations come last, so one whose bundle opened in this frame, from its file or by repair,
    // can start its asset load right away.
    if (!m_ProgressiveOperations.empty()) PollOperations();
}

// Starts fetching the bundle from the server again. If there is no request to be had, the repair
// is marked impossible: PollRepairs skips it from then on, and waiting loads are shown the error.
void AssetBundleManager::StartRepair(const std::string& assetBundleName, Repair& repair) {
    repair.request = GetErrorAssetBundleRepairWWW(assetBundleName);
    repair.possible = repair.request != nullptr;
    BundleStateChanged();
    if (!repair.possible)
        Debug::LogError(fmt::format("[ERROR] Repair error! {0} cannot be fetched again: no server entry for it.",
                                    assetBundleName));
}

// Takes each repair one step further. It waits for the time of the next attempt, waits for the
// download, checks and opens the bytes, and then either plans another attempt or enters the bundle
// and has its file written.
void AssetBundleManager::PollRepairs() {
    // A successful repair erases its own record during the loop, so the loop runs over copied
    // names and not over the map.
    std::vector<std::string> names;
    for (const auto& [name, repair] : m_ErrorRepairWWWs) names.push_back(name);
    const auto now = Clock::now();
    for (const auto& name : names) {
        Repair& repair = m_ErrorRepairWWWs.at(name);
        if (!repair.possible) continue;
        // No request means that the last attempt failed and was cleared away; the next one starts
        // when its time has come.
        if (!repair.request) {
            if (now >= repair.nextAttempt) StartRepair(name, repair);
            continue;
        }
        if (!repair.request->isDone()) continue;

        std::string failure;
        std::shared_ptr<engine::AssetBundle> bundle;
        std::vector<std::uint8_t> bytes;
        // Whatever goes wrong in these branches, the bundle stays null, and that alone decides
        // below between another attempt and success.
        if (repair.request->result() != web::Result::Success) {
            Debug::LogError(fmt::format(
                "[ERROR] Remote loading failure! asset name: {0}, asset bundle name: {1}, asset path: {2}.",
                GetAssetName(name), name, repair.request->url()));
            failure = repair.request->error();
        } else {
            bytes = repair.request->data();
            auto info = AssetBundleInfoDic.find(name);
            // Only bytes that are the listed bundle are opened or written.
            if (info == AssetBundleInfoDic.end())
                failure = fmt::format("{} is not in the asset list", name);
            else if (!CheckDownloadedBundle(info->second, bytes, failure))
                Debug::LogError(fmt::format("[ERROR] Repair error! {0}", failure));
            else if (!(bundle = engine::AssetBundle::LoadFromMemory(bytes, repair.request->url())))
                failure = fmt::format("{} fetched again does not open", name);
        }
        // Error, bytes and address have been read by now, so the request can go in both cases. Its
        // absence later marks a repair that waits for its next attempt.
        repair.request->Dispose();
        repair.request.reset();

        if (!bundle) {
            // From here on, loads waiting for this bundle see its error and end, while the repair
            // goes on trying.
            repair.lastAttemptFailed = true;
            BundleStateChanged();
            // A delay of 0 marks the first failure. After that the wait doubles up to the longest:
            // with 1 s and 5 s the waits are 1, 2, 4, 5 and again 5 s.
            repair.delay = repair.delay.count() == 0 ? repairFirstDelay_ : std::min(repair.delay * 2, repairLongestDelay_);
            repair.nextAttempt = now + repair.delay;
            continue;
        }

        EnterOpened(name, std::move(bundle));
        // Error and repair record go together. A leftover error would be shown as final once its
        // record is missing, and a leftover record would go on being polled.
        m_DownloadingErrors.erase(name);
        // The reference named repair ends with this erase and must not be used below.
        m_ErrorRepairWWWs.erase(name);
        BundleStateChanged();
        // The bundle can be used already; what follows only hands its bytes over to be written to
        // its file. A failure there is logged and leaves the open bundle as it is.
        std::string file;
        try {
            file = GetAssetBundleFilePath(name);
        } catch (const std::invalid_argument& error) {
            Debug::LogError(fmt::format("[ERROR] Repair error! {0}", error.what()));
            continue;
        }
        // The queued action owns its bytes and path and captures nothing of the manager, so it
        // does not depend on the manager still being there. Exceptions are caught inside it and
        // logged.
        Pellorin::Task::Queue([bytes = std::move(bytes), file = std::move(file)] {
            try {
                WriteErrorAssetBundleRepairBytesByThread(bytes, file);
            } catch (const std::exception& error) {
                Debug::LogError(fmt::format("[ERROR] Repair error! {0}", error.what()));
            }
        });
    }
}

// Advances the operations and reports the finished ones. It returns at once when no operation is
// in motion and the bundle state is the one last polled, because waiting operations would then get
// the same answer again.
void AssetBundleManager::PollOperations() {
    if (!operationsActive_ && polledState_ == bundleState_) return;
    // Both marks are set before the operations run. A callback that changes the bundle state or
    // adds an operation thus leaves a reason to poll on the next frame; set afterwards, they would
    // wipe it out.
    polledState_ = bundleState_;
    operationsActive_ = false;
    // Only this poll erases operations, so entries stay valid while callbacks add
    // new ones; those wait for the next frame.
    using Entry = decltype(m_ProgressiveOperations)::iterator;
    std::vector<Entry> entries;
    entries.reserve(m_ProgressiveOperations.size());
    for (auto entry = m_ProgressiveOperations.begin(); entry != m_ProgressiveOperations.end(); ++entry)
        entries.push_back(entry);
    std::vector<Entry> finished;
    for (const Entry& entry : entries) {
        AssetBundleLoadOperation* operation = entry->second.get();
        // This operation has already looked at the present bundle state and found its bundle
        // missing, so it is skipped until the state changes.
        if (operation->waitingAtState_ == bundleState_) continue;
        if (operation->Update()) {
            operation->waitingAtState_ = bundleState_;
            // A bundle error ends the wait of those who asked, though the operation stays polled.
            if (!operation->whenDone_.empty() && operation->IsDone()) NotifyDone(*operation);
            continue;
        }
        // Progress of an engine load does not show in the bundle state, so the flag keeps the poll
        // running until the load is done.
        if (!operation->IsDone()) {
            operationsActive_ = true;
            continue;
        }
        // Only single-asset loads report to the batch; loads of all assets and of scenes go
        // straight on to NotifyDone.
        if (auto* single = dynamic_cast<AssetBundleLoadAssetOperationFull*>(operation)) {
            const engine::LoadedAsset asset = single->GetAsset();
            const std::string& embedded = single->GetAssetName();
            if (!asset)
                Debug::LogError(
                    fmt::format("[ERROR] Batch Loading, prefab == null, This embedded asset name {0}", embedded));
            // The order counts for the batch callbacks: the step comes first, then the name is
            // recorded so that the progress includes it, and the end comes last. An asset that
            // failed to load is passed on empty and recorded too, so it does not hold up the end.
            CallBatchLoadingStepFinishedAction(embedded, asset);
            m_LoadedAssetBunldeEmbeddedAssetNameList.push_back(embedded);
            CallBatchLoadingProgressAction();
            CallBatchLoadingEndAction();
        }
        // The map entry still holds the operation while the actions run; it is erased only after
        // the loop.
        NotifyDone(*operation);
        finished.push_back(entry);
    }
    for (const Entry& entry : finished) m_ProgressiveOperations.erase(entry);
}

// The actions are moved out before the calls, so each runs once even if the operation is notified
// again, and an action that adds to whenDone_ does not disturb the loop.
void AssetBundleManager::NotifyDone(AssetBundleLoadOperation& operation) {
    std::vector<std::function<void()>> actions = std::move(operation.whenDone_);
    operation.whenDone_.clear();
    for (auto& action : actions) action();
}

// Closes the bundles together with the objects loaded from them. Repair requests still held are
// disposed of before their records are cleared, as no later poll would do it.
void AssetBundleManager::OnDestroy() {
    ForceUnloadAllLoadedAssetBundles(true);
    for (auto& [name, repair] : m_ErrorRepairWWWs)
        if (repair.request) repair.request->Dispose();
    m_ErrorRepairWWWs.clear();
}

// --- operations -----------------------------------------------------------------------------------

template <typename Op, typename... Args>
std::shared_ptr<Op> AssetBundleManager::StartOperation(const std::string& key, const std::string& bundle,
                                                      Args&&... args) {
    // The common start of the load forms: take the bundle, then answer with the live operation of
    // the same key or with a new one. Null means that nothing was started and no reference is
    // held, with the reason in the log.
    if (!m_AssetABManifest) {
        // Without the manifest no bundle can be opened: say so rather than wait for ever.
        Debug::LogError("[ERROR] Please initialize AssetBundleManifest, m_AssetABManifest == null !");
        return nullptr;
    }
    try {
        // The reference is taken before the key is looked up, so each request holds its own even
        // when it shares an operation. Two callers with auto unload share one load and give back
        // one reference each.
        LoadAssetBundle(bundle, false);
    } catch (const std::invalid_argument& error) {
        Debug::LogError(fmt::format("[ERROR] {0}", error.what()));
        return nullptr;
    }
    // An equal request still being polled is answered by the same operation.
    if (auto live = m_ProgressiveOperations.find(key); live != m_ProgressiveOperations.end()) {
        // Polled again next frame, so a new waiter of one that ended with an error hears of it too.
        live->second->waitingAtState_ = ~std::uint64_t{0};
        operationsActive_ = true;
        // The cast relies on the key. Its first part (asset, all or level) settles the operation's
        // type, so equal keys mean equal types. A new kind of operation needs a first part of its
        // own.
        return std::static_pointer_cast<Op>(live->second);
    }
    auto operation = std::make_shared<Op>(*this, bundle, std::forward<Args>(args)...);
    m_ProgressiveOperations.emplace(key, operation);
    // If the bundle was open already, the new operation changes nothing in the bundle state; the
    // flag is what makes the next poll look at it.
    operationsActive_ = true;
    return operation;
}

std::shared_ptr<AssetBundleLoadAssetOperation> AssetBundleManager::LoadAssetAsync(const std::string& assetBundleName,
                                                                                  const std::string& assetName,
                                                                                  engine::AssetFilter type) {
    // The filter is part of the key, so the same name asked for with two types makes two loads.
    // The line breaks keep the parts apart: "ab" with "c" and "a" with "bc" give different keys.
    const std::string key = fmt::format("asset\n{}\n{}\n{}", assetBundleName, assetName, type.key());
    return StartOperation<AssetBundleLoadAssetOperationFull>(key, assetBundleName, assetName, type);
}

std::shared_ptr<AssetBundleLoadAssetOperation> AssetBundleManager::LoadMainAssetAsync(const std::string& assetName,
                                                                                      engine::AssetFilter type) {
    // A single name serves both as the main asset name, which finds the bundle, and as the name of
    // the asset inside it.
    return LoadMainAssetAsync(assetName, assetName, type);
}

std::shared_ptr<AssetBundleLoadAssetOperation> AssetBundleManager::LoadMainAssetAsync(
    const std::string& assetName, const std::string& embeddedAssetName, engine::AssetFilter type) {
    // The name is resolved before a reference is taken, so an unknown main asset ends in null and
    // leaves nothing to give back.
    const std::string bundle = GetMainAssetBundleName(assetName);
    if (bundle.empty()) {
        Debug::LogError(fmt::format("[ERROR] {0} -> {1} is not a main asset !", assetName, embeddedAssetName));
        return nullptr;
    }
    return LoadAssetAsync(bundle, embeddedAssetName, type);
}

std::shared_ptr<AssetBundleLoadAllAssetsOperationFull> AssetBundleManager::LoadAllAssetsAsync(
    const std::string& assetName, engine::AssetFilter type) {
    const std::string bundle = GetMainAssetBundleName(assetName);
    if (bundle.empty()) {
        Debug::LogError(fmt::format("[ERROR] {0} -> {1} is not a main asset !", assetName, "(load all assets)"));
        return nullptr;
    }
    // The key holds the bundle and not the asset name, so two main asset names that lead to one
    // bundle share the operation. Its GetAssetName then gives the name of the first request.
    const std::string key = fmt::format("all\n{}\n{}", bundle, type.key());
    return StartOperation<AssetBundleLoadAllAssetsOperationFull>(key, bundle, assetName, type);
}

std::shared_ptr<AssetBundleLoadLevelOperation> AssetBundleManager::LoadLevelAsync(const std::string& levelName,
                                                                                 Flag isAdditive) {
    const std::string bundle = GetMainAssetBundleName(levelName);
    if (bundle.empty()) {
        Debug::LogError(fmt::format("[ERROR] {0} is not a main asset !", levelName));
        return nullptr;
    }
    // The mode belongs to the key: adding a scene to the open ones and replacing them with it are
    // different requests.
    const std::string key = fmt::format("level\n{}\n{}\n{}", bundle, levelName, bool(isAdditive));
    return StartOperation<AssetBundleLoadLevelOperation>(key, bundle, levelName, bool(isAdditive));
}

std::shared_ptr<AssetBundleLoadLevelOperation> AssetBundleManager::LoadLevelAsync(const std::string& assetName,
                                                                                 const std::string& levelName,
                                                                                 Flag isAdditive) {
    const std::string bundle = GetMainAssetBundleName(assetName);
    if (bundle.empty()) {
        Debug::LogError(fmt::format("[ERROR] {0} -> {1} is not a main asset !", assetName, levelName));
        return nullptr;
    }
    // The key is laid out as in the form with one name, so both forms share an operation when they
    // mean the same scene of the same bundle in the same mode.
    const std::string key = fmt::format("level\n{}\n{}\n{}", bundle, levelName, bool(isAdditive));
    return StartOperation<AssetBundleLoadLevelOperation>(key, bundle, levelName, bool(isAdditive));
}

std::shared_ptr<AssetBundleLoadLevelOperation> AssetBundleManager::StartLevel(const std::string& assetName,
                                                                             const std::string& levelName,
                                                                             bool isAdditive) {
    // The forms without a main asset name use the scene's name and its message.
    return assetName == levelName ? LoadLevelAsync(levelName, isAdditive)
                                  : LoadLevelAsync(assetName, levelName, isAdditive);
}

// --- callback forms -------------------------------------------------------------------------------

void AssetBundleManager::LoadObjectAsync(const std::string& assetName, ObjectCallback completedAction) {
    // The callback forms fill in defaults and start a routine. A single name is used for both
    // names, and the bundle reference is given back after the load unless the caller passes the
    // flag as false.
    StartCoroutine(LoadObjectCoroutine(assetName, assetName, true, std::move(completedAction)));
}

void AssetBundleManager::LoadObjectAsync(const std::string& assetName, Flag autoUnload, ObjectCallback completedAction) {
    // With autoUnload off the reference stays with the caller, who gives it back later through
    // UnloadAssetMainAssetBundle.
    StartCoroutine(LoadObjectCoroutine(assetName, assetName, autoUnload, std::move(completedAction)));
}

void AssetBundleManager::LoadObjectAsync(const std::string& assetName, const std::string& embeddedAssetName,
                                         ObjectCallback completedAction) {
    StartCoroutine(LoadObjectCoroutine(assetName, embeddedAssetName, true, std::move(completedAction)));
}

void AssetBundleManager::LoadObjectAsync(const std::string& assetName, const std::string& embeddedAssetName,
                                         Flag autoUnload, ObjectCallback completedAction) {
    StartCoroutine(LoadObjectCoroutine(assetName, embeddedAssetName, autoUnload, std::move(completedAction)));
}

void AssetBundleManager::LoadAllObjectsAsync(const std::string& assetName, engine::AssetFilter type,
                                             ObjectsCallback completedAction) {
    StartCoroutine(LoadAllObjectsCoroutine(assetName, true, type, std::move(completedAction)));
}

void AssetBundleManager::LoadAllObjectsAsync(const std::string& assetName, Flag autoUnload, engine::AssetFilter type,
                                             ObjectsCallback completedAction) {
    StartCoroutine(LoadAllObjectsCoroutine(assetName, autoUnload, type, std::move(completedAction)));
}

void AssetBundleManager::LoadLevelAsync(const std::string& levelName, Flag isAdditive, LevelCallback completedAction) {
    // A LevelCallback selects the routine that reports once, at the end.
    StartCoroutine(LoadLevelCoroutine(levelName, levelName, isAdditive, true, std::move(completedAction)));
}

void AssetBundleManager::LoadLevelAsync(const std::string& assetName, const std::string& levelName, Flag isAdditive,
                                        LevelCallback completedAction) {
    StartCoroutine(LoadLevelCoroutine(assetName, levelName, isAdditive, true, std::move(completedAction)));
}

void AssetBundleManager::LoadLevelAsync(const std::string& levelName, Flag isAdditive, Flag autoUnload,
                                        LevelCallback completedAction) {
    StartCoroutine(LoadLevelCoroutine(levelName, levelName, isAdditive, autoUnload, std::move(completedAction)));
}

void AssetBundleManager::LoadLevelAsync(const std::string& assetName, const std::string& levelName, Flag isAdditive,
                                        Flag autoUnload, LevelCallback completedAction) {
    StartCoroutine(LoadLevelCoroutine(assetName, levelName, isAdditive, autoUnload, std::move(completedAction)));
}

void AssetBundleManager::LoadLevelAsync(const std::string& levelName, Flag isAdditive,
                                        LevelProgressCallback completedAction) {
    // A LevelProgressCallback selects the routine that also reports on the frames in between.
    StartCoroutine(LoadLevelCoroutine(levelName, levelName, isAdditive, true, std::move(completedAction)));
}

void AssetBundleManager::LoadLevelAsync(const std::string& assetName, const std::string& levelName, Flag isAdditive,
                                        LevelProgressCallback completedAction) {
    StartCoroutine(LoadLevelCoroutine(assetName, levelName, isAdditive, true, std::move(completedAction)));
}

void AssetBundleManager::LoadLevelAsync(const std::string& levelName, Flag isAdditive, Flag autoUnload,
                                        LevelProgressCallback completedAction) {
    StartCoroutine(LoadLevelCoroutine(levelName, levelName, isAdditive, autoUnload, std::move(completedAction)));
}

void AssetBundleManager::LoadLevelAsync(const std::string& assetName, const std::string& levelName, Flag isAdditive,
                                        Flag autoUnload, LevelProgressCallback completedAction) {
    StartCoroutine(LoadLevelCoroutine(assetName, levelName, isAdditive, autoUnload, std::move(completedAction)));
}

void AssetBundleManager::LoadAudioClipAsync(const std::string& assetName, ObjectCallback completedAction) {
    // Audio goes through a routine of its own, which gives the clip a new name before the callback
    // sees it.
    StartCoroutine(LoadAudioClipCoroutine(assetName, assetName, true, std::move(completedAction)));
}

void AssetBundleManager::LoadAudioClipAsync(const std::string& assetName, const std::string& embeddedAssetName,
                                            ObjectCallback completedAction) {
    StartCoroutine(LoadAudioClipCoroutine(assetName, embeddedAssetName, true, std::move(completedAction)));
}

void AssetBundleManager::LoadAudioClipAsync(const std::string& assetName, const std::string& embeddedAssetName,
                                            Flag autoUnload, ObjectCallback completedAction) {
    StartCoroutine(LoadAudioClipCoroutine(assetName, embeddedAssetName, autoUnload, std::move(completedAction)));
}

// The names are taken by value because the routine runs on after its caller has returned;
// references could dangle after the first wait.
engine::Routine AssetBundleManager::LoadObjectCoroutine(std::string assetName, std::string embeddedAssetName,
                                                        bool autoUnload, ObjectCallback completedAction) {
    auto operation = LoadMainAssetAsync(assetName, embeddedAssetName, engine::AssetFilter::Any());
    if (!operation) {
        Debug::LogError(fmt::format("[ERROR] AssetBundleLoadAssetOperation is null ! This asset name {0} -> {1}",
                                    assetName, embeddedAssetName));
        // The callback also hears of a load that never started, so its owner is not left waiting.
        // Nothing is unloaded on this path, since no reference was taken.
        if (completedAction) completedAction(engine::LoadedAsset());
        co_return;
    }
    co_await operation;
    // The result is read while the reference is still held, then the reference goes back, and the
    // callback comes last. It may therefore request the same asset again without its new reference
    // being mixed up with the old one.
    engine::LoadedAsset asset = operation->GetAsset();
    if (autoUnload) UnloadAssetMainAssetBundle(assetName);
    if (!asset)
        Debug::LogError(fmt::format("[ERROR] prefab == null, This asset name {0} -> {1}", assetName, embeddedAssetName));
    if (completedAction) completedAction(asset);
}

engine::Routine AssetBundleManager::LoadAllObjectsCoroutine(std::string assetName, bool autoUnload,
                                                            engine::AssetFilter type, ObjectsCallback completedAction) {
    auto operation = LoadAllAssetsAsync(assetName, type);
    if (!operation) {
        Debug::LogError(fmt::format("[ERROR] AssetBundleLoadAssetOperation is null ! This asset name {0} -> {1}",
                                    assetName, "(load all assets)"));
        // An absent list stands for failure, which keeps it apart from a list that is merely
        // empty.
        if (completedAction) completedAction(std::nullopt);
        co_return;
    }
    co_await operation;
    FinishAllObjects(*operation, assetName, autoUnload, completedAction);
}

void AssetBundleManager::FinishAllObjects(AssetBundleLoadAllAssetsOperationFull& operation,
                                          const std::string& assetName, bool autoUnload,
                                          const ObjectsCallback& completedAction) {
    // Outside the routine: the result list never lives in the routine's frame.
    const std::optional<AssetList> assets = operation.GetAssets();
    // The list was read before this, so giving the reference back, which may close the bundle,
    // does not take it from the callback.
    if (autoUnload) UnloadAssetMainAssetBundle(assetName);
    if (!assets)
        Debug::LogError(fmt::format("[ERROR] prefab == null, This asset name {0} -> {1}", assetName, "(load all assets)"));
    if (completedAction) completedAction(assets);
}

engine::Routine AssetBundleManager::LoadLevelCoroutine(std::string assetName, std::string levelName, bool isAdditive,
                                                       bool autoUnload, LevelCallback completedAction) {
    auto operation = StartLevel(assetName, levelName, isAdditive);
    if (!operation) {
        Debug::LogError(fmt::format("[ERROR] AssetBundleLoadAssetOperation is null ! This level name {0} -> {1}",
                                    assetName, levelName));
        if (completedAction) completedAction(false);
        co_return;
    }
    // The routine sleeps until the operation is done, so the callback hears nothing in between.
    co_await operation;
    if (autoUnload) UnloadAssetMainAssetBundle(assetName);
    // Done is not loaded: a bundle that never opened, or a scene that did not load, is a failure.
    if (completedAction) completedAction(!operation->IsFailed());
}

// Looks at the operation once a frame instead of awaiting it, to report progress on the way. The
// callback gets false with a fraction while the load runs, and at the end true with 1 or false
// with 0.
engine::Routine AssetBundleManager::LoadLevelCoroutine(std::string assetName, std::string levelName, bool isAdditive,
                                                       bool autoUnload, LevelProgressCallback completedAction) {
    auto operation = StartLevel(assetName, levelName, isAdditive);
    if (!operation) {
        Debug::LogError(fmt::format("[ERROR] AssetBundleLoadAssetOperation is null ! This level name {0} -> {1}",
                                    assetName, levelName));
        if (completedAction) completedAction(false, 0.0f);
        co_return;
    }
    for (;;) {
        // The check stands before the first wait, so an operation that is done already is reported
        // without losing a frame. While it is not, the engine's progress is stretched: 0.45 is
        // reported as 0.5, and values from 0.9 on as 1.
        if (operation->IsDone()) {
            if (autoUnload) UnloadAssetMainAssetBundle(assetName);
            const bool loaded = !operation->IsFailed();
            if (completedAction) completedAction(loaded, loaded ? 1.0f : 0.0f);
            co_return;
        }
        // A scene load holds at 0.9 until it activates the scene.
        if (completedAction) completedAction(false, std::clamp(operation->GetProgress() / 0.9f, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
}

engine::Routine AssetBundleManager::LoadAudioClipCoroutine(std::string assetName, std::string embeddedAssetName,
                                                           bool autoUnload, ObjectCallback completedAction) {
    // The filter admits audio only, so an embedded name that belongs to another type of asset ends
    // as an empty clip.
    auto operation = LoadMainAssetAsync(assetName, embeddedAssetName, engine::AssetFilter::OfKind(engine::AssetType::Audio));
    if (!operation) {
        Debug::LogError(fmt::format("[ERROR] AssetBundleLoadAssetOperation is null ! This asset name {0} -> {1}",
                                    assetName, embeddedAssetName));
        if (completedAction) completedAction(engine::LoadedAsset());
        co_return;
    }
    co_await operation;
    engine::LoadedAsset clip = operation->GetAsset();
    if (autoUnload) UnloadAssetMainAssetBundle(assetName);
    // The clip is named after the MD5 of both names joined with a dot: "music" and "theme" give
    // the hash of "music.theme". An empty clip is passed on without a name.
    if (!clip)
        Debug::LogError(fmt::format("[ERROR] prefab == null, This asset name {0} -> {1}", assetName, embeddedAssetName));
    else
        clip.SetName(Utility::MD5Encrypt(assetName + "." + embeddedAssetName));
    if (completedAction) completedAction(clip);
}

// --- synchronous forms ----------------------------------------------------------------------------

engine::LoadedAsset AssetBundleManager::LoadAssetSync(const std::string& assetName, Flag autoUnload,
                                                      engine::AssetFilter type) {
    return LoadAssetSync(assetName, assetName, autoUnload, type);
}

engine::LoadedAsset AssetBundleManager::LoadAssetSync(const std::string& assetName,
                                                      const std::string& embeddedAssetName, Flag autoUnload,
                                                      engine::AssetFilter type) {
    // Opens only the package's own bundle and takes no dependencies; LoadMainAssetSync is the form
    // that takes them first.
    const std::string bundle = GetMainAssetBundleName(assetName);
    if (bundle.empty()) {
        Debug::LogError(fmt::format("[ERROR] {0} -> {1} is not a main asset !", assetName, embeddedAssetName));
        return {};
    }
    // This takes the reference that the auto unload below gives back. With autoUnload off the
    // caller still owes one UnloadAssetMainAssetBundle.
    const LoadedAssetBundle* open = OpenSync(bundle);
    if (!open) {
        Debug::LogError("[ERROR] Load game asset manifest failure !");
        return {};
    }
    engine::LoadedAsset asset = engine::BundleAssetLoader::LoadAsset(*open->m_AssetBundle, embeddedAssetName, type);
    // If this was the last reference the bundle closes here, and the pointer open must not be used
    // afterwards. The asset was loaded before for that reason.
    if (autoUnload) UnloadAssetMainAssetBundle(assetName);
    return asset;
}

engine::LoadedAsset AssetBundleManager::LoadMainAssetSync(const std::string& assetName,
                                                          const std::string& embeddedAssetName, Flag autoUnload,
                                                          engine::AssetFilter type) {
    // The dependencies have to be open before the asset is loaded from the bundle that needs them.
    // They go back when that bundle's last reference does.
    LoadAssetDependenciesSync(assetName);
    return LoadAssetSync(assetName, embeddedAssetName, autoUnload, type);
}

engine::LoadedAsset AssetBundleManager::LoadAudioClip(const std::string& assetName) {
    engine::LoadedAsset clip =
        LoadAssetSync(assetName, assetName, true, engine::AssetFilter::OfKind(engine::AssetType::Audio));
    // With one name its hash alone becomes the clip's name; the form with an embedded name hashes
    // both names, joined with a dot.
    if (clip) clip.SetName(Utility::MD5Encrypt(assetName));
    return clip;
}

engine::LoadedAsset AssetBundleManager::LoadAudioClip(const std::string& assetName,
                                                      const std::string& embeddedAssetName) {
    engine::LoadedAsset clip =
        LoadAssetSync(assetName, embeddedAssetName, true, engine::AssetFilter::OfKind(engine::AssetType::Audio));
    if (clip) clip.SetName(Utility::MD5Encrypt(assetName + "." + embeddedAssetName));
    return clip;
}

// --- batch loading --------------------------------------------------------------------------------

void AssetBundleManager::InitializeBatchLoadingSetUp(const BatchNames& assetNameDict,
                                                     BatchProgressCallback batchLoadingProgressAction,
                                                     BatchStepCallback batchLoadingStepFinishedAction,
                                                     BatchEndCallback batchLoadingEndAction) {
    // The callbacks are stored before the names are set, because SetBatchLoadingAssetNameDict
    // resets them when it accepts no name. The other way round they would outlive an empty batch.
    m_BatchLoadingProgressAction = std::move(batchLoadingProgressAction);
    m_BatchLoadingStepFinishedAction = std::move(batchLoadingStepFinishedAction);
    m_BatchLoadingEndAction = std::move(batchLoadingEndAction);
    SetBatchLoadingAssetNameDict(assetNameDict);
}

// Fills the batch lists from main assets and their embedded names. The record is keyed by embedded
// name, so the first main asset to list a name owns it, and a repeat is warned about and skipped.
// If A lists x, and B, visited after it, lists x and y, then x of A and y of B are accepted.
void AssetBundleManager::SetBatchLoadingAssetNameDict(const BatchNames& assetNameDict) {
    std::vector<std::string> mainAssets;
    for (const auto& [main, embedded] : assetNameDict) mainAssets.push_back(main);
    // The bundles of all listed main assets are collected here, before names are turned down, so a
    // main asset whose names are all repeats still counts in the bundle progress.
    SetBatchLoadingAssetNameList(mainAssets);
    std::vector<std::string> accepted;
    for (const auto& [main, names] : assetNameDict) {
        for (const auto& name : names) {
            auto recorded = m_BatchLoadingEmbeddedAssetNameDict.find(name);
            if (recorded != m_BatchLoadingEmbeddedAssetNameDict.end()) {
                Debug::LogWarning("<color=red>[WARN] This asset \"" + main + "/" + name +
                                  "\" has the same embedded name \"" + recorded->second + "/" + name +
                                  "\", embedded name try to be unique! Please check the name of your resource!</color>");
                continue;
            }
            m_BatchLoadingEmbeddedAssetNameDict.emplace(name, main);
            accepted.push_back(name);
        }
    }
    if (accepted.empty()) {
        CallBatchLoadingEndAction();
        // With no name accepted there is no batch. The reset also drops the bundle names and sizes
        // collected above.
        ResetBatchLoadingSetUp();
        return;
    }
    SetBatchLoadingEmbeddedAssetNameList(std::move(accepted));
    // Set last: the batch callbacks stay silent until this flag is on, so they never report on
    // half-filled lists.
    m_IsBatchLoadingSetted = true;
}

// Adds the bundles of the main assets and their dependencies, each bundle once, and sums up their
// sizes. Two bundles of 100 and 200 bytes that share a dependency of 50 make 350, not 400. Names
// without a bundle are passed over, and a further call adds to the list until
// ResetBatchLoadingSetUp empties it.
void AssetBundleManager::SetBatchLoadingAssetNameList(const std::vector<std::string>& assetNameList) {
    for (const auto& assetName : assetNameList) {
        const std::string bundle = GetMainAssetBundleName(assetName);
        if (bundle.empty() || Contains(m_BatchLoadingAssetBundleNameList, bundle)) continue;
        m_BatchLoadingAssetBundleNameList.push_back(bundle);
        m_BatchLoadingAssetBundleSize += GetAssetBundleByteSize(bundle);
        for (const auto& dependency : GetAssetBundleAllDependencies(bundle)) {
            if (Contains(m_BatchLoadingAssetBundleNameList, dependency)) continue;
            m_BatchLoadingAssetBundleNameList.push_back(dependency);
            m_BatchLoadingAssetBundleSize += GetAssetBundleByteSize(dependency);
        }
    }
}

// Replaces the list as a whole. Its length is the number of finished assets at which
// CallBatchLoadingEndAction calls the end.
void AssetBundleManager::SetBatchLoadingEmbeddedAssetNameList(std::vector<std::string> embededAssetNameList) {
    m_BatchLoadingEmbeddedAssetNameList = std::move(embededAssetNameList);
}

// Empties the batch, including the two lists of finished names. Those lists grow with loads
// whether or not a batch is set, so names from earlier loads stay in them until this runs.
void AssetBundleManager::ResetBatchLoadingSetUp() {
    m_BatchLoadingEmbeddedAssetNameDict.clear();
    m_BatchLoadingAssetBundleNameList.clear();
    m_BatchLoadingEmbeddedAssetNameList.clear();
    m_LoadedAssetBunldeNameList.clear();
    m_LoadedAssetBunldeEmbeddedAssetNameList.clear();
    m_IsBatchLoadingSetted = false;
    m_BatchLoadingAssetBundleSize = 0;
    m_BatchLoadingProgressAction = nullptr;
    m_BatchLoadingStepFinishedAction = nullptr;
    m_BatchLoadingEndAction = nullptr;
}

// Weighs the bundles by their size. With one of 300 bytes half loaded and one of 100 bytes open,
// the progress is (150 + 100) / 400 = 0.625. A queued bundle or one in error adds nothing.
float AssetBundleManager::GetAssetBundleBatchLoadingProgress() const {
    if (m_BatchLoadingAssetBundleNameList.empty()) return 0.0f;
    double done = 0;
    int finished = 0;
    for (const auto& bundle : m_BatchLoadingAssetBundleNameList) {
        const double size = static_cast<double>(GetAssetBundleByteSize(bundle));
        if (auto loading = m_DownloadingWWWs.find(bundle); loading != m_DownloadingWWWs.end()) {
            done += loading->second->progress() * size;
        } else if (Contains(m_LoadedAssetBunldeNameList, bundle) || m_LoadedAssetBundles.contains(bundle)) {
            // Open before the batch began counts as loaded too.
            done += size;
            // This count is used only when the total size is 0; then two finished bundles out of
            // four give 0.5.
            ++finished;
        }
    }
    // Bundles of size 0 carry no weight: count them instead of dividing by zero.
    if (m_BatchLoadingAssetBundleSize <= 0)
        return static_cast<float>(finished) / static_cast<float>(m_BatchLoadingAssetBundleNameList.size());
    return std::clamp(static_cast<float>(done / static_cast<double>(m_BatchLoadingAssetBundleSize)), 0.0f, 1.0f);
}

// Counts assets by number and not by size: three finished out of four give 0.75. The batch's own
// list is walked, so a name that finished twice counts once, and names outside the batch do not
// count.
float AssetBundleManager::GetEmbeddedAssetBatchLoadingProgress() const {
    if (m_BatchLoadingEmbeddedAssetNameList.empty()) return 0.0f;
    int loaded = 0;
    for (const auto& name : m_BatchLoadingEmbeddedAssetNameList)
        if (Contains(m_LoadedAssetBunldeEmbeddedAssetNameList, name)) ++loaded;
    return std::clamp(static_cast<float>(loaded) / static_cast<float>(m_BatchLoadingEmbeddedAssetNameList.size()),
                      0.0f, 1.0f);
}

void AssetBundleManager::CallBatchLoadingProgressAction() {
    // Two fractions are reported, the bundles by size first and the embedded assets by number
    // second.
    if (m_IsBatchLoadingSetted && m_BatchLoadingProgressAction)
        m_BatchLoadingProgressAction(GetAssetBundleBatchLoadingProgress(), GetEmbeddedAssetBatchLoadingProgress());
}

void AssetBundleManager::CallBatchLoadingStepFinishedAction(const std::string& embeddedAssetName,
                                                            const engine::LoadedAsset& asset) {
    if (!m_IsBatchLoadingSetted || !m_BatchLoadingStepFinishedAction) return;
    // The operation knows only the embedded name, so the main asset it was listed under comes from
    // the batch record. An asset outside the batch that finishes meanwhile is logged and not
    // reported as a step.
    auto recorded = m_BatchLoadingEmbeddedAssetNameDict.find(embeddedAssetName);
    if (recorded == m_BatchLoadingEmbeddedAssetNameDict.end()) {
        Debug::LogError("[ERROR] " + embeddedAssetName + " parent package is null!");
        return;
    }
    // Copies: the callback may reset the batch.
    const std::string main = recorded->second;
    auto step = m_BatchLoadingStepFinishedAction;
    step(main, embeddedAssetName, asset);
}

void AssetBundleManager::CallBatchLoadingEndAction() {
    // The end is judged by the length of the two lists: with 3 accepted names it is called when
    // the list of finished names holds 3 entries.
    if (!m_IsBatchLoadingSetted || m_BatchLoadingEmbeddedAssetNameList.empty() ||
        m_BatchLoadingEmbeddedAssetNameList.size() != m_LoadedAssetBunldeEmbeddedAssetNameList.size() ||
        !m_BatchLoadingEndAction)
        return;
    // The callback may reset the batch, which clears the stored function; the copy keeps the
    // function alive while it runs.
    auto end = m_BatchLoadingEndAction;
    end();
}

}  // namespace AssetBundles
