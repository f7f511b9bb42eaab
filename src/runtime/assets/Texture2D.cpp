/*
 * Turns PNG or JPEG bytes into a bottom-row-first grid of RGBA pixels, gives rectangles of that
 * grid to be read or replaced, and writes it back out as PNG. Decoding works on a plain image
 * value rather than on a picture, so it can run apart from the object that later takes the pixels
 * over. Files store rows top first, so rows are flipped once on the way in and once on the way
 * out. The code relies on the pixel count being width times height, and each operation that
 * changes the size sets all three together.
 */
#include "runtime/assets/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <stb_image.h>

#include "runtime/assets/PngEncoder.h"
#include "runtime/engine/Debug.h"

namespace engine {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};

// The size comparison guards std::equal, which would otherwise read past the end of bytes shorter
// than the prefix.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

// Negative sides become 0 before the multiplication, since a negative int cast to size_t would ask
// for an enormous array. The sides are declared before the pixels and so are already set when the
// pixel count is worked out from them.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

Texture2D::Texture2D(DecodedImage image)
    : width_(image.width), height_(image.height), pixels_(std::move(image.pixels)) {
    // Indexing elsewhere trusts the sides, so a mismatched image becomes a 0x0 picture instead of
    // one whose coordinates run past the array. For example, 5 pixels given for 2x3 are dropped
    // because 6 are needed.
    if (pixels_.size() != static_cast<std::size_t>(std::max(width_, 0)) * static_cast<std::size_t>(std::max(height_, 0))) {
        Debug::LogError(fmt::format("Texture2D: {} pixels given for {}x{}; the picture is left empty", pixels_.size(),
                                    width_, height_));
        width_ = height_ = 0;
        pixels_.clear();
    }
}

bool Texture2D::DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& image, std::string& error) {
    // Testing the signature here limits input to two formats, although stb_image may recognise
    // others.
    if (!StartsWith(bytes, kPngSignature) && !StartsWith(bytes, kJpegSignature)) {
        error = "not a PNG or JPEG file";
        return false;
    }
    // stb_image takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = fmt::format("file of {} bytes is too large", bytes.size());
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // This reads only the header, so the sides are known before any memory is spent on pixels.
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        const char* reason = stbi_failure_reason();
        error = fmt::format("cannot read the picture header: {}", reason ? reason : "unknown error");
        return false;
    }
    // The limit has to be tested before the full decode, because the decoder allocates according
    // to these sides.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = fmt::format("picture of {}x{} pixels is outside 1..{} a side", w, h, kMaxSide);
        return false;
    }
    // The final 4 asks for four channels whatever the file holds, which makes each decoded pixel
    // match one Color32. The channels variable still receives the file's own count and is not used
    // afterwards.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!decoded) {
        const char* reason = stbi_failure_reason();
        error = fmt::format("cannot decode the picture: {}", reason ? reason : "unknown error");
        return false;
    }
    // The file stores the top row first; pixels are kept bottom row first.
    std::vector<Color32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    // Row 0 of the result takes the last decoded row: with h = 3, rows 0, 1 and 2 copy from
    // decoded rows 2, 1 and 0.
    for (int row = 0; row < h; ++row) {
        const stbi_uc* source = decoded + static_cast<std::size_t>(h - 1 - row) * rowBytes;
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w), source, rowBytes);
    }
    stbi_image_free(decoded);
    // The output is filled only here, after the last possible failure, so a failed decode leaves
    // the caller's image as it was.
    image.width = w;
    image.height = h;
    image.pixels = std::move(pixels);
    return true;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    std::string error;
    // The reason for a failure is dropped here and nothing is logged; a caller that needs it uses
    // DecodeImage directly.
    if (!DecodeImage(bytes, image, error)) return false;
    width_ = image.width;
    height_ = image.height;
    pixels_ = std::move(image.pixels);
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (pixels_.empty()) return out;
    // The pixel array is handed over as raw bytes, which works only while a Color32 takes exactly
    // four.
    static_assert(sizeof(Color32) == 4);
    // The file wants the top row first: the rows are handed over from the last one up.
    const int stride = width_ * 4;
    // A 2x3 picture starts at pixel index 4, its top row, and the stride of -8 bytes then steps
    // down to indices 2 and 0.
    const auto* topRow = reinterpret_cast<const std::uint8_t*>(pixels_.data() +
                                                               static_cast<std::size_t>(height_ - 1) * static_cast<std::size_t>(width_));
    std::string error;
    if (!EncodePngRgba(topRow, width_, height_, -static_cast<std::ptrdiff_t>(stride), out, error)) {
        Debug::LogError(fmt::format("Texture2D '{}': PNG encoding of {}x{} pixels failed: {}", name, width_, height_, error));
        // A failed encoding may leave partial output, and callers recognise failure by an empty
        // result.
        out.clear();
    }
    return out;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    // Without this exit the upper clamp bound would be -1, below the lower bound, which std::clamp
    // does not allow.
    if (pixels_.empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
}

bool Texture2D::Contains(int x, int y, int blockWidth, int blockHeight) const {
    // Subtracting the block size avoids the overflow that x + blockWidth could cause. In a picture
    // 10 wide, a block of 4 fits up to x = 6, and an empty block is accepted even at x = 10.
    return x >= 0 && y >= 0 && blockWidth >= 0 && blockHeight >= 0 && x <= width_ - blockWidth &&
           y <= height_ - blockHeight;
}

std::vector<Color32> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    std::vector<Color32> out;
    if (!Contains(x, y, blockWidth, blockHeight)) {
        Debug::LogError(fmt::format("Texture2D '{}': rectangle ({}, {}, {}x{}) lies outside the {}x{} picture", name,
                                    x, y, blockWidth, blockHeight, width_, height_));
        return out;
    }
    out.reserve(static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight));
    for (int row = y; row < y + blockHeight; ++row) {
        auto first = pixels_.begin() + static_cast<std::ptrdiff_t>(row) * width_ + x;
        out.insert(out.end(), first, first + blockWidth);
    }
    return out;
}

bool Texture2D::SetPixels(std::span<const Color32> colors) {
    return SetPixels(0, 0, width_, height_, colors);
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors) {
    if (!Contains(x, y, blockWidth, blockHeight)) {
        Debug::LogError(fmt::format("Texture2D '{}': rectangle ({}, {}, {}x{}) lies outside the {}x{} picture", name,
                                    x, y, blockWidth, blockHeight, width_, height_));
        return false;
    }
    const std::size_t area = static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight);
    // The copy below trusts this count and would read past the end of a shorter span.
    if (colors.size() != area) {
        Debug::LogError(fmt::format("Texture2D '{}': {} colours given for a {}x{} rectangle, expected {}", name,
                                    colors.size(), blockWidth, blockHeight, area));
        return false;
    }
    for (int row = 0; row < blockHeight; ++row) {
        auto source = colors.begin() + static_cast<std::ptrdiff_t>(row) * blockWidth;
        std::copy(source, source + blockWidth, pixels_.begin() + static_cast<std::ptrdiff_t>(y + row) * width_ + x);
    }
    return true;
}

bool Texture2D::Resize(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        Debug::LogError(fmt::format("Texture2D '{}': cannot resize to {}x{}", name, width, height));
        return false;
    }
    width_ = width;
    height_ = height;
    // Using assign overwrites old elements too, whereas a plain resize would keep earlier pixels
    // at positions that no longer match.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32{});
    return true;
}

}  // namespace engine
