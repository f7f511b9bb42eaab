/*
 * Connects mediator names to factories, so that dialogs can be opened by string alone. Registering
 * creates no dialog; a mediator and its view are made when the factory runs.
 */
#include "framework/dialogs/SystemDialogs.h"

#include "framework/UIFactory.h"
#include "framework/UITool.h"
#include "framework/dialogs/AgeTipDialog.h"
#include "framework/dialogs/AntiIndulgedDialog.h"
#include "framework/dialogs/LoadingDialog.h"
#include "framework/dialogs/MsgBoxDialog.h"
#include "framework/dialogs/TooltipDialog.h"
#include "framework/dialogs/UpdateAppDialog.h"
#include "platform/requests/MUtilities.h"

namespace Pellorin {

namespace {
// M needs a static NAME and a default constructor. NAME is the key that callers pass to
// UITool::Open, as with "MsgBoxMediator", so renaming it breaks them.
template <typename M>
void RegisterOne() {
    UIFactory::Register(M::NAME, [] { return std::make_shared<M>(); });
}
}  // namespace

void RegisterSystemDialogs() {
    RegisterOne<LoadingMediator>();
    RegisterOne<UpdateAppMediator>();
    RegisterOne<MsgBoxMediator>();
    RegisterOne<TooltipMediator>();
    RegisterOne<AgeTipMediator>();
    RegisterOne<AntiIndulgedMediator>();
    // The platform's verification opens the real-name dialog by its mediator name.
    MUtilities::SetDialogOpener([](const std::string& mediatorName) { UITool::Open(mediatorName); });
}

}  // namespace Pellorin
