#pragma once
// "StartModule" with a module name: "Match3" loads the match-3 scene (named
// by the resource "Scriptable/MapSwitcher") one second later, so every
// observer of the notification has run first. Other names are left to the
// scripts and the garden.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class StartModuleCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
