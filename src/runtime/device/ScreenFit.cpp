/*
 * Fits the screen rectangle into the window once, in the constructor, and then maps window points
 * through that stored rectangle. ToScreen refuses points on the bars and hands the rest to
 * ToScreenClamped, which scales, limits and flips them. With a size of zero or less the rectangle
 * stays empty, and both mappings check for that before they divide by its size.
 */
#include "runtime/device/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace device {

ScreenFit::ScreenFit(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return;
    // Integer arithmetic, so a window of the screen's own size maps pixel for pixel.
    const long long byWidth = static_cast<long long>(windowWidth) * screenHeight;
    const long long byHeight = static_cast<long long>(windowHeight) * screenWidth;
    // Cross products compare the two shapes without division. A 1920x1080 screen in a 960x1080
    // window gives 1036800 against 2073600, so the width decides: the height is 1036800 / 1920 =
    // 540 and y becomes 270.
    if (byWidth <= byHeight) {  // the width decides; bars above and below
        viewport_.width = windowWidth;
        viewport_.height = static_cast<int>(byWidth / screenWidth);
    } else {
        viewport_.height = windowHeight;
        viewport_.width = static_cast<int>(byHeight / screenHeight);
    }
    viewport_.x = (windowWidth - viewport_.width) / 2;
    viewport_.y = (windowHeight - viewport_.height) / 2;
}

std::optional<std::pair<float, float>> ScreenFit::ToScreen(float windowX, float windowY) const {
    if (empty()) return std::nullopt;
    const float localX = windowX - static_cast<float>(viewport_.x);
    const float localY = windowY - static_cast<float>(viewport_.y);
    // The right and bottom edges are exclusive, so neighbouring bars never count as picture.
    if (localX < 0 || localY < 0 || localX >= static_cast<float>(viewport_.width) ||
        localY >= static_cast<float>(viewport_.height))
        return std::nullopt;
    return ToScreenClamped(windowX, windowY);
}

std::pair<float, float> ScreenFit::ToScreenClamped(float windowX, float windowY) const {
    if (empty()) return {0.0f, 0.0f};
    const float scale = static_cast<float>(screenWidth_) / static_cast<float>(viewport_.width);
    const float scaleY = static_cast<float>(screenHeight_) / static_cast<float>(viewport_.height);
    float x = (windowX - static_cast<float>(viewport_.x)) * scale;
    float yDown = (windowY - static_cast<float>(viewport_.y)) * scaleY;
    x = std::clamp(x, 0.0f, static_cast<float>(screenWidth_ - 1));
    yDown = std::clamp(yDown, 0.0f, static_cast<float>(screenHeight_ - 1));
    // Pixel rows flip: the top window row is the top screen row, screenHeight - 1.
    return {x, static_cast<float>(screenHeight_ - 1) - yDown};
}

}  // namespace device
