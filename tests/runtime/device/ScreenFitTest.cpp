#include "runtime/device/ScreenFit.h"

#include <gtest/gtest.h>

namespace {

using device::ScreenFit;
using device::ScreenRect;

TEST(ScreenFit, KeepsTheScreenShapeCentredInAnyWindow) {
    struct Case {
        int windowWidth, windowHeight;
        ScreenRect viewport;
    };
    const Case cases[] = {
        {720, 1280, {0, 0, 720, 1280}},     // the screen's own size: pixel for pixel
        {360, 640, {0, 0, 360, 640}},       // half
        {1000, 1280, {140, 0, 720, 1280}},  // wider: bars left and right
        {720, 1500, {0, 110, 720, 1280}},   // taller: bars above and below
        {1920, 1080, {656, 0, 607, 1080}},  // a landscape display
        {0, 640, {0, 0, 0, 0}},             // no area
        {360, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const ScreenFit fit(720, 1280, c.windowWidth, c.windowHeight);
        EXPECT_EQ(fit.viewport(), c.viewport) << c.windowWidth << " x " << c.windowHeight;
        EXPECT_EQ(fit.empty(), c.viewport.width == 0) << c.windowWidth << " x " << c.windowHeight;
    }
}

TEST(ScreenFit, WindowPointsBecomeScreenPixelsFromTheBottomLeft) {
    const ScreenFit fit(720, 1280, 400, 640);  // half size, 20 px bars left and right
    struct Case {
        float windowX, windowY;
        float screenX, screenY;
    };
    const Case inside[] = {
        {20, 0, 0, 1279},     // the top left pixel of the picture
        {379, 639, 718, 1},   // near the bottom right
        {170, 440, 300, 399},
    };
    for (const auto& c : inside) {
        auto point = fit.ToScreen(c.windowX, c.windowY);
        ASSERT_TRUE(point) << c.windowX << ", " << c.windowY;
        EXPECT_FLOAT_EQ(point->first, c.screenX) << c.windowX << ", " << c.windowY;
        EXPECT_FLOAT_EQ(point->second, c.screenY) << c.windowX << ", " << c.windowY;
    }
    // The bars and points outside the window are not the screen; a drag there stays at the edge.
    for (auto [x, y] : {std::pair{5.0f, 300.0f}, {390.0f, 300.0f}, {200.0f, -3.0f}, {200.0f, 640.0f}})
        EXPECT_FALSE(fit.ToScreen(x, y)) << x << ", " << y;
    EXPECT_EQ(fit.ToScreenClamped(5, 300), (std::pair{0.0f, 1279.0f - 600.0f}));
    EXPECT_EQ(fit.ToScreenClamped(1000, 2000), (std::pair{719.0f, 0.0f}));
    EXPECT_FALSE(ScreenFit(720, 1280, 0, 0).ToScreen(0, 0));
}

}  // namespace
