/*
 * Turns resource names into paths under the resources folder, then stamps or reads the file there.
 * StampOf and ReadResourceFile check the name first, and a refused name gives the same answer as a
 * missing file.
 */
#include "match3/ResourceFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "runtime/engine/Application.h"

namespace Corvela {
namespace {

bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The <= lets an empty last part be seen: for "Levels/" the second round starts at 7, the
    // name's length, and refuses it.
    while (start <= name.size()) {
        const std::size_t end = name.find('/', start);
        const std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

FileStamp StampOf(std::string_view resourceName, std::string_view suffix) {
    FileStamp stamp;
    if (!SafeName(resourceName)) return stamp;
    std::string path = engine::Application::resourcesPath();
    path.reserve(path.size() + 1 + resourceName.size() + suffix.size());
    path += '/';
    path += resourceName;
    path += suffix;
    // One stat call answers kind, time and size: a level load asks for several stamps.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.found = true;
    // Seconds and nanoseconds share one number, 2 s and 5 ns giving 2000000005, so two writes
    // within one second can still differ.
    stamp.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + static_cast<long long>(info.st_mtim.tv_nsec);
    stamp.size = static_cast<unsigned long long>(info.st_size);
    return stamp;
}

std::string DataAssetPath(std::string_view resourceName) {
    return engine::Application::resourcesPath() + "/" + std::string(resourceName) + ".asset.json";
}

ResourceText ReadDataAssetText(std::string_view resourceName) { return ReadResourceFile(resourceName, ".asset.json"); }

ResourceText ReadResourceFile(std::string_view resourceName, std::string_view suffix) {
    ResourceText result;
    if (!SafeName(resourceName)) return result;
    const std::string path = engine::Application::resourcesPath() + "/" + std::string(resourceName) + std::string(suffix);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return result;
    // Set before opening, so an unreadable file comes back as found with an error, while an empty
    // one is found with empty text and no error.
    result.found = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "cannot be read";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    result.text = text.str();
    return result;
}

}  // namespace Corvela
