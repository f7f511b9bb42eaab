/*
 * Checks how a part of the screen becomes a picture in memory and a PNG file on disk. A capture
 * asks the installed screen reader to fill a texture, names the file from the local clock, saves
 * it and then calls back with both picture and name. Tests replace the clock and usually the
 * reader to fix the name and the pixels, or install the reader that copies from the software
 * renderer. Because the work spreads over frames, they wait for the callback or for a set number
 * of frames. The renderer is one shared instance, so the tests that use it clear it before and
 * after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/PlatformTest.h"
#include "platform/clients/RendererScreenReader.h"
#include "platform/util/MUtils.h"
#include "runtime/render/SoftwareRenderer.h"

using GameCenterSDK::MCaptureHelper;
using GameCenterSDK::MLocalClock;
using GameCenterSDK::MLocalDateTime;
using GameCenterSDK::MUtils;

namespace {

class Capture : public testing_support::PlatformTest {};

TEST_F(Capture, FileNamesHaveTwoDigitFieldsSoTheyCannotCollide) {
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 5, 9, 3, 7}; });
    EXPECT_EQ(MCaptureHelper::FileNameNow(), "image05090307.png");
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 31, 23, 59, 59}; });
    EXPECT_EQ(MCaptureHelper::FileNameNow(), "image31235959.png");
    // Without leading zeros, the 1st at 11:01:01 and the 11th at 1:01:01 would both read "11111".
    // With two digits a field they become 01110101 and 11010101.
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 1, 11, 1, 1}; });
    const std::string first = MCaptureHelper::FileNameNow();
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 11, 1, 1, 1}; });
    EXPECT_NE(MCaptureHelper::FileNameNow(), first);
}

TEST_F(Capture, SavesTheWholeNumberSizeAndReadsTheFractionalRectangle) {
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 1, 11, 1, 1}; });
    float readWidth = 0, readHeight = 0;
    // The reader sees the rectangle as asked for, 100.9 by 50.2, while the texture has whole sizes
    // cut down to 100 by 50. Rounding the width would give 101 instead.
    MCaptureHelper::SetScreenReader([&](float, float, float width, float height, engine::Texture2D& picture) {
        readWidth = width;
        readHeight = height;
        // Writes an alpha of 0 on purpose. Both the picture handed back and the saved file must
        // have 255 there, so the alpha is raised after the reader ran and before the file is
        // written.
        picture.SetPixel(0, 0, {255, 0, 0, 0});
        return true;
    });
    std::shared_ptr<engine::Texture2D> picture;
    GameCenterSDK::MText fileName;
    int calls = 0;
    MUtils::CallScreenshot(
        [&](const std::shared_ptr<engine::Texture2D>& p, const GameCenterSDK::MText& name) {
            ++calls;
            picture = p;
            fileName = name;
        },
        10, 20, 100.9f, 50.2f);
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }, 60));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 100);
    EXPECT_EQ(picture->height(), 50);
    EXPECT_FLOAT_EQ(readWidth, 100.9f);
    EXPECT_FLOAT_EQ(readHeight, 50.2f);
    EXPECT_EQ(fileName, "image01110101.png");
    EXPECT_EQ(picture->GetPixel(0, 0).a, 255);  // a screen capture is opaque

    const std::string path = MCaptureHelper::PICTUREPATH() + "image01110101.png";
    // Reads the file back and decodes it, which proves that the bytes on disk form a valid image
    // and that the name given to the caller is the one used.
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    engine::Texture2D saved;
    ASSERT_TRUE(saved.LoadImage(bytes));
    EXPECT_EQ(saved.width(), 100);
    EXPECT_EQ(saved.GetPixel(0, 0), (engine::Color32{255, 0, 0, 255}));
}

TEST_F(Capture, WithoutACallbackTheFileIsStillWritten) {
    MCaptureHelper::SetScreenReader([](float, float, float, float, engine::Texture2D&) { return true; });
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 2, 3, 4, 5}; });
    // With no callback there is nothing to wait on, so the test runs a fixed 30 frames and then
    // looks for the file.
    MUtils::CallScreenshot(nullptr, 0, 0, 8, 8);
    RunFrames(30);
    EXPECT_TRUE(std::filesystem::exists(MCaptureHelper::PICTUREPATH() + "image02030405.png"));
}

TEST_F(Capture, AFileThatCannotBeWrittenStillAnswersTheCaller) {
    MCaptureHelper::SetScreenReader([](float, float, float, float, engine::Texture2D&) { return true; });
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 2, 3, 4, 5}; });
    // a file stands where the pictures folder would go
    std::filesystem::create_directories(engine::Application::persistentDataPath() + "/Pictures");
    // The temporary stream closes at the end of the statement, so the file exists before the
    // capture starts. A folder of the same name cannot be made beside it, and the save has to
    // fail.
    std::ofstream(engine::Application::persistentDataPath() + "/Pictures/mime_image") << "x";
    int calls = 0;
    // Filled beforehand so that an empty name afterwards must have come from the callback. The
    // caller is answered once, without a name, and the reason goes to the log.
    GameCenterSDK::MText fileName = "unset";
    MUtils::CallScreenshot(
        [&](const std::shared_ptr<engine::Texture2D>&, const GameCenterSDK::MText& name) {
            ++calls;
            fileName = name;
        },
        0, 0, 8, 8);
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }, 60));
    EXPECT_FALSE(fileName.has_value());
    EXPECT_TRUE(log.HasContaining("[PellorinSDK]screen capture: cannot"));
}

TEST_F(Capture, CapturesInTheSameSecondKeepBothFilesAndReadTheRenderer) {
    GameCenterSDK::clients::InstallRendererScreenReader();
    auto& renderer = render::SoftwareRenderer::Instance();
    renderer.Clear();
    renderer.SetBackground({10, 20, 30, 255});
    // Draws one 16 by 16 frame with nothing but the background, which gives the reader pixels to
    // copy. Every pixel of the capture must then have the background colour.
    renderer.Render(16, 16);
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 2, 3, 4, 5}; });
    std::vector<std::string> names;
    std::vector<std::shared_ptr<engine::Texture2D>> pictures;
    // Both captures start before any frame runs and under the same fixed clock, so they ask for
    // the same name. The second gets "-2" added, and neither file replaces the other.
    for (int i = 0; i < 2; ++i)
        MUtils::CallScreenshot(
            [&](const std::shared_ptr<engine::Texture2D>& p, const GameCenterSDK::MText& name) {
                names.push_back(name.value_or("<null>"));
                pictures.push_back(p);
            },
            2, 2, 4, 4);
    ASSERT_TRUE(RunUntil([&] { return names.size() == 2; }, 60));
    EXPECT_EQ(names, (std::vector<std::string>{"image02030405.png", "image02030405-2.png"}));
    for (const auto& name : names) EXPECT_TRUE(std::filesystem::exists(MCaptureHelper::PICTUREPATH() + name));
    EXPECT_EQ(pictures[0]->GetPixel(1, 1), (engine::Color32{10, 20, 30, 255}));
    renderer.Clear();
    // Puts the shared renderer back to opaque black. The next test relies on that colour for the
    // pixel outside its square.
    renderer.SetBackground({0, 0, 0, 255});
}

// With no renderer in the frame loop, the capture draws the screen itself:
// the UI of the moment, at the screen's size.
TEST_F(Capture, ACaptureDrawsTheScreenWhenNoFrameWasDrawn) {
    GameCenterSDK::clients::InstallRendererScreenReader();
    auto& renderer = render::SoftwareRenderer::Instance();
    renderer.Clear();
    // Covers only the 4 by 4 corner at the origin, so one capture can show both a drawn pixel and
    // an empty one.
    struct Square : render::Drawable {
        engine::Rect screenRect() const override { return {0, 0, 4, 4}; }
        engine::Color32 color() const override { return {200, 100, 50, 255}; }
    };
    auto square = std::make_shared<Square>();
    renderer.Register(square);
    // No Render call follows, so the capture must draw the frame itself. It uses this 32 by 24
    // screen and not the 8 by 8 rectangle that was asked for.
    engine::Application::SetScreenSize(32, 24);
    std::shared_ptr<engine::Texture2D> picture;
    MUtils::CallScreenshot(
        [&](const std::shared_ptr<engine::Texture2D>& p, const GameCenterSDK::MText&) { picture = p; }, 0, 0, 8, 8);
    ASSERT_TRUE(RunUntil([&] { return picture != nullptr; }, 60));
    EXPECT_EQ(renderer.frame().width(), 32);
    EXPECT_EQ(renderer.frame().height(), 24);
    // Pixel (1, 1) lies inside the square and takes its colour, while (6, 6) lies outside it but
    // within the 8 by 8 capture and shows the black background.
    EXPECT_EQ(picture->GetPixel(1, 1), (engine::Color32{200, 100, 50, 255}));
    EXPECT_EQ(picture->GetPixel(6, 6), (engine::Color32{0, 0, 0, 255}));
    renderer.Clear();
}

}  // namespace
