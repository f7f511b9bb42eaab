/*
 * Puts new content under a file name by way of a temporary file in the same folder, so the target
 * changes only at the rename. The whole-file functions drive a DurableFileWriter through Open,
 * Write and Commit and return at the first failure. The writer's state is the descriptor, the
 * append position and the two paths. Abandon cleans up after a failed write or flush, before a
 * reopen and on destruction. The free functions at the end flush folders or a whole file system
 * for callers that rename or batch files themselves.
 */
#include "runtime/engine/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Shared by all writers in the process. Each attempt in Open takes its own number through
// fetch_add, so two threads replacing the same target still get different temporary names.
std::atomic<std::uint64_t> temporaryCounter{0};

// A bare name such as "prefs.json" has an empty parent path, and opening "" fails, so the current
// folder is spelled out as ".".
fs::path FolderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// "<name>.tmp-<pid>-<n>" beside the target: unique per writer, so writers of
// one file on several threads never share a temporary file. A very long name
// is shortened so the temporary name still fits the file system's limit.
fs::path TemporaryName(const fs::path& target, std::uint64_t serial) {
    constexpr std::size_t kNameMax = 255;
    std::string suffix = fmt::format(".tmp-{}-{}", ::getpid(), serial);
    std::string name = target.filename().string();
    // Only the target's name is cut, never the suffix, because the suffix is what makes the name
    // unique. With pid 4321 and serial 7 the suffix ".tmp-4321-7" has 11 bytes, so a 250-byte name
    // is cut to 244 and the result is exactly 255.
    if (name.size() + suffix.size() > kNameMax) name.resize(kNameMax - suffix.size());
    return FolderOf(target) / (name + suffix);
}

// Takes the errno value as an argument because later calls may change errno. A code of 0 becomes
// EIO both in the text and in FileResult::Failed, so a failure can never read as success.
FileResult Failure(int code, const fs::path& target, std::string_view what, const fs::path& file) {
    return FileResult::Failed(code, fmt::format("cannot write {}: {} {}: {}", target.string(), what, file.string(),
                                                std::strerror(code ? code : EIO)));
}

// Writes all of `bytes` at `offset`; errno-style code, 0 on success.
int WriteAll(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite may take fewer bytes than asked, so each round continues at offset + done. It
        // also leaves the descriptor's own position alone, which lets WriteAt patch earlier bytes
        // without disturbing later appends.
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // No progress without an error would otherwise repeat this loop forever, so it is reported
        // as a full disk.
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

FileResult WriteFileDurably(const fs::path& path, std::string_view content, const DurableWriteOptions& options) {
    return WriteFileDurably(path, AsBytes(content), options);
}

FileResult WriteFileDurably(const fs::path& path, std::span<const std::uint8_t> content,
                            const DurableWriteOptions& options) {
    DurableFileWriter writer;
    if (FileResult opened = writer.Open(path, options); !opened) return opened;
    if (FileResult written = writer.Write(content); !written) return written;
    return writer.Commit();
}

// Differs from WriteFileDurably only in Commit(false). The rename still happens, so the new
// content is visible under its name at once, but nothing has been forced to the disk yet.
FileResult WriteFileUnflushed(const fs::path& path, std::span<const std::uint8_t> content,
                              const DurableWriteOptions& options) {
    DurableFileWriter writer;
    if (FileResult opened = writer.Open(path, options); !opened) return opened;
    if (FileResult written = writer.Write(content); !written) return written;
    return writer.Commit(false);
}

FileResult SyncFileSystem(const fs::path& path) {
    // syncfs needs just some descriptor on the file system, so `path` may be a file or a folder,
    // but it must exist and be readable.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return FileResult::Failed(code, fmt::format("cannot flush the file system of {}: {}", path.string(),
                                                    std::strerror(code)));
    }
    int code = 0;
    // errno is saved before close, which could overwrite it.
    if (::syncfs(fd) != 0) code = errno;
    ::close(fd);
    if (code != 0)
        return FileResult::Failed(code, fmt::format("cannot flush the file system of {}: {}", path.string(),
                                                    std::strerror(code)));
    return {};
}

DurableFileWriter::~DurableFileWriter() { Abandon(); }

// Taking the descriptor and leaving -1 behind keeps the moved-from writer from closing a file that
// now belongs to this one.
DurableFileWriter::DurableFileWriter(DurableFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      end_(std::exchange(other.end_, 0)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)) {}

DurableFileWriter& DurableFileWriter::operator=(DurableFileWriter&& other) noexcept {
    if (this != &other) {
        // A file this writer still has open is dropped first; otherwise its descriptor would leak
        // and its temporary file would stay in the folder.
        Abandon();
        fd_ = std::exchange(other.fd_, -1);
        end_ = std::exchange(other.end_, 0);
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
    }
    return *this;
}

FileResult DurableFileWriter::Open(const fs::path& path, const DurableWriteOptions& options) {
    // Reopening a writer discards whatever it had not committed and sets the append position back
    // to 0.
    Abandon();
    target_ = path;
    // A path such as "saves/" ends in a separator and has no file name, so there would be nothing
    // to rename onto.
    if (!path.has_filename())
        return FileResult::Failed(EISDIR, fmt::format("cannot write \"{}\": it names no file", path.string()));
    const fs::path folder = FolderOf(path);
    if (options.createFolders) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) return Failure(error.value(), path, "cannot create the folder", folder);
    }
    // O_EXCL makes open fail rather than take over an existing file. Just that case (EEXIST) is
    // worth another serial number; any other error would come back for the next name too, so the
    // loop ends with errno still set for the report below.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary_ = TemporaryName(path, temporaryCounter.fetch_add(1));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode);
        if (fd_ >= 0) break;
        if (errno != EEXIST) break;  // left by a process that had our pid: take the next name
    }
    if (fd_ < 0) {
        const int code = errno;
        FileResult failed = Failure(code, path, "cannot create the temporary file", temporary_);
        // No file was created under this name, so it is forgotten and a later Abandon does not try
        // to unlink it.
        temporary_.clear();
        return failed;
    }
    end_ = 0;
    return {};
}

FileResult DurableFileWriter::Write(std::span<const std::uint8_t> bytes) { return WriteAt(end_, bytes); }

FileResult DurableFileWriter::Write(std::string_view bytes) { return Write(AsBytes(bytes)); }

FileResult DurableFileWriter::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return FileResult::Failed(EBADF, fmt::format("cannot write {}: it is not open", target_.string()));
    if (const int code = WriteAll(fd_, offset, bytes); code != 0) {
        // The message is built before Abandon, which clears the temporary_ path that the message
        // names.
        FileResult failed = Failure(code, target_, "cannot write the temporary file", temporary_);
        Abandon();
        return failed;
    }
    // Patching inside the written part leaves the append position alone: after 100 bytes,
    // WriteAt(0, 44 bytes) keeps end_ at 100 and the next Write continues there. Writing past the
    // end moves it forward.
    if (offset + bytes.size() > end_) end_ = offset + bytes.size();
    return {};
}

FileResult DurableFileWriter::Commit() { return Commit(true); }

FileResult DurableFileWriter::Commit(bool flush) {
    if (fd_ < 0) return FileResult::Failed(EBADF, fmt::format("cannot write {}: it is not open", target_.string()));
    // The content must reach the disk before the rename. In the other order a power cut could keep
    // the new name while losing the bytes behind it, with the old file already gone.
    if (flush && ::fsync(fd_) != 0) {
        FileResult failed = Failure(errno, target_, "cannot flush the temporary file", temporary_);
        Abandon();
        return failed;
    }
    // The member is reset before close, so the descriptor is not closed a second time by Abandon
    // or the destructor, even when close reports an error.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        FileResult failed = Failure(errno, target_, "cannot close the temporary file", temporary_);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return failed;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return FileResult::Failed(code, fmt::format("cannot replace {}: {}", target_.string(), std::strerror(code)));
    }
    // The temporary name no longer exists after the rename. Clearing it keeps the destructor from
    // unlinking that path.
    temporary_.clear();
    if (!flush) return {};
    FileResult synced = SyncFolder(FolderOf(target_));
    // A failure here differs from the earlier ones: the target already holds the new content, and
    // only its survival of a power cut is in doubt. The message says so.
    if (!synced) synced.error = fmt::format("{} was replaced, but {}", target_.string(), synced.error);
    return synced;
}

// Can be called at any time and repeatedly: each step checks whether there is something to release
// and then resets it. After a successful Commit both checks find nothing.
void DurableFileWriter::Abandon() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    end_ = 0;
}

FileResult RenameDurably(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int code = errno;
        return FileResult::Failed(
            code, fmt::format("cannot move {} to {}: {}", from.string(), to.string(), std::strerror(code)));
    }
    const fs::path toFolder = FolderOf(to);
    const fs::path fromFolder = FolderOf(from);
    // From here on the move has already happened, so a failed result means that it may not outlive
    // a power cut, not that `from` is still in place.
    if (FileResult synced = SyncFolder(toFolder); !synced) return synced;
    // The folders are compared as written, so two spellings of one folder merely cost a second
    // flush.
    if (fromFolder != toFolder) return SyncFolder(fromFolder);
    return {};
}

FileResult SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return FileResult::Failed(code,
                                  fmt::format("cannot flush the folder {}: {}", folder.string(), std::strerror(code)));
    }
    int code = 0;
    // EINVAL and ENOTSUP are the answers of file systems that cannot flush a folder. Treating them
    // as errors would make each durable write there fail after its rename had succeeded.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) code = errno;
    ::close(fd);
    if (code != 0)
        return FileResult::Failed(code,
                                  fmt::format("cannot flush the folder {}: {}", folder.string(), std::strerror(code)));
    return {};
}

}  // namespace engine
