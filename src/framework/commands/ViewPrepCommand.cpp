#include "framework/commands/ViewPrepCommand.h"

#include "framework/UIAsset.h"
#include "framework/dialogs/SystemDialogs.h"

namespace Pellorin {

void ViewPrepCommand::Execute(mvc::INotification&) {
    UIAsset::Initialize();
    // Module views cloned through UIAsset find their module's resource manager
    // through the lookup the resource layer installs (UIAsset::SetModuleAssetSourceLookup);
    // its install call belongs right here, after the root exists.
    RegisterSystemDialogs();
}

}  // namespace Pellorin
