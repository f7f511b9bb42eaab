/*
 * Turns script names into bytes, from a folder on disk or from other loaders asked in turn. The
 * folder loader checks the name, adds the suffix and only then opens the file. An empty optional
 * means no answer and sends a chain on to its next loader.
 */
#include "runtime/lua/FileLoader.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace lua {

namespace {

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A name that stays inside the folder it is read from.
bool IsContained(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // Both separators split the name and only a whole part counts: "a/../b" is refused at its
        // second part, while "a..b" is one part and passes.
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets the fail bit on bytes, not on in, so it comes back as an empty string,
    // which a chain takes as an answer.
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

}  // namespace

std::string ScriptFileName(const std::string& fileName) {
    return EndsWith(fileName, ".lua") ? fileName : fileName + ".lua";
}

FileLoader FolderLoader(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return [folder = std::move(folder)](const std::string& fileName) -> std::optional<std::string> {
        if (!IsContained(fileName)) return std::nullopt;
        return ReadWholeFile(folder + "/" + ScriptFileName(fileName));
    };
}

FileLoader ChainLoaders(std::vector<FileLoader> loaders) {
    return [loaders = std::move(loaders)](const std::string& fileName) -> std::optional<std::string> {
        for (const FileLoader& loader : loaders) {
            if (!loader) continue;
            if (auto bytes = loader(fileName)) return bytes;
        }
        return std::nullopt;
    };
}

}  // namespace lua
