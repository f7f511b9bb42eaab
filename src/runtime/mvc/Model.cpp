/*
 * Stores proxies in a map guarded by a mutex and calls their hooks after the lock is released. The
 * mutex is not recursive, so a hook that used the model under it would deadlock.
 */
#include "runtime/mvc/Model.h"

#include <stdexcept>

namespace mvc {

void Model::RegisterProxy(std::shared_ptr<Proxy> proxy) {
    if (!proxy) throw std::invalid_argument("mvc model \"" + key_ + "\": RegisterProxy needs a proxy");
    // The key is set before the proxy becomes visible, so OnRegister can already send
    // notifications.
    proxy->InitializeNotifier(key_);
    std::shared_ptr<Proxy> replaced;
    {
        std::lock_guard lock(mutex_);
        auto& slot = proxies_[proxy->ProxyName()];
        replaced = std::move(slot);
        slot = proxy;
    }
    // Registering the same proxy again skips OnRemove but still calls OnRegister, so that hook can
    // run more than once per object.
    if (replaced && replaced != proxy) replaced->OnRemove();
    proxy->OnRegister();
}

std::shared_ptr<Proxy> Model::RetrieveProxy(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = proxies_.find(name);
    return it == proxies_.end() ? nullptr : it->second;
}

bool Model::HasProxy(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return proxies_.count(name) != 0;
}

std::shared_ptr<Proxy> Model::RemoveProxy(const std::string& name) {
    std::shared_ptr<Proxy> removed;
    {
        std::lock_guard lock(mutex_);
        auto it = proxies_.find(name);
        if (it == proxies_.end()) return nullptr;
        removed = std::move(it->second);
        proxies_.erase(it);
    }
    removed->OnRemove();
    return removed;
}

void Model::Clear() {
    std::unordered_map<std::string, std::shared_ptr<Proxy>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(proxies_);
    }
    // Released here, outside the lock, in case a destructor reaches the model.
}

}  // namespace mvc
