#include "framework/commands/ViewPrepCommand.h"

#include "framework/UIAsset.h"
#include "framework/dialogs/SystemDialogs.h"
#include "resources/ResourceManager.h"

namespace Pellorin {

void ViewPrepCommand::Execute(mvc::INotification&) {
    UIAsset::Initialize();
    // Module views cloned through UIAsset load from their module's resource manager.
    AssetBundles::ResourceManager::InstallModuleAssetSourceLookup();
    RegisterSystemDialogs();
}

}  // namespace Pellorin
