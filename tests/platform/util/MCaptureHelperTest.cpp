#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/PlatformTest.h"
#include "platform/util/MUtils.h"

using GameCenterSDK::MCaptureHelper;
using GameCenterSDK::MLocalClock;
using GameCenterSDK::MLocalDateTime;
using GameCenterSDK::MUtils;

namespace {

class Capture : public testing_support::PlatformTest {};

TEST_F(Capture, FileNamesJoinDayHourMinuteAndSecondWithoutZeros) {
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 5, 9, 3, 7}; });
    EXPECT_EQ(MCaptureHelper::FileNameNow(), "image5937.png");
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 31, 23, 59, 59}; });
    EXPECT_EQ(MCaptureHelper::FileNameNow(), "image31235959.png");
}

TEST_F(Capture, SavesTheWholeNumberSizeAndReadsTheFractionalRectangle) {
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 1, 11, 1, 1}; });
    float readWidth = 0, readHeight = 0;
    MCaptureHelper::SetScreenReader([&](float, float, float width, float height, engine::Texture2D& picture) {
        readWidth = width;
        readHeight = height;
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
    EXPECT_EQ(fileName, "image11111.png");
    EXPECT_EQ(picture->GetPixel(0, 0).a, 255);  // a screen capture is opaque

    const std::string path = MCaptureHelper::PICTUREPATH() + "image11111.png";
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
    MUtils::CallScreenshot(nullptr, 0, 0, 8, 8);
    RunFrames(30);
    EXPECT_TRUE(std::filesystem::exists(MCaptureHelper::PICTUREPATH() + "image2345.png"));
}

TEST_F(Capture, AFileThatCannotBeWrittenStillAnswersTheCaller) {
    MCaptureHelper::SetScreenReader([](float, float, float, float, engine::Texture2D&) { return true; });
    MLocalClock::SetSource([] { return MLocalDateTime{2024, 1, 2, 3, 4, 5}; });
    // a folder stands where the picture would go
    std::filesystem::create_directories(MCaptureHelper::PICTUREPATH() + "image2345.png");
    int calls = 0;
    GameCenterSDK::MText fileName = "unset";
    MUtils::CallScreenshot(
        [&](const std::shared_ptr<engine::Texture2D>&, const GameCenterSDK::MText& name) {
            ++calls;
            fileName = name;
        },
        0, 0, 8, 8);
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }, 60));
    EXPECT_FALSE(fileName.has_value());
    EXPECT_TRUE(log.HasContaining("[PellorinSDK]screen capture: cannot rename"));
}

}  // namespace
