/*
 * Reads and writes asset bundles: zip archives with a JSON index that lists the name and type of
 * each asset. The loading functions all end in Open, which checks the index against the zip
 * directory but leaves the assets packed in memory. Read unpacks an asset at its first request and
 * keeps the bytes or the error; once the last one is settled, the archive is dropped. One mutex
 * covers lookups, reads and Unload, because a libzip handle must not be used by two threads at
 * once. AssetBundleBuilder collects assets and writes the same format.
 */
#include "runtime/assets/AssetBundleFile.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "runtime/engine/BackgroundWork.h"
#include "runtime/engine/Debug.h"

namespace engine {
namespace {

// Folds ASCII letters only and ignores the locale, so a name gives the same key on every machine.
// The bytes of other UTF-8 characters pass through unchanged, which means that names differing in
// the case of an accented letter stay different.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// These words are stored in the index of every bundle, so changing one makes Open refuse bundles
// written with the old word. An enum value without a row here would be written as "unknown", which
// Open refuses as well.
constexpr std::array<std::pair<std::string_view, AssetType>, 6> kTypeNames{{
    {"text", AssetType::Text},
    {"picture", AssetType::Picture},
    {"audio", AssetType::Audio},
    {"prefab", AssetType::Prefab},
    {"data", AssetType::Data},
    {"scene", AssetType::Scene},
}};

// A damaged bundle: the message says what is wrong; the caller adds the source.
struct BundleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text belongs to the error object, so it is copied into a string before the caller releases
// or reuses that object.
std::string ZipErrorText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown zip error";
}

// Unpacks one whole entry or throws BundleError; it never returns part of an entry. The name
// serves the messages alone, the index selects the entry. The caller must have the archive to
// itself during the call: Open does because nobody else knows the bundle yet, Read because its
// callers hold the mutex.
std::vector<std::uint8_t> ReadEntry(zip_t* archive, zip_int64_t index, const std::string& entryName) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        throw BundleError(fmt::format("entry \"{}\" cannot be read: {}", entryName, zip_strerror(archive)));
    // A field of the stat counts only if its bit in valid is set, so each one is tested together
    // with its bit.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw BundleError(fmt::format("entry \"{}\" is encrypted", entryName));
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw BundleError(fmt::format("entry \"{}\" cannot be read: {}", entryName, zip_strerror(archive)));
    // Read straight into the result, sized by the header; the loop goes on to
    // the end of the entry, where libzip checks the CRC.
    std::vector<std::uint8_t> bytes;
    std::size_t used = 0;
    // One byte more than the header says, so the read that meets the end needs no growth.
    bytes.resize((stat.valid & ZIP_STAT_SIZE) ? static_cast<std::size_t>(stat.size) + 1 : 0);
    for (;;) {
        // Grows a full buffer before the next read, as a read without room could not be told from
        // the end of the entry. Without a size in the header the buffer goes from 0 to 4096 and
        // then to 8192 bytes. With a header size of 100 it starts at 101, takes 100 bytes, and the
        // read into the last byte meets the end.
        if (used == bytes.size()) bytes.resize(std::max<std::size_t>(bytes.size() * 2, used + 4096));
        zip_int64_t n = zip_fread(file, bytes.data() + used, bytes.size() - used);
        if (n == 0) break;
        if (n < 0) {
            // A CRC mismatch shows here, when the end of the entry is reached.
            std::string cause = ZipErrorText(zip_file_get_error(file));
            // The cause was copied first because the error belongs to the file handle, which is
            // gone after this call.
            zip_fclose(file);
            throw BundleError(fmt::format("entry \"{}\" is damaged: {}", entryName, cause));
        }
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    // Closing can report an error of its own, as a bare code; the temporary error object below
    // turns that code into text.
    int closed = zip_fclose(file);
    if (closed != 0) {
        zip_error_t error;
        zip_error_init_with_code(&error, closed);
        std::string cause = ZipErrorText(&error);
        zip_error_fini(&error);
        throw BundleError(fmt::format("entry \"{}\" is damaged: {}", entryName, cause));
    }
    // Catches an entry that unpacked without an error but to another length than the header
    // promised.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size != bytes.size())
        throw BundleError(fmt::format("entry \"{}\" holds {} bytes, its header says {}", entryName, bytes.size(),
                                      stat.size));
    return bytes;
}

// Reads the whole file or throws std::system_error with the errno of the failed call; the
// descriptor is closed on both ways out.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open the file");
    // Sized by the file's length up front; a file that grows meanwhile is read to its end all the same.
    struct stat info {};
    std::vector<std::uint8_t> bytes;
    // If fstat fails or reports a length of 0, the buffer starts empty and the loop sizes it, so
    // files that do not state their length are read too. A file of 10 bytes gets 11, which leaves
    // room for the read that finds the end.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        // A read into zero bytes of room returns 0 and would pass for the end of the file, so a
        // full buffer grows first.
        if (used == bytes.size()) bytes.resize(used + 64 * 1024);
        ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Closing the descriptor may overwrite errno, so the cause is saved before it.
            int cause = errno;
            ::close(fd);
            throw std::system_error(cause, std::generic_category(), "cannot read the file");
        }
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

void LogOpenFailure(const std::string& source, const std::string& cause) {
    Debug::LogError(fmt::format("[ERROR] asset bundle {} cannot be opened: {}", source, cause));
}

}  // namespace

// --- names and types --------------------------------------------------------------

std::string_view ToString(AssetType type) {
    for (auto& [name, value] : kTypeNames)
        if (value == type) return name;
    return "unknown";
}

// Matches the exact lower-case word; "Text" or an empty name gives no type.
std::optional<AssetType> AssetTypeFromString(std::string_view name) {
    for (auto& [text, value] : kTypeNames)
        if (text == name) return value;
    return std::nullopt;
}

// Decides by the last extension, in any case: "UI/Icon.PNG" becomes "ui/icon.png", then
// "icon.png", then ".png", which is a picture. The views point into the local lower-case copy, so
// none of them may leave the function.
std::optional<AssetType> AssetTypeForFile(std::string_view fileName) {
    std::string lower = Lower(fileName);
    auto slash = lower.find_last_of('/');
    std::string_view file = slash == std::string::npos ? std::string_view(lower) : std::string_view(lower).substr(slash + 1);
    auto dot = file.find_last_of('.');
    // A dot at the very start, as in ".png", is part of the name and not an extension; such a file
    // has no type.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string_view extension = file.substr(dot);
    if (extension == ".txt" || extension == ".json" || extension == ".bytes" || extension == ".lua")
        return AssetType::Text;
    if (extension == ".png") return AssetType::Picture;
    if (extension == ".wav" || extension == ".ogg") return AssetType::Audio;
    if (extension == ".prefab") return AssetType::Prefab;
    if (extension == ".asset") return AssetType::Data;
    if (extension == ".scene") return AssetType::Scene;
    return std::nullopt;
}

namespace {

// The short-name part of a name: no folders, no last extension (case kept).
std::string_view ShortPart(std::string_view assetName) {
    auto slash = assetName.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? assetName : assetName.substr(slash + 1);
    auto dot = file.find_last_of('.');
    // Cuts the last extension only, so "Prefabs/Hero.v2.prefab" gives "Hero.v2", and a name like
    // ".hidden" stays whole. The result is a view into the argument and must not outlive it.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return file;
}

}  // namespace

std::string AssetShortName(std::string_view assetName) { return Lower(ShortPart(assetName)); }

// --- opening -------------------------------------------------------------------------

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    // Only the reading needs a try block here, since Open catches and logs its own failures. Both
    // report a failure as null.
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception& error) {
        LogOpenFailure(path, error.what());
        return nullptr;
    }
    return Open(std::move(bytes), path);
}

// The description takes the place of the path in the log messages.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string description) {
    return Open(std::move(bytes), description);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    std::shared_ptr<AssetBundleCreateRequest> request(new AssetBundleCreateRequest());
    engine::BackgroundWork::HandOff([&] {
        // The thread gets its own copies of the path and of the state pointer, so its body does
        // not touch the request object.
        request->worker_ = std::thread([state = request->state_, path] {
            engine::BackgroundWork::EndOnExit ended;
            std::shared_ptr<AssetBundle> bundle;
            // An exception that left the thread function would end the process, so it ends here as
            // a log line and a null bundle.
            try {
                bundle = LoadFromFile(path);
            } catch (const std::exception& error) {
                LogOpenFailure(path, error.what());
            }
            {
                std::lock_guard lock(state->mutex);
                state->bundle = std::move(bundle);
            }
            // Set after the bundle is stored, and after a failure too, so that a waiting caller is
            // always released. The release order pairs with the acquire in isDone: whoever sees
            // true also sees the stored result.
            state->done.store(true, std::memory_order_release);
        });
    });
    return request;
}

// Builds the complete bundle or returns null after one log line. The helpers and checks below
// throw, and the single catch at the end turns that into the result; the half-built bundle closes
// its archive in its destructor.
std::shared_ptr<AssetBundle> AssetBundle::Open(std::vector<std::uint8_t> bytes, const std::string& source) {
    try {
        if (bytes.empty()) throw BundleError("the file is empty");
        // The bundle owns the bytes before libzip sees them: the handle reads
        // from that buffer for as long as entries are left to read.
        std::shared_ptr<AssetBundle> bundle(new AssetBundle());
        bundle->source_ = source;
        bundle->archiveBytes_ = std::move(bytes);
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the data, which stays the property of archiveBytes_. That
        // buffer must therefore neither move nor shrink while the archive is open.
        zip_source_t* zipSource =
            zip_source_buffer_create(bundle->archiveBytes_.data(), bundle->archiveBytes_.size(), 0, &error);
        if (!zipSource) {
            std::string cause = ZipErrorText(&error);
            zip_error_fini(&error);
            throw BundleError(cause);
        }
        // No ZIP_CHECKCONS: it walks every local header at open; the entry's own
        // read checks its data (and CRC) instead, when it is needed.
        bundle->archive_ = zip_open_from_source(zipSource, ZIP_RDONLY, &error);
        if (!bundle->archive_) {
            std::string cause = ZipErrorText(&error);
            zip_error_fini(&error);
            // The archive takes over the source only if opening succeeds; after a failure it still
            // has to be freed here.
            zip_source_free(zipSource);
            throw BundleError("not a readable zip archive: " + cause);
        }
        zip_error_fini(&error);
        zip_t* archive = bundle->archive_;

        zip_int64_t indexEntry = zip_name_locate(archive, std::string(IndexEntryName).c_str(), 0);
        if (indexEntry < 0) throw BundleError(fmt::format("\"{}\" is missing", IndexEntryName));
        auto indexBytes = ReadEntry(archive, indexEntry, std::string(IndexEntryName));

        nlohmann::json index;
        try {
            index = nlohmann::json::parse(indexBytes.begin(), indexBytes.end());
        } catch (const nlohmann::json::exception& parseError) {
            throw BundleError(fmt::format("\"{}\" is not valid JSON: {}", IndexEntryName, parseError.what()));
        }
        // The message argument is built before the call, even if the condition holds, so it must
        // not rely on the condition being true.
        auto require = [&](bool condition, std::string_view what) {
            if (!condition) throw BundleError(fmt::format("\"{}\" is broken: {}", IndexEntryName, what));
        };
        // The order matters: each check makes the next access valid. The number type is confirmed
        // before the format is converted, and contains is asked before each use of [], which would
        // add a missing key to this non-const object.
        require(index.is_object(), "expected an object");
        require(index.contains("format") && index["format"].is_number_integer(), "\"format\" is missing");
        require(index["format"].get<int>() == FormatVersion,
                fmt::format("format {} is not {}", index["format"].dump(), FormatVersion));
        require(index.contains("name") && index["name"].is_string(), "\"name\" is missing");
        require(!index.contains("mainAsset") || index["mainAsset"].is_string(), "\"mainAsset\" is not a string");
        require(index.contains("assets") && index["assets"].is_array(), "\"assets\" is missing");

        bundle->name_ = index["name"].get<std::string>();
        // The main asset is optional and becomes an empty string if the index has none.
        bundle->mainAsset_ = index.value("mainAsset", std::string());
        const auto& assets = index["assets"];
        bundle->entries_.reserve(assets.size());
        for (const auto& item : assets) {
            require(item.is_object() && item.contains("name") && item["name"].is_string() &&
                        !item["name"].get_ref<const std::string&>().empty(),
                    "an asset without a name");
            std::string assetName = item["name"].get<std::string>();
            require(item.contains("type") && item["type"].is_string(),
                    fmt::format("asset \"{}\" has no type", assetName));
            auto type = AssetTypeFromString(item["type"].get_ref<const std::string&>());
            require(type.has_value(), fmt::format("asset \"{}\" has the unknown type \"{}\"", assetName,
                                                  item["type"].get_ref<const std::string&>()));
            Entry entry;
            entry.lowerName = Lower(assetName);
            // Lookups ignore case, so "UI/Icon.png" and "ui/icon.png" would share one key; the
            // second makes the whole bundle invalid.
            require(!bundle->byFullName_.contains(entry.lowerName),
                    fmt::format("asset \"{}\" is listed twice", assetName));

            // The zip directory is searched with the name as the index spells it, case included,
            // unlike the lookups by script or game code.
            zip_int64_t zipIndex = zip_name_locate(archive, assetName.c_str(), 0);
            if (zipIndex < 0) throw BundleError(fmt::format("entry \"{}\" listed in the index is missing", assetName));
            // What the directory says about the entry is checked now, cheaply:
            // an entry that no read could ever open keeps the bundle closed.
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(archive, static_cast<zip_uint64_t>(zipIndex), 0, &stat) != 0)
                throw BundleError(fmt::format("entry \"{}\" cannot be read: {}", assetName, zip_strerror(archive)));
            if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
                throw BundleError(fmt::format("entry \"{}\" is encrypted", assetName));
            if ((stat.valid & ZIP_STAT_COMP_METHOD) &&
                !zip_compression_method_supported(static_cast<zip_int32_t>(stat.comp_method), 0))
                throw BundleError(
                    fmt::format("entry \"{}\" uses the unsupported compression method {}", assetName, stat.comp_method));

            // The name is moved away here, so this has to follow the last message that prints it.
            entry.asset.name = std::move(assetName);
            entry.asset.type = *type;
            entry.zipIndex = static_cast<std::uint64_t>(zipIndex);
            // The maps store positions in entries_, not pointers, and the position is taken before
            // the entry is appended. Both keys are made from lowerName before the entry is moved;
            // the short key is copied because ShortPart returns just a view into it.
            std::size_t position = bundle->entries_.size();
            bundle->byFullName_.emplace(entry.lowerName, position);
            bundle->byShortName_.emplace(std::string(ShortPart(entry.lowerName)), position);
            bundle->entries_.push_back(std::move(entry));
        }
        // Counts the entries that were neither read nor failed yet. A bundle without assets closes
        // its archive at once, as no Read will ever bring the count to zero for it.
        bundle->unread_ = bundle->entries_.size();
        if (bundle->unread_ == 0) bundle->CloseArchive();
        return bundle;
    } catch (const std::exception& error) {
        LogOpenFailure(source, error.what());
        return nullptr;
    }
}

AssetBundle::~AssetBundle() { CloseArchive(); }

// Can be called repeatedly. The archive goes before the bytes, because its source still points
// into them. It takes no lock: Read and Unload run with the mutex held, and in Open and the
// destructor nobody else uses the bundle.
void AssetBundle::CloseArchive() const {
    if (archive_) zip_discard(archive_);  // also frees the buffer source
    archive_ = nullptr;
    archiveBytes_.clear();
    archiveBytes_.shrink_to_fit();
}

// --- lookups ---------------------------------------------------------------------------

AssetBundle::Entry* AssetBundle::Find(std::string_view assetName) const {
    // Callers hold the mutex, and they must use the returned pointer under that same lock, since
    // Unload clears the entries it points into.
    if (unloaded_) return nullptr;
    std::string lower = Lower(assetName);
    // The full name wins over a short one: if a bundle holds "icon" and "ui/icon.png", asking for
    // "Icon" gives the first. Without an entry called "icon" the same request finds "ui/icon.png"
    // by its short name.
    if (auto it = byFullName_.find(lower); it != byFullName_.end()) return &entries_[it->second];
    if (auto it = byShortName_.find(lower); it != byShortName_.end()) return &entries_[it->second];
    return nullptr;
}

// Settles an entry once: later calls return the kept bytes, or repeat the kept error without
// touching the archive again. The returned copy shares the byte buffer, so it stays usable after
// Unload. Failures are collected for the caller to log once the mutex is released.
std::optional<BundleAsset> AssetBundle::Read(Entry& entry, std::vector<std::string>& failures) const {
    if (entry.asset.bytes) return entry.asset;
    if (entry.failure.empty()) {
        try {
            if (!archive_) throw BundleError(fmt::format("entry \"{}\" cannot be read: the archive is closed",
                                                         entry.asset.name));
            auto content = ReadEntry(archive_, static_cast<zip_int64_t>(entry.zipIndex), entry.asset.name);
            entry.asset.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(content));
        } catch (const std::exception& error) {
            entry.failure = error.what();
        }
        // Read or failed, the entry is settled; the archive goes with the last one.
        if (unread_ > 0 && --unread_ == 0) CloseArchive();
        if (entry.asset.bytes) return entry.asset;
    }
    failures.push_back(fmt::format("[ERROR] asset bundle {} ({}): {}", name_, source_, entry.failure));
    return std::nullopt;
}

namespace {

// Logs outside the bundle's lock, so that a log sink may use the bundle.
void LogReadFailures(const std::vector<std::string>& failures) {
    for (const auto& failure : failures) Debug::LogError(failure);
}

}  // namespace

// Lists the names in index order with their case kept; after Unload the list is empty.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (unloaded_) return names;
    for (const auto& entry : entries_) names.push_back(entry.asset.name);
    return names;
}

bool AssetBundle::Contains(std::string_view assetName) const {
    std::lock_guard lock(mutex_);
    return Find(assetName) != nullptr;
}

// An empty result means that the bundle is unloaded, the name is unknown or the entry cannot be
// read; only the last case is logged.
std::optional<BundleAsset> AssetBundle::LoadAsset(std::string_view assetName) const {
    std::vector<std::string> failures;
    std::optional<BundleAsset> asset;
    {
        std::lock_guard lock(mutex_);
        if (Entry* entry = Find(assetName)) asset = Read(*entry, failures);
    }
    LogReadFailures(failures);
    return asset;
}

std::optional<BundleAsset> AssetBundle::LoadAsset(std::string_view assetName, AssetType type) const {
    std::vector<std::string> failures;
    std::optional<BundleAsset> asset;
    {
        std::lock_guard lock(mutex_);
        if (unloaded_) return std::nullopt;
        // The full name first, then the short names in index order, keeping only the asked type.
        std::string lower = Lower(assetName);
        Entry* found = nullptr;
        if (auto it = byFullName_.find(lower); it != byFullName_.end() && entries_[it->second].asset.type == type)
            found = &entries_[it->second];
        // The short-name map leads to one entry, which may be of another type, so the entries are
        // searched instead. With "a/icon.txt" before "b/icon.png", asking for "icon" as a picture
        // skips the text and finds the second.
        for (std::size_t i = 0; !found && i < entries_.size(); ++i)
            if (entries_[i].asset.type == type && ShortPart(entries_[i].lowerName) == lower)
                found = &entries_[i];
        if (found) asset = Read(*found, failures);
    }
    LogReadFailures(failures);
    return asset;
}

// Leaves out entries that cannot be read, so the result can be shorter than the list of names.
// Afterwards every entry is settled and the archive is closed.
std::vector<BundleAsset> AssetBundle::LoadAllAssets() const {
    std::vector<std::string> failures;
    std::vector<BundleAsset> assets;
    {
        std::lock_guard lock(mutex_);
        if (unloaded_) return assets;
        for (auto& entry : entries_)
            if (auto asset = Read(entry, failures)) assets.push_back(std::move(*asset));
    }
    LogReadFailures(failures);
    return assets;
}

// Entries of other types are not unpacked; as long as one of them is unread, the archive stays
// open.
std::vector<BundleAsset> AssetBundle::LoadAllAssets(AssetType type) const {
    std::vector<std::string> failures;
    std::vector<BundleAsset> assets;
    {
        std::lock_guard lock(mutex_);
        if (unloaded_) return assets;
        for (auto& entry : entries_)
            if (entry.asset.type == type)
                if (auto asset = Read(entry, failures)) assets.push_back(std::move(*asset));
    }
    LogReadFailures(failures);
    return assets;
}

// Only the first call has an effect, so the event fires once. It fires after the lock is released,
// because a listener that calls back into the bundle would otherwise block on the mutex. Bytes
// handed out before live on with their holders.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    {
        std::lock_guard lock(mutex_);
        if (unloaded_) return;
        unloaded_ = true;
        entries_.clear();
        byFullName_.clear();
        byShortName_.clear();
        unread_ = 0;
        CloseArchive();
    }
    onUnload.Invoke(unloadAllLoadedObjects);
}

bool AssetBundle::isUnloaded() const {
    std::lock_guard lock(mutex_);
    return unloaded_;
}

// --- asynchronous request ------------------------------------------------------------------

AssetBundleCreateRequest::~AssetBundleCreateRequest() {
    // Destroying a thread that is still joinable ends the process, so dropping a request early
    // blocks until its loading is over.
    if (worker_.joinable()) worker_.join();
}

bool AssetBundleCreateRequest::isDone() const { return state_->done.load(std::memory_order_acquire); }

// Null means either still loading or failed; isDone tells the two apart.
std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() const {
    if (!isDone()) return nullptr;
    std::lock_guard lock(state_->mutex);
    return state_->bundle;
}

// Once this returns, isDone is true. A second call finds nothing to join and returns at once.
void AssetBundleCreateRequest::Wait() {
    if (worker_.joinable()) worker_.join();
}

// --- builder ----------------------------------------------------------------------------------

AssetBundleBuilder::AssetBundleBuilder(std::string bundleName, std::string mainAsset)
    : bundleName_(std::move(bundleName)), mainAsset_(std::move(mainAsset)) {}

// Throws std::invalid_argument before anything is stored, so a refused asset leaves the builder as
// it was.
void AssetBundleBuilder::AddAsset(std::string assetName, AssetType type, std::vector<std::uint8_t> bytes) {
    if (assetName.empty()) throw std::invalid_argument("bundle " + bundleName_ + ": an asset needs a name");
    std::string lower = Lower(assetName);
    if (lower == AssetBundle::IndexEntryName)
        throw std::invalid_argument(fmt::format("bundle {}: \"{}\" is reserved for the index", bundleName_, assetName));
    // Compares without case, by the same rule that Open uses to refuse an index with duplicates.
    if (auto it = byLowerName_.find(lower); it != byLowerName_.end())
        throw std::invalid_argument(fmt::format("bundle {}: asset \"{}\" is added twice (as \"{}\" before)",
                                                bundleName_, assetName, assets_[it->second].name));
    // The size before the append is the position the new asset will get.
    byLowerName_.emplace(std::move(lower), assets_.size());
    assets_.push_back({std::move(assetName), type, std::move(bytes)});
}

void AssetBundleBuilder::AddAsset(std::string assetName, AssetType type, std::string_view text) {
    AddAsset(std::move(assetName), type, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Sorts by name first, so the order of the AddAsset calls does not show in the file. The
// comparison is by bytes, which puts "B.txt" before "a.txt". The pointers stay valid because
// nothing is added to assets_ meanwhile.
std::vector<std::uint8_t> AssetBundleBuilder::Build() const {
    std::vector<const Pending*> ordered;
    for (const auto& pending : assets_) ordered.push_back(&pending);
    std::sort(ordered.begin(), ordered.end(), [](const Pending* a, const Pending* b) { return a->name < b->name; });

    // The ordered variant writes the keys in the order they are set here; the plain one would sort
    // them.
    nlohmann::ordered_json index = nlohmann::ordered_json::object();
    index["format"] = AssetBundle::FormatVersion;
    index["name"] = bundleName_;
    index["mainAsset"] = mainAsset_;
    index["assets"] = nlohmann::ordered_json::array();
    for (const Pending* pending : ordered)
        index["assets"].push_back({{"name", pending->name}, {"type", std::string(ToString(pending->type))}});
    std::string indexText = index.dump(1, '\t') + "\n";

    // Always throws, so no code after a call to it runs; what has to be freed must be freed
    // before.
    auto fail = [this](std::string_view what, std::string_view cause) {
        throw std::runtime_error(fmt::format("bundle {}: {}: {}", bundleName_, what, cause));
    };

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) fail("cannot create the archive", ZipErrorText(&error));
    // Takes a second reference, because closing the archive gives up its own one. Without it the
    // finished bytes would be gone before they are read back.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        std::string cause = ZipErrorText(&error);
        zip_error_fini(&error);
        zip_source_free(target);
        fail("cannot create the archive", cause);
    }
    zip_error_fini(&error);

    // 1980-01-01 00:00:00 in DOS form: no time stamp of the build machine reaches the file.
    constexpr zip_uint16_t dosTime = 0;
    // The year counted from 1980 sits above bit 9, the month from bit 5, the day below: 0 + 32 + 1
    // = 33. A plain 0 would mean month 0 and day 0, which is no date.
    constexpr zip_uint16_t dosDate = (0 << 9) | (1 << 5) | 1;
    auto add = [&](const std::string& entryName, const void* data, std::size_t size) {
        // The data is only borrowed, and libzip reads it as late as zip_close. The index text and
        // the assets therefore have to stay unchanged until the archive is closed.
        zip_source_t* source = zip_source_buffer(archive, data, size, 0);
        if (!source) fail("cannot add " + entryName, zip_strerror(archive));
        zip_int64_t position = zip_file_add(archive, entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (position < 0) {
            // A source that was not added still belongs to the caller; after a successful add the
            // archive owns it.
            zip_source_free(source);
            fail("cannot add " + entryName, zip_strerror(archive));
        }
        auto at = static_cast<zip_uint64_t>(position);
        // Fixed time, compression and attributes keep the output independent of the machine's
        // clock and files. The mode, a regular file with rw-r--r--, goes into the upper 16 bits,
        // where zip keeps Unix modes.
        if (zip_file_set_dostime(archive, at, dosTime, dosDate, 0) != 0 ||
            zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0)
            fail("cannot set the attributes of " + entryName, zip_strerror(archive));
    };
    try {
        add(std::string(AssetBundle::IndexEntryName), indexText.data(), indexText.size());
        for (const Pending* pending : ordered) add(pending->name, pending->bytes.data(), pending->bytes.size());
    } catch (...) {
        // Discarding releases the archive's reference to the target, and the free below releases
        // the one kept above.
        zip_discard(archive);
        zip_source_free(target);
        throw;
    }
    // The compressing and writing happens in this call, so errors in the data show up here. A
    // failed close leaves the archive open; its message is copied before the discard destroys it.
    if (zip_close(archive) != 0) {
        std::string cause = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(target);
        fail("cannot write the archive", cause);
    }

    std::vector<std::uint8_t> out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) != 0 || zip_source_open(target) != 0) {
        zip_source_free(target);
        fail("cannot read the archive back", "zip source error");
    }
    out.resize(static_cast<std::size_t>(stat.size));
    zip_int64_t got = zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
    zip_source_free(target);
    // The sign is tested before the cast, which would turn -1 into a huge size. The target is
    // already closed and freed, so throwing here leaks nothing.
    if (got < 0 || static_cast<std::size_t>(got) != out.size()) fail("cannot read the archive back", "short read");
    return out;
}

}  // namespace engine
