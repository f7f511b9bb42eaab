#pragma once
// The screen capture behind the native share: a rectangle of the rendered
// screen is read at the end of a frame, saved as a PNG file
// "image<day><hour><minute><second>.png" in "/Pictures/mime_image/" of the
// persistent data folder, and handed with its bare file name to a callback.
// The pixels come from the screen reader that the renderer installs.
#include <functional>
#include <memory>
#include <string>

#include "platform/bridge/MPlatformTypes.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"

namespace GameCenterSDK {

class MCaptureHelper {
public:
    // (picture, bare file name, error text): the error is "error" when no file was saved.
    using CaptureCallback =
        engine::Delegate<void(const std::shared_ptr<engine::Texture2D>&, const MText& fileName, const MText& error)>;
    // Fills `picture` (already sized to the whole-number width and height)
    // with the screen pixels of the rectangle; false when there is no screen to read.
    using ScreenReader = std::function<bool(float rectX, float rectY, float width, float height, engine::Texture2D& picture)>;

    static void SetScreenReader(ScreenReader reader);
    [[nodiscard]] static bool HasScreenReader();

    // The persistent data folder + "/Pictures/mime_image/".
    [[nodiscard]] static std::string PICTUREPATH();
    // "image{day}{hour}{minute}{second}.png" of the local time now, each field two digits.
    [[nodiscard]] static std::string FileNameNow();

    // The capture's waiting routine, not started.
    [[nodiscard]] static engine::Routine GetScreenCapture(CaptureCallback mCallback, float rectX, float rectY,
                                                          float width, float height);
};

}  // namespace GameCenterSDK
