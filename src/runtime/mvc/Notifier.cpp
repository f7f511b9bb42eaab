/*
 * Looks the facade up by key at each send, so a notifier that outlives its core gets an exception.
 */
#include "runtime/mvc/Notifier.h"

#include <stdexcept>

#include "runtime/mvc/Facade.h"

namespace mvc {

std::shared_ptr<Facade> Notifier::GetFacade() const {
    if (multitonKey_.empty())
        throw std::logic_error("mvc notifier: the multiton key is not set yet (register the object on a facade first)");
    auto facade = Facade::Find(multitonKey_);
    if (!facade) throw std::logic_error("mvc notifier: no core of key \"" + multitonKey_ + "\" exists any more");
    return facade;
}

void Notifier::SendNotification(const std::string& name, std::any body, const std::string& type) {
    // The temporary shared_ptr keeps the facade alive until the send returns, even if an observer
    // removes the core.
    GetFacade()->SendNotification(name, std::move(body), type);
}

}  // namespace mvc
