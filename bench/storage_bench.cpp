// Storage write + read of a 4 KiB value against the same work done directly
// with OpenSSL (AES-256-ECB, Base64) and plain file calls (the write flushed
// to the disk as every kept file is), in the same run.
// Goal: Storage within 1.5x of the direct path; the "ratio" counter says how close.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/Storage.h"
#include "framework/StorageConfig.h"
#include "runtime/engine/Application.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kValueBytes = 4096;

// Builds the same letters on every call, so all three benchmarks store identical content. Since 7
// and 26 share no factor, i * 7 alone would repeat every 26 bytes; i / 13 shifts the pattern as it
// goes. At i = 13 the sum is 91 + 1 = 92, and 92 % 26 = 14 gives 'o'.
std::string MakeValue() {
    std::string value(kValueBytes, '\0');
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return value;
}

// A temporary persistent data folder for the length of one benchmark.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "pellorin-bench-XXXXXX").string();
        // mkdtemp replaces the X characters inside the buffer, so root_ can only be taken from
        // pattern after this call.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        fs::create_directories(root_ / "direct");
        engine::Application::SetPersistentDataPath(root_.string());
    }
    // Resets the path before the folder disappears. The error_code overload keeps a failed removal
    // from throwing out of the destructor.
    ~BenchFolder() {
        engine::Application::SetPersistentDataPath({});
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    [[nodiscard]] std::string DirectFile() const { return (root_ / "direct" / "value").string(); }

private:
    fs::path root_;
};

// The baseline: one EVP pass each way, Base64 by EVP_EncodeBlock/DecodeBlock, stdio file calls.
class Direct {
public:
    // The key is fetched once here, outside the timed loops. EVP takes only a pointer and reads 32
    // bytes for AES-256, so key_ must hold at least that many.
    explicit Direct(std::string path) : path_(std::move(path)), key_(Pellorin::StorageConfig::DefaultSecretKey()) {}

    void Write(const std::string& value) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        // Padding adds 1 to 16 bytes, and a full block when the size is already a multiple of 16:
        // 4096 becomes 4112.
        cipher_.resize(value.size() + 16);
        int n = 0;
        int tail = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, Key(), nullptr);
        EVP_EncryptUpdate(ctx, cipher_.data(), &n, reinterpret_cast<const unsigned char*>(value.data()),
                          static_cast<int>(value.size()));
        EVP_EncryptFinal_ex(ctx, cipher_.data() + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
        const int length = n + tail;
        // Four characters per started group of three bytes, plus the terminating NUL that
        // EVP_EncodeBlock writes but does not count. For 4112 bytes that is 4 * 1371 + 1 = 5485,
        // with written = 5484.
        text_.resize(static_cast<std::size_t>(4 * ((length + 2) / 3) + 1));
        const int written = EVP_EncodeBlock(text_.data(), cipher_.data(), length);
        // The same durable steps as every kept file: a temporary file flushed,
        // renamed over the old one, then the folder flushed.
        const std::string temporary = path_ + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A failed open also ends here, because write then returns -1.
        if (::write(fd, text_.data(), static_cast<std::size_t>(written)) != written) std::abort();
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.c_str(), path_.c_str());
        // The rename changes the folder's entry, which flushing the file does not cover.
        const int folder = ::open(fs::path(path_).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(folder);
        ::close(folder);
    }

    std::string Read() {
        std::FILE* file = std::fopen(path_.c_str(), "rb");
        // One fread must take the whole file, so the Base64 text may not exceed 8192 characters;
        // the 4 KiB value needs 5484.
        text_.resize(8192);
        const std::size_t size = std::fread(text_.data(), 1, text_.size(), file);
        std::fclose(file);
        cipher_.resize(size);
        int length = EVP_DecodeBlock(cipher_.data(), text_.data(), static_cast<int>(size));
        // EVP_DecodeBlock counts '=' padding as decoded zero bytes. Here 5484 characters give
        // 4113, and the single '=' brings that back to the 4112 that were encrypted.
        if (size > 0 && text_[size - 1] == '=') --length;
        if (size > 1 && text_[size - 2] == '=') --length;
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        std::string plain(static_cast<std::size_t>(length) + 16, '\0');
        int n = 0;
        int tail = 0;
        EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, Key(), nullptr);
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n, cipher_.data(), length);
        // DecryptUpdate holds back the last block until its padding can be checked here. For the 4
        // KiB value n is 4096 and tail is 0.
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
        plain.resize(static_cast<std::size_t>(n + tail));
        return plain;
    }

private:
    const unsigned char* Key() const { return reinterpret_cast<const unsigned char*>(key_.data()); }

    std::string path_;
    std::string key_;
    // Scratch buffers kept between calls to reuse their capacity. Write and Read both overwrite
    // them, so the value passes from one to the other only through the file.
    std::vector<unsigned char> cipher_;
    std::vector<unsigned char> text_;
};

void StorageSetGet(benchmark::State& state) {
    // Must exist before the first Storage call, so that the data path already points at the
    // temporary folder.
    BenchFolder folder;
    const std::string value = MakeValue();
    for (auto _ : state) {
        Pellorin::Storage::SetString("Garden.MapCache", value);
        auto back = Pellorin::Storage::GetString("Garden.MapCache");
        benchmark::DoNotOptimize(back);
    }
    // Counted twice because each iteration writes the value and reads it back.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kValueBytes * 2));
}
BENCHMARK(StorageSetGet);

void DirectSetGet(benchmark::State& state) {
    BenchFolder folder;
    Direct direct(folder.DirectFile());
    const std::string value = MakeValue();
    for (auto _ : state) {
        direct.Write(value);
        auto back = direct.Read();
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kValueBytes * 2));
}
BENCHMARK(DirectSetGet);

// Both paths interleaved in one loop, so that they meet the same disk and cache
// conditions; reports the time of each and their ratio.
void StorageVersusDirect(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchFolder folder;
    Direct direct(folder.DirectFile());
    const std::string value = MakeValue();
    Clock::duration storageTime{};
    Clock::duration directTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Pellorin::Storage::SetString("Garden.MapCache", value);
        auto fromStorage = Pellorin::Storage::GetString("Garden.MapCache");
        // Ends the Storage span and starts the direct one, so no time falls between them.
        const auto t1 = Clock::now();
        direct.Write(value);
        auto fromDirect = direct.Read();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(fromStorage);
        benchmark::DoNotOptimize(fromDirect);
        storageTime += t1 - t0;
        directTime += t2 - t1;
        // Compared after t2, so the check adds to neither sum.
        if (fromStorage != fromDirect) state.SkipWithError("the two paths read back different values");
    }
    const double n = static_cast<double>(state.iterations());
    const double storageUs = std::chrono::duration<double, std::micro>(storageTime).count() / n;
    const double directUs = std::chrono::duration<double, std::micro>(directTime).count() / n;
    state.counters["storage_us"] = storageUs;
    state.counters["direct_us"] = directUs;
    // Storage at 300 us against 200 us direct gives 1.5, the edge of the goal.
    state.counters["ratio"] = directUs > 0 ? storageUs / directUs : 0.0;
}
BENCHMARK(StorageVersusDirect)->MinTime(1.0);

}  // namespace
