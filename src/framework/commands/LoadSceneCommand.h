#pragma once
// "LoadScene", sent when a module's update ended (body: its
// ModuleResLoadingStageInfo; any other body does nothing): loads the scene
// named after the module from its bundle "Scenes" in place of the current
// one, reporting loading stage 2, then adds the module's Lua path and code
// bundle and starts Lua. The first module runs Main; a later one is
// announced to the running scripts with "StartLuaModule" {id, name, updateBytes}.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class LoadSceneCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
