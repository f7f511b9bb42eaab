/*
 * Funnels the three public calls into Operate, which looks the mediator up by name on the facade
 * and drives its view. Opening an unknown name creates the mediator, attaches it to its view as
 * listener and registers it before the view opens. Closing or destroying an unknown name does
 * nothing.
 */
#include "framework/UITool.h"

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/UIFactory.h"
#include "framework/UIMediator.h"
#include "runtime/engine/Debug.h"
#include "runtime/mvc/Facade.h"

namespace Pellorin {

void UITool::Open(const std::string& mediatorName, std::any args) {
    Operate(mediatorName, UIOpCode::Open, std::move(args));
}
void UITool::Close(const std::string& mediatorName, std::any args) {
    Operate(mediatorName, UIOpCode::Close, std::move(args));
}
void UITool::Destroy(const std::string& mediatorName, std::any args) {
    Operate(mediatorName, UIOpCode::Destroy, std::move(args));
}

void UITool::Operate(const std::string& mediatorName, UIOpCode opCode, std::any args) {
    auto facade = Blackboard::Get<std::shared_ptr<mvc::Facade>>(BBKeys::AppFacade);
    if (!facade) {
        engine::Debug::LogError("[ERROR] UITool: there is no facade \"AppFacade\" for " + mediatorName + ".");
        return;
    }
    auto mediator = facade->RetrieveMediator<UIMediator>(mediatorName);
    switch (opCode) {
        case UIOpCode::Open: {
            if (!mediator) {
                mediator = UIFactory::Create(mediatorName);
                if (!mediator) return;
                auto view = mediator->ViewComponent();
                // Attached before the first Open below, so the mediator's OnOpen is already called
                // for that one.
                if (view) view->AddListener(mediator);
                if (!facade->RegisterMediator(mediator)) {
                    // The name is taken by a mediator of another kind: the new view has no owner.
                    engine::Debug::LogError("[ERROR] UITool: the mediator name " + mediatorName +
                                            " is taken by a mediator that is no dialog.");
                    if (view) view->Destroy();
                    return;
                }
            }
            // Only this operation uses args; Close and Destroy drop theirs.
            if (auto view = mediator->ViewComponent()) view->Open(std::move(args));
            break;
        }
        case UIOpCode::Close:
            if (mediator)
                if (auto view = mediator->ViewComponent()) view->Close();
            break;
        case UIOpCode::Destroy:
            if (!mediator) return;
            if (auto view = mediator->ViewComponent()) {
                // Close goes first so the listener hears OnClose before OnDestroy; after Destroy
                // the object handle is reset and Close would return early.
                view->Close();
                view->Destroy();
            }
            // Done for a mediator without a view too, so the name is free for the next Open.
            facade->RemoveMediator(mediatorName);
            break;
    }
}

}  // namespace Pellorin
