#include "resources/UpdateStaging.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "resources/AssetBundleUtility.h"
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

// Writes the file durably, so that it is whole on the disk before the journal
// that names it is written. Answers ENOENT when the folder is missing; other
// errors throw.
int WriteWholeFile(const std::string& file, std::span<const std::uint8_t> bytes) {
    const engine::FileResult written = engine::WriteFileDurably(file, bytes);
    if (written) return 0;
    if (written.code == ENOENT) return ENOENT;
    throw std::system_error(written.code, std::generic_category(), "cannot write " + file);
}

// Moves the listed files of `folder` into `moduleRoot`. A file that is no
// longer staged was moved by an earlier, interrupted attempt. Folders are made
// only when a rename says they are missing.
void MoveIntoPlace(const std::string& moduleRoot, const std::string& folder, const std::vector<std::string>& files) {
    for (const auto& relative : files) {
        const std::string from = folder + "/" + relative;
        const std::string to = moduleRoot + "/" + relative;
        if (::rename(from.c_str(), to.c_str()) == 0) continue;
        const int cause = errno;
        std::error_code error;
        if (cause == ENOENT && !fs::exists(from, error) && !error) continue;  // moved before
        if (cause == ENOENT) {
            fs::create_directories(fs::path(to).parent_path(), error);
            if (error) throw std::system_error(error, "cannot create the folder of " + to);
            if (::rename(from.c_str(), to.c_str()) == 0) continue;
        }
        throw std::system_error(errno, std::generic_category(), "cannot move " + from + " to " + to);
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
    const std::string target = StagedPath(relativePath);
    if (WriteWholeFile(target, bytes) == ENOENT) {
        // The first file of its folder: make the folder, then write again.
        std::error_code error;
        fs::create_directories(fs::path(target).parent_path(), error);
        if (error) throw std::system_error(error, "cannot create the folder of " + target);
        WriteWholeFile(target, bytes);
    }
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
    nlohmann::json journal = {{"folder", fs::path(folder_).filename().string()}, {"files", relativePaths}};
    const std::string text = journal.dump();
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
        ::rename((folder_ + "/" + top).c_str(), to.c_str());  // on failure the files move one by one below
    }
    MoveIntoPlace(moduleRoot_, folder_, relativePaths);
    std::error_code ignored;
    fs::remove(JournalPath(moduleRoot_), ignored);
    fs::remove_all(StagingParent(moduleRoot_), ignored);
}

void UpdateStaging::Discard() const noexcept {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    fs::remove(StagingParent(moduleRoot_), ignored);  // only when nothing else is in it
}

bool UpdateStaging::Recover(const std::string& moduleRoot) noexcept {
    const std::string parent = StagingParent(moduleRoot);
    std::error_code error;
    if (!fs::exists(parent, error)) return true;
    const std::string journalPath = JournalPath(moduleRoot);
    if (fs::exists(journalPath, error)) {
        try {
            auto bytes = Utility::ReadAllBytes(journalPath);
            std::string folder;
            std::vector<std::string> files;
            try {
                auto journal = nlohmann::json::parse(bytes.begin(), bytes.end());
                folder = journal.at("folder").get<std::string>();
                files = journal.at("files").get<std::vector<std::string>>();
            } catch (const nlohmann::json::exception& bad) {
                throw BadJournal(bad.what());
            }
            if (!IsSafeBundlePath(folder) || folder.find('/') != std::string::npos)
                throw BadJournal("it names the folder \"" + folder + "\"");
            for (const auto& file : files)
                if (!IsSafeBundlePath(file)) throw BadJournal("it names the file \"" + file + "\"");
            MoveIntoPlace(moduleRoot, parent + "/" + folder, files);
            engine::Debug::LogWarning(
                fmt::format("[WARNING] Finished an interrupted update of {} ({} files).", moduleRoot, files.size()));
        } catch (const BadJournal& bad) {
            // The staged files cannot be trusted to form a set without their journal.
            engine::Debug::LogError(fmt::format("[ERROR] Update journal {} is unreadable, dropped: {}", journalPath,
                                                bad.what()));
        } catch (const std::exception& failure) {
            engine::Debug::LogError(
                fmt::format("[ERROR] Cannot finish the interrupted update of {}: {}", moduleRoot, failure.what()));
            return false;
        }
    }
    fs::remove_all(parent, error);
    if (error) {
        engine::Debug::LogError(
            fmt::format("[ERROR] Cannot remove the update staging {}: {}", parent, error.message()));
    }
    return true;
}

}  // namespace AssetBundles
