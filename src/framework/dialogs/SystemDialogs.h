#pragma once
// The six system dialogs' factories, registered with UIFactory by the
// start-up view preparation.
namespace Pellorin {

// Registers "LoadingMediator", "UpdateAppMediator", "MsgBoxMediator",
// "TooltipMediator", "AgeTipMediator" and "AntiIndulgedMediator" (names
// already registered keep their factory), and lets the platform layer open
// dialogs by mediator name.
void RegisterSystemDialogs();

}  // namespace Pellorin
