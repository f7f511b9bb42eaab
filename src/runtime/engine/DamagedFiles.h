#pragma once
// The one rule for a kept file that cannot be read (a preference file that is
// not JSON, a storage value that does not decrypt, a damaged save of the
// scripts): before anything writes its name again it is moved beside itself as
// "<name>.damaged.<n>" with its bytes as they were, n counting up, and only
// the newest few such copies are kept. Callers decide when a file is damaged
// and log it in their own words.
#include <cstddef>
#include <filesystem>
#include <vector>

#include "runtime/engine/DurableFile.h"

namespace engine {

class DamagedFiles {
public:
    static constexpr std::size_t kCopiesKept = 3;
    static constexpr const char* kSuffix = ".damaged.";

    // Moves the file at `path` to its next set-aside name (answered in `copy`)
    // and removes the oldest copies beyond kCopiesKept. On failure the file
    // stays where it was, and the caller must not write over it.
    [[nodiscard]] static FileResult SetAside(const std::filesystem::path& path,
                                             std::filesystem::path* copy = nullptr);

    // The set-aside copies of `path`, newest first.
    [[nodiscard]] static std::vector<std::filesystem::path> CopiesOf(const std::filesystem::path& path);
};

}  // namespace engine
