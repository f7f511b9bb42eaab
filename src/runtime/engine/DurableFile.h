#pragma once
// Writing the files the program keeps (storage values, preferences, config
// files, downloaded bundles, caches, pictures, recordings) so that a crash or
// a power cut leaves the old file or the new one, never half of one: the bytes
// go to a temporary file in the target's folder, which is flushed to the disk,
// renamed over the target, and then the folder is flushed so that the rename
// itself is kept. A failure removes the temporary file and names the file and
// the cause; the old file is then untouched.
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The outcome of a file operation: true on success; otherwise `error` names the
// file and the cause, and `code` is the errno behind it.
struct FileResult {
    int code = 0;
    std::string error;

    [[nodiscard]] static FileResult Failed(int code, std::string error) { return {code ? code : EIO, std::move(error)}; }
    [[nodiscard]] bool ok() const noexcept { return code == 0; }
    explicit operator bool() const noexcept { return ok(); }
};

struct DurableWriteOptions {
    mode_t mode = 0644;           // permissions of the new file (less the umask)
    bool createFolders = false;   // make the target's missing folders first
};

// Replaces (or creates) `path` with exactly `content`.
[[nodiscard]] FileResult WriteFileDurably(const std::filesystem::path& path, std::string_view content,
                                          const DurableWriteOptions& options = {});
[[nodiscard]] FileResult WriteFileDurably(const std::filesystem::path& path, std::span<const std::uint8_t> content,
                                          const DurableWriteOptions& options = {});

// The batched form, for many files that are only relied on together (the
// files of an update): each is written whole under its name (temporary file,
// rename) but not flushed, and one SyncFileSystem afterwards makes all of
// them durable at once. Until that returns, a power cut may lose or truncate
// them, so nothing may record them as kept before it.
[[nodiscard]] FileResult WriteFileUnflushed(const std::filesystem::path& path, std::span<const std::uint8_t> content,
                                            const DurableWriteOptions& options = {});
// Flushes everything written to the file system that holds `path` (files,
// their contents and the folder entries), reporting a write-back error.
[[nodiscard]] FileResult SyncFileSystem(const std::filesystem::path& path);

// A file written piece by piece (a recording that grows while it runs) that
// takes its name only when Commit puts it in place; until then the target
// keeps its old content. Any failure abandons the file (its temporary file is
// removed), and so does destroying a writer that was not committed.
class DurableFileWriter {
public:
    DurableFileWriter() = default;
    ~DurableFileWriter();
    DurableFileWriter(DurableFileWriter&& other) noexcept;
    DurableFileWriter& operator=(DurableFileWriter&& other) noexcept;
    DurableFileWriter(const DurableFileWriter&) = delete;
    DurableFileWriter& operator=(const DurableFileWriter&) = delete;

    // Creates the temporary file beside `path`.
    [[nodiscard]] FileResult Open(const std::filesystem::path& path, const DurableWriteOptions& options = {});
    // Appends the bytes at the end of what was written so far.
    [[nodiscard]] FileResult Write(std::span<const std::uint8_t> bytes);
    [[nodiscard]] FileResult Write(std::string_view bytes);
    // Overwrites bytes already written (a header whose sizes are known at the end).
    [[nodiscard]] FileResult WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Flushes the file, renames it over the target and flushes the folder. On
    // failure the temporary file is removed and the target keeps its old content.
    [[nodiscard]] FileResult Commit();
    // Closes and removes the temporary file; the target is not touched.
    void Abandon() noexcept;

    [[nodiscard]] bool isOpen() const noexcept { return fd_ >= 0; }
    [[nodiscard]] const std::filesystem::path& target() const noexcept { return target_; }
    [[nodiscard]] const std::filesystem::path& temporaryPath() const noexcept { return temporary_; }

private:
    friend FileResult WriteFileUnflushed(const std::filesystem::path&, std::span<const std::uint8_t>,
                                         const DurableWriteOptions&);
    // Commit without the flushes when `flush` is false (the batched form).
    [[nodiscard]] FileResult Commit(bool flush);

    int fd_ = -1;
    std::uint64_t end_ = 0;  // bytes appended so far
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

// Renames `from` over `to` (one file system) and flushes the folders of both,
// so the move outlives a power cut.
[[nodiscard]] FileResult RenameDurably(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a folder's entries to the disk after files were renamed into it or
// removed from it. File systems that cannot flush a folder count as success.
[[nodiscard]] FileResult SyncFolder(const std::filesystem::path& folder);

}  // namespace engine
