#pragma once
// A named go-between for a view component (any object). When it is
// registered, the view asks once for its notification interests and routes
// those notifications to HandleNotification until the mediator is removed.
#include <any>
#include <string>
#include <vector>

#include "runtime/mvc/Notification.h"
#include "runtime/mvc/Notifier.h"

namespace mvc {

class Mediator : public Notifier {
public:
    static constexpr const char* NAME = "Mediator";

    explicit Mediator(std::string mediatorName = NAME, std::any viewComponent = {});
    ~Mediator() override = default;

    [[nodiscard]] const std::string& MediatorName() const { return mediatorName_; }
    [[nodiscard]] const std::any& ViewComponent() const { return viewComponent_; }
    [[nodiscard]] std::any& ViewComponent() { return viewComponent_; }
    void SetViewComponent(std::any viewComponent) { viewComponent_ = std::move(viewComponent); }

    // Asked once, at registration; empty names are skipped and duplicates count once.
    [[nodiscard]] virtual std::vector<std::string> ListNotificationInterests() { return {}; }
    virtual void HandleNotification(INotification& notification) { (void)notification; }
    virtual void OnRegister() {}
    virtual void OnRemove() {}

protected:
    std::string mediatorName_;
    std::any viewComponent_;
};

}  // namespace mvc
