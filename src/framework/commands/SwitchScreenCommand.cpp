/*
 * Applies one screen direction as a whole: the notification's bool picks the engine orientation,
 * the automatic-rotation flags and the UI root's design size. The flags belong to DisplaySettings
 * and are changed in place through a reference.
 */
#include "framework/commands/SwitchScreenCommand.h"

#include "framework/UIAsset.h"
#include "framework/commands/CommandSupport.h"
#include "framework/commands/DisplaySettings.h"
#include "runtime/engine/Application.h"
#include "runtime/ui/Root.h"

namespace Pellorin {

void SwitchScreenCommand::Execute(mvc::INotification& notification) {
    const bool* landscape = std::any_cast<bool>(&notification.Body());
    // Checked before anything is touched, so a wrong body can't leave the orientation and the
    // flags half switched.
    if (!landscape) {
        LogBodyTypeError("SwitchScreenCommand");
        return;
    }
    auto& rotation = DisplaySettings::autoRotation();
    auto root = UIAsset::uiRoot();
    if (*landscape) {
        engine::Application::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
        rotation.landscapeLeft = true;
        rotation.portrait = false;
        rotation.portraitUpsideDown = false;
        // Without a UI root the orientation and flags still change; only the design size is left
        // out.
        if (root) {
            root->manualWidth_ = 1280;
            root->manualHeight_ = 720;
        }
    } else {
        engine::Application::SetOrientation(engine::ScreenOrientation::Portrait);
        rotation.landscapeLeft = false;
        rotation.landscapeRight = false;
        rotation.portrait = true;
        if (root) {
            root->manualWidth_ = 720;
            root->manualHeight_ = 1280;
        }
    }
}

}  // namespace Pellorin
