#pragma once
// The proxies of one core, by name. Registration and look-up may come from
// any thread; OnRegister and OnRemove run on the caller's thread, outside the
// model's lock, so they may use the facade freely.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "runtime/mvc/Proxy.h"

namespace mvc {

class Model {
public:
    explicit Model(std::string key) : key_(std::move(key)) {}
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Stores the proxy under its name and calls its OnRegister. A proxy already
    // stored under that name is replaced and gets its OnRemove first.
    // Throws std::invalid_argument for a null proxy.
    void RegisterProxy(std::shared_ptr<Proxy> proxy);
    [[nodiscard]] std::shared_ptr<Proxy> RetrieveProxy(const std::string& name) const;
    [[nodiscard]] bool HasProxy(const std::string& name) const;
    // Drops the proxy and calls its OnRemove; answers it, or nullptr when none had the name.
    std::shared_ptr<Proxy> RemoveProxy(const std::string& name);
    // Drops every proxy without calling OnRemove (the core is going away).
    void Clear();

private:
    std::string key_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Proxy>> proxies_;
};

}  // namespace mvc
