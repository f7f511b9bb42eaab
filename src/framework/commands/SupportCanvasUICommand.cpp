/*
 * Hands a bool notification body on to UIAsset; the pointer form of any_cast gives null for other
 * bodies instead of throwing.
 */
#include "framework/commands/SupportCanvasUICommand.h"

#include "framework/UIAsset.h"

namespace Pellorin {

void SupportCanvasUICommand::Execute(mvc::INotification& notification) {
    if (const bool* enabled = std::any_cast<bool>(&notification.Body())) UIAsset::SupportCanvasUI(*enabled);
}

}  // namespace Pellorin
