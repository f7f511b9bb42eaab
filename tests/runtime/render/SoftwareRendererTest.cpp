/*
 * Draws tiny frames in memory and compares single pixels with values worked out by hand. The usual
 * path is to register a drawable, call Render with a frame size and read the result through
 * frame(). The renderer is one shared instance, so the fixture clears it before and after each
 * test, and tests that set a background put black back themselves. It does not own registered
 * drawables; the tests keep them alive and may change them between frames. Other tests cover
 * sliced, tiled and smooth pictures, sources and hooks that run with each frame, and reading or
 * saving the result.
 */
#include "runtime/render/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>
#include <stdlib.h>

namespace {

using engine::Color32;

// A drawable whose answers come straight from public fields, so a test can change it after
// registering and see the change in the next frame. Without an image, picture() is null and the
// rectangle is filled with the plain colour.
struct Box : render::Drawable {
    Box(engine::Rect r, Color32 c, int layer = 0, int order = 0, float z = 0) : rect(r), fill(c), layer(layer), order(order), z(z) {}
    int sortingLayer() const override { return layer; }
    int sortingOrder() const override { return order; }
    float depth() const override { return z; }
    engine::Rect screenRect() const override { return rect; }
    Color32 color() const override { return fill; }
    const engine::Texture2D* picture() const override { return image.get(); }

    engine::Rect rect;
    Color32 fill;
    int layer, order;
    float z;
    std::shared_ptr<engine::Texture2D> image;
};

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// Exact equality, alpha included; blended results are compared with a tolerance instead.
bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class SoftwareRendererTest : public ::testing::Test {
protected:
    // Clearing on the way in as well keeps out anything that code outside this fixture left in the
    // shared renderer.
    SoftwareRendererTest() { renderer().Clear(); }
    ~SoftwareRendererTest() override { renderer().Clear(); }
    static render::SoftwareRenderer& renderer() { return render::SoftwareRenderer::Instance(); }
};

TEST_F(SoftwareRendererTest, OverlapsAreDrawnByLayerThenOrderThenDepth) {
    // Registered in the reverse of their drawing order.
    auto top = std::make_shared<Box>(engine::Rect(2, 2, 4, 4), kRed, 1, 0);
    auto middle = std::make_shared<Box>(engine::Rect(0, 0, 4, 4), kGreen, 0, 5);
    // The two flat strips share layer and order, so only depth separates them: the smaller depth
    // is nearer and is drawn over the larger.
    auto nearer = std::make_shared<Box>(engine::Rect(0, 0, 8, 1), kBlue, 0, 0, 1.0f);
    auto farther = std::make_shared<Box>(engine::Rect(0, 0, 8, 1), kRed, 0, 0, 2.0f);
    for (const auto& d : {top, middle, nearer, farther}) renderer().Register(d);
    renderer().Render(8, 8);
    const auto& f = renderer().frame();
    EXPECT_TRUE(Same(f.GetPixel(3, 3), kRed));    // layer 1 over layer 0
    EXPECT_TRUE(Same(f.GetPixel(1, 2), kGreen));  // order 5 over order 0
    // Three boxes cover this pixel; order 5 wins over both strips, whatever their depth.
    EXPECT_TRUE(Same(f.GetPixel(1, 0), kGreen));
    EXPECT_TRUE(Same(f.GetPixel(6, 0), kBlue));   // the nearer one over the farther one
    EXPECT_TRUE(Same(f.GetPixel(7, 7), kBlack));  // background
    EXPECT_TRUE(Same(f.GetPixel(5, 2), kRed));    // the last covered column
    // The green box fills rows 0 to 3, and the red one starts at column 2, so nothing covers this
    // pixel.
    EXPECT_TRUE(Same(f.GetPixel(1, 4), kBlack));  // rectangles end where they end
}

TEST_F(SoftwareRendererTest, PicturesStretchAndBlend) {
    auto box = std::make_shared<Box>(engine::Rect(0, 0, 4, 2), Color32{255, 255, 255, 255});
    // Two picture pixels over four columns: each one covers two of them.
    box->image = std::make_shared<engine::Texture2D>(2, 1);
    box->image->SetPixel(0, 0, kRed);
    box->image->SetPixel(1, 0, Color32{0, 0, 255, 128});
    renderer().SetBackground(Color32{0, 255, 0, 255});
    renderer().Register(box);
    renderer().Render(4, 2);
    const auto& f = renderer().frame();
    EXPECT_TRUE(Same(f.GetPixel(1, 1), kRed));
    const Color32 mixed = f.GetPixel(3, 0);
    // Alpha 128 gives the blue a share of 128 / 255, and the green background keeps the other 127.
    // The tolerance of 1 allows for rounding.
    EXPECT_NEAR(mixed.b, 128, 1);
    EXPECT_NEAR(mixed.g, 127, 1);
    renderer().SetBackground(kBlack);
}

// A 3 x 3 picture: red corners, green edges, a blue centre.
struct SlicedBox : Box {
    using Box::Box;
    render::PictureMode pictureMode() const override { return mode; }
    render::Borders borders() const override { return {1, 1, 1, 1}; }
    // One picture pixel takes up 2 screen pixels, so a border of 1 becomes 2 on the screen.
    float pictureScale() const override { return 2; }
    // While part keeps its default the whole picture is used; a rectangle set here, in picture
    // pixels, limits drawing to that part.
    engine::Rect pictureRect() const override { return part; }
    render::PictureMode mode = render::PictureMode::Sliced;
    engine::Rect part;
};

TEST_F(SoftwareRendererTest, SlicedAndTiledPicturesAndPartsOfPictures) {
    auto box = std::make_shared<SlicedBox>(engine::Rect(0, 0, 12, 12), Color32{255, 255, 255, 255});
    box->image = std::make_shared<engine::Texture2D>(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Counts on how many axes the pixel lies at the rim: 2 for a corner, 1 for an edge, 0
            // for the centre.
            const int edges = (x != 1) + (y != 1);
            box->image->SetPixel(x, y, edges == 2 ? kRed : edges == 1 ? kGreen : kBlue);
        }
    renderer().Register(box);
    renderer().Render(12, 12);
    const auto& f = renderer().frame();
    // With borders of 2 screen pixels in a box of 12, columns and rows 2 to 9 belong to the
    // stretched middle. The cases sit on both sides of these limits, such as 1 and 2 or 9 and 10.
    struct Case {
        int x, y;
        Color32 expected;
    } sliced[] = {
        {0, 0, kRed},   {1, 1, kRed},   {10, 10, kRed}, {11, 0, kRed},  // corners stay 2 x 2 pixels
        {2, 0, kGreen}, {9, 1, kGreen}, {0, 6, kGreen}, {6, 11, kGreen},
        {2, 2, kBlue},  {6, 6, kBlue},  {9, 9, kBlue},
    };
    for (const auto& c : sliced) EXPECT_TRUE(Same(f.GetPixel(c.x, c.y), c.expected)) << c.x << "," << c.y;

    // Tiled at 2 screen pixels a picture pixel: the picture repeats every 6 pixels.
    box->mode = render::PictureMode::Tiled;
    // The box is still registered, so its new mode shows in the next frame without registering
    // again.
    renderer().Render(12, 12);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Dividing by 2 undoes the picture scale: screen columns 0 and 1 show picture column
            // 0.
            const Color32 expected = box->image->GetPixel(x / 2, y / 2);
            ASSERT_TRUE(Same(renderer().frame().GetPixel(x, y), expected)) << x << "," << y;
            // One full repeat further on both axes the same pixel must return.
            ASSERT_TRUE(Same(renderer().frame().GetPixel(x + 6, y + 6), expected)) << x << "," << y;
        }

    box->mode = render::PictureMode::Stretch;
    box->part = engine::Rect(1, 1, 1, 1);  // the centre alone
    // The single blue pixel is stretched over the whole box, so any red or green would mean that
    // pixels outside the part were used.
    renderer().Render(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_TRUE(Same(renderer().frame().GetPixel(x, y), kBlue)) << x << "," << y;
}

// Asks for interpolation between picture pixels, where the plain Box takes them unblended.
struct SmoothBox : Box {
    using Box::Box;
    bool smooth() const override { return true; }
};

TEST_F(SoftwareRendererTest, SmoothPicturesBlendNeighboursWithoutDarkFringes) {
    auto box = std::make_shared<SmoothBox>(engine::Rect(0, 0, 8, 1), Color32{255, 255, 255, 255});
    box->image = std::make_shared<engine::Texture2D>(2, 1);
    box->image->SetPixel(0, 0, Color32{255, 255, 255, 255});
    box->image->SetPixel(1, 0, Color32{0, 0, 0, 0});  // transparent
    renderer().SetBackground(kRed);
    renderer().Register(box);
    renderer().Render(8, 1);
    const auto& f = renderer().frame();
    // Measured between pixel centres, column 0 lies at 0.5 * 2 / 8 - 0.5 = -0.375, before the
    // first centre, so it takes that pixel alone. Column 7 lies past the second, transparent one
    // and shows the background.
    EXPECT_TRUE(Same(f.GetPixel(0, 0), (Color32{255, 255, 255, 255})));  // the ends are the pixels themselves
    EXPECT_TRUE(Same(f.GetPixel(7, 0), kRed));
    // Half way: white at half strength over red, not a grey from the transparent black.
    const Color32 middle = f.GetPixel(4, 0);
    // White and the red background both have full red, so red can drop only if the transparent
    // pixel's black gets into the mix.
    EXPECT_EQ(middle.r, 255);
    // Column 4 lies at 4.5 * 2 / 8 - 0.5 = 0.625 of the way to the transparent pixel. White keeps
    // 0.375 of its strength, and 0.375 * 255 is about 96.
    EXPECT_NEAR(middle.g, 96, 40);
    EXPECT_EQ(middle.g, middle.b);
    EXPECT_LT(f.GetPixel(5, 0).g, f.GetPixel(3, 0).g);  // fades steadily
    renderer().SetBackground(kBlack);
}

// Red, green / blue, white: every pixel of an 8 x 8 frame that lies between
// two picture pixels is a blend of them.
TEST_F(SoftwareRendererTest, ScaledPicturesAreInterpolatedAndCopiesAtTheirOwnSizeStayExact) {
    auto box = std::make_shared<SmoothBox>(engine::Rect(0, 0, 8, 8), Color32{255, 255, 255, 255});
    box->image = std::make_shared<engine::Texture2D>(2, 2);
    const Color32 kWhite{255, 255, 255, 255};
    box->image->SetPixel(0, 0, kRed);
    box->image->SetPixel(1, 0, kGreen);
    box->image->SetPixel(0, 1, kBlue);
    box->image->SetPixel(1, 1, kWhite);
    renderer().Register(box);
    renderer().Render(8, 8);
    const auto& f = renderer().frame();
    EXPECT_TRUE(Same(f.GetPixel(0, 0), kRed));  // the corners are the picture's own pixels
    EXPECT_TRUE(Same(f.GetPixel(7, 7), kWhite));
    // Along the bottom row red turns into green step by step.
    for (int x = 1; x < 8; ++x) {
        // Equal neighbours are allowed, because columns 0 and 1 both lie before the first pixel's
        // centre and show the same red.
        EXPECT_LE(f.GetPixel(x, 0).r, f.GetPixel(x - 1, 0).r) << x;
        EXPECT_GE(f.GetPixel(x, 0).g, f.GetPixel(x - 1, 0).g) << x;
    }
    const Color32 between = f.GetPixel(3, 0);  // 3/8 of the way from red to green
    // Red keeps 5/8 of 255, about 159, and green gets 3/8, about 96.
    EXPECT_NEAR(between.r, 159, 2);
    EXPECT_NEAR(between.g, 96, 2);
    const Color32 middle = f.GetPixel(4, 4);  // near the centre: all four pixels count
    // The place is 0.625 along both axes. Red comes from the red and the white pixel with weights
    // 0.14 and 0.39, which gives about 135; green and blue come to about 159.
    EXPECT_GT(middle.r, 100);
    EXPECT_GT(middle.g, 100);
    EXPECT_GT(middle.b, 100);
    EXPECT_LT(middle.b, 255);

    // Shown smaller, neighbours blend too: black and white stripes turn grey instead of one of them.
    box->rect = engine::Rect(0, 0, 2, 1);
    box->image = std::make_shared<engine::Texture2D>(4, 1);
    // Each of the two screen pixels covers one black and one white stripe, so both average to
    // about 128. Picking a single picture pixel would give 0 or 255.
    for (int x = 0; x < 4; ++x) box->image->SetPixel(x, 0, x % 2 ? kWhite : kBlack);
    renderer().Render(2, 1);
    EXPECT_NEAR(renderer().frame().GetPixel(0, 0).r, 128, 2);
    EXPECT_NEAR(renderer().frame().GetPixel(1, 0).g, 128, 2);

    // At its own size the picture is copied pixel for pixel.
    box->image = std::make_shared<engine::Texture2D>(3, 3);
    // Every pixel gets a colour of its own, so a shift or swapped axes would show. The largest
    // value, 2 * 100, still fits in a byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            box->image->SetPixel(x, y, Color32{static_cast<std::uint8_t>(x * 100), static_cast<std::uint8_t>(y * 100), 7, 255});
    // Smoothing stays on, but at equal size each screen pixel falls on a picture pixel's centre:
    // (x + 0.5) * 3 / 3 - 0.5 = x. The box is moved to (2, 1), hence the offsets when reading
    // back.
    box->rect = engine::Rect(2, 1, 3, 3);
    renderer().Render(6, 5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(Same(renderer().frame().GetPixel(x + 2, y + 1), box->image->GetPixel(x, y))) << x << "," << y;
}

// A 6 x 6 sliced picture with 2-pixel borders: in the corners a red column
// beside a blue one, green edges, a white centre; drawn at 2 screen pixels a
// picture pixel into 24 x 24.
TEST_F(SoftwareRendererTest, SlicedPicturesBlendWithinEachSlice) {
    struct SmoothSliced : SlicedBox {
        using SlicedBox::SlicedBox;
        bool smooth() const override { return true; }
        // Two picture pixels at scale 2 make borders of 4 screen pixels, so the corners cover
        // columns and rows 0 to 3 and 20 to 23.
        render::Borders borders() const override { return {2, 2, 2, 2}; }
    };
    auto box = std::make_shared<SmoothSliced>(engine::Rect(0, 0, 24, 24), Color32{255, 255, 255, 255});
    box->image = std::make_shared<engine::Texture2D>(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool edgeX = x < 2 || x > 3;
            const bool edgeY = y < 2 || y > 3;
            Color32 c{255, 255, 255, 255};
            // Within a corner the outer column is red and the inner one blue, which gives the
            // blend something to mix inside a single slice.
            if (edgeX && edgeY) c = (x == 0 || x == 5) ? kRed : kBlue;
            else if (edgeX || edgeY) c = kGreen;
            box->image->SetPixel(x, y, c);
        }
    renderer().Register(box);
    renderer().Render(24, 24);
    const auto& f = renderer().frame();
    EXPECT_TRUE(Same(f.GetPixel(0, 0), kRed));
    const Color32 corner = f.GetPixel(1, 0);  // between the red and the blue column of the corner
    // Column 1 lies at 1.5 / 2 - 0.5 = 0.25 of the way from red to blue, so red is about 191 and
    // blue about 64.
    EXPECT_GT(corner.r, 100);
    EXPECT_GT(corner.b, 40);
    EXPECT_EQ(corner.g, 0);
    // Column 3 lies at 1.25, past the centre of the corner's last column. It has to stop at that
    // blue column and not take a quarter of the green next to it.
    EXPECT_TRUE(Same(f.GetPixel(3, 0), kBlue));
    // The corner's blue does not bleed into the edge beside it, nor the edge into the centre.
    EXPECT_TRUE(Same(f.GetPixel(4, 0), kGreen));
    // Row 3 is the last row of the border and row 4, checked next, is the first of the centre;
    // neither may hold a trace of the other.
    EXPECT_TRUE(Same(f.GetPixel(12, 3), kGreen));
    EXPECT_TRUE(Same(f.GetPixel(12, 4), (Color32{255, 255, 255, 255})));
    EXPECT_TRUE(Same(f.GetPixel(23, 23), kRed));
}

TEST_F(SoftwareRendererTest, SourcesAddTheirDrawablesToEveryFrame) {
    int calls = 0;
    const int id = renderer().AddSource([&](std::vector<std::shared_ptr<render::Drawable>>& out) {
        ++calls;
        // Nothing else owns this drawable, so the list has to keep it alive until the frame is
        // drawn.
        out.push_back(std::make_shared<Box>(engine::Rect(0, 0, 1, 1), kRed));
    });
    renderer().Render(2, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Same(renderer().frame().GetPixel(0, 0), kRed));
    EXPECT_TRUE(renderer().RemoveSource(id));
    renderer().Render(2, 2);
    EXPECT_EQ(calls, 1);
    // The source's box was made for one frame only; once the source is removed the background
    // shows again.
    EXPECT_TRUE(Same(renderer().frame().GetPixel(0, 0), kBlack));
}

TEST_F(SoftwareRendererTest, FrameStartHooksRunBeforeTheSourcesOfEveryDrawnFrame) {
    // The hook changes what a registered drawable shows; the frame drawn right after shows it.
    auto box = std::make_shared<Box>(engine::Rect(0, 0, 1, 1), kRed);
    renderer().Register(box);
    std::vector<std::string> calls;
    // The hook changes a box that was registered earlier, so the new colour shows at once only if
    // hooks run before drawables are read.
    const int hook = renderer().AddFrameStartHook([&] {
        calls.push_back("hook");
        box->fill = kBlue;
    });
    const int source = renderer().AddSource([&](std::vector<std::shared_ptr<render::Drawable>>&) { calls.push_back("source"); });
    renderer().Render(2, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"hook", "source"}));
    EXPECT_TRUE(Same(renderer().frame().GetPixel(0, 0), kBlue));
    EXPECT_TRUE(renderer().RemoveFrameStartHook(hook));
    // An id that is already removed is reported as false, with no further effect.
    EXPECT_FALSE(renderer().RemoveFrameStartHook(hook));
    renderer().Render(2, 2);
    // Two calls from the first frame and the source alone from the second.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(renderer().RemoveSource(source));
}

TEST_F(SoftwareRendererTest, ReadPixelsCopiesTheRectangleAndPngRoundTrips) {
    auto box = std::make_shared<Box>(engine::Rect(2, 1, 3, 2), kBlue);
    renderer().Register(box);
    engine::Texture2D picture(4, 3);
    // Clear in the fixture leaves no frame to read, and ReadPixels reports that by returning
    // false.
    EXPECT_FALSE(renderer().ReadPixels(0, 0, 4, 3, picture));  // no frame yet
    renderer().Render(6, 4);
    // The sizes 4.9 and 3.2 are accepted for a picture of 4 x 3, and picture pixel (0, 0) is frame
    // pixel (1, 1).
    ASSERT_TRUE(renderer().ReadPixels(1.0f, 1.0f, 4.9f, 3.2f, picture));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_TRUE(Same(picture.GetPixel(x, y), renderer().frame().GetPixel(x + 1, y + 1)));

    const auto png = renderer().frame().EncodeToPNG();
    engine::Texture2D decoded;
    ASSERT_TRUE(decoded.LoadImage(png));
    ASSERT_EQ(decoded.width(), 6);
    ASSERT_EQ(decoded.height(), 4);
    // PNG is lossless, so the pixels must match exactly, including alpha and the order of the
    // rows.
    EXPECT_EQ(decoded.GetPixels(), renderer().frame().GetPixels());

    // The same frame as a file a person can open.
    std::string folder = (std::filesystem::temp_directory_path() / "pellorin-render-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so the string must be writable and
    // holds the real path afterwards. A new folder also makes the file count below reliable.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/frame-000001.png";
    std::string error;
    ASSERT_TRUE(renderer().SavePNG(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this line from being read as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Texture2D fromFile;
    ASSERT_TRUE(fromFile.LoadImage(bytes));
    EXPECT_EQ(fromFile.GetPixels(), renderer().frame().GetPixels());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "no temporary file stays behind";
    // The subfolder does not exist and is not created for the caller: saving returns false and
    // fills in the error text.
    EXPECT_FALSE(renderer().SavePNG(folder + "/missing/frame.png", error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(folder);
}

TEST_F(SoftwareRendererTest, DrawablesThatAreGoneAreDropped) {
    auto box = std::make_shared<Box>(engine::Rect(0, 0, 2, 2), kRed);
    renderer().Register(box);
    // This drops the last owner. Registering does not keep a drawable alive, so the next frame
    // must skip it and show just the background.
    box.reset();
    renderer().Render(2, 2);
    EXPECT_TRUE(Same(renderer().frame().GetPixel(0, 0), kBlack));
}

}  // namespace
