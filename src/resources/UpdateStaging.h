#pragma once
// Where an update run keeps what it downloaded until the whole set is there,
// so the module's folder always holds one consistent copy: the old one until
// the commit, the new one after it. Each run stages into its own folder below
// "<module root>/.staging"; the commit first flushes the staged files to the
// disk together, then writes a journal naming every staged file, renames them
// into place (config files last) and removes the staging. A commit cut short by a crash is finished by Recover before
// the module is used again. A run cut short before its commit leaves its
// verified bundles behind; the next run takes over those that still match
// its list (Adopt) and removes the rest.
//
//   UpdateStaging staging(moduleRoot);
//   staging.Stage("ab/scenes", bytes);          // worker threads, any order
//   staging.Stage("config/versioncode", text);
//   staging.Commit({"ab/scenes", "config/versioncode"});
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/AssetBundleRecords.h"

namespace AssetBundles {

// What Recover found.
enum class Recovery {
    Nothing,     // no install was cut short
    Finished,    // an install cut short is now complete
    Blocked,     // it could not be finished now (a move failed); its journal and files stay for the next attempt
    Incomplete,  // files of it are lost: the set's last file (its marker) is removed so the module counts as not
                 // installed, and the next update fetches whatever is not in place
};

class UpdateStaging {
public:
    // Folder below the module root that holds every staging folder and the journal.
    static constexpr std::string_view FolderName = ".staging";
    static constexpr std::string_view JournalName = "commit.json";

    // A fresh staging folder name for this run; nothing is created yet.
    explicit UpdateStaging(std::string moduleRoot);

    [[nodiscard]] const std::string& moduleRoot() const { return moduleRoot_; }
    // The run's own folder.
    [[nodiscard]] const std::string& folder() const { return folder_; }
    // Where `relativePath` (a path below the module root) is staged.
    [[nodiscard]] std::string StagedPath(std::string_view relativePath) const;

    // Writes the file below the run's folder, creating folders. Safe from any
    // thread. (The staged file is the temporary file of the install.) It is
    // not flushed on its own: Commit flushes the whole set before its journal
    // names it. Throws std::system_error (or
    // std::invalid_argument for a path that is not a plain relative path).
    void Stage(std::string_view relativePath, std::span<const std::uint8_t> bytes) const;
    void Stage(std::string_view relativePath, std::string_view text) const;
    // The same for bytes whose check code the caller has computed already
    // (a verified download); Commit then writes it into the journal instead of
    // reading the file back to compute it again.
    void Stage(std::string_view relativePath, std::span<const std::uint8_t> bytes, std::string checkCode) const;

    // Moves the staged files into the module root in the given order, after
    // flushing them (once, all together) and writing the journal, which names each file with its size and check code.
    // The last file marks the set complete (the version file of an update).
    // Files listed but not staged are an error (nothing is moved then). Throws
    // std::system_error or std::runtime_error; a failure after the journal was
    // written (JournalPending) is finished by Recover.
    void Commit(const std::vector<std::string>& relativePaths) const;

    // Removes this run's folder (the download is given up), and the staging
    // folder when nothing else is in it; never a folder the journal names. Never throws.
    void Discard() const noexcept;

    // Takes over the files that earlier runs, cut short, left in their staging
    // folders, where they still match `expected` (key -> entry); then removes
    // those folders. Answers the keys now staged in this run's folder. Never throws.
    std::vector<std::string> Adopt(const std::map<std::string, AssetBundleInfo>& expected) const noexcept;

    // Finishes an interrupted commit of the module (checking each file that is
    // no longer staged is in place with its size and check code), logging what
    // it did. Staging folders of runs cut short before a commit stay for Adopt.
    // Call it only while no update of the module runs. Never throws.
    static Recovery Recover(const std::string& moduleRoot) noexcept;
    // Removes every staging folder that no journal names. Never throws.
    static void DropLeftovers(const std::string& moduleRoot) noexcept;
    // An install of the module was cut short and is not finished yet. Reads only.
    [[nodiscard]] static bool JournalPending(const std::string& moduleRoot) noexcept;

    // The rename every move of an install uses (::rename unless replaced); a
    // test replaces it to make moves fail. An empty function restores ::rename.
    using RenameFunction = std::function<int(const char* from, const char* to)>;
    static void SetRenameFunction(RenameFunction rename);
    // What Commit calls, once, to make every staged file durable before the
    // journal names them (a flush of the staging folder's file system unless
    // replaced); it answers 0 or an errno. A test replaces it to watch or fail
    // the flush. An empty function restores the file-system flush.
    using FlushFunction = std::function<int(const char* stagingFolder)>;
    static void SetFlushFunction(FlushFunction flush);

private:
    struct KnownCheck {
        std::int64_t size = 0;
        std::string checkCode;
    };

    std::string moduleRoot_;
    std::string folder_;
    // Check codes given to Stage, by relative path; guarded by the lock.
    std::shared_ptr<std::mutex> knownLock_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::map<std::string, KnownCheck>> known_ = std::make_shared<std::map<std::string, KnownCheck>>();
};

}  // namespace AssetBundles
