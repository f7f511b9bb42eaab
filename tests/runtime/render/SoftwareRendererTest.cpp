#include "runtime/render/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <span>

namespace {

using engine::Color32;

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

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class SoftwareRendererTest : public ::testing::Test {
protected:
    SoftwareRendererTest() { renderer().Clear(); }
    ~SoftwareRendererTest() override { renderer().Clear(); }
    static render::SoftwareRenderer& renderer() { return render::SoftwareRenderer::Instance(); }
};

TEST_F(SoftwareRendererTest, OverlapsAreDrawnByLayerThenOrderThenDepth) {
    // Registered in the reverse of their drawing order.
    auto top = std::make_shared<Box>(engine::Rect(2, 2, 4, 4), kRed, 1, 0);
    auto middle = std::make_shared<Box>(engine::Rect(0, 0, 4, 4), kGreen, 0, 5);
    auto nearer = std::make_shared<Box>(engine::Rect(0, 0, 8, 1), kBlue, 0, 0, 1.0f);
    auto farther = std::make_shared<Box>(engine::Rect(0, 0, 8, 1), kRed, 0, 0, 2.0f);
    for (const auto& d : {top, middle, nearer, farther}) renderer().Register(d);
    renderer().Render(8, 8);
    const auto& f = renderer().frame();
    EXPECT_TRUE(Same(f.GetPixel(3, 3), kRed));    // layer 1 over layer 0
    EXPECT_TRUE(Same(f.GetPixel(1, 2), kGreen));  // order 5 over order 0
    EXPECT_TRUE(Same(f.GetPixel(1, 0), kGreen));
    EXPECT_TRUE(Same(f.GetPixel(6, 0), kBlue));   // the nearer one over the farther one
    EXPECT_TRUE(Same(f.GetPixel(7, 7), kBlack));  // background
    EXPECT_TRUE(Same(f.GetPixel(5, 2), kRed));    // the last covered column
    EXPECT_TRUE(Same(f.GetPixel(1, 4), kBlack));  // rectangles end where they end
}

TEST_F(SoftwareRendererTest, PicturesStretchAndBlend) {
    auto box = std::make_shared<Box>(engine::Rect(0, 0, 4, 2), Color32{255, 255, 255, 255});
    box->image = std::make_shared<engine::Texture2D>(2, 1);
    box->image->SetPixel(0, 0, kRed);
    box->image->SetPixel(1, 0, Color32{0, 0, 255, 128});
    renderer().SetBackground(Color32{0, 255, 0, 255});
    renderer().Register(box);
    renderer().Render(4, 2);
    const auto& f = renderer().frame();
    EXPECT_TRUE(Same(f.GetPixel(1, 1), kRed));
    const Color32 mixed = f.GetPixel(3, 0);
    EXPECT_NEAR(mixed.b, 128, 1);
    EXPECT_NEAR(mixed.g, 127, 1);
    renderer().SetBackground(kBlack);
}

TEST_F(SoftwareRendererTest, ReadPixelsCopiesTheRectangleAndPngRoundTrips) {
    auto box = std::make_shared<Box>(engine::Rect(2, 1, 3, 2), kBlue);
    renderer().Register(box);
    engine::Texture2D picture(4, 3);
    EXPECT_FALSE(renderer().ReadPixels(0, 0, 4, 3, picture));  // no frame yet
    renderer().Render(6, 4);
    ASSERT_TRUE(renderer().ReadPixels(1.0f, 1.0f, 4.9f, 3.2f, picture));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_TRUE(Same(picture.GetPixel(x, y), renderer().frame().GetPixel(x + 1, y + 1)));

    const auto png = renderer().frame().EncodeToPNG();
    engine::Texture2D decoded;
    ASSERT_TRUE(decoded.LoadImage(png));
    ASSERT_EQ(decoded.width(), 6);
    ASSERT_EQ(decoded.height(), 4);
    EXPECT_EQ(decoded.GetPixels(), renderer().frame().GetPixels());
}

TEST_F(SoftwareRendererTest, DrawablesThatAreGoneAreDropped) {
    auto box = std::make_shared<Box>(engine::Rect(0, 0, 2, 2), kRed);
    renderer().Register(box);
    box.reset();
    renderer().Render(2, 2);
    EXPECT_TRUE(Same(renderer().frame().GetPixel(0, 0), kBlack));
}

}  // namespace
