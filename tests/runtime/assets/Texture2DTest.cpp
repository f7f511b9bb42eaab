/*
 * Exercises Texture2D as a pixel grid whose origin is at the bottom left, and as a reader of PNG
 * and JPEG and writer of PNG. Pictures are built in memory, encoded and decoded again, with stb
 * used directly where the row order in the file or a JPEG input has to come from outside the
 * class. The other tests fix how calls fail: a refused load, rectangle or size leaves the picture
 * as it was, and CapturedLog counts the errors where they matter.
 */
#include "runtime/assets/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <stb_image.h>
#include <stb_image_write.h>

#include "support/CapturedLog.h"

namespace {

using engine::Color32;
using engine::Texture2D;
using testing_support::CapturedLog;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 128};
// Equals a pixel that has not been set, so the tests use it to recognise untouched or freshly
// resized areas.
constexpr Color32 kClear{};

// A 3x2 picture whose every pixel differs.
Texture2D Sample() {
    // Red tells the columns apart and green the rows, while alpha stays just below 255 in most
    // places, so a swapped axis or a lost alpha shows up. Pixel (2, 1), for example, is (160, 200,
    // 7, 252).
    Texture2D picture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.SetPixel(x, y, Color32{static_cast<std::uint8_t>(x * 80), static_cast<std::uint8_t>(y * 200), 7,
                                           static_cast<std::uint8_t>(255 - x - y)});
    return picture;
}

// Callback for stb's JPEG writer, which passes the context pointer through. It may deliver the
// file in several pieces, so the bytes are appended and not assigned.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

TEST(Texture2D, PngRoundTripKeepsEveryPixel) {
    const Texture2D original = Sample();
    const auto png = original.EncodeToPNG();
    ASSERT_FALSE(png.empty());

    Texture2D loaded;
    ASSERT_TRUE(loaded.LoadImage(png));
    EXPECT_EQ(loaded.width(), 3);
    EXPECT_EQ(loaded.height(), 2);
    EXPECT_EQ(loaded.GetPixels(), original.GetPixels());
}

TEST(Texture2D, OriginIsTheBottomLeftPixel) {
    Texture2D picture(2, 2);
    picture.SetPixel(0, 1, kRed);  // top-left
    picture.SetPixel(1, 0, kGreen);  // bottom-right
    const auto png = picture.EncodeToPNG();

    // In the file, the first pixel is the top-left one.
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes a pixel four bytes whatever the file stores. The buffer belongs
    // to stb and has to go back through stbi_image_free.
    stbi_uc* raw = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ((Color32{raw[0], raw[1], raw[2], raw[3]}), kRed);
    // Byte 12 starts the fourth pixel (3 * 4), the right one of the lower row in a 2x2 picture.
    EXPECT_EQ((Color32{raw[12], raw[13], raw[14], raw[15]}), kGreen);
    stbi_image_free(raw);

    EXPECT_EQ(picture.GetPixels()[0], kClear);  // pixel arrays start at the bottom row
    // The index is y * width + x, so (1, 0) is entry 1 and (0, 1) is entry 2.
    EXPECT_EQ(picture.GetPixels()[1], kGreen);
    EXPECT_EQ(picture.GetPixels()[2], kRed);
}

TEST(Texture2D, LoadsJpeg) {
    std::vector<std::uint8_t> pixels(8 * 8 * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = 200;
        pixels[i + 1] = 40;
        pixels[i + 2] = 90;
    }
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(stbi_write_jpg_to_func(AppendBytes, &jpeg, 8, 8, 3, pixels.data(), 95));

    Texture2D picture;
    ASSERT_TRUE(picture.LoadImage(jpeg));
    EXPECT_EQ(picture.width(), 8);
    EXPECT_EQ(picture.height(), 8);
    const Color32 pixel = picture.GetPixel(4, 4);
    // JPEG is lossy, so even a flat colour may come back slightly off and gets a tolerance of 6.
    // It has no alpha channel, so the alpha must be filled in as opaque.
    EXPECT_NEAR(pixel.r, 200, 6);
    EXPECT_NEAR(pixel.g, 40, 6);
    EXPECT_NEAR(pixel.b, 90, 6);
    EXPECT_EQ(pixel.a, 255);
}

TEST(Texture2D, FailedLoadLeavesThePictureUnchanged) {
    const auto png = Sample().EncodeToPNG();
    // Begins with a genuine GIF signature, so it is refused as an unsupported format and not as
    // random bytes.
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    // The two cut PNGs fail at different stages. The first 8 bytes are just the signature, so the
    // header cannot be read; 40 bytes also hold the 25-byte IHDR chunk, so the size is known but
    // the pixel data is missing.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "not a PNG or JPEG file"},
        {"text", {'h', 'i'}, "not a PNG or JPEG file"},
        {"gif", gif, "not a PNG or JPEG file"},
        {"png cut short", std::vector<std::uint8_t>(png.begin(), png.begin() + 40), "cannot decode the picture"},
        {"png header only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8), "cannot read the picture header"},
    };
    for (const auto& c : cases) {
        Texture2D picture(2, 1);
        // A marked pixel and an unusual size make it visible if a failed load has cleared or
        // resized the picture.
        picture.SetPixel(0, 0, kBlue);
        EXPECT_FALSE(picture.LoadImage(c.bytes)) << c.what;
        EXPECT_EQ(picture.width(), 2) << c.what;
        EXPECT_EQ(picture.height(), 1) << c.what;
        EXPECT_EQ(picture.GetPixel(0, 0), kBlue) << c.what;

        Texture2D::DecodedImage image;
        std::string error;
        EXPECT_FALSE(Texture2D::DecodeImage(c.bytes, image, error)) << c.what;
        // rfind with position 0 matches just at the start, so the message must begin with the
        // expected text but may go on with details.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
}

TEST(Texture2D, RefusesPicturesWiderThanTheLimit) {
    // Neither the constructor nor the encoder applies the limit, so a picture one pixel too wide
    // can be built here to test that loading does.
    const Texture2D wide(Texture2D::kMaxSide + 1, 1);
    const auto png = wide.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    Texture2D picture;
    EXPECT_FALSE(picture.LoadImage(png));
    EXPECT_EQ(picture.width(), 0);
}

TEST(Texture2D, GetPixelClampsAndSetPixelIgnoresOutside) {
    Texture2D picture = Sample();
    EXPECT_EQ(picture.GetPixel(-5, -5), picture.GetPixel(0, 0));
    // The coordinates are clamped separately: 99 becomes column 2 and row 1 in a 3x2 picture.
    EXPECT_EQ(picture.GetPixel(99, 99), picture.GetPixel(2, 1));
    EXPECT_EQ(picture.GetPixel(99, 0), picture.GetPixel(2, 0));

    const auto before = picture.GetPixels();
    picture.SetPixel(3, 0, kRed);
    picture.SetPixel(0, -1, kRed);
    EXPECT_EQ(picture.GetPixels(), before);
    // An empty picture has no edge pixel to clamp to, so it answers with the clear colour.
    EXPECT_EQ(Texture2D().GetPixel(0, 0), kClear);
}

TEST(Texture2D, RectanglesRunFromTheirBottomRow) {
    Texture2D picture(4, 4);
    // The list fills the rectangle from its bottom row upwards: red and green go to (1, 2) and (2,
    // 2), blue and red to (1, 3) and (2, 3).
    const std::vector<Color32> block = {kRed, kGreen, kBlue, kRed};
    ASSERT_TRUE(picture.SetPixels(1, 2, 2, 2, block));
    EXPECT_EQ(picture.GetPixel(1, 2), kRed);
    EXPECT_EQ(picture.GetPixel(2, 2), kGreen);
    EXPECT_EQ(picture.GetPixel(1, 3), kBlue);
    EXPECT_EQ(picture.GetPixel(0, 2), kClear);
    EXPECT_EQ(picture.GetPixels(1, 2, 2, 2), block);
    EXPECT_EQ(picture.GetPixels(0, 0, 4, 4), picture.GetPixels());
    // A rectangle of size zero gives no pixels, even at the corner just past the last one.
    EXPECT_TRUE(picture.GetPixels(4, 4, 0, 0).empty());
}

TEST(Texture2D, BadRectanglesChangeNothing) {
    CapturedLog log;
    Texture2D picture = Sample();
    const auto before = picture.GetPixels();
    const std::vector<Color32> four(4, kRed);
    EXPECT_FALSE(picture.SetPixels(2, 0, 2, 2, four));  // leaves on the right
    EXPECT_FALSE(picture.SetPixels(0, -1, 2, 2, four));
    EXPECT_FALSE(picture.SetPixels(0, 0, 2, 1, four));  // four colours for two pixels
    // The overload without a rectangle covers the whole picture and so needs exactly 3 * 2 = 6
    // colours; five are refused.
    EXPECT_FALSE(picture.SetPixels(std::vector<Color32>(5, kRed)));
    EXPECT_TRUE(picture.GetPixels(1, 1, 3, 1).empty());
    EXPECT_EQ(picture.GetPixels(), before);
    // The four refused writes and the one refused read log one error apiece.
    EXPECT_EQ(log.Errors().size(), 5u);

    ASSERT_TRUE(picture.SetPixels(std::vector<Color32>(6, kGreen)));
    EXPECT_EQ(picture.GetPixel(2, 1), kGreen);
}

TEST(Texture2D, ResizeGivesAClearPictureOfTheNewSize) {
    Texture2D picture = Sample();
    ASSERT_TRUE(picture.Resize(5, 4));
    EXPECT_EQ(picture.width(), 5);
    EXPECT_EQ(picture.height(), 4);
    // The old pixels are not carried over: all 5 * 4 = 20 are clear, including those inside the
    // former 3x2 area.
    EXPECT_EQ(picture.GetPixels(), std::vector<Color32>(20, kClear));

    CapturedLog log;
    EXPECT_FALSE(picture.Resize(-1, 3));
    EXPECT_EQ(picture.width(), 5);
    // Zero is a valid size, unlike a negative one, but an empty picture encodes to no bytes at
    // all.
    ASSERT_TRUE(picture.Resize(0, 0));
    EXPECT_TRUE(picture.EncodeToPNG().empty());
}

TEST(Texture2D, AdoptsDecodedPixelsOnlyWhenTheyFit) {
    CapturedLog log;
    const Texture2D good(Texture2D::DecodedImage{2, 1, {kRed, kGreen}});
    EXPECT_EQ(good.width(), 2);
    EXPECT_EQ(good.GetPixel(1, 0), kGreen);
    // A 2x2 picture needs four pixels and gets one. A constructor cannot return false, so the
    // mismatch shows as an empty 0x0 picture and a logged error.
    const Texture2D bad(Texture2D::DecodedImage{2, 2, {kRed}});
    EXPECT_EQ(bad.width(), 0);
    EXPECT_EQ(bad.height(), 0);
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
