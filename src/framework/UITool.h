#pragma once
// Opens, closes and destroys dialogs by mediator name on the facade
// "AppFacade": the first open makes the mediator (and its view) through
// UIFactory and registers it; later opens show the same view again; destroy
// closes it, destroys the view and removes the mediator. Main thread only.
#include <any>
#include <string>

namespace Pellorin {

enum class UIOpCode { Open = 0, Close = 1, Destroy = 2 };

class UITool {
public:
    static void Open(const std::string& mediatorName, std::any args = {});
    static void Close(const std::string& mediatorName, std::any args = {});
    static void Destroy(const std::string& mediatorName, std::any args = {});
    static void Operate(const std::string& mediatorName, UIOpCode opCode, std::any args);
};

}  // namespace Pellorin
