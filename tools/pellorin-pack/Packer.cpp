/*
 * Turns a content folder of modules into the server tree of asset bundles that a client loads.
 * Pack checks the module names and hands each module to PackModule, which reads module.json,
 * builds the Lua bundle, the asset bundles and the manifest in memory, and stamps them against the
 * contexts of the last pack. Only then does it write, so a refused source leaves that module's old
 * tree as it was. The old tree is therefore input too: version codes continue from it. Trees of
 * vanished modules are removed next, and the streaming-assets copy is taken last, from the
 * finished tree.
 */
#include "Packer.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "resources/AssetBundleConstant.h"
#include "resources/AssetBundleRecords.h"
#include "resources/AssetBundleUtility.h"
#include "runtime/assets/AssetBundleFile.h"
#include "runtime/assets/AssetBundleManifest.h"
#include "runtime/engine/Debug.h"

namespace pack {
namespace fs = std::filesystem;
using AssetBundles::AssetBundleCategory;
using AssetBundles::AssetBundleConstant;
using AssetBundles::AssetBundleContext;
using AssetBundles::AssetBundleInfo;
using AssetBundles::AssetBundleVersion;
using AssetBundles::Utility;

namespace {

constexpr std::string_view kModuleFile = "module.json";
constexpr std::string_view kLuaFolder = "lua";
// Module "Garden" gets the code bundle "garden_lua".
constexpr std::string_view kCodeBundleSuffix = "_lua";

// A bundle ready to be written.
struct BuiltBundle {
    // Complete only after Stamp: until then the check code is empty and the size and version code
    // are 0.
    AssetBundleInfo info;
    std::vector<std::uint8_t> bytes;
};

// One entry of the "bundles" list. The files are kept as written; an entry ending in "/" stands
// for a folder and is expanded in BuildAssetBundles.
struct BundleSource {
    std::string name;
    std::string mainAsset;  // empty: the bundle has no main asset
    std::vector<std::string> files;
    std::vector<std::string> dependencies;
};

// Tests a name that will become a file or folder name. With allowUpper false, "garden_lua" passes
// and "Scenes" fails at its "S".
bool IsSimpleName(std::string_view name, bool allowUpper) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
                  (allowUpper && c >= 'A' && c <= 'Z');
        if (!ok) return false;
    }
    // Dots are allowed characters, so "." and ".." pass the loop and must be refused here.
    return name != "." && name != "..";
}

// A path inside the module folder as written in module.json: relative, "/"
// separated, no "." or ".." segments and no empty ones except a trailing "/".
bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::string_view rest = path;
    // One trailing "/" marks a folder: "scenes/" is checked as "scenes", while "scenes//" becomes
    // "scenes/" and fails on its empty last segment.
    if (rest.back() == '/') rest.remove_suffix(1);
    std::size_t start = 0;
    // "<=" gives the segment after a last "/" its turn: for "a/" of size 2, start reaches 2 and
    // the empty segment is found.
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view segment = rest.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

// Uses "/" on every platform, so that results compare equal to entries in module.json and give the
// same asset names.
std::string Slashed(const fs::path& relative) { return relative.generic_string(); }

bool IsHidden(const fs::path& relative) {
    // Looks at every part, so ".git/config" is hidden because of its folder.
    for (const auto& part : relative)
        if (!part.empty() && part.string().front() == '.') return true;
    return false;
}

// Regular files below a folder, as sorted "/"-separated paths relative to it; hidden files are skipped.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    // A missing folder counts as empty, so a module without lua/ is accepted.
    if (!fs::is_directory(folder)) return files;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        fs::path relative = fs::relative(it->path(), folder);
        if (IsHidden(relative)) {
            // Without this the walk would go through the whole hidden folder only to skip each
            // file.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(Slashed(relative));
    }
    // Directory iteration has no fixed order. Sorting keeps the asset order, and with it the
    // bundle bytes and version codes, the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Turns a read failure into a PackError, so callers have one error type for anything wrong with
// the sources.
std::vector<std::uint8_t> ReadSourceFile(const fs::path& path) {
    try {
        return Utility::ReadAllBytes(path.string());
    } catch (const std::exception& error) {
        throw PackError(error.what());
    }
}

nlohmann::json ParseJsonFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    try {
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& error) {
        throw PackError(fmt::format("{}: not valid JSON: {}", path.string(), error.what()));
    }
}

// Prefabs, scenes and data assets are stored as they are, but must be JSON the loader can read.
void CheckAssetSource(const fs::path& path, engine::AssetType type, const std::vector<std::uint8_t>& bytes) {
    // Text, pictures and audio return here and are packed without a look at their content.
    if (type != engine::AssetType::Prefab && type != engine::AssetType::Scene && type != engine::AssetType::Data)
        return;
    auto json = ParseJsonFile(path, bytes);
    if (!json.is_object())
        throw PackError(fmt::format("{}: a {} must be a JSON object, found {}", path.string(),
                                    engine::ToString(type), json.type_name()));
    // contains must come first: operator[] on a non-const json adds a missing key.
    if (type == engine::AssetType::Data && !(json.contains("$type") && json["$type"].is_string()))
        throw PackError(fmt::format("{}: a data asset needs a \"$type\" text naming its record type", path.string()));
}

// A missing key gives an empty list, but a value of the wrong kind is an error. The where text
// opens the message and names the file and bundle.
std::vector<std::string> StringList(const nlohmann::json& json, const char* key, const std::string& where) {
    std::vector<std::string> out;
    if (!json.contains(key)) return out;
    if (!json[key].is_array()) throw PackError(fmt::format("{}: \"{}\" must be a list of texts", where, key));
    for (const auto& item : json[key]) {
        if (!item.is_string()) throw PackError(fmt::format("{}: \"{}\" must be a list of texts", where, key));
        out.push_back(item.get<std::string>());
    }
    return out;
}

// Checks only what module.json itself can show. Whether listed files exist, dependencies are
// declared and names are unique is left to BuildAssetBundles.
std::vector<BundleSource> ReadModuleFile(const fs::path& moduleFolder) {
    fs::path file = moduleFolder / kModuleFile;
    if (!fs::is_regular_file(file)) throw PackError(fmt::format("{}: missing", file.string()));
    auto json = ParseJsonFile(file, ReadSourceFile(file));
    std::string where = file.string();
    if (!json.is_object()) throw PackError(where + ": expected a JSON object");
    // Unknown keys are refused because a misspelt "bundels" would otherwise read as a module
    // without bundles.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "bundles") throw PackError(fmt::format("{}: unknown key \"{}\"", where, it.key()));
    std::vector<BundleSource> bundles;
    // An object without "bundles" is valid and means the same as an empty list.
    if (!json.contains("bundles")) return bundles;
    if (!json["bundles"].is_array()) throw PackError(where + ": \"bundles\" must be a list");
    for (const auto& item : json["bundles"]) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
            throw PackError(where + ": every bundle needs a \"name\"");
        BundleSource bundle;
        bundle.name = item["name"].get<std::string>();
        std::string at = fmt::format("{}: bundle {}", where, bundle.name);
        for (auto it = item.begin(); it != item.end(); ++it)
            if (it.key() != "name" && it.key() != "mainAsset" && it.key() != "files" && it.key() != "dependencies")
                throw PackError(fmt::format("{}: unknown key \"{}\"", at, it.key()));
        // "ab" is taken: PackModule gives that name to the manifest bundle, which goes into the
        // same folder and context.
        if (!IsSimpleName(bundle.name, false) || bundle.name == Utility::ToLower(AssetBundleConstant::AssetLocation))
            throw PackError(fmt::format(
                "{}: a bundle name is lower-case letters, digits, \"_\", \"-\" or \".\", and not \"ab\"", at));
        if (item.contains("mainAsset")) {
            if (!item["mainAsset"].is_string() || item["mainAsset"].get_ref<const std::string&>().empty())
                throw PackError(at + ": \"mainAsset\" must be a non-empty text");
            bundle.mainAsset = item["mainAsset"].get<std::string>();
        }
        bundle.files = StringList(item, "files", at);
        bundle.dependencies = StringList(item, "dependencies", at);
        // Entries are joined to the module folder later, so one such as "../Other/" has to be
        // stopped before that.
        for (const auto& entry : bundle.files)
            if (!IsSafeRelativePath(entry))
                throw PackError(fmt::format("{}: file entry \"{}\" must be a relative path inside the module", at,
                                            entry));
        bundles.push_back(std::move(bundle));
    }
    return bundles;
}

// For module "Garden", "prefabs/Tree.prefab" becomes
// "assets/pellorin/modules/garden/prefabs/tree.prefab".
std::string AssetNameOf(const std::string& moduleName, const std::string& relativePath) {
    return Utility::ToLower(fmt::format("{}/{}/{}", AssetBundleConstant::CodeZipParentPath, moduleName, relativePath));
}

// The Lua text asset of a file under lua/: prefix/module/LuaOut/path + ".bytes"
// (".lua.bytes" when the path does not end in ".lua"), lower-cased.
std::string LuaAssetNameOf(const std::string& moduleName, const std::string& relativePath) {
    // "Main.lua" in module "Garden" ends up as
    // "assets/pellorin/modules/garden/luaout/main.lua.bytes".
    std::string entry = relativePath;
    entry += relativePath.ends_with(".lua") ? std::string(AssetBundleConstant::CodeAssetBundleExtension)
                                            : ".lua" + std::string(AssetBundleConstant::CodeAssetBundleExtension);
    return Utility::ToLower(fmt::format("{}/{}/{}/{}", AssetBundleConstant::CodeZipParentPath, moduleName,
                                        AssetBundleConstant::CodeOutLocation, entry));
}

// Collects the module's scripts and the support scripts into one map and packs them as one bundle.
// It returns a bundle even if there are no scripts, so the code context has one entry per module.
BuiltBundle BuildCodeBundle(const std::string& moduleName, const fs::path& moduleFolder,
                            const std::optional<fs::path>& luaSupport) {
    std::string bundleName = Utility::ToLower(moduleName) + std::string(kCodeBundleSuffix);
    engine::AssetBundleBuilder builder(bundleName, std::string(AssetBundleConstant::CodeOutLocation));
    std::map<std::string, fs::path> sources;  // path relative to the Lua root -> file
    fs::path luaFolder = moduleFolder / kLuaFolder;
    for (const auto& relative : FilesBelow(luaFolder)) {
        if (!relative.ends_with(".lua")) {
            engine::Debug::LogWarning(
                fmt::format("pellorin-pack: {} is not a Lua file; left out", (luaFolder / relative).string()));
            continue;
        }
        sources.emplace(relative, luaFolder / relative);
    }
    if (luaSupport) {
        for (const auto& relative : FilesBelow(*luaSupport)) {
            if (!relative.ends_with(".lua")) continue;
            // emplace would keep the module's script and drop the support script without a word,
            // so a clash is refused first.
            if (sources.contains(relative))
                throw PackError(fmt::format("{}: the module has its own {}, which is also a support script",
                                            (luaFolder / relative).string(), relative));
            sources.emplace(relative, *luaSupport / relative);
        }
    }
    // The map is sorted by relative path, so the asset order does not depend on which of the two
    // folders a script came from.
    for (const auto& [relative, file] : sources) {
        try {
            builder.AddAsset(LuaAssetNameOf(moduleName, relative), engine::AssetType::Text, ReadSourceFile(file));
        } catch (const std::invalid_argument& error) {
            // The builder's message is kept and the source file put in front, so the reader knows
            // which file to change.
            throw PackError(fmt::format("{}: {}", file.string(), error.what()));
        }
    }
    BuiltBundle built;
    built.bytes = builder.Build();
    // Path and bundle name are the same, so the bundle's file carries the bundle's name. Stamp
    // fills in the empty and zero values.
    built.info = AssetBundleInfo(std::string(AssetBundleConstant::CodeOutLocation), bundleName, true, 0, {},
                                 bundleName, 0);
    return built;
}

// Builds the declared bundles in module.json's order and fills manifestOut with their
// dependencies. It only reads files, so a PackError from here leaves the server tree alone.
std::vector<BuiltBundle> BuildAssetBundles(const std::string& moduleName, const fs::path& moduleFolder,
                                           const std::vector<BundleSource>& sources,
                                           engine::AssetBundleManifest& manifestOut) {
    std::string where = (moduleFolder / kModuleFile).string();
    // All names are collected before any dependency is checked, so a bundle may depend on one
    // declared after it.
    std::set<std::string> names;
    std::map<std::string, std::string> mainAssets;
    for (const auto& bundle : sources) {
        if (!names.insert(bundle.name).second)
            throw PackError(fmt::format("{}: bundle {} is declared twice", where, bundle.name));
        if (!bundle.mainAsset.empty()) {
            // emplace leaves an existing entry alone, so on a clash it->second is the bundle that
            // claimed the main asset first.
            auto [it, added] = mainAssets.emplace(bundle.mainAsset, bundle.name);
            if (!added)
                throw PackError(fmt::format("{}: main asset {} belongs to bundles {} and {}", where, bundle.mainAsset,
                                            it->second, bundle.name));
        }
    }

    // Shared by all bundles of the module: it finds a file that is claimed twice, and afterwards
    // the files nobody claimed.
    std::map<std::string, std::string> owner;  // module-relative file -> bundle
    std::vector<BuiltBundle> built;
    std::vector<engine::AssetBundleManifest::BundleDependencies> dependencies;
    for (const auto& bundle : sources) {
        for (const auto& dependency : bundle.dependencies) {
            if (!names.contains(dependency))
                throw PackError(fmt::format("{}: bundle {} depends on {}, which is not declared", where, bundle.name,
                                            dependency));
            if (dependency == bundle.name)
                throw PackError(fmt::format("{}: bundle {} depends on itself", where, bundle.name));
        }
        std::vector<std::string> files;
        for (const auto& entry : bundle.files) {
            fs::path target = moduleFolder / entry;
            if (entry.back() == '/') {
                if (!fs::is_directory(target))
                    throw PackError(fmt::format("{}: bundle {} lists the folder {}, which does not exist", where,
                                                bundle.name, target.string()));
                // The entry still ends in "/", so "prefabs/" plus "Tree.prefab" is already a path
                // relative to the module. Hidden files are skipped here, unlike a file that is
                // listed by name.
                for (const auto& relative : FilesBelow(target)) files.push_back(entry + relative);
            } else {
                if (!fs::is_regular_file(target))
                    throw PackError(fmt::format("{}: bundle {} lists the file {}, which does not exist", where,
                                                bundle.name, target.string()));
                files.push_back(entry);
            }
        }
        engine::AssetBundleBuilder builder(bundle.name, bundle.mainAsset);
        for (const auto& relative : files) {
            // Checked on the expanded paths, so the folder entry "lua/" is caught through the
            // files it brings in.
            if (relative == kModuleFile || relative.starts_with(std::string(kLuaFolder) + "/"))
                throw PackError(fmt::format("{}: bundle {} may not take {}; it belongs to the packer", where,
                                            bundle.name, relative));
            // This also refuses a file that one bundle lists twice, for example through "prefabs/"
            // and again as "prefabs/Tree.prefab".
            auto [it, added] = owner.emplace(relative, bundle.name);
            if (!added)
                throw PackError(fmt::format("{}: {} is in bundles {} and {}", where, relative, it->second,
                                            bundle.name));
            fs::path file = moduleFolder / relative;
            auto type = engine::AssetTypeForFile(relative);
            if (!type)
                throw PackError(fmt::format(
                    "{}: no asset type for this extension (text: .txt .json .bytes .lua, picture: .png, audio: .wav "
                    ".ogg, prefab: .prefab, data: .asset, scene: .scene)",
                    file.string()));
            auto bytes = ReadSourceFile(file);
            // Has to run before AddAsset, which is given the bytes by move.
            CheckAssetSource(file, *type, bytes);
            try {
                builder.AddAsset(AssetNameOf(moduleName, relative), *type, std::move(bytes));
            } catch (const std::invalid_argument& error) {
                throw PackError(fmt::format("{}: {}", file.string(), error.what()));
            }
        }
        BuiltBundle result;
        result.bytes = builder.Build();
        bool isMain = !bundle.mainAsset.empty();
        // The asset name is the main asset if there is one and the bundle name otherwise: "ui"
        // with main asset "UI" is listed as "UI", "common" as "common".
        result.info = AssetBundleInfo(isMain ? bundle.mainAsset : bundle.name, bundle.name, isMain, 0, {},
                                      bundle.name, 0);
        built.push_back(std::move(result));
        dependencies.push_back({bundle.name, bundle.dependencies});
    }

    // Goes over the module once more to report files that no bundle took. They are a warning only,
    // and the pack goes on.
    for (const auto& relative : FilesBelow(moduleFolder)) {
        if (relative == kModuleFile || relative.starts_with(std::string(kLuaFolder) + "/")) continue;
        if (!owner.contains(relative))
            engine::Debug::LogWarning(fmt::format("pellorin-pack: {} is in no bundle of {}; left out",
                                                  (moduleFolder / relative).string(), where));
    }
    try {
        // The manifest constructor can refuse the dependencies with invalid_argument; the message
        // then gets module.json's path in front.
        manifestOut = engine::AssetBundleManifest(std::move(dependencies));
    } catch (const std::invalid_argument& error) {
        throw PackError(fmt::format("{}: {}", where, error.what()));
    }
    return built;
}

std::shared_ptr<AssetBundleContext> ReadPreviousContext(AssetBundleCategory category, const fs::path& out,
                                                        const std::string& moduleName) {
    std::string path = AssetBundleContext::GetContextFileFullPath(category, out.string(), moduleName, true);
    // Null means this module has not been packed to this output before, and Stamp and SameContext
    // then treat everything as new.
    if (!fs::exists(path)) return nullptr;
    return AssetBundleContext::Read(category, out.string(), moduleName, true);
}

// Fills in check code, size and version code: a bundle keeps its previous
// version code while its bytes stay the same, and gets the next one otherwise.
std::vector<BundleReport> Stamp(std::vector<BuiltBundle>& bundles, const AssetBundleContext* previous) {
    std::vector<BundleReport> reports;
    for (auto& bundle : bundles) {
        bundle.info.checkCode = Utility::ComputeCheckCode(bundle.bytes);
        bundle.info.byteSize = static_cast<std::int64_t>(bundle.bytes.size());
        // Bundles are matched by name, so a renamed bundle counts as new and starts at 1.
        const AssetBundleInfo* before = previous ? previous->Find(bundle.info.assetBundleName) : nullptr;
        bool changed = !before || before->checkCode != bundle.info.checkCode;
        // With a previous code of 3, changed bytes give 4 and equal bytes keep 3; a new bundle
        // gets 1. A negative previous code counts as 0, so a change from it gives 1.
        bundle.info.versionCode = !before ? 1 : changed ? std::max(before->versionCode, 0) + 1 : before->versionCode;
        reports.push_back({bundle.info.assetBundleName, bundle.info.versionCode, changed});
    }
    return reports;
}

// Copies each info as it is now, so it must run after Stamp or the context would hold zero codes
// and sizes.
AssetBundleContext ContextOf(const std::vector<BuiltBundle>& bundles) {
    AssetBundleContext context;
    for (const auto& bundle : bundles) context.assetBundleInfoList.push_back(bundle.info);
    return context;
}

bool SameContext(const AssetBundleContext& a, const AssetBundleContext* b) {
    // The lists are compared in order, so moving a bundle within module.json makes the contexts
    // differ although no bundle changed. No previous context is never the same.
    return b && a.assetBundleInfoList == b->assetBundleInfoList;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    try {
        Utility::WriteFileAtomically(path.string(), bytes);
    } catch (const std::exception& error) {
        throw PackError(error.what());
    }
}

// Removes files of a bundle folder that the new context no longer lists.
void RemoveStaleFiles(const fs::path& folder, const std::vector<BuiltBundle>& bundles) {
    std::set<std::string> keep;
    for (const auto& bundle : bundles) keep.insert(bundle.info.path);
    // FilesBelow skips hidden files, so those stay in the folder even though no bundle lists them.
    for (const auto& relative : FilesBelow(folder))
        if (!keep.contains(relative)) fs::remove(folder / relative);
}

// Packs one module: read, build, compare with the last pack, then write. Everything that can
// refuse a source happens before the first write, so keep new checks above that point.
ModuleReport PackModule(const std::string& moduleName, const fs::path& moduleFolder, const Options& options) {
    auto sources = ReadModuleFile(moduleFolder);
    std::vector<BuiltBundle> code;
    code.push_back(BuildCodeBundle(moduleName, moduleFolder, options.luaSupport));

    engine::AssetBundleManifest manifest;
    auto assetBundles = BuildAssetBundles(moduleName, moduleFolder, sources, manifest);
    std::string manifestName = Utility::ToLower(AssetBundleConstant::AssetLocation);
    std::vector<BuiltBundle> assets;
    BuiltBundle manifestBundle;
    // The manifest needs every bundle's dependencies, so its own bundle can be built only after
    // BuildAssetBundles has returned.
    manifestBundle.bytes = manifest.ToBundleBytes(manifestName);
    manifestBundle.info = AssetBundleInfo(std::string(AssetBundleConstant::ManifestObjectName), manifestName, false, 0,
                                          {}, manifestName, 0);
    // The manifest goes in first, and this order is the order of the asset context.
    assets.push_back(std::move(manifestBundle));
    for (auto& bundle : assetBundles) assets.push_back(std::move(bundle));

    const std::string out = options.out.string();
    // The old contexts and version must be read before the writes below replace them.
    auto previousCode = ReadPreviousContext(AssetBundleCategory::GameCode, options.out, moduleName);
    auto previousAssets = ReadPreviousContext(AssetBundleCategory::GameAsset, options.out, moduleName);
    std::shared_ptr<AssetBundleVersion> previousVersion;
    if (fs::exists(Utility::GetVersionCodeFileFullPath(out, moduleName, true)))
        previousVersion = AssetBundleVersion::Read(out, moduleName, true);

    ModuleReport report;
    report.name = moduleName;
    report.codeBundles = Stamp(code, previousCode.get());
    report.assetBundles = Stamp(assets, previousAssets.get());
    AssetBundleContext codeContext = ContextOf(code);
    AssetBundleContext assetContext = ContextOf(assets);

    // Starting from the previous version lets code and assets move separately: a prefab edit
    // raises assetVersion and leaves codeVersion as it was.
    AssetBundleVersion version = previousVersion ? *previousVersion : AssetBundleVersion();
    std::string platform = Utility::GetPlatformForAssetBundles();
    // Compared before the new platform is stored in the next line; a different platform raises
    // both versions even when no bundle changed.
    bool platformChanged = version.platform != platform;
    version.platform = platform;
    if (!previousVersion || platformChanged || !SameContext(codeContext, previousCode.get()))
        version.codeVersion.UpgradeVersionCode();
    if (!previousVersion || platformChanged || !SameContext(assetContext, previousAssets.get()))
        version.assetVersion.UpgradeVersionCode();

    // Bundles first, then the contexts, the version file last: a client that
    // reads the new version file finds everything it names.
    fs::path codeFolder = Utility::GetGameCodePathLocation(out, moduleName, true);
    fs::path assetFolder = Utility::GetGameAssetPathLocation(out, moduleName, true);
    std::error_code error;
    fs::create_directories(codeFolder, error);
    fs::create_directories(assetFolder, error);
    fs::create_directories(Utility::GetConfigPathLocation(out, moduleName, true), error);
    // All bundles are written, changed or not; the unchanged ones get the same bytes again, which
    // also brings back a file that was deleted from the tree.
    for (const auto& bundle : code) WriteFile(codeFolder / bundle.info.path, bundle.bytes);
    for (const auto& bundle : assets) WriteFile(assetFolder / bundle.info.path, bundle.bytes);
    // The bundle name is the file name, so a bundle dropped from module.json leaves a file here
    // that no info lists.
    RemoveStaleFiles(codeFolder, code);
    RemoveStaleFiles(assetFolder, assets);
    try {
        AssetBundleContext::Write(AssetBundleCategory::GameCode, codeContext, out, moduleName, true);
        AssetBundleContext::Write(AssetBundleCategory::GameAsset, assetContext, out, moduleName, true);
        AssetBundleVersion::Write(version, out, moduleName, true);
    } catch (const std::exception& writeError) {
        throw PackError(writeError.what());
    }
    return report;
}

// Copies the finished server tree of one module, so it must run after PackModule. The copy has the
// same layout, and its version file can be read from there in the same way.
void CopyToStreamingAssets(const Options& options, const std::string& moduleName) {
    fs::path target = *options.streamingAssets / Utility::ToLower(moduleName);
    fs::path from = Utility::GetAssetLocation(options.out.string(), moduleName, true);
    fs::path to = Utility::GetAssetLocation(options.streamingAssets->string(), moduleName, true);
    try {
        // Removing the module's folder first drops files of an older copy, which a plain overwrite
        // would leave. Other folders in streaming assets are not touched.
        fs::remove_all(target);
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    } catch (const fs::filesystem_error& error) {
        throw PackError(fmt::format("cannot copy {} into the streaming-assets folder: {}", moduleName, error.what()));
    }
}

// Removes the trees of modules that are no longer in the content folder. Only
// folders holding this build's layout (a version file under the engine-code
// and platform folders) are touched, so other files under the output stay.
void RemoveVanishedModules(const Options& options, const std::vector<std::string>& modules) {
    if (!fs::is_directory(options.out)) return;
    std::set<std::string> packed;
    // Server folders have lower-case names, so module "Match3" must be held as "match3" to protect
    // its folder.
    for (const auto& name : modules) packed.insert(Utility::ToLower(name));
    for (const auto& entry : fs::directory_iterator(options.out)) {
        std::string folder = entry.path().filename().string();
        if (!entry.is_directory() || packed.contains(folder)) continue;
        // A folder without a version file was not written by this packer for this layout and is
        // left alone.
        if (!fs::exists(Utility::GetVersionCodeFileFullPath(options.out.string(), folder, true))) continue;
        fs::path engineFolder = entry.path() / Utility::ToLower(AssetBundleConstant::GameEngineCode);
        fs::remove_all(engineFolder);
        std::error_code error;
        fs::remove(entry.path(), error);  // only when nothing else is left in it
        engine::Debug::Log(fmt::format("pellorin-pack: removed {}, its module is no longer under {}",
                                       engineFolder.string(), options.content.string()));
    }
}

}  // namespace

// Packs every module under the content folder and returns their reports in sorted order. Module
// names and the launch module are checked before the first write. Modules are then written one by
// one, so a PackError in a later one leaves the earlier ones already packed.
std::vector<ModuleReport> Pack(const Options& options) {
    std::vector<std::string> modules;
    if (fs::is_directory(options.content)) {
        for (const auto& entry : fs::directory_iterator(options.content)) {
            std::string name = entry.path().filename().string();
            // Loose files and hidden folders in the content folder are no modules and are skipped
            // without a message.
            if (!entry.is_directory() || name.front() == '.') continue;
            // IsSimpleName allows dots for bundle names, so a module name needs the second test:
            // "Garden.old" is refused here.
            if (!IsSimpleName(name, true) || name.find('.') != std::string::npos)
                throw PackError(fmt::format("{}: a module folder is named with letters, digits, \"_\" or \"-\"",
                                            entry.path().string()));
            modules.push_back(name);
        }
    } else {
        // A missing folder is not an error. The run goes on with an empty module list, so module
        // trees already in the output count as vanished and are removed below.
        engine::Debug::LogWarning(
            fmt::format("pellorin-pack: content folder {} does not exist; nothing to pack", options.content.string()));
    }
    // Directory order is not fixed; sorting gives the same packing and report order on every run.
    std::sort(modules.begin(), modules.end());
    for (std::size_t i = 1; i < modules.size(); ++i)
        if (Utility::ToLower(modules[i]) == Utility::ToLower(modules[i - 1]))
            throw PackError(fmt::format("modules {} and {} would share one server folder", modules[i - 1], modules[i]));
    // The launch module matters only when a copy is wanted. The name must match exactly, including
    // case.
    if (options.streamingAssets &&
        std::find(modules.begin(), modules.end(), options.launchModule) == modules.end())
        throw PackError(fmt::format("launch module {} is not under {}", options.launchModule, options.content.string()));

    std::vector<ModuleReport> reports;
    for (const auto& name : modules) reports.push_back(PackModule(name, options.content / name, options));
    // Runs after all modules are packed, so a PackError on the way leaves the vanished modules'
    // trees in place.
    RemoveVanishedModules(options, modules);
    if (options.streamingAssets) CopyToStreamingAssets(options, options.launchModule);
    return reports;
}

}  // namespace pack
