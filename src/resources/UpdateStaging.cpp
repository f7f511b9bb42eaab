#include "resources/UpdateStaging.h"

#include <unistd.h>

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

// Moves the listed files of `folder` into `moduleRoot`. A file that is no
// longer staged was moved by an earlier, interrupted attempt.
void MoveIntoPlace(const std::string& moduleRoot, const std::string& folder, const std::vector<std::string>& files) {
    for (const auto& relative : files) {
        fs::path from = fs::path(folder) / relative;
        fs::path to = fs::path(moduleRoot) / relative;
        std::error_code error;
        if (!fs::exists(from, error)) {
            if (error) throw std::system_error(error, "cannot read " + from.string());
            continue;
        }
        fs::create_directories(to.parent_path(), error);
        if (error) throw std::system_error(error, "cannot create " + to.parent_path().string());
        if (::rename(from.c_str(), to.c_str()) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot move " + from.string() + " to " + to.string());
    }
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
    std::error_code error;
    fs::create_directories(fs::path(target).parent_path(), error);
    if (error) throw std::system_error(error, "cannot create the folder of " + target);
    Utility::WriteFileAtomically(target, bytes);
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
