/*
 * Keeps a process-wide table of facades by key and forwards each facade's calls to its model, view
 * and controller. GetInstance, Find, HasCore and RemoveCore share that table under one mutex. A
 * facade is stored before its InitializeFacade runs, because notifiers reach their core through
 * the table. Removal takes the entry out under the lock and clears the core after releasing it.
 */
#include "runtime/mvc/Facade.h"
#include "runtime/mvc/FacadeRegistry.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace mvc {

namespace {
struct Registry {
    // Recursive: a facade's InitializeFacade may look its own core up.
    std::recursive_mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<Facade>> cores;
};

// The local static is built on the first call, and C++ makes that thread-safe, so the table is
// ready whenever a caller first needs it.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

// Members are initialised in declaration order: key_ must stay first because the others read it,
// and view_ must precede controller_, which shares it.
Facade::Facade(std::string key)
    : key_(std::move(key)),
      model_(std::make_shared<Model>(key_)),
      view_(std::make_shared<View>(key_)),
      controller_(std::make_shared<Controller>(key_, view_)) {}

Facade::~Facade() = default;

std::shared_ptr<Facade> Facade::GetInstance(const std::string& key, const Factory& factory) {
    auto& registry = TheRegistry();
    // Held through the factory and InitializeFacade, so two threads asking for a new key get one
    // facade and the second waits until setup ends.
    std::lock_guard lock(registry.mutex);
    if (auto it = registry.cores.find(key); it != registry.cores.end()) return it->second;

    std::shared_ptr<Facade> facade = factory ? factory(key) : std::make_shared<Facade>(key);
    if (!facade) throw std::logic_error("mvc facade registry: the factory for key \"" + key + "\" made no facade");
    // Objects registered on the facade get its own key, so storing it under a different one would
    // send their lookups elsewhere.
    if (facade->MultitonKey() != key)
        throw std::logic_error("mvc facade registry: the factory for key \"" + key + "\" made a facade of key \"" +
                               facade->MultitonKey() + "\"");
    registry.cores.emplace(key, facade);
    try {
        facade->InitializeFacade();
    } catch (...) {
        // A core that failed to set up is not left behind half made.
        registry.cores.erase(key);
        // The local pointer still owns the facade after the erase, so its parts can be cleared
        // before the exception continues.
        facade->ClearCore();
        throw;
    }
    return facade;
}

std::shared_ptr<Facade> Facade::Find(const std::string& key) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.cores.find(key);
    return it == registry.cores.end() ? nullptr : it->second;
}

bool Facade::HasCore(const std::string& key) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.cores.count(key) != 0;
}

void Facade::RemoveCore(const std::string& key) {
    std::shared_ptr<Facade> removed;
    {
        auto& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        auto it = registry.cores.find(key);
        if (it == registry.cores.end()) return;
        // Taking the pointer out keeps the core alive past the erase, so clearing it and running
        // destructors happen without the registry lock.
        removed = std::move(it->second);
        registry.cores.erase(it);
    }
    removed->ClearCore();
}

void RemoveAllCores() {
    std::vector<std::string> keys;
    {
        auto& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        // Keys are copied because RemoveCore erases entries, which would break this loop. A core
        // added after the copy stays, and a key removed meanwhile is skipped by RemoveCore.
        for (const auto& entry : registry.cores) keys.push_back(entry.first);
    }
    for (const auto& key : keys) Facade::RemoveCore(key);
}

void Facade::ClearCore() {
    // With the factories gone first, a delivery still under way that reaches ExecuteCommand finds
    // no entry and returns.
    controller_->Clear();
    view_->Clear();
    model_->Clear();
}

void Facade::RegisterCommand(const std::string& notificationName, CommandFactory factory) {
    controller_->RegisterCommand(notificationName, std::move(factory));
}

void Facade::RemoveCommand(const std::string& notificationName) { controller_->RemoveCommand(notificationName); }

bool Facade::HasCommand(const std::string& notificationName) const { return controller_->HasCommand(notificationName); }

void Facade::RegisterProxy(std::shared_ptr<Proxy> proxy) { model_->RegisterProxy(std::move(proxy)); }

std::shared_ptr<Proxy> Facade::RetrieveProxy(const std::string& name) const { return model_->RetrieveProxy(name); }

std::shared_ptr<Proxy> Facade::RemoveProxy(const std::string& name) { return model_->RemoveProxy(name); }

bool Facade::HasProxy(const std::string& name) const { return model_->HasProxy(name); }

bool Facade::RegisterMediator(std::shared_ptr<Mediator> mediator) { return view_->RegisterMediator(std::move(mediator)); }

std::shared_ptr<Mediator> Facade::RetrieveMediator(const std::string& name) const {
    return view_->RetrieveMediator(name);
}

std::shared_ptr<Mediator> Facade::RemoveMediator(const std::string& name) { return view_->RemoveMediator(name); }

bool Facade::HasMediator(const std::string& name) const { return view_->HasMediator(name); }

void Facade::SendNotification(const std::string& notificationName, std::any body, const std::string& type) {
    Notification notification(notificationName, std::move(body), type);
    NotifyObservers(notification);
}

void Facade::NotifyObservers(INotification& notification) {
    // Held for the delivery: an observer may remove this very core.
    std::shared_ptr<View> view = view_;
    view->NotifyObservers(notification);
}

}  // namespace mvc
