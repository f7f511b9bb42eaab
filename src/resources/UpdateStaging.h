#pragma once
// Where an update run keeps what it downloaded until the whole set is there,
// so the module's folder always holds one consistent copy: the old one until
// the commit, the new one after it. Each run stages into its own folder below
// "<module root>/.staging"; the commit first writes a journal naming every
// staged file, then renames them into place (config files last) and removes
// the staging. A commit cut short by a crash is finished by Recover before
// the module is used again; a run that never reached its commit leaves only
// staging behind, which Recover removes.
//
//   UpdateStaging staging(moduleRoot);
//   staging.Stage("ab/scenes", bytes);          // worker threads, any order
//   staging.Stage("config/versioncode", text);
//   staging.Commit({"ab/scenes", "config/versioncode"});
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace AssetBundles {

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
    // thread. (The staged file is the temporary file of the install.) Throws std::system_error (or
    // std::invalid_argument for a path that is not a plain relative path).
    void Stage(std::string_view relativePath, std::span<const std::uint8_t> bytes) const;
    void Stage(std::string_view relativePath, std::string_view text) const;

    // Moves the staged files into the module root in the given order, after
    // writing the journal. Files listed but not staged are an error (nothing
    // is moved then). Throws std::system_error or std::runtime_error; a
    // failure after the journal was written is finished by Recover.
    void Commit(const std::vector<std::string>& relativePaths) const;

    // Removes this run's folder (the download is given up), and the staging
    // folder when nothing else is in it. Never throws.
    void Discard() const noexcept;

    // Finishes an interrupted commit of the module, then removes all staging.
    // Answers false (after logging) when an interrupted commit could not be
    // finished; its journal then stays for the next attempt. Never throws.
    static bool Recover(const std::string& moduleRoot) noexcept;

private:
    std::string moduleRoot_;
    std::string folder_;
};

}  // namespace AssetBundles
