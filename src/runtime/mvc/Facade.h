#pragma once
// The single entry point of one MVC core, and the registry of cores by key
// (a multiton). Each core has its own Model (proxies), View (mediators and
// observers) and Controller (commands); the facade forwards to them.
//
// Cores live in the registry: GetInstance makes the facade of a key on first
// use through a factory, RemoveCore drops it. Notifiers find their facade
// through the registry by key, so a facade made outside it serves only direct
// calls. Every operation may be called from any thread; notifications are
// delivered synchronously on the sender's thread (see View.h for what a
// delivery guarantees and how exceptions of observers reach the sender).
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "runtime/mvc/Controller.h"
#include "runtime/mvc/ICommand.h"
#include "runtime/mvc/MacroCommand.h"
#include "runtime/mvc/Mediator.h"
#include "runtime/mvc/Model.h"
#include "runtime/mvc/Notification.h"
#include "runtime/mvc/Proxy.h"
#include "runtime/mvc/SimpleCommand.h"
#include "runtime/mvc/View.h"

namespace mvc {

class Facade {
public:
    using Factory = std::function<std::shared_ptr<Facade>(const std::string& key)>;

    explicit Facade(std::string key);
    virtual ~Facade();
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;

    // The facade of the key, made on first use by the factory (a plain Facade
    // when none is given), stored and then given its InitializeFacade call.
    // Later calls answer the stored facade and ignore the factory. Throws
    // std::logic_error when the factory makes no facade or one of another key.
    static std::shared_ptr<Facade> GetInstance(const std::string& key, const Factory& factory = {});
    // The facade of the key, or nullptr; never makes one.
    [[nodiscard]] static std::shared_ptr<Facade> Find(const std::string& key);
    [[nodiscard]] static bool HasCore(const std::string& key);
    // Drops the core: its observers stop at once (even inside a delivery under
    // way), its commands, mediators and proxies are released without OnRemove.
    static void RemoveCore(const std::string& key);

    [[nodiscard]] const std::string& MultitonKey() const { return key_; }

    // Commands: a fresh command from the factory for every notification of the name.
    void RegisterCommand(const std::string& notificationName, CommandFactory factory);
    template <typename T>
    void RegisterCommand(const std::string& notificationName) {
        RegisterCommand(notificationName, MakeCommandFactory<T>());
    }
    void RemoveCommand(const std::string& notificationName);
    [[nodiscard]] bool HasCommand(const std::string& notificationName) const;

    // Proxies.
    void RegisterProxy(std::shared_ptr<Proxy> proxy);
    [[nodiscard]] std::shared_ptr<Proxy> RetrieveProxy(const std::string& name) const;
    // The proxy of the name when it is a T, else nullptr.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> RetrieveProxy(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(RetrieveProxy(name));
    }
    std::shared_ptr<Proxy> RemoveProxy(const std::string& name);
    [[nodiscard]] bool HasProxy(const std::string& name) const;

    // Mediators. RegisterMediator answers false when the name is taken.
    bool RegisterMediator(std::shared_ptr<Mediator> mediator);
    [[nodiscard]] std::shared_ptr<Mediator> RetrieveMediator(const std::string& name) const;
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> RetrieveMediator(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(RetrieveMediator(name));
    }
    std::shared_ptr<Mediator> RemoveMediator(const std::string& name);
    [[nodiscard]] bool HasMediator(const std::string& name) const;

    // Builds the notification and delivers it to every observer of the name:
    // commands and mediators, in the order they subscribed.
    void SendNotification(const std::string& notificationName, std::any body = {}, const std::string& type = {});
    void NotifyObservers(INotification& notification);

    [[nodiscard]] Model& GetModel() const { return *model_; }
    [[nodiscard]] View& GetView() const { return *view_; }
    [[nodiscard]] Controller& GetController() const { return *controller_; }

protected:
    // Called once by GetInstance after the facade is stored, so a derived
    // facade can register its commands, proxies and mediators here.
    virtual void InitializeFacade() {}

private:
    void ClearCore();

    const std::string key_;
    const std::shared_ptr<Model> model_;
    const std::shared_ptr<View> view_;
    const std::shared_ptr<Controller> controller_;
};

}  // namespace mvc
