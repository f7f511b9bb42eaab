#pragma once
// The mediator half of a dialog: registered on the facade "AppFacade" under
// its name, it owns its UIView and hears the view's open, close and destroy.
// Dialog mediators derive from it and override the hooks they need.
#include <memory>
#include <string>

#include "framework/UIView.h"
#include "runtime/engine/Delegate.h"
#include "runtime/mvc/Mediator.h"

namespace Pellorin {

class UIMediator : public mvc::Mediator, public IUIListener, public std::enable_shared_from_this<UIMediator> {
public:
    explicit UIMediator(std::string mediatorName, std::shared_ptr<UIView> viewComponent = nullptr);
    ~UIMediator() override;

    // The view component when it is a UIView, else null.
    [[nodiscard]] std::shared_ptr<UIView> ViewComponent() const;
    void SetViewComponent(std::shared_ptr<UIView> view);

    void OnOpen() override {}
    void OnClose() override {}
    void OnDestroy() override {}

protected:
    // A click handler that calls a method of this mediator while the mediator
    // exists (a button may outlive its dialog's mediator).
    template <typename M>
    [[nodiscard]] engine::Delegate<void()> Bind(void (M::*method)()) {
        std::weak_ptr<UIMediator> weak = weak_from_this();
        return engine::Delegate<void()>([weak, method] {
            if (auto self = weak.lock()) (static_cast<M*>(self.get())->*method)();
        });
    }

    // The view as the dialog's own view type (null when it is another kind).
    template <typename V>
    [[nodiscard]] std::shared_ptr<V> View() const {
        return std::dynamic_pointer_cast<V>(ViewComponent());
    }
};

}  // namespace Pellorin
