#include "runtime/engine/DamagedFiles.h"

#include <fcntl.h>

#include <cstdio>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The copies of `path` with their numbers, newest first.
std::vector<std::pair<std::uint64_t, fs::path>> NumberedCopies(const fs::path& path) {
    std::vector<std::pair<std::uint64_t, fs::path>> copies;
    const std::string prefix = path.filename().string() + DamagedFiles::kSuffix;
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        copies.emplace_back(std::stoull(digits), it->path());
    }
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return copies;
}

// Renames without replacing a file already at `to`; errno-style code, 0 on success.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: the name was free when it was chosen.
    std::error_code error;
    if (fs::exists(to, error)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

FileResult DamagedFiles::SetAside(const fs::path& path, fs::path* copy) {
    const auto copies = NumberedCopies(path);
    std::uint64_t next = copies.empty() ? 1 : copies.front().first + 1;
    fs::path target;
    int code = EEXIST;
    for (int attempt = 0; attempt < 16 && code == EEXIST; ++attempt, ++next) {
        target = path;
        target += fmt::format("{}{}", kSuffix, next);
        code = RenameNoReplace(path, target);
    }
    if (code != 0)
        return FileResult::Failed(code, fmt::format("cannot set {} aside as {}: {}", path.string(), target.string(),
                                                    std::strerror(code)));
    if (copy) *copy = target;
    // The move is in place; the next durable write into the folder flushes it
    // again, so a folder that cannot be flushed now fails nothing.
    (void)SyncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    // The oldest copies go only once the new one is in place.
    const auto now = NumberedCopies(path);
    for (std::size_t i = kCopiesKept; i < now.size(); ++i) {
        std::error_code ignored;
        fs::remove(now[i].second, ignored);
    }
    return {};
}

std::vector<fs::path> DamagedFiles::CopiesOf(const fs::path& path) {
    std::vector<fs::path> out;
    for (auto& [number, copy] : NumberedCopies(path)) out.push_back(std::move(copy));
    return out;
}

}  // namespace engine
