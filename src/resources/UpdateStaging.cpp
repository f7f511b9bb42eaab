#include "resources/UpdateStaging.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "resources/AssetBundleUtility.h"
#include "resources/BundleFileCheck.h"
#include "resources/BundleListComparison.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/DurableFile.h"

namespace AssetBundles {
namespace {

namespace fs = std::filesystem;

std::atomic<unsigned> stagingCounter{0};

// A journal that was damaged from outside (it is written atomically).
struct BadJournal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string StagingParent(const std::string& moduleRoot) { return moduleRoot + "/" + std::string(UpdateStaging::FolderName); }

std::string JournalPath(const std::string& moduleRoot) {
    return StagingParent(moduleRoot) + "/" + std::string(UpdateStaging::JournalName);
}

// Writes the file whole under its name but does not flush it: Commit flushes
// all staged files at once before the journal names them, and a run cut short
// before that leaves files Adopt checks before it takes them over. Answers
// ENOENT when the folder is missing; other errors throw.
int WriteWholeFile(const std::string& file, std::span<const std::uint8_t> bytes) {
    const engine::FileResult written = engine::WriteFileUnflushed(file, bytes);
    if (written) return 0;
    if (written.code == ENOENT) return ENOENT;
    throw std::system_error(written.code, std::generic_category(), "cannot write " + file);
}

std::mutex renameLock;
UpdateStaging::RenameFunction& RenameSeam() {
    static UpdateStaging::RenameFunction rename;
    return rename;
}

UpdateStaging::FlushFunction& FlushSeam() {
    static UpdateStaging::FlushFunction flush;
    return flush;
}

// Makes everything staged so far durable in one pass: one flush of the file
// system that holds the staging folder.
void FlushStaged(const std::string& folder) {
    UpdateStaging::FlushFunction flush;
    {
        std::lock_guard lock(renameLock);
        flush = FlushSeam();
    }
    if (flush) {
        if (const int cause = flush(folder.c_str()); cause != 0)
            throw std::system_error(cause, std::generic_category(), "cannot flush the staged files in " + folder);
        return;
    }
    if (const engine::FileResult flushed = engine::SyncFileSystem(folder); !flushed)
        throw std::system_error(flushed.code, std::generic_category(), flushed.error);
}

int Rename(const std::string& from, const std::string& to) {
    UpdateStaging::RenameFunction rename;
    {
        std::lock_guard lock(renameLock);
        rename = RenameSeam();
    }
    return rename ? rename(from.c_str(), to.c_str()) : ::rename(from.c_str(), to.c_str());
}

// Renames, making the target's folder when the rename says it is missing.
// Answers 0 or the errno of the failure.
int MoveFile(const std::string& from, const std::string& to) {
    if (Rename(from, to) == 0) return 0;
    if (errno != ENOENT) return errno;
    std::error_code error;
    fs::create_directories(fs::path(to).parent_path(), error);
    if (error) return error.value();
    return Rename(from, to) == 0 ? 0 : errno;
}

struct FileCheck {
    std::int64_t size = -1;
    std::string checkCode;  // empty in journals that carry no checks
};

struct Journal {
    std::string folder;
    std::vector<std::string> files;
    std::map<std::string, FileCheck> checks;
};

Journal ReadJournal(const std::string& journalPath) {
    auto bytes = Utility::ReadAllBytes(journalPath);
    Journal journal;
    try {
        auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
        journal.folder = json.at("folder").get<std::string>();
        journal.files = json.at("files").get<std::vector<std::string>>();
        if (json.contains("checks"))
            for (const auto& [file, check] : json.at("checks").items())
                journal.checks[file] = {check.at("size").get<std::int64_t>(), check.at("checkCode").get<std::string>()};
    } catch (const nlohmann::json::exception& bad) {
        throw BadJournal(bad.what());
    }
    if (!IsSafeBundlePath(journal.folder) || journal.folder.find('/') != std::string::npos)
        throw BadJournal("it names the folder \"" + journal.folder + "\"");
    for (const auto& file : journal.files)
        if (!IsSafeBundlePath(file)) throw BadJournal("it names the file \"" + file + "\"");
    return journal;
}

// The folder the module's journal names, or empty (no journal, or unreadable).
std::string JournalFolder(const std::string& moduleRoot) noexcept {
    try {
        std::error_code error;
        if (!fs::exists(JournalPath(moduleRoot), error)) return {};
        return ReadJournal(JournalPath(moduleRoot)).folder;
    } catch (...) {
        return {};
    }
}

// Whether a file the journal lists but that is no longer staged is in place.
bool InPlace(const std::string& file, const FileCheck* check) {
    std::error_code error;
    if (!check || check->checkCode.empty()) return fs::is_regular_file(file, error);
    AssetBundleInfo info;
    info.byteSize = check->size;
    info.checkCode = check->checkCode;
    return FileMatchesBundle(file, info);
}

// Moves the listed files of `folder` into `moduleRoot`. A file that is no
// longer staged was moved by an earlier, interrupted attempt. Folders are made
// only when a rename says they are missing.
void MoveIntoPlace(const std::string& moduleRoot, const std::string& folder, const std::vector<std::string>& files) {
    for (const auto& relative : files) {
        const std::string from = folder + "/" + relative;
        const std::string to = moduleRoot + "/" + relative;
        std::error_code error;
        if (!fs::exists(from, error) && !error) continue;  // moved before
        if (const int cause = MoveFile(from, to); cause != 0)
            throw std::system_error(cause, std::generic_category(), "cannot move " + from + " to " + to);
    }
    // The moves are kept only once the folders that received them are flushed.
    std::vector<std::string> synced{moduleRoot};
    for (const auto& relative : files) {
        std::string parent = fs::path(moduleRoot + "/" + relative).parent_path().string();
        if (std::find(synced.begin(), synced.end(), parent) == synced.end()) synced.push_back(std::move(parent));
    }
    for (const auto& folderToSync : synced)
        if (const engine::FileResult flushed = engine::SyncFolder(folderToSync); !flushed && flushed.code != ENOENT)
            throw std::system_error(flushed.code, std::generic_category(), "cannot flush the folder " + folderToSync);
}

}  // namespace

UpdateStaging::UpdateStaging(std::string moduleRoot) : moduleRoot_(std::move(moduleRoot)) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fmt::format("{}/run-{}-{}-{}", StagingParent(moduleRoot_), ::getpid(), stamp, stagingCounter.fetch_add(1));
}

std::string UpdateStaging::StagedPath(std::string_view relativePath) const {
    return folder_ + "/" + std::string(relativePath);
}

void UpdateStaging::Stage(std::string_view relativePath, std::span<const std::uint8_t> bytes) const {
    if (!IsSafeBundlePath(relativePath))
        throw std::invalid_argument(fmt::format("cannot stage \"{}\": not a plain relative path", relativePath));
    {
        std::lock_guard lock(*knownLock_);
        known_->erase(std::string(relativePath));  // a file staged again has its check code computed again
    }
    const std::string target = StagedPath(relativePath);
    if (WriteWholeFile(target, bytes) == ENOENT) {
        // The first file of its folder: make the folder, then write again.
        std::error_code error;
        fs::create_directories(fs::path(target).parent_path(), error);
        if (error) throw std::system_error(error, "cannot create the folder of " + target);
        WriteWholeFile(target, bytes);
    }
}

void UpdateStaging::Stage(std::string_view relativePath, std::span<const std::uint8_t> bytes,
                          std::string checkCode) const {
    Stage(relativePath, bytes);
    std::lock_guard lock(*knownLock_);
    (*known_)[std::string(relativePath)] = {static_cast<std::int64_t>(bytes.size()), std::move(checkCode)};
}

void UpdateStaging::Stage(std::string_view relativePath, std::string_view text) const {
    Stage(relativePath, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void UpdateStaging::Commit(const std::vector<std::string>& relativePaths) const {
    for (const auto& relative : relativePaths) {
        std::error_code error;
        if (!IsSafeBundlePath(relative) || !fs::is_regular_file(StagedPath(relative), error))
            throw std::runtime_error(fmt::format("cannot install the update: {} was not staged", relative));
    }
    nlohmann::json checks = nlohmann::json::object();
    std::map<std::string, KnownCheck> known;
    {
        std::lock_guard lock(*knownLock_);
        known = *known_;
    }
    for (const auto& relative : relativePaths) {
        std::error_code error;
        const auto found = known.find(relative);
        if (found != known.end() &&
            static_cast<std::int64_t>(fs::file_size(StagedPath(relative), error)) == found->second.size && !error) {
            checks[relative] = {{"size", found->second.size}, {"checkCode", found->second.checkCode}};
            continue;
        }
        const auto bytes = Utility::ReadAllBytes(StagedPath(relative));
        checks[relative] = {{"size", bytes.size()}, {"checkCode", Utility::ComputeCheckCode(bytes)}};
    }
    nlohmann::json journal = {
        {"folder", fs::path(folder_).filename().string()}, {"files", relativePaths}, {"checks", std::move(checks)}};
    const std::string text = journal.dump();
    // The journal makes recovery move the staged files without checking them,
    // so they must be on the disk before it is.
    FlushStaged(folder_);
    Utility::WriteFileAtomically(JournalPath(moduleRoot_),
                                 {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // A folder the module does not have yet (a first install) moves in one
    // step; its files are then found moved, also by a recovery. The staging
    // holds nothing but the listed files, so the folder brings nothing else.
    std::vector<std::string> folders;
    for (const auto& relative : relativePaths) {
        const auto slash = relative.find('/');
        if (slash == std::string::npos) continue;
        std::string top = relative.substr(0, slash);
        if (std::find(folders.begin(), folders.end(), top) == folders.end()) folders.push_back(std::move(top));
    }
    std::size_t next = 0;
    for (const auto& top : folders) {
        // Folders move in the order of the list, so config stays last.
        while (next < relativePaths.size() && relativePaths[next].compare(0, top.size() + 1, top + "/") != 0) ++next;
        std::error_code error;
        const std::string to = moduleRoot_ + "/" + top;
        if (fs::exists(to, error) || error) continue;
        MoveIntoPlace(moduleRoot_, folder_, std::vector<std::string>(relativePaths.begin(), relativePaths.begin() + static_cast<std::ptrdiff_t>(next)));
        (void)Rename(folder_ + "/" + top, to);  // on failure the files move one by one below
    }
    MoveIntoPlace(moduleRoot_, folder_, relativePaths);
    std::error_code ignored;
    fs::remove(JournalPath(moduleRoot_), ignored);
    fs::remove_all(StagingParent(moduleRoot_), ignored);
}

void UpdateStaging::Discard() const noexcept {
    std::error_code ignored;
    if (JournalFolder(moduleRoot_) == fs::path(folder_).filename().string()) return;  // an install cut short
    fs::remove_all(folder_, ignored);
    fs::remove(StagingParent(moduleRoot_), ignored);  // only when nothing else is in it
}

std::vector<std::string> UpdateStaging::Adopt(const std::map<std::string, AssetBundleInfo>& expected) const noexcept {
    std::vector<std::string> adopted;
    try {
        const std::string parent = StagingParent(moduleRoot_);
        const std::string own = fs::path(folder_).filename().string();
        const std::string named = JournalFolder(moduleRoot_);
        std::error_code error;
        if (!fs::is_directory(parent, error)) return adopted;
        std::vector<fs::path> earlier;
        for (const auto& entry : fs::directory_iterator(parent, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory(error) && name != own && name != named) earlier.push_back(entry.path());
        }
        for (const auto& folder : earlier) {
            for (const auto& [key, info] : expected) {
                if (!IsSafeBundlePath(key) || std::find(adopted.begin(), adopted.end(), key) != adopted.end()) continue;
                const std::string staged = (folder / key).string();
                if (!FileMatchesBundle(staged, info)) continue;
                if (MoveFile(staged, StagedPath(key)) == 0) adopted.push_back(key);
            }
            fs::remove_all(folder, error);
        }
    } catch (...) {
        // What was taken over so far stays valid; the rest is fetched.
    }
    return adopted;
}

void UpdateStaging::DropLeftovers(const std::string& moduleRoot) noexcept {
    try {
        const std::string parent = StagingParent(moduleRoot);
        const std::string named = JournalFolder(moduleRoot);
        std::error_code error;
        if (!fs::is_directory(parent, error)) return;
        for (const auto& entry : fs::directory_iterator(parent, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory(error) && name != named) fs::remove_all(entry.path(), error);
        }
        fs::remove(parent, error);  // only when nothing else is in it
    } catch (...) {
    }
}

bool UpdateStaging::JournalPending(const std::string& moduleRoot) noexcept {
    std::error_code error;
    return fs::exists(JournalPath(moduleRoot), error) && !error;
}

void UpdateStaging::SetRenameFunction(RenameFunction rename) {
    std::lock_guard lock(renameLock);
    RenameSeam() = std::move(rename);
}

void UpdateStaging::SetFlushFunction(FlushFunction flush) {
    std::lock_guard lock(renameLock);
    FlushSeam() = std::move(flush);
}

Recovery UpdateStaging::Recover(const std::string& moduleRoot) noexcept {
    const std::string parent = StagingParent(moduleRoot);
    const std::string journalPath = JournalPath(moduleRoot);
    std::error_code error;
    if (!fs::exists(journalPath, error)) return Recovery::Nothing;
    std::vector<std::string> lost;
    std::string marker;
    std::string folder;
    try {
        try {
            Journal journal = ReadJournal(journalPath);
            folder = journal.folder;
            if (!journal.files.empty()) marker = journal.files.back();
            const std::string staged = parent + "/" + journal.folder;
            for (const auto& relative : journal.files) {
                const std::string from = staged + "/" + relative;
                const std::string to = moduleRoot + "/" + relative;
                if (fs::exists(from, error)) {
                    if (const int cause = MoveFile(from, to); cause != 0)
                        throw std::system_error(cause, std::generic_category(), "cannot move " + from + " to " + to);
                    continue;
                }
                auto check = journal.checks.find(relative);
                if (!InPlace(to, check == journal.checks.end() ? nullptr : &check->second)) lost.push_back(relative);
            }
        } catch (const BadJournal& bad) {
            // Nothing says what the install moved, so nothing of it is trusted.
            engine::Debug::LogError(
                fmt::format("[ERROR] Update journal {} is unreadable, dropped: {}", journalPath, bad.what()));
            lost.push_back("(the journal does not say)");
            folder.clear();
        }
    } catch (const std::exception& failure) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] Cannot finish the interrupted update of {}: {}. It stays unusable until it is finished.",
            moduleRoot, failure.what()));
        return Recovery::Blocked;
    }
    if (!lost.empty() && !marker.empty()) {
        fs::remove(moduleRoot + "/" + marker, error);
        if (error) {
            engine::Debug::LogError(fmt::format("[ERROR] Cannot mark the interrupted update of {} unfinished: {}",
                                                moduleRoot, error.message()));
            return Recovery::Blocked;
        }
    }
    fs::remove(journalPath, error);
    if (folder.empty())
        fs::remove_all(parent, error);  // without a readable journal no staged file is known to be whole
    else
        fs::remove_all(parent + "/" + folder, error);
    fs::remove(parent, error);  // only when nothing else is in it
    if (lost.empty()) {
        engine::Debug::LogWarning(fmt::format("[WARNING] Finished the interrupted update of {}.", moduleRoot));
        return Recovery::Finished;
    }
    std::string names;
    for (const auto& file : lost) names += (names.empty() ? "" : ", ") + file;
    engine::Debug::LogError(fmt::format(
        "[ERROR] The interrupted update of {} cannot be finished: {} of its files are neither staged nor in place "
        "({}). The module counts as not installed until the next update fetches what is missing.",
        moduleRoot, lost.size(), names));
    return Recovery::Incomplete;
}

}  // namespace AssetBundles
