/*
 * Serves assets from the resources folder by extensionless path, keeping one cached instance per
 * path and kind. Each loader runs the same steps: check the path, look in the cache, read the
 * file, decode it, name the result and store it. Results are stored after decoding succeeds, so a
 * missing or broken file is tried again on the next call. The cache belongs to the current
 * resources folder and is dropped when that folder changes. LoadObject routes references by type
 * to these loaders, and InstallAssetResolver plugs it into the ComponentRegistry.
 */
#include "runtime/assets/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "runtime/assets/TextAsset.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioDecoder.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"

namespace engine {

namespace {

// There is one map per kind because the same path may name, say, both a text and a picture.
// std::less<> allows lookups by string_view without building a string first.
struct Cache {
    std::string folder;
    std::map<std::string, std::shared_ptr<Prefab>, std::less<>> prefabs;
    std::map<std::string, DataAsset, std::less<>> data;
    std::map<std::string, std::shared_ptr<TextAsset>, std::less<>> texts;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<audio::AudioClip>, std::less<>> clips;
};

Cache& cache() {
    static Cache c;
    // A new resources folder (another test, another launch) starts a new cache.
    if (c.folder != Application::resourcesPath()) {
        // The folder must be set after the reset, as a fresh Cache has an empty one; otherwise the
        // next call would see a mismatch and clear the cache again.
        c = Cache{};
        c.folder = Application::resourcesPath();
    }
    return c;
}

// Passing an error code makes the file check answer false instead of throwing. The empty name that
// FileIn gives for a refused path also ends here as not found.
bool ReadFile(const std::string& file, std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string FileIn(std::string_view path, std::string_view extension) {
    if (!Resources::IsSafePath(path)) return {};
    std::string file = Application::resourcesPath();
    // A separator is added only when needed: "res" and "res/" both give "res/UI/Root.prefab.json"
    // for "UI/Root".
    if (!file.empty() && file.back() != '/') file.push_back('/');
    file.append(path);
    file.append(extension);
    return file;
}

// Logs a refused path once per call that asked for it.
bool CheckPath(std::string_view path) {
    if (Resources::IsSafePath(path)) return true;
    Debug::LogError("[ERROR] Resources: the path \"" + std::string(path) +
                    "\" is not inside the resources folder, it is refused.");
    return false;
}

}  // namespace

// Purely a check of the text; the disk is not consulted. Backslashes are refused since some
// platforms treat them as separators, and a NUL since it would cut the name short in C file calls.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Walks the segments between slashes. "UI/Root" (size 7) gives "UI" with start moving to 3,
    // then "Root" with start moving to 8, which ends the loop. "a//b" yields an empty segment at 2
    // and is refused. Names such as "a..b" pass, because whole segments are compared.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Resources::PrefabFile(std::string_view path) { return FileIn(path, ".prefab.json"); }
std::string Resources::DataFile(std::string_view path) { return FileIn(path, ".asset.json"); }

std::shared_ptr<Prefab> Resources::LoadPrefab(std::string_view path) {
    if (!CheckPath(path)) return nullptr;
    Cache& c = cache();
    if (auto it = c.prefabs.find(path); it != c.prefabs.end()) return it->second;
    const std::string file = PrefabFile(path);
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(file, bytes)) return nullptr;
    auto prefab = Prefab::FromJson(TextFromBytes(bytes), file);
    if (!prefab) return nullptr;  // logged by the parser; looked at again next time
    // The object is named after the last segment, so "UI/UI Root" becomes "UI Root". This happens
    // before caching, so later hits carry the name too.
    prefab->SetName(std::filesystem::path(std::string(path)).filename().string());
    c.prefabs.emplace(std::string(path), prefab);
    return prefab;
}

DataAsset Resources::LoadData(std::string_view path) {
    if (!CheckPath(path)) return {};
    Cache& c = cache();
    if (auto it = c.data.find(path); it != c.data.end()) return it->second;
    const std::string file = DataFile(path);
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(file, bytes)) return {};
    DataAsset asset = LoadDataAsset(TextFromBytes(bytes), file);
    if (!asset) return {};
    // The engine object part may be null in a valid data asset, in which case there is nothing to
    // rename.
    if (asset.asset) asset.asset->SetName(std::filesystem::path(std::string(path)).filename().string());
    c.data.emplace(std::string(path), asset);
    return asset;
}

std::shared_ptr<TextAsset> Resources::LoadText(std::string_view path) {
    if (!CheckPath(path)) return nullptr;
    Cache& c = cache();
    if (auto it = c.texts.find(path); it != c.texts.end()) return it->second;
    // The order decides which file wins when several share the path. The cache key has no
    // extension, so the first match answers until the cache is cleared.
    for (std::string_view extension : {".txt", ".bytes", ".json"}) {
        std::vector<std::uint8_t> bytes;
        if (!ReadFile(FileIn(path, extension), bytes)) continue;
        auto text = std::make_shared<TextAsset>(std::filesystem::path(std::string(path)).filename().string(),
                                                std::move(bytes));
        c.texts.emplace(std::string(path), text);
        return text;
    }
    return nullptr;
}

std::shared_ptr<Texture2D> Resources::LoadTexture(std::string_view path) {
    if (!CheckPath(path)) return nullptr;
    Cache& c = cache();
    if (auto it = c.textures.find(path); it != c.textures.end()) return it->second;
    for (std::string_view extension : {".png", ".jpg"}) {
        const std::string file = FileIn(path, extension);
        std::vector<std::uint8_t> bytes;
        if (!ReadFile(file, bytes)) continue;
        auto texture = std::make_shared<Texture2D>();
        // A .png that exists but cannot be decoded ends the search with null; the .jpg is tried
        // only when the .png cannot be read.
        if (!texture->LoadImage(bytes)) {
            Debug::LogError("[ERROR] Resources: \"" + file + "\" is not a picture that can be read.");
            return nullptr;
        }
        texture->name = std::filesystem::path(std::string(path)).filename().string();
        c.textures.emplace(std::string(path), texture);
        return texture;
    }
    return nullptr;
}

std::shared_ptr<audio::AudioClip> Resources::LoadAudioClip(std::string_view path) {
    if (!CheckPath(path)) return nullptr;
    Cache& c = cache();
    if (auto it = c.clips.find(path); it != c.clips.end()) return it->second;
    for (std::string_view extension : {".wav", ".ogg"}) {
        const std::string file = FileIn(path, extension);
        std::vector<std::uint8_t> bytes;
        if (!ReadFile(file, bytes)) continue;
        audio::DecodedAudio decoded;
        std::string error;
        // As with pictures, a broken .wav is reported and does not fall back to the .ogg.
        if (!audio::DecodeAudio(bytes, decoded, error)) {
            Debug::LogError("[ERROR] Resources: \"" + file + "\" is not a sound that can be read: " + error + ".");
            return nullptr;
        }
        auto clip = audio::AudioClip::FromDecoded(std::move(decoded),
                                                  std::filesystem::path(std::string(path)).filename().string());
        if (!clip) return nullptr;  // logged by the clip
        c.clips.emplace(std::string(path), clip);
        return clip;
    }
    return nullptr;
}

// Prefabs and clips have their own loaders; every other type is looked up as a data asset, of
// which just the engine object part is returned.
std::shared_ptr<Object> Resources::LoadObject(std::string_view path, const std::type_info& type) {
    if (type == typeid(Prefab)) return LoadPrefab(path);
    if (type == typeid(audio::AudioClip)) return LoadAudioClip(path);
    DataAsset asset = LoadData(path);
    return asset.asset;
}

void Resources::UnloadUnusedAssets() {
    Cache& c = cache();
    // The folder is copied first because the reset wipes it. Dropping the cache releases its
    // shared references, so a later load of the same path builds a new object even if an old one
    // is still held.
    const std::string folder = c.folder;
    c = Cache{};
    c.folder = folder;
}

void Resources::InstallAssetResolver() {
    ComponentRegistry::SetAssetResolver(
        [](std::string_view path, const std::type_info& type) { return LoadObject(path, type); });
}

}  // namespace engine
