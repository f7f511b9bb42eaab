/*
 * Builds the two named holders by moving the by-value name and payload into members, avoiding a
 * second copy.
 */
#include "runtime/mvc/Mediator.h"
#include "runtime/mvc/Proxy.h"

namespace mvc {

Proxy::Proxy(std::string proxyName, std::any data) : proxyName_(std::move(proxyName)), data_(std::move(data)) {}

Mediator::Mediator(std::string mediatorName, std::any viewComponent)
    : mediatorName_(std::move(mediatorName)), viewComponent_(std::move(viewComponent)) {}

}  // namespace mvc
