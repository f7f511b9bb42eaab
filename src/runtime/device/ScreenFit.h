#pragma once
// Where the game's screen sits in a window of any size: scaled to fit with its
// shape kept (bars on the long sides), centred. Maps window points (origin
// top left, y down) to screen pixels (origin bottom left, y up) and back.
#include <optional>
#include <utility>

namespace device {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;  // window pixels, origin top left
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class ScreenFit {
public:
    ScreenFit(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

    // The screen's rectangle in the window; empty when the window has no area.
    [[nodiscard]] const ScreenRect& viewport() const { return viewport_; }
    [[nodiscard]] bool empty() const { return viewport_.width <= 0 || viewport_.height <= 0; }

    // The screen pixel under a window point, or nothing outside the picture (or with no area).
    [[nodiscard]] std::optional<std::pair<float, float>> ToScreen(float windowX, float windowY) const;
    // The same, kept inside the screen: for a drag that leaves the picture.
    [[nodiscard]] std::pair<float, float> ToScreenClamped(float windowX, float windowY) const;

private:
    int screenWidth_, screenHeight_;
    ScreenRect viewport_;
};

}  // namespace device
