#pragma once
// A named holder of data in a core's model. The model calls OnRegister after
// storing the proxy and OnRemove after dropping it; proxies are shared, so a
// caller may keep one after it was removed.
#include <any>
#include <string>

#include "runtime/mvc/Notifier.h"

namespace mvc {

class Proxy : public Notifier {
public:
    static constexpr const char* NAME = "Proxy";

    explicit Proxy(std::string proxyName = NAME, std::any data = {});
    ~Proxy() override = default;

    [[nodiscard]] const std::string& ProxyName() const { return proxyName_; }
    [[nodiscard]] const std::any& Data() const { return data_; }
    [[nodiscard]] std::any& Data() { return data_; }
    void SetData(std::any data) { data_ = std::move(data); }

    virtual void OnRegister() {}
    virtual void OnRemove() {}

protected:
    std::string proxyName_;
    std::any data_;
};

}  // namespace mvc
