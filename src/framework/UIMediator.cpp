/*
 * Stores the view as a shared_ptr<UIView> in the base mediator's std::any; the getter casts it
 * back to exactly that type and gives null for other content.
 */
#include "framework/UIMediator.h"

namespace Pellorin {

UIMediator::UIMediator(std::string mediatorName, std::shared_ptr<UIView> viewComponent)
    : mvc::Mediator(std::move(mediatorName), std::any(std::move(viewComponent))) {}

UIMediator::~UIMediator() = default;

std::shared_ptr<UIView> UIMediator::ViewComponent() const {
    if (const auto* view = std::any_cast<std::shared_ptr<UIView>>(&mvc::Mediator::ViewComponent())) return *view;
    return nullptr;
}

void UIMediator::SetViewComponent(std::shared_ptr<UIView> view) { mvc::Mediator::SetViewComponent(std::move(view)); }

}  // namespace Pellorin
