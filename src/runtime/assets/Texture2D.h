#pragma once
// A picture in memory: RGBA8 pixels with a width and a height. Web requests
// decode downloaded pictures into it, the renderer draws it, and game code
// reads and writes its pixels. Coordinates follow the engine convention the
// game code was written for: (0, 0) is the bottom-left pixel, y grows upward,
// and pixel arrays run row by row from the bottom row to the top row.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// One RGBA pixel, 8 bits a channel.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Color32&, const Color32&) = default;
};

class Texture2D {
public:
    // Pictures larger than this on a side are refused by LoadImage, so a small
    // hostile file cannot make the decoder allocate gigabytes.
    static constexpr int kMaxSide = 16384;

    Texture2D() = default;
    // A picture of the given size, every pixel transparent black. Negative sizes count as 0.
    Texture2D(int width, int height);

    std::string name;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    // Replaces size and pixels with the decoded PNG or JPEG file. Returns false
    // and leaves the picture unchanged when the bytes are not such a picture.
    bool LoadImage(std::span<const std::uint8_t> bytes);

    // Decoded pixels without a picture object around them: worker threads
    // decode (a web request does), and the main thread adopts the result.
    struct DecodedImage {
        int width = 0;
        int height = 0;
        std::vector<Color32> pixels;  // bottom row first
    };
    // Decodes a PNG or JPEG file; on failure answers false and says why in error.
    static bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& image, std::string& error);
    explicit Texture2D(DecodedImage image);

    // The picture as a PNG file (RGBA); empty when the picture has no pixels.
    [[nodiscard]] std::vector<std::uint8_t> EncodeToPNG() const;

    // Coordinates outside the picture are clamped to its edge; a picture with
    // no pixels answers transparent black.
    [[nodiscard]] Color32 GetPixel(int x, int y) const;
    // Writes outside the picture are ignored.
    void SetPixel(int x, int y, Color32 color);

    // Every pixel, bottom row first.
    [[nodiscard]] const std::vector<Color32>& GetPixels() const { return pixels_; }
    // The pixels of a rectangle, its bottom row first; empty (with a logged
    // error) when the rectangle does not lie inside the picture.
    [[nodiscard]] std::vector<Color32> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    // Replaces every pixel; false (nothing changed, error logged) unless there
    // are exactly width * height colours.
    bool SetPixels(std::span<const Color32> colors);
    // Replaces a rectangle; false (nothing changed, error logged) when the
    // rectangle leaves the picture or the colour count is not its area.
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors);

    // Gives the picture a new size; the old pixels are dropped and every pixel
    // becomes transparent black. False (nothing changed) for a negative size or
    // one above kMaxSide.
    bool Resize(int width, int height);

private:
    [[nodiscard]] bool Contains(int x, int y, int blockWidth, int blockHeight) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
};

}  // namespace engine
